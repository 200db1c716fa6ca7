// Number formatting and parsing without the C library's locale, number formats, typed values.
#include "values/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "shell/Allocator.h"

namespace {

// Integer digits a format asks for: width less the point and the places, at least one.
uint32_t minIntegerDigits(uint16_t width, uint16_t decimals) {
  // Without places no point is counted. Width 8 with 6 places gives 8 - 6 - 1 = 1 digit; the
  // signed 64-bit sum lets a width smaller than its places go negative and end up as 1 instead of
  // wrapping.
  int64_t digits = int64_t{width} - decimals - (decimals ? 1 : 0);
  return digits < 1 ? 1u : static_cast<uint32_t>(digits);
}

// Number of binary fraction digits of a finite magnitude: the exact decimal expansion of the
// number has exactly that many places.
uint32_t fractionBits(double magnitude) {
  // Zero has no set bit, so the count of trailing zeros below would mean nothing for it.
  if (magnitude == 0) return 0;
  uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  // A zero exponent field marks a subnormal number: no implicit leading bit and the fixed scale
  // 2^-1074. Other numbers get the hidden bit, and the scale counts from the lowest mantissa bit.
  if (exponent == 0) {
    exponent = -1074;
  } else {
    mantissa |= uint64_t{1} << 52;
    exponent -= 1075;
  }
  // Dropping the trailing zero bits leaves an odd integer times a power of two, and each negative
  // power needs one decimal place. For 2.5 the scale is -51 and 50 bits are zero, so the result is
  // 1 place.
  int zeros = std::countr_zero(mantissa);
  exponent += zeros;
  return exponent < 0 ? static_cast<uint32_t>(-exponent) : 0;
}

// Writes a finite number with exactly `decimals` places, rounded half away from zero, the
// integer digits padded with zeros to minInt digits; no minus sign for a result of zero. The
// room must be enough for every digit, a sign, a carry digit, a further place and a terminator.
uint32_t writeFinite(char* out, char* end, double number, uint32_t minInt, uint32_t decimals) {
  bool negative = std::signbit(number);
  double magnitude = std::fabs(number);
  // The digits start one byte in, so a minus sign can go in front without moving them.
  char* digits = out + 1;
  // The shortest correctly rounded form breaks exact ties to even; a tie shows as a number
  // whose exact expansion has one place more than asked, and that place is a 5.
  bool tie = fractionBits(magnitude) == uint64_t{decimals} + 1;
  // A tie is written with its one extra place, which makes the text exact, and is then rounded up
  // by hand. 2.5 with 0 places is written as "2.5" and becomes "3", where to_chars alone would
  // give "2".
  auto written = std::to_chars(digits, end, magnitude, std::chars_format::fixed,
                               static_cast<int>(tie ? decimals + 1 : decimals));
  if (written.ec != std::errc()) {
    out[0] = 0;
    return 0;
  }
  char* last = written.ptr;
  if (tie) {
    --last;                     // the final 5
    if (decimals == 0) --last;  // and the point before it
    // Adds one to the last kept digit and carries to the left past the point: a 9 turns to 0 and
    // the carry goes on, another digit takes it and ends the loop. 0.125 with 2 places goes from
    // "0.12" to "0.13".
    char* p = last;
    bool carried = true;
    while (p > digits) {
      --p;
      if (*p == '.') continue;
      if (*p == '9') {
        *p = '0';
        continue;
      }
      ++*p;
      carried = false;
      break;
    }
    // The carry ran out of digits, so all of them were 9 and are now 0. A leading 1 is put in
    // front: 9.5 with 0 places passes through "9" and "0" to "10".
    if (carried) {
      std::memmove(digits + 1, digits, static_cast<size_t>(last - digits));
      *digits = '1';
      ++last;
    }
  }
  // Without a point find answers last, so the whole text counts as integer digits.
  char* point = std::find(digits, last, '.');
  uint32_t integerLength = static_cast<uint32_t>(point - digits);
  if (integerLength < minInt) {
    uint32_t pad = minInt - integerLength;
    std::memmove(digits + pad, digits, static_cast<size_t>(last - digits));
    std::memset(digits, '0', pad);
    last += pad;
  }
  // The sign depends on the digits written, not on the number: -0.004 with 2 places shows as
  // "0.00" without a minus.
  bool nonZero = std::any_of(digits, last, [](char c) { return c >= '1' && c <= '9'; });
  char* start = digits;
  if (negative && nonZero) {
    *out = '-';
    start = out;
  }
  size_t length = static_cast<size_t>(last - start);
  // Without a sign the text moves down over the reserved byte. The ranges overlap, hence memmove.
  std::memmove(out, start, length);
  out[length] = 0;
  return static_cast<uint32_t>(length);
}

// Writes a whole number below 1e15 in magnitude as writeFinite does with no places: its digits
// padded with zeros to minInt digits, no minus sign for zero. The room must hold minInt + 17.
uint32_t writeWhole(char* out, double number, uint32_t minInt) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // Below 1e15 the conversion to an integer is exact and gives at most 15 digits, so the 16-byte
  // array holds them.
  uint64_t value = static_cast<uint64_t>(std::fabs(number));
  char digits[16];
  char* first = digits + sizeof digits;  // the digits are written backwards, two at a time
  // Each round takes the two lowest digits as one table index, which halves the divisions. 1234
  // stores "34" first, leaves 12, and the code after the loop stores "12" in front of it.
  while (value >= 100) {
    const uint64_t pair = value % 100;
    value /= 100;
    *--first = kPairs[2 * pair + 1];
    *--first = kPairs[2 * pair];
  }
  if (value >= 10) {
    *--first = kPairs[2 * value + 1];
    *--first = kPairs[2 * value];
  } else {
    *--first = static_cast<char>('0' + value);
  }
  const auto count = static_cast<uint32_t>(digits + sizeof digits - first);
  char* p = out;
  if (number < 0) *p++ = '-';  // never for zero, whatever its sign
  for (uint32_t padded = count; padded < minInt; ++padded) *p++ = '0';
  std::memcpy(p, first, count);
  p += count;
  *p = 0;
  return static_cast<uint32_t>(p - out);
}

uint32_t writeNonFinite(char* out, double number) {
  const char* text = std::isnan(number) ? "nan" : (number < 0 ? "-inf" : "inf");
  size_t length = std::strlen(text);
  // The extra byte copies the terminator. Width and places have no effect on these texts.
  std::memcpy(out, text, length + 1);
  return static_cast<uint32_t>(length);
}

// Parses a number and rounds it half away from zero.
bool parseRounded(StringRef text, double& out) {
  double value;
  if (!parseNumberText(text, value, 0)) return false;
  out = roundHalfAwayFromZero(value);
  return true;
}

// The range is tested after rounding, so "32767.4" is accepted as 32767 and "32767.5" is refused
// as 32768. An infinity from an overflowing text fails the same test.
bool parseRoundedInt16(StringRef text, int16_t& out) {
  double value;
  if (!parseRounded(text, value) || value < -32768 || value > 32767) return false;
  out = static_cast<int16_t>(value);
  return true;
}

// Splits a text at commas into exactly `count` 16-bit numbers.
bool parseInt16List(StringRef text, int16_t* out, int count) {
  if (!text.pointer) return false;
  const uint8_t* p = text.pointer;
  const uint8_t* end = p + text.length;
  // Room for the longest list in use, the four numbers of a rectangle; count must not exceed it.
  int16_t values[4];
  for (int i = 0; i < count; ++i) {
    // The last item runs to the end of the text, so a surplus comma ends up inside it and the
    // number parser refuses it: "1,2,3" read as two numbers fails on "2,3".
    const uint8_t* comma = i + 1 < count ? static_cast<const uint8_t*>(std::memchr(p, ',', end - p)) : end;
    if (!comma) return false;
    if (!parseRoundedInt16(StringRef(p, static_cast<uint32_t>(comma - p)), values[i])) return false;
    p = comma + 1;
  }
  // The results are copied out after every item has parsed, so a failure leaves out untouched.
  std::copy(values, values + count, out);
  return true;
}

}  // namespace

uint32_t grownCapacity(uint64_t needed) {
  if (needed > UINT32_MAX) return 0;
  // Adding 256 before rounding down leaves at least one spare byte, except at the 32-bit ceiling:
  // 255 gives 256, and 256 gives 512.
  const uint64_t capacity = (needed + 256) & ~uint64_t{255};
  return capacity > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(capacity);
}

// Both writeFixedNumber and its callers size by this bound. For width 8 and 6 places it is 309 + 6
// + 8 = 323 bytes.
uint32_t fixedNumberBound(uint16_t width, uint16_t decimals) {
  // Sign, up to 309 integer digits (or the padding), point, places, one more place, a carry
  // digit and the terminator.
  return std::max<uint32_t>(minIntegerDigits(width, decimals), 309) + decimals + 8;
}

uint32_t writeFixedNumber(char* out, double number, uint16_t width, uint16_t decimals) {
  if (!std::isfinite(number)) return writeNonFinite(out, number);
  // The bound itself is passed as the end of the room; the real size of the destination is not
  // known here, so a smaller one would be overrun.
  return writeFinite(out, out + fixedNumberBound(width, decimals), number, minIntegerDigits(width, decimals),
                     decimals);
}

uint32_t formatNumberText(uint8_t*& buffer, uint32_t& capacity, double number, uint16_t width,
                          uint16_t decimals, uint16_t minDecimals) {
  uint32_t minInt = minIntegerDigits(width, decimals);
  // Whole numbers below 1e21 have at most 21 digits, fractions at most 16 before the point,
  // the exponent form at most 24 characters.
  uint32_t bound = std::max<uint32_t>(minInt, 24) + decimals + 8;
  if (capacity < bound) {
    // The old contents are not carried over, so a view into the old buffer is invalid after a call
    // that had to grow it.
    freeMemory(buffer);
    capacity = grownCapacity(bound);
    buffer = static_cast<uint8_t*>(allocateMemory(capacity));
    if (!buffer) {
      capacity = 0;
      return 0;
    }
  }
  char* out = reinterpret_cast<char*>(buffer);
  char* end = out + capacity;
  if (!std::isfinite(number)) return writeNonFinite(out, number);
  // Whole numbers take their own road, so they print without a point unless the format keeps
  // places. Negative zero passes here too and prints as "0".
  if (number == std::trunc(number)) {
    if (std::fabs(number) >= 1e21) {
      // From here on the padding and the places are ignored: to_chars without a format writes the
      // shortest text that reads back as the same double.
      auto written = std::to_chars(out, end, number);
      *written.ptr = 0;
      return static_cast<uint32_t>(written.ptr - out);
    }
    // Below 1e15 the quick integer writer is enough; larger whole numbers go through the general
    // writer with no places. Both pad alike.
    uint32_t length =
        std::fabs(number) < 1e15 ? writeWhole(out, number, minInt) : writeFinite(out, end, number, minInt, 0);
    // The places the format always keeps follow a whole number too ("3.00" under "0.00").
    const uint16_t kept = std::min(minDecimals, decimals);
    if (kept) {
      out[length++] = '.';
      std::memset(out + length, '0', kept);
      length += kept;
      out[length] = 0;
    }
    return length;
  }
  // Writes every place first and trims afterwards. With 6 places and none kept, 0.5 becomes
  // "0.500000" and then "0.5", while 2.0000001 rounds to "2.000000" and ends as "2".
  writeFinite(out, end, number, minInt, decimals);
  return trimDecimalZeros(out, decimals, minDecimals);
}

uint32_t trimDecimalZeros(char* text, uint16_t decimals, uint16_t minDecimals) {
  size_t length = std::strlen(text);
  if (decimals == 0) return static_cast<uint32_t>(length);
  char* point = std::strchr(text, '.');
  // Texts without a point, such as "inf" and "nan", are left alone.
  if (!point) return static_cast<uint32_t>(length);
  size_t places = length - static_cast<size_t>(point + 1 - text);
  // Stops at the first digit that is not zero or at the kept places: "3.1000" with 2 kept becomes
  // "3.10".
  while (places > minDecimals && text[length - 1] == '0') {
    --length;
    --places;
  }
  if (places == 0) --length;  // the point itself
  text[length] = 0;
  return static_cast<uint32_t>(length);
}

bool parseNumberText(StringRef text, double& out, uint8_t flags) {
  const uint8_t* p = text.pointer;
  uint32_t n = text.length;
  if (!p) return false;
  skipWhiteSpace(p, n);
  while (n && isAsciiSpace(p[n - 1])) --n;
  if (n == 0) return false;
  uint32_t i = 0;
  bool negative = false;
  if (p[0] == '+' || p[0] == '-') {
    negative = p[0] == '-';
    i = 1;
  }
  // More than two characters must remain, so a bare "0x" falls through to the decimal road and is
  // refused there at the x.
  if ((flags & kParseHexNumbers) && n - i > 2 && p[i] == '0' && (p[i + 1] | 32) == 'x') {
    double value = 0;
    for (i += 2; i < n; ++i) {
      uint8_t c = p[i];
      int digit = isAsciiDigit(c) ? c - '0' : ((c | 32) >= 'a' && (c | 32) <= 'f') ? (c | 32) - 'a' + 10 : -1;
      if (digit < 0) return false;
      // Gathering in a double means long hex texts cannot overflow an integer; beyond 53
      // significant bits the value is rounded.
      value = value * 16 + digit;
    }
    out = negative ? -value : value;
    return true;
  }
  uint32_t mantissaStart = i;
  uint32_t integerDigits = 0, fractionDigits = 0;
  uint64_t whole = 0;  // exact while there are at most 15 digits
  while (i < n && isAsciiDigit(p[i])) {
    whole = whole * 10 + (p[i] - '0');
    ++i, ++integerDigits;
  }
  // With more than 15 digits whole may have lost its exactness or wrapped, so it is used on this
  // short road alone.
  if (i == n && integerDigits && integerDigits <= 15) {
    // Up to 15 digits and nothing else: the whole number is exact, as the general road gives it.
    out = negative ? -static_cast<double>(whole) : static_cast<double>(whole);
    return true;
  }
  if (i < n && p[i] == '.') {
    ++i;
    while (i < n && isAsciiDigit(p[i])) ++i, ++fractionDigits;
  }
  // A digit on either side of the point is enough: "5." and ".5" pass, "." does not. Words such as
  // "inf" stop here as well, before from_chars could accept them.
  if (integerDigits + fractionDigits == 0) return false;
  int64_t exponent = 0;
  if (i < n && (p[i] | 32) == 'e') {
    ++i;
    bool negativeExponent = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) negativeExponent = p[i++] == '-';
    uint32_t exponentDigits = 0;
    while (i < n && isAsciiDigit(p[i])) {
      // The exponent stops growing once it reaches 100000. That is far beyond the range of a
      // double and keeps a long run of digits from overflowing.
      if (exponent < 100000) exponent = exponent * 10 + (p[i] - '0');
      ++i, ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
    if (negativeExponent) exponent = -exponent;
  }
  // The scan above has to use up the whole text, so trailing characters make it no number.
  if (i != n) return false;
  // from_chars accepts a leading minus but no plus, so a plus is skipped.
  const char* first = reinterpret_cast<const char*>(p) + (p[0] == '+' ? 1 : 0);
  const char* last = reinterpret_cast<const char*>(p) + n;
  double value = 0;
  auto parsed = std::from_chars(first, last, value, std::chars_format::general);
  if (parsed.ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow from the position of the first significant digit.
    int64_t magnitude = exponent;
    uint32_t j = mantissaStart;
    while (j < mantissaStart + integerDigits && p[j] == '0') ++j;
    // The digits from the first nonzero one up to the point add to the exponent: "1e400" gives 400
    // + 1, which is positive and means overflow.
    if (j < mantissaStart + integerDigits) {
      magnitude += mantissaStart + integerDigits - j;
    } else {
      // Zeros straight after the point lower it instead: "0.001e-400" gives -400 - 2 = -402, which
      // means underflow to zero.
      ++j;  // the point
      while (j < n && p[j] == '0') ++j, --magnitude;
    }
    value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (negative) value = -value;
  } else if (parsed.ec != std::errc() || parsed.ptr != last) {
    return false;
  }
  out = value;
  return true;
}

bool parseNumberPattern(StringRef text, uint16_t& width, uint16_t& decimals, uint16_t& minDecimals) {
  // With at most 65535 characters the width, which never exceeds the text length, fits its 16
  // bits.
  if (!text.pointer || text.length == 0 || text.length > 65535) return false;
  uint32_t integerZeros = 0, places = 0, keptPlaces = 0, integerPlaces = 0;
  bool point = false;
  for (uint32_t i = 0; i < text.length; ++i) {
    uint8_t c = text.pointer[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c == '0' || c == '#') {
      if (point) {
        ++places;
        // The position of the last '0' counts, not the number of zeros, so "0.0#0" keeps 3 places.
        if (c == '0') keptPlaces = places;
      } else {
        ++integerPlaces;
        if (c == '0') ++integerZeros;
      }
    } else {
      return false;
    }
  }
  // Refuses a lone point, which has no digit on either side.
  if (integerPlaces + places == 0) return false;
  // "0.######" gives 1 + 6 + 1 = 8 with 6 places and none kept. A point without places is not
  // counted, so "0." has width 1.
  width = static_cast<uint16_t>(integerZeros + (places ? places + 1 : 0));
  decimals = static_cast<uint16_t>(places);
  minDecimals = static_cast<uint16_t>(keptPlaces);
  return true;
}

uint32_t formatNumberPattern(uint16_t width, uint16_t decimals, uint16_t minDecimals, char* out,
                             uint32_t room) {
  uint32_t integerZeros = minIntegerDigits(width, decimals);
  uint32_t length = integerZeros + (decimals ? decimals + 1u : 0u);
  uint32_t kept = std::min(minDecimals, decimals);
  // Writing stops one byte short of the room to leave space for the terminator. With room 0
  // nothing is written and out may be null, which lets a caller ask for the length first.
  for (uint32_t i = 0; i < length && i + 1 < room; ++i) {
    char c;
    if (i < integerZeros) c = '0';
    else if (i == integerZeros) c = '.';
    else c = i - integerZeros <= kept ? '0' : '#';
    out[i] = c;
  }
  if (room) out[std::min(length, room - 1)] = 0;
  return length;
}

// Adding one half and cutting off would turn 0.49999999999999994 into 1, because the sum itself
// rounds up; std::round gives 0. Halves go outward: 2.5 to 3 and -2.5 to -3.
double roundHalfAwayFromZero(double number) { return std::round(number); }

int32_t saturateToInt32(double number) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it. The
  // range tests come before the cast for the same reason.
  if (std::isnan(number)) return 0;
  if (number <= -2147483648.0) return INT32_MIN;
  if (number >= 2147483647.0) return INT32_MAX;
  // The cast drops the fraction, so callers that want rounding round first.
  return static_cast<int32_t>(number);
}

int64_t saturateToInt64(double number) {
  if (std::isnan(number)) return 0;
  if (number <= -9223372036854775808.0) return INT64_MIN;
  // INT64_MAX has no exact double, so the test uses 2^63, the first value that no longer fits.
  if (number >= 9223372036854775808.0) return INT64_MAX;
  return static_cast<int64_t>(number);
}

bool parseInt16(StringRef text, int16_t& out) { return parseRoundedInt16(text, out); }

bool parseUInt16(StringRef text, uint16_t& out) {
  double value;
  // Rounding comes first: "-0.4" becomes negative zero, which is not below 0, and gives 0, while
  // "-0.5" becomes -1 and is refused.
  if (!parseRounded(text, value) || value < 0 || value > 65535) return false;
  out = static_cast<uint16_t>(value);
  return true;
}

bool parseUInt32(StringRef text, uint32_t& out) {
  double value;
  if (!parseRounded(text, value) || value < 0 || value > 4294967295.0) return false;
  out = static_cast<uint32_t>(value);
  return true;
}

bool parseInt32(StringRef text, int32_t& out) {
  double value;
  if (!parseRounded(text, value) || value < -2147483648.0 || value > 2147483647.0) return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool parseInteger(StringRef text, int32_t& out) {
  double value;
  // Nothing is rounded here: "3.0" and "1e3" are whole and pass, "3.5" does not. An infinity
  // equals its own truncation, so the range test is what refuses it.
  if (!parseNumberText(text, value, 0) || value != std::trunc(value) || value < -2147483648.0 ||
      value > 2147483647.0)
    return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool parsePoint(StringRef text, int16_t& x, int16_t& y) {
  // The local array keeps x and y unchanged when either number fails.
  int16_t values[2];
  if (!parseInt16List(text, values, 2)) return false;
  x = values[0];
  y = values[1];
  return true;
}

bool parseRect(StringRef text, int16_t& left, int16_t& top, int16_t& right, int16_t& bottom) {
  int16_t values[4];
  if (!parseInt16List(text, values, 4)) return false;
  left = values[0];
  top = values[1];
  right = values[2];
  bottom = values[3];
  return true;
}

bool parseBoolean(StringRef text, bool& out) {
  if (text.equalsNoCase(gTrueText)) {
    out = true;
    return true;
  }
  if (text.equalsNoCase(gFalseText)) {
    out = false;
    return true;
  }
  return false;
}

bool parseBooleanFlag(StringRef text, uint32_t& flags, uint32_t mask, bool& changed) {
  bool on;
  if (!parseBoolean(text, on)) return false;
  uint32_t updated = on ? (flags | mask) : (flags & ~mask);
  // Compared before flags is overwritten. On a text that is no boolean, changed is not written at
  // all.
  changed = updated != flags;
  flags = updated;
  return true;
}

void copyFolded(uint8_t* destination, StringRef text) {
  for (uint32_t i = 0; i < text.length; ++i) destination[i] = foldCaseChar(text.pointer[i]);
}

void copyUpperCase(uint8_t* destination, StringRef text) {
  for (uint32_t i = 0; i < text.length; ++i) destination[i] = upperCaseChar(text.pointer[i]);
}

bool findText(StringRef* found, StringRef text, StringRef pattern, bool caseSensitive) {
  // Also keeps the subtraction for the last start position from wrapping below zero.
  if (pattern.length > text.length) return false;
  if (caseSensitive) {
    size_t at = text.view().find(pattern.view());
    if (at == std::string_view::npos) return false;
    if (found) *found = StringRef(text.pointer + at, pattern.length);
    return true;
  }
  uint32_t last = text.length - pattern.length;
  // The last position is included, so a match at the very end and a pattern as long as the text
  // are found.
  for (uint32_t i = 0; i <= last; ++i) {
    const uint8_t* candidate = text.pointer + i;
    if (compareNoCase(candidate, pattern.pointer, pattern.length) == 0) {
      if (found) *found = StringRef(candidate, pattern.length);
      return true;
    }
  }
  return false;
}

bool growArrayBlock(void*& array, uint32_t oldCount, uint32_t newCount, uint32_t elementSize) {
  // The product is formed in 64 bits so that an oversized request shows up instead of wrapping to
  // a small one.
  uint64_t newSize = uint64_t{newCount} * elementSize;
  if (newSize > UINT32_MAX) {
    freeMemory(array);
    array = nullptr;
    return false;
  }
  if (newSize == 0) {
    freeMemory(array);
    array = nullptr;
    return true;
  }
  // realloc keeps the old entries, and the block may move, so other pointers into the array are
  // invalid afterwards.
  void* block = array ? std::realloc(array, newSize) : allocateMemory(static_cast<uint32_t>(newSize));
  if (!block) {
    // A failed realloc leaves the old block allocated; it is freed here because the caller gets a
    // null pointer back.
    freeMemory(array);
    array = nullptr;
    return false;
  }
  if (newCount > oldCount) {
    // Clearing starts after the old entries: from 4 to 6 elements of 8 bytes, bytes 32 to 47
    // become zero. An array that was null has nothing to keep, so the whole block is cleared.
    size_t kept = array ? size_t{oldCount} * elementSize : 0;
    std::memset(static_cast<uint8_t*>(block) + kept, 0, newSize - kept);
  }
  array = block;
  return true;
}
