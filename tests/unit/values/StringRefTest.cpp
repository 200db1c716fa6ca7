// Tests of text views, ASCII folding, character search and the stream byte swapping.
#include <gtest/gtest.h>

#include <string>

#include "shell/Allocator.h"
#include "values/StringRef.h"

namespace {

StringRef view(const char* text) { return StringRef::fromCString(text); }

TEST(StringRefTest, EqualsNoCaseFoldsOnlyAsciiLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Hello", "hELLO", true}, {"abc", "abcd", false},  // a prefix is not equal
      {"abc", "abd", false},    {"", "", true},
      {"\xC0", "\xE0", false},  // Windows-1252 capitals are not folded
      {"[", "{", false},        // nor is punctuation 32 apart
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view(c.a).equalsNoCase(view(c.b)), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(view(c.a).differsNoCase(view(c.b)), !c.equal) << c.a << " / " << c.b;
  }
}

TEST(StringRefTest, SamePointerIsEqualWithoutReadingBytes) {
  // The pointer is not readable: a comparison that read it would crash under the sanitizer.
  StringRef bogus(reinterpret_cast<const uint8_t*>(uintptr_t{16}), 5);
  EXPECT_TRUE(bogus.equalsNoCase(bogus));
}

TEST(StringRefTest, CompareNoCaseOrdersByFoldedUnsignedBytes) {
  auto compare = [](const char* p, const char* q) {
    return compareNoCase(reinterpret_cast<const uint8_t*>(p), reinterpret_cast<const uint8_t*>(q),
                         static_cast<uint32_t>(std::strlen(p)));
  };
  EXPECT_EQ(compare("WORD", "word"), 0);
  EXPECT_LT(compare("abc", "abd"), 0);
  EXPECT_EQ(compare("Z", "["), 'z' - '[');      // Z folds to z before the difference is taken
  EXPECT_EQ(compare("\xE9", "a"), 0xE9 - 'a');  // high bytes compare unsigned

  EXPECT_EQ(compareCStringsNoCase("Stack", "sTACK"), 0);
  EXPECT_LT(compareCStringsNoCase("ab", "abc"), 0);
  EXPECT_TRUE(equalCStringsNoCase("Card", "CARD"));
  EXPECT_FALSE(equalCStringsNoCase("Card", nullptr));
  EXPECT_TRUE(equalCStringsNoCase(nullptr, nullptr));

  EXPECT_TRUE(equalBytesOrBothNull(nullptr, nullptr, 4));
  EXPECT_FALSE(equalBytesOrBothNull("abcd", nullptr, 4));
  EXPECT_FALSE(equalBytesOrBothNull("abcd", "ABCD", 4));  // exact comparison
  EXPECT_TRUE(equalBytesOrBothNull("abcd", "abcX", 3));
}

TEST(StringRefTest, AssignAndTerminatedCopies) {
  StringRef ref;
  ref.assign(nullptr);
  EXPECT_EQ(ref.length, 0u);
  EXPECT_TRUE(ref.setCString("four"));
  EXPECT_EQ(ref.length, 4u);

  char* empty = StringRef(gEmptyText).toCString();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], '\0');
  freeMemory(empty);

  const char bytes[] = {'a', 0, 'b'};
  char* copy = StringRef(bytes, 3).toCString();  // zero bytes inside are kept
  EXPECT_EQ(std::string(copy, 4), std::string("a\0b\0", 4));
  freeMemory(copy);

  EXPECT_EQ(duplicateCString(nullptr), nullptr);
  char* dup = duplicateCString("dup");
  EXPECT_STREQ(dup, "dup");
  freeMemory(dup);
}

TEST(StringRefTest, FindCharForwardNarrowAndWide) {
  const uint8_t narrow[] = "abcabc";
  const uint8_t* cursor = narrow + 1;
  uint32_t remaining = 5;
  ASSERT_TRUE(findCharForward(cursor, remaining, 'a', false));
  EXPECT_EQ(cursor, narrow + 3);
  EXPECT_EQ(remaining, 3u);
  ASSERT_FALSE(findCharForward(cursor, remaining, 'z', false));
  EXPECT_EQ(cursor, narrow + 3);  // restored
  EXPECT_EQ(remaining, 3u);

  // Byte 0x80 as a character is -128: in two-byte text it matches the unit 0xFF80 only.
  const uint16_t wide[] = {0x0080, 0x0041, 0xFF80};
  auto start = reinterpret_cast<const uint8_t*>(wide);
  cursor = start;
  remaining = sizeof wide;
  ASSERT_TRUE(findCharForward(cursor, remaining, static_cast<char>(0x80), true));
  EXPECT_EQ(cursor, start + 4);
  EXPECT_EQ(remaining, 2u);
  cursor = start;
  remaining = 3;  // the 'A' unit is cut in half: an odd trailing byte is never a character
  EXPECT_FALSE(findCharForward(cursor, remaining, 'A', true));
  cursor = start;
  remaining = 1;
  EXPECT_FALSE(findCharForward(cursor, remaining, static_cast<char>(0x80), true));
  EXPECT_TRUE(charEquals(start + 2, 'A', true));
  EXPECT_FALSE(charEquals(start, static_cast<char>(0x80), true));
}

TEST(StringRefTest, SkipWhiteSpaceStopsAtOtherBytes) {
  const uint8_t text[] = " \t\n\v\f\r\xA0x";
  const uint8_t* cursor = text;
  uint32_t remaining = 8;
  skipWhiteSpace(cursor, remaining);
  EXPECT_EQ(cursor, text + 6);  // 0xA0 is not white space
  EXPECT_EQ(remaining, 2u);

  cursor = text;
  remaining = 3;
  skipWhiteSpace(cursor, remaining);
  EXPECT_EQ(remaining, 0u);
}

TEST(StringRefTest, SmallHelpers) {
  EXPECT_EQ(booleanText(7).view(), "true");
  EXPECT_EQ(booleanText(0).view(), "false");
  EXPECT_NE(gEmptyText.pointer, nullptr);

  uint8_t out[16];
  uint8_t* end = copyAndAdvance(out, "abc", -1);
  end = copyAndAdvance(end, "defgh", 2);
  EXPECT_EQ(end - out, 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), "abcde");
}

TEST(StringRefTest, SwapHelpersFollowTheHostFlag) {
  uint8_t saved = gHostIsLittleEndian;
  gHostIsLittleEndian = 1;
  uint32_t word = 0x11223344;
  EXPECT_EQ(swapBytes32IfNeeded(&word), 0x44332211u);
  EXPECT_EQ(word, 0x44332211u);
  uint16_t half = 0x1122;
  swapBytes16IfNeeded(&half);
  EXPECT_EQ(half, 0x2211);

  gHostIsLittleEndian = 0;  // a big-endian host leaves values alone
  word = 0x11223344;
  EXPECT_EQ(swapBytes32IfNeeded(&word), 0x11223344u);
  half = 0x1122;
  swapBytes16IfNeeded(&half);
  EXPECT_EQ(half, 0x1122);
  gHostIsLittleEndian = saved;
}

}  // namespace
