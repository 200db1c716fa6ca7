// The text forms of the text-style properties: alignment, font name, line height, size and style.
#pragma once
#include <cstdint>

#include "script/VocabularyCodes.h"
#include "values/StringRef.h"

class ScriptValue;

// The word a range answers for an attribute that differs inside it.
inline constexpr char kMixedStyleWord[] = "mixed";

// Bits of a flags word that hold the alignment.
inline constexpr uint32_t kTextAlignMask = 0x600;

// Reads the value of one text-style property (kPropertyTextAlign to kPropertyTextStyle): the
// alignment into the alignment bits of flags; the font name (fontName then points at the value's
// text, to be copied by the caller); the line height; the size; the style word. Answers 1, or 0
// after a run-time error carrying the value's text: kRuntimeBadAlignment, kRuntimeBadLineHeight,
// kRuntimeBadTextSize, kRuntimeBadTextStyle.
int parseTextStyleProperty(int code, ScriptValue& value, uint32_t& flags, StringRef& fontName,
                           uint16_t& lineHeight, uint16_t& size, uint16_t& style);

// Writes one text-style property as text into the value. Always 1.
int formatTextStyleProperty(int code, ScriptValue& value, uint32_t flags, const char* fontName,
                            uint16_t lineHeight, uint16_t size, uint16_t style);

// The words of the style list: the style word (85 is plain) as text, and a style word from text.
// parseTextStyleWords answers false at the first word it does not know (style then undefined).
void formatTextStyleWords(uint16_t style, ScriptValue& value);
bool parseTextStyleWords(StringRef text, uint16_t& style);
