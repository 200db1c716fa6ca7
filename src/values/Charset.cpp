// Windows-1252 to UTF-16 tables and the conversions built on them.
#include "values/Charset.h"

#include <algorithm>
#include <cstring>

#include "values/StringRef.h"

namespace {
// U+0080..U+009F of Windows-1252; bytes without a character keep their own code.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}  // namespace

uint16_t windows1252ToUnicode(uint8_t byte) {
  // The table index is the distance from 0x80: 0x9F reads entry 31, which is 0x0178.
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

// The reverse of windows1252ToUnicode, by a search of the same table. 0x2019 is found at index 18
// and gives 0x92. The character 0x0080 is not in the table and gives '?', while 0x0081 is there
// and gives itself.
uint8_t unicodeToWindows1252(uint16_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<uint8_t>(character);
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControls[i] == character) return static_cast<uint8_t>(0x80 + i);
  }
  // A real '?' gives the same byte, so a caller that must tell the two apart asks hasHostForm.
  return '?';
}

uint32_t convertToTwoByte(const uint8_t* source, uint32_t length, uint8_t* destination) {
  if (destination) {
    for (uint32_t i = 0; i < length; ++i) {
      uint16_t unit = windows1252ToUnicode(source[i]);
      // Copied bytewise because a byte pointer need not be aligned for 16-bit access.
      std::memcpy(destination + 2 * i, &unit, 2);
    }
  }
  return length * 2;
}

uint32_t convertFromTwoByte(const uint8_t* source, uint32_t length, uint8_t* destination) {
  // Rounds down: 7 bytes hold 3 units, and the last byte is not read.
  uint32_t count = length / 2;
  if (destination) {
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t unit;
      std::memcpy(&unit, source + 2 * i, 2);
      destination[i] = unicodeToWindows1252(unit);
    }
  }
  return count;
}

void convertText(const uint8_t* source, uint32_t length, uint8_t* destination, uint32_t capacity,
                 uint32_t& produced) {
  // Half the capacity, rounded down, keeps a unit from being cut: a capacity of 5 takes 2
  // characters and produced becomes 4.
  uint32_t count = std::min(length, capacity / 2);
  produced = convertToTwoByte(source, count, destination);
}

void convertWideText(const uint8_t* source, uint32_t length, uint8_t* destination, uint32_t capacity,
                     uint32_t& produced) {
  // Counts in characters, as each takes two source bytes and one destination byte; the call below
  // needs bytes again, hence count * 2.
  uint32_t count = std::min(length / 2, capacity);
  produced = convertFromTwoByte(source, count * 2, destination);
}

bool hasHostForm(uint16_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return true;
  const uint8_t byte = unicodeToWindows1252(character);
  // The character '?' itself has already returned true above, so a '?' here can only mean that the
  // set lacks the character.
  return byte != '?' && windows1252ToUnicode(byte) == character;
}

// With count above 0, each call consumes at least one unit, so a caller that advances by consumed
// comes to an end. For 'a', 'b', 0x4E00, 'c' the calls answer consumed 2, 1, 1 and produced 2, 0,
// 1.
void convertWideToHostRuns(const uint16_t* text, uint32_t count, uint8_t* destination, uint32_t& consumed,
                           uint32_t& produced) {
  uint32_t n = 0;
  if (count && !hasHostForm(text[0])) {
    while (n < count && !hasHostForm(text[n])) ++n;
    consumed = n;
    produced = 0;
    return;
  }
  for (; n < count; ++n) {
    const uint16_t c = text[n];
    if (c < 0x80) destination[n] = static_cast<uint8_t>(c);
    else if (hasHostForm(c)) destination[n] = unicodeToWindows1252(c);
    else break;
  }
  // One byte is written per unit, so the two counts agree; both are 0 for empty text.
  consumed = produced = n;
}

// The lead byte carries the length and the top bits, and each later byte six more bits. 0x20AC
// takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t decodeUtf8(const uint8_t* text, size_t length, uint32_t& c) {
  const uint8_t b = text[0];
  // Counts the continuation bytes the lead byte promises; -1 marks a byte that cannot lead, such
  // as 0x80 or 0xFF.
  const int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
  c = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
  // The whole sequence must lie within the text: a lead byte with extra 2 needs a length of at
  // least 3.
  bool good = extra >= 0 && static_cast<size_t>(extra) < length;
  for (int k = 1; good && k <= extra; ++k) {
    if ((text[k] & 0xC0) != 0x80) good = false;
    else c = (c << 6) | (text[k] & 0x3Fu);
  }
  // Overlong forms and surrogates are malformed too.
  static constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  // good has to be tested first, since extra may be -1 and would index before kLeast. C0 80
  // decodes to 0, below the least value 0x80 for two bytes, and is refused.
  if (good && (c < kLeast[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) good = false;
  if (!good) {
    c = kMalformedUtf8;
    // Stepping one byte lets the callers' loops always advance and pick up again at the next byte.
    return 1;
  }
  return static_cast<size_t>(extra) + 1;
}

std::string hostToUtf8(const uint8_t* text, size_t length) {
  std::string out;
  // Only a starting size: a byte above 0x7F takes two or three bytes in UTF-8.
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) appendUtf8(out, windows1252ToUnicode(text[i]));
  return out;
}

std::string utf8ToHost(const uint8_t* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length;) {
    uint32_t c = 0;
    i += decodeUtf8(text + i, length - i, c);
    // kMalformedUtf8 is also above 0xFFFF, so one test covers both cases. A complete four-byte
    // sequence gives one '?', but one cut after three bytes gives three.
    out += static_cast<char>(c > 0xFFFF ? '?' : unicodeToWindows1252(static_cast<uint16_t>(c)));
  }
  return out;
}

std::string wideToUtf8(const uint8_t* text, size_t length) {
  std::string out;
  out.reserve(length);
  // i + 1 keeps the two-byte read inside the text and drops an odd last byte.
  for (size_t i = 0; i + 1 < length; i += 2) {
    uint16_t unit = 0;
    std::memcpy(&unit, text + i, 2);
    appendUtf8(out, unit);
  }
  return out;
}

std::string utf8ToWide(const uint8_t* text, size_t length) {
  std::string out;
  // An upper bound, as each step takes at least one byte of input and appends two.
  out.reserve(length * 2);
  for (size_t i = 0; i < length;) {
    uint32_t c = 0;
    i += decodeUtf8(text + i, length - i, c);
    const uint16_t unit = c > 0xFFFF ? uint16_t{'?'} : static_cast<uint16_t>(c);
    char bytes[2];
    std::memcpy(bytes, &unit, 2);
    out.append(bytes, 2);
  }
  return out;
}

uint8_t lowerCase1252(uint8_t byte) {
  // Capitals lie 0x20 below their small letters here: 0xC9 gives 0xE9.
  if (isAsciiUpper(byte) || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) return byte + 0x20;
  if (byte == 0x8A || byte == 0x8C || byte == 0x8E) return byte + 0x10;
  if (byte == 0x9F) return 0xFF;
  return byte;
}

uint8_t upperCase1252(uint8_t byte) {
  // 0xF7 is the division sign and has no case. 0xFF must stay out of the range, or it would become
  // 0xDF; its capital is 0x9F, handled below.
  if (isAsciiLower(byte) || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) return byte - 0x20;
  if (byte == 0x9A || byte == 0x9C || byte == 0x9E) return byte - 0x10;
  if (byte == 0xFF) return 0x9F;
  return byte;
}
