// Host text to UTF-8 and back, as titles, keys and selections cross the window system's edge; the
// Windows-1252 letter case and the two-byte conversions against Unicode's own case mapping,
// whatever the C library's locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <string>

#include "values/Charset.h"
#include "values/ScriptValue.h"

namespace {

std::string toUtf8(const std::string& host) {
  return hostToUtf8(reinterpret_cast<const uint8_t*>(host.data()), host.size());
}
std::string toHost(const std::string& utf8) {
  return utf8ToHost(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size());
}

TEST(CharsetTest, HostTextRoundTripsThroughUtf8) {
  struct Case {
    std::string host, utf8;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xE9", "caf\xC3\xA9"},    // e acute: two bytes
      {"\x80 5", "\xE2\x82\xAC 5"},  // the euro sign of 0x80: three bytes
      {"\x9F", "\xC5\xB8"},          // Y diaeresis from the 0x80-0x9F block
      {"\x81", "\xC2\x81"},          // an unassigned byte keeps its own code
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toUtf8(c.host), c.utf8) << c.host;
    EXPECT_EQ(toHost(c.utf8), c.host) << c.host;
  }
}

TEST(CharsetTest, Utf8WithoutAHostByteOrMalformedBecomesQuestionMarks) {
  struct Case {
    std::string utf8, host;
  } cases[] = {
      {"\xE2\x98\x83", "?"},        // a snowman has no host byte
      {"\xF0\x9F\x98\x80x", "?x"},  // nor has a character beyond 16 bits
      {"\xC3", "?"},                // cut short at the end
      {"\xC3(", "?("},              // a lead byte without its continuation
      {"\xC0\xAF", "??"},           // an overlong slash
      {"\xED\xA0\x80", "???"},      // a surrogate
      {"\xFF\xFE", "??"},           // bytes that never begin a character
  };
  for (const Case& c : cases) EXPECT_EQ(toHost(c.utf8), c.host);
}

// The Windows-1252 byte of Unicode's lower (or upper) case of a byte's character, or the byte
// itself when the set has no such character (µ's capital is Greek, ß has no one-letter capital).
uint8_t expectedCase(uint8_t byte, bool upper) {
  const wint_t character = windows1252ToUnicode(byte);
  const wint_t other = upper ? std::towupper(character) : std::towlower(character);
  const uint8_t back = unicodeToWindows1252(static_cast<uint16_t>(other));
  return other == character || back == '?' ? byte : back;
}

TEST(CharsetTest, LetterCaseOfEveryByteFollowsUnicode) {
  // Unicode's mapping needs a UTF-8 character type; the conversions must not care.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  uint8_t lower[256], upper[256];
  int changed = 0;
  for (int b = 0; b < 256; ++b) {
    lower[b] = expectedCase(static_cast<uint8_t>(b), false);
    upper[b] = expectedCase(static_cast<uint8_t>(b), true);
    changed += lower[b] != b;
  }
  EXPECT_EQ(changed, 26 + 30 + 4);  // A-Z, À-Þ without ×, and Š Œ Ž Ÿ
  for (const char* locale : {"C", "C.UTF-8"}) {
    std::setlocale(LC_ALL, locale);
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(lowerCase1252(static_cast<uint8_t>(b)), lower[b]) << "byte " << b << " in " << locale;
      EXPECT_EQ(upperCase1252(static_cast<uint8_t>(b)), upper[b]) << "byte " << b << " in " << locale;
    }
    // The value's conversions go through the same maps over a whole text.
    uint8_t all[256];
    for (int b = 0; b < 256; ++b) all[b] = static_cast<uint8_t>(b);
    ScriptValue value;
    value.setText(all, 256);
    value.toUpperCase();
    ASSERT_EQ(value.text.length, 256u);
    for (int b = 0; b < 256; ++b) EXPECT_EQ(value.text.pointer[b], upper[b]) << "byte " << b;
    value.setText(all, 256);
    value.toLowerCase();
    for (int b = 0; b < 256; ++b) EXPECT_EQ(value.text.pointer[b], lower[b]) << "byte " << b;
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(CharsetTest, TwoByteTextOfEveryByteIsTwiceAsLongAndConvertsBack) {
  uint8_t all[256];
  for (int b = 0; b < 256; ++b) all[b] = static_cast<uint8_t>(b);
  ScriptValue value;
  value.setText(all, 256);
  ASSERT_TRUE(value.convertEncoding(0, 1));
  ASSERT_EQ(value.text.length, 512u);
  ASSERT_TRUE(value.convertEncoding(0, 0));
  ASSERT_EQ(value.text.length, 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(value.text.pointer[b], b) << "byte " << b;
  // A number is converted from its text, and the result is text alone.
  value.setNumber(42);
  ASSERT_TRUE(value.convertEncoding(0, 1));
  EXPECT_EQ(value.kind, kValueText);
  EXPECT_EQ(std::string(value.text.chars(), value.text.length), std::string("4\0"
                                                                            "2\0",
                                                                            4));
}

}  // namespace
