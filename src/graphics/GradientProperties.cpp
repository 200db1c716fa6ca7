// Script access to a gradient, key by key or as a whole array of keys.
#include "graphics/GradientProperties.h"

#include <new>

#include "graphics/Gradient.h"
#include "graphics/GradientWords.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "values/ArrayValue.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/Variant.h"

namespace {

// Without an error list the error is dropped, and the caller still reports failure through its own
// result.
void recordGradientError(uint32_t code, StringRef text) {
  if (gRuntimeErrors != nullptr) gRuntimeErrors->record(code, 0, 0, text);
}

// The value borrows a constant word.
void setWord(ScriptValue& value, StringRef word) {
  // Cleared first, so an empty word leaves an empty value rather than the previous one.
  value.clear();
  if (!word.isEmpty()) value.text = word;
}

// Any key other than origin and primary answers the secondary point, so callers must pass one of
// the three point keys.
Point* gradientPoint(Gradient& g, uint32_t key) {
  return key == kGradientKeyOrigin ? &g.origin : key == kGradientKeyPrimary ? &g.primary : &g.secondary;
}

// Order counts: the same stops in another sequence are different. Only offsets and colours are
// compared.
bool sameStops(const GradientStop* a, uint32_t countA, const GradientStop* b, uint32_t countB) {
  if (countA != countB) return false;
  for (uint32_t i = 0; i < countA; ++i)
    if (a[i].offset != b[i].offset || a[i].colour != b[i].colour) return false;
  return true;
}

// Replaces the flag bits under mask by bits; reports whether they changed.
void setFlagBits(Gradient& g, uint32_t mask, uint32_t bits, uint8_t* changed) {
  // The changed flag is only ever raised here, so one flag can collect the outcome of several
  // calls.
  const uint32_t updated = (g.flags & ~mask) | (bits & mask);
  if (updated != g.flags) *changed = 1;
  g.flags = updated;
}

}  // namespace

int getGradientKey(const Gradient* gradient, uint32_t key, ScriptValue& value) {
  // An unknown key fails and leaves value untouched, while a missing gradient succeeds with an
  // empty value.
  if (key >= kGradientKeyCount) return 0;
  if (gradient == nullptr) {
    value.clear();
    return 1;
  }
  switch (key) {
    case kGradientKeyKind: setWord(value, gradientKindWord(gradient->kind())); break;
    case kGradientKeyRamp:
      value.clear();
      formatGradientRamp(gradient->stops, gradient->stopCount, value);
      break;
    case kGradientKeyOrigin:
    case kGradientKeyPrimary:
    case kGradientKeySecondary: {
      // The cast only lets the shared helper be used; the point is copied and the gradient is not
      // written.
      const Point point = *gradientPoint(const_cast<Gradient&>(*gradient), key);
      value.clear();
      value.appendInteger(point.x, kAppendNoSeparator, true);
      value.appendInteger(point.y, kAppendComma, false);
      break;
    }
    case kGradientKeyQuality: setWord(value, gradientQualityWord(gradient->quality())); break;
    case kGradientKeyMirror: setWord(value, booleanText(gradient->mirror())); break;
    case kGradientKeyRepeat:
      value.clear();
      value.setUnsigned(gradient->repeat);
      break;
    case kGradientKeyWrap: setWord(value, booleanText(gradient->wrap())); break;
  }
  return 1;
}

// The gradient must not be null. A rejected text is recorded as an error and leaves the gradient
// as it was, except for the ramp, which is replaced even then.
int setGradientKey(Gradient* gradient, uint32_t key, ScriptValue& value, uint8_t* changed) {
  const StringRef text = value.getText();
  Gradient& g = *gradient;
  switch (key) {
    case kGradientKeyKind: {
      const int kind = findGradientKind(text);
      if (kind < 0) {
        recordGradientError(kRuntimeGradientKind, text);
        return 0;
      }
      setFlagBits(g, kGradientKindMask, static_cast<uint32_t>(kind), changed);
      return 1;
    }
    case kGradientKeyRamp: {
      GradientStop* stops = nullptr;
      uint8_t count = 0;
      const uint8_t ok = parseGradientRamp(&stops, &count, text);
      // The comparison has to come before the old stops are freed. The gradient then takes over
      // the parsed block, whether or not parsing succeeded, and ok only decides the error and the
      // result.
      if (!sameStops(stops, count, g.stops, g.stopCount)) *changed = 1;
      freeMemory(g.stops);
      g.stops = stops;
      g.stopCount = count;
      if (!ok) recordGradientError(kRuntimeGradientRamp, text);
      return ok;
    }
    case kGradientKeyOrigin:
    case kGradientKeyPrimary:
    case kGradientKeySecondary: {
      int16_t x, y;
      if (!parsePoint(text, x, y)) {
        recordGradientError(kRuntimeGradientPoint, text);
        return 0;
      }
      Point& point = *gradientPoint(g, key);
      if (point.x != x || point.y != y) *changed = 1;
      point = Point{x, y};
      // Both cache entries are reset whenever a point is stored, even if its coordinates are the
      // same.
      g.cache[0] = g.cache[1] = kGradientCacheUnset;
      return 1;
    }
    case kGradientKeyQuality: {
      const int quality = findGradientQuality(text);
      if (quality < 0) {
        recordGradientError(kRuntimeGradientQuality, text);
        return 0;
      }
      setFlagBits(g, kGradientQualityMask, static_cast<uint32_t>(quality) << kGradientQualityShift, changed);
      return 1;
    }
    case kGradientKeyMirror:
    case kGradientKeyWrap: {
      bool on;
      if (!parseBoolean(text, on)) {
        recordGradientError(kRuntimeGradientBoolean, text);
        return 0;
      }
      const uint32_t mask = key == kGradientKeyMirror ? kGradientMirrorFlag : kGradientWrapFlag;
      setFlagBits(g, mask, on ? mask : 0, changed);
      return 1;
    }
    case kGradientKeyRepeat: {
      int32_t repeat;
      if (!parseInt32(text, repeat)) {
        recordGradientError(kRuntimeNotAnInteger, text);
        return 0;
      }
      // The count is held to 1..255 to fit its byte: -5 and 0 become 1, and 300 becomes 255.
      // Out-of-range numbers are therefore not errors.
      const auto stored = static_cast<uint8_t>(repeat >= 256 ? 255 : repeat <= 0 ? 1 : repeat);
      if (stored != g.repeat) *changed = 1;
      g.repeat = stored;
      return 1;
    }
    default: return 0;
  }
}

int getGradientProperty(const Gradient* gradient, ScriptValue& value, StringRef key) {
  if (!key.isEmpty()) {
    const int index = findGradientKey(key);
    if (index < 0) {
      recordGradientError(kRuntimeGradientKey, key);
      return 0;
    }
    return getGradientKey(gradient, static_cast<uint32_t>(index), value);
  }
  if (gradient == nullptr) {
    value.clear();
    return 1;
  }
  // An empty key asks for the whole gradient, so an array is built with one element per key.
  Variant* array = new (std::nothrow) Variant;
  if (array == nullptr || !array->makeArray(16)) {
    delete array;
    value.clear();
    return 0;
  }
  ScriptValue element;
  for (uint32_t k = 0; k < kGradientKeyCount; ++k) {
    // The result needs no check, as the gradient is not null and k is below the key count. Each
    // read clears element first, so nothing carries over from the key before.
    getGradientKey(gradient, k, element);
    if (!setArrayElementByKey(*array, element, gradientKeyWord(k))) {
      // A partly filled array is discarded, so the caller gets either every key or an empty value.
      delete array;
      value.clear();
      return 0;
    }
  }
  value.setArray(array, true);
  return 1;
}

int setGradientProperty(Gradient** holder, ScriptValue& value, StringRef key, uint8_t* changed, Rect box) {
  int index = -1;
  Variant* array = nullptr;
  if (!key.isEmpty()) {
    index = findGradientKey(key);
    if (index < 0) {
      recordGradientError(kRuntimeGradientKey, key);
      return 0;
    }
  } else if (value.kind != kValueArray) {
    // An empty key with a value that is not an array removes the gradient; that counts as a change
    // only if there was one.
    if (*holder != nullptr) *changed = 1;
    freeGradient(*holder);
    *holder = nullptr;
    return 1;
  } else {
    array = value.getArray();
    if (array == nullptr || !array->isArray()) {
      recordGradientError(kRuntimeGradientKey, StringRef());
      return 0;
    }
  }

  Gradient* gradient = *holder;
  // A new gradient stays in the local pointer until its fate is decided, so the holder never sees
  // one that is later freed.
  const bool made = gradient == nullptr;
  if (made && !createDefaultGradient(&gradient, box)) return 0;
  // Collected locally, so that changes to a new gradient that is then discarded do not reach the
  // caller's flag.
  uint8_t anyChange = 0;
  int result = 1;
  if (array == nullptr) {
    result = setGradientKey(gradient, static_cast<uint32_t>(index), value, &anyChange);
  } else {
    ScriptValue element;
    // Runs from the last key down to 0; the decrement inside the test lets the unsigned counter
    // stop there.
    for (uint32_t k = kGradientKeyCount; k-- > 0;) {
      getArrayElementByKey(*array, element, gradientKeyWord(k), false);
      // The result is ignored: a bad element records its error, the remaining keys are still
      // applied and the whole call answers 1.
      setGradientKey(gradient, k, element, &anyChange);
    }
  }
  if (made) {
    // A new gradient is kept only if the set succeeded and something differs from the defaults.
    // Setting a key to its default value on an empty holder therefore leaves it empty and still
    // answers 1.
    if (result && anyChange) {
      *holder = gradient;
    } else {
      freeGradient(gradient);
      return result;
    }
  }
  // For an existing gradient this can be raised although result is 0, because a ramp that fails to
  // parse still replaces the stops.
  if (anyChange) *changed = 1;
  return result;
}
