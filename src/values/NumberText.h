// Conversions between texts and numbers, number formats, typed property values and text search.
#pragma once
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "values/StringRef.h"

// The marker of a number form that must never be formatted (constants without a number, for
// example). It is the finite double next to -DBL_MAX (bit pattern 0xFFEFFFFFFFFFFFFE): no parse
// of a text and no arithmetic on ordinary values lands on it in practice, and unlike a NaN
// marker it compares equal to itself, so `number == gNoNumber` is the test.
inline constexpr double gNoNumber = std::bit_cast<double>(uint64_t{0xFFEFFFFFFFFFFFFEull});

// Number parse flags (the numberParseFlag setting of a handler).
inline constexpr uint8_t kParseHexNumbers = 1;  // also accept 0x followed by hex digits

// The default number format: "0.######".
inline constexpr uint16_t kDefaultNumberFormatWidth = 8;
inline constexpr uint16_t kDefaultNumberFormatDecimals = 6;
inline constexpr uint16_t kDefaultNumberFormatMinDecimals = 0;

// Number to text under a number format. Whole numbers print without decimals ("7") unless the
// format keeps places (minDecimals, at most `decimals`): then with that many zeros ("3.00");
// others get `decimals` places, rounded half away from zero, with trailing zeros trimmed down to
// `minDecimals`. The integer digits are zero-padded to width - decimals - 1 digits (at least one
// digit). Whole numbers from 1e21 up print in shortest exponent form, infinities as "inf" and
// "-inf", NaN as "nan"; a result of zero never has a minus sign. The text is written into
// buffer (zero-terminated); when capacity is too small the old buffer is freed and a new one
// taken by the growth rule. Answers the length; on allocation failure buffer is null,
// capacity 0 and the answer 0.
uint32_t formatNumberText(uint8_t*& buffer, uint32_t& capacity, double number, uint16_t width,
                          uint16_t decimals, uint16_t minDecimals);
// Bytes (terminator included) that writeFixedNumber may need for a width and decimals.
uint32_t fixedNumberBound(uint16_t width, uint16_t decimals);
// Writes any number in fixed notation with exactly `decimals` places (rounded half away from
// zero), integer digits zero-padded as formatNumberText does, zero-terminated. The destination
// must hold fixedNumberBound(width, decimals) bytes. Answers the length.
uint32_t writeFixedNumber(char* out, double number, uint16_t width, uint16_t decimals);
// Removes trailing zeros of the fraction of a zero-terminated number text, keeping at least
// minDecimals places; a point left with no digits goes too. `decimals` is the number of places
// written (0: nothing to trim). Answers the new length.
uint32_t trimDecimalZeros(char* text, uint16_t decimals, uint16_t minDecimals);

// Text to number. Accepts optional white space around an optional sign, digits with an
// optional point (at least one digit) and an optional exponent; with kParseHexNumbers also
// 0x and hex digits. An empty text, "inf", "nan" and anything else are not numbers (false, out
// unchanged). Out-of-range magnitudes give an infinity or zero. Never looks at the locale.
bool parseNumberText(StringRef text, double& out, uint8_t flags);

// Text form of a number format: zeros (and '#') before an optional point, then '0's (places
// always written) and '#'s (places written but trimmed when zero). Width counts the '0's
// before the point, the point and every place; '#' before the point is accepted and ignored.
// Malformed text answers false and leaves the fields unchanged.
bool parseNumberPattern(StringRef text, uint16_t& width, uint16_t& decimals, uint16_t& minDecimals);
// Writes the pattern of a format into out (at most room bytes, zero-terminated when room
// allows) and answers its full length (as snprintf does).
uint32_t formatNumberPattern(uint16_t width, uint16_t decimals, uint16_t minDecimals, char* out,
                             uint32_t room);

// Rounding half away from zero, exact for every double (not the add-one-half shortcut).
double roundHalfAwayFromZero(double number);
// Conversions that saturate at the ends of the type's range; NaN gives 0.
int32_t saturateToInt32(double number);
int64_t saturateToInt64(double number);

// Typed property values: each parses a number (parseNumberText, flags 0) and rounds it half
// away from zero; false when the text is not a number or the result is outside the type.
bool parseInt16(StringRef text, int16_t& out);
bool parseUInt16(StringRef text, uint16_t& out);
bool parseUInt32(StringRef text, uint32_t& out);
bool parseInt32(StringRef text, int32_t& out);
// A whole number only: false for a text whose number has a fraction or is outside int32.
bool parseInteger(StringRef text, int32_t& out);
// Two comma-separated numbers (rounded to 16 bits), horizontal first.
bool parsePoint(StringRef text, int16_t& x, int16_t& y);
// Four comma-separated numbers (rounded to 16 bits): left, top, right, bottom.
bool parseRect(StringRef text, int16_t& left, int16_t& top, int16_t& right, int16_t& bottom);
// The true and false words, without regard to case; false for any other text.
bool parseBoolean(StringRef text, bool& out);
// Sets (true) or clears (false) the mask bits of flags by a boolean text; changed tells whether
// the bits changed. False (flags unchanged) when the text is no boolean.
bool parseBooleanFlag(StringRef text, uint32_t& flags, uint32_t mask, bool& changed);

// Copy a text folding A-Z to a-z (copyFolded) or a-z to A-Z (copyUpperCase); the destination
// holds text.length bytes and the caller terminates it. Other bytes are copied unchanged.
void copyFolded(uint8_t* destination, StringRef text);
void copyUpperCase(uint8_t* destination, StringRef text);
// Finds the first occurrence of pattern in text, with or without ASCII case folding. Found: the
// view of the match inside text goes to *found (when given) and the answer is true. An empty
// pattern is found at the start of any text.
bool findText(StringRef* found, StringRef text, StringRef pattern, bool caseSensitive);

// Reallocates a plain array from oldCount to newCount elements, keeping the old entries and
// zero-filling new ones. When memory runs out (or the size overflows) the old block is freed,
// the pointer becomes null and the answer is false.
bool growArrayBlock(void*& array, uint32_t oldCount, uint32_t newCount, uint32_t elementSize);
template <class T>
bool growArray(T*& array, uint32_t oldCount, uint32_t newCount, uint32_t elementSize = sizeof(T)) {
  void* block = array;
  bool ok = growArrayBlock(block, oldCount, newCount, elementSize);
  array = static_cast<T*>(block);
  return ok;
}

// The growth rule of value buffers: (n + 256) rounded down to a multiple of 256, at most
// 2^32 - 1 for an n that fits 32 bits; 0 for a larger n.
uint32_t grownCapacity(uint64_t needed);
