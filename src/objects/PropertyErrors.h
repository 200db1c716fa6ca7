// Property codes the object classes share, and the helpers their getters and setters record
// errors and read values with.
#pragma once
#include <cstdint>

#include "script/VocabularyCodes.h"
#include "values/StringRef.h"

class ScriptValue;

// First codes of the eight-slot families: pixel values, colours and patterns.
inline constexpr int kFirstPixelProperty = kPropertyForegroundPixel;
inline constexpr int kFirstColorProperty = kPropertyForegroundColor;
inline constexpr int kFirstPatternProperty = kPropertyForegroundPattern;

// Record a run-time error of a property (the second with the value's text as its source) and
// answer 0, the failure of a property operation.
int failProperty(uint32_t code);
int failPropertyWithText(uint32_t code, ScriptValue& value);
// The value's text form for a setter; an array reads as the empty text (and the value loses it).
StringRef propertyText(ScriptValue& value);
// Whether a code takes an array as its value (the properties array, custom properties and sets):
// a class's setter hands these to the base before reading the value as text.
inline constexpr bool takesArrayValue(int code) {
  return code == kPropertyProperties || (code >= kPropertyCustomNamed && code <= kPropertyCustomPropertySets);
}
