// Script access to a gradient, key by key or as a whole array of keys.
#pragma once

#include <cstdint>

#include "platform/Geometry.h"
#include "values/StringRef.h"

struct Gradient;
class ScriptValue;

// The keys of a gradient as scripts address them; their words are in GradientWords.h.
enum GradientKey : uint8_t {
  kGradientKeyKind = 0,
  kGradientKeyRamp = 1,
  kGradientKeyOrigin = 2,
  kGradientKeyPrimary = 3,
  kGradientKeySecondary = 4,
  kGradientKeyQuality = 5,
  kGradientKeyMirror = 6,
  kGradientKeyRepeat = 7,
  kGradientKeyWrap = 8,
  kGradientKeyCount = 9,
};

// Puts one key's value into `value`: the kind's or quality's word (the empty text for kinds
// 10-15 and qualities 2-3), the ramp text, a point as "x,y", true or false, the repeat as a
// number. A null gradient gives the empty text. Answers 1, or 0 for a key number above 8.
int getGradientKey(const Gradient* gradient, uint32_t key, ScriptValue& value);

// Sets one key from the value's text (a number is formatted first). *changed is set when a
// stored value differs afterwards and left alone otherwise. A text the key does not accept
// records the key's run-time error (kRuntimeGradientKind ... kRuntimeGradientKey, or
// kRuntimeNotAnInteger for the repeat; line and column 0, the text as source) and answers 0,
// changing nothing, except that a ramp with a bad item keeps the stops that were read.
int setGradientKey(Gradient* gradient, uint32_t key, ScriptValue& value, uint8_t* changed);

// The gradient property: with a key word, that key's value; with an empty key, an array of all
// nine keys (the empty text for a null gradient). An unknown key records kRuntimeGradientKey
// and answers 0.
int getGradientProperty(const Gradient* gradient, ScriptValue& value, StringRef key);

// Sets the gradient property of a holder. With a key word, that key; a holder without a
// gradient gets a default one for the box, kept only when the setting succeeds and changes
// something. With an empty key: a value that is no array removes the gradient; an array sets
// every key from its element under the key's word (a missing element is the empty text), from
// the last key to the first, recording the error of each key that fails while the others are
// still set, and answers 1. Unknown keys and array values without an array record kRuntimeGradientKey.
// *changed is set when the holder's gradient changed.
int setGradientProperty(Gradient** holder, ScriptValue& value, StringRef key, uint8_t* changed, Rect box);
