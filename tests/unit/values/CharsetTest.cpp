// Host text to UTF-8 and back, as titles, keys and selections cross the window system's edge.
#include <gtest/gtest.h>

#include <string>

#include "values/Charset.h"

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

}  // namespace
