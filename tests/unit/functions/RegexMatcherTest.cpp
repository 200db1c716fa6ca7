// The regular-expression matcher: the pattern cache and its order, the pairs of a match, and the
// texts of failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "functions/RegexMatcher.h"
#include "shell/Allocator.h"

namespace {

// A copy of the pattern from the program's allocator, as the cache takes it.
char* copyOf(const std::string& pattern) {
  char* copy = static_cast<char*>(allocateMemory(static_cast<uint32_t>(pattern.size() + 1)));
  std::memcpy(copy, pattern.c_str(), pattern.size() + 1);
  return copy;
}

class RegexMatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { clearRegexCacheForTesting(); }
  void TearDown() override { clearRegexCacheForTesting(); }
  RegexMatcher* lookUp(const std::string& pattern) { return findCachedRegex(copyOf(pattern)); }
};

TEST_F(RegexMatcherTest, RepeatedPatternCompilesOnceAndTheTwentyFirstEvictsTheFirst) {
  const uint32_t before = regexCompileCountForTesting();
  RegexMatcher* first = lookUp("p0");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lookUp("p0"), first);
  EXPECT_EQ(regexCompileCountForTesting() - before, 1u);
  // A hit keeps its place: after 19 more patterns p0 is the oldest, and one more evicts it.
  for (int i = 1; i < kRegexCacheSlots; ++i) lookUp("p" + std::to_string(i));
  EXPECT_STREQ(regexCacheSlotForTesting(kRegexCacheSlots - 1), "p0");
  EXPECT_EQ(lookUp("p0"), first);
  lookUp("p20");
  EXPECT_STREQ(regexCacheSlotForTesting(0), "p20");
  EXPECT_STREQ(regexCacheSlotForTesting(kRegexCacheSlots - 1), "p1");
  const uint32_t beforeAgain = regexCompileCountForTesting();
  lookUp("p0");
  EXPECT_EQ(regexCompileCountForTesting() - beforeAgain, 1u);
  // Letter case makes a different entry.
  lookUp("P0");
  EXPECT_STREQ(regexCacheSlotForTesting(0), "P0");
  EXPECT_STREQ(regexCacheSlotForTesting(1), "p0");
}

TEST_F(RegexMatcherTest, PatternThatFailsTakesASlotWithoutAMatcherAndCompilesAgain) {
  EXPECT_EQ(lookUp("a(b"), nullptr);
  EXPECT_STREQ(lastRegexError(), "unbalanced ()");
  EXPECT_STREQ(regexCacheSlotForTesting(0), "a(b");
  const uint32_t before = regexCompileCountForTesting();
  EXPECT_EQ(lookUp("a(b"), nullptr);
  EXPECT_EQ(regexCompileCountForTesting() - before, 1u);
  EXPECT_STREQ(regexCacheSlotForTesting(1), "a(b");
  // A later miss leaves the text of the last failure.
  RegexMatcher* matcher = lookUp("x");
  ASSERT_NE(matcher, nullptr);
  EXPECT_EQ(matchRegex(matcher, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
  EXPECT_STREQ(lastRegexError(), "unbalanced ()");
  // Texts never carry an offset and fit the buffer.
  for (const char* bad : {"[a", "a{2,1}", "*a", "\\", "(?<n>a)(?<n>b)"}) {
    EXPECT_EQ(lookUp(bad), nullptr) << bad;
    EXPECT_EQ(std::strstr(lastRegexError(), "offset"), nullptr) << lastRegexError();
    EXPECT_LT(std::strlen(lastRegexError()), static_cast<size_t>(kRegexErrorSize));
    EXPECT_GT(std::strlen(lastRegexError()), 0u);
  }
}

TEST_F(RegexMatcherTest, PairsOfAMatch) {
  RegexMatcher* matcher = lookUp("(a)?(b)(c|(d))");
  ASSERT_NE(matcher, nullptr);
  ASSERT_EQ(matchRegex(matcher, reinterpret_cast<const uint8_t*>("xbc"), 3), 1);
  const int32_t expected[][2] = {{1, 3}, {-1, -1}, {1, 2}, {2, 3}, {-1, -1}, {-1, -1}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(matcher->pairs[i][0], expected[i][0]) << i;
    EXPECT_EQ(matcher->pairs[i][1], expected[i][1]) << i;
  }
  // Zero bytes are part of the subject.
  RegexMatcher* tail = lookUp("c$");
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(matchRegex(tail, reinterpret_cast<const uint8_t*>("a\0bc"), 4), 1);
  EXPECT_EQ(tail->pairs[0][0], 3);
}

TEST_F(RegexMatcherTest, MoreGroupsThanPairsFillEveryPair) {
  std::string pattern;
  for (int i = 0; i < 60; ++i) pattern += "(a)";
  RegexMatcher* matcher = lookUp(pattern);
  ASSERT_NE(matcher, nullptr);
  const std::string subject(60, 'a');
  ASSERT_EQ(matchRegex(matcher, reinterpret_cast<const uint8_t*>(subject.data()), 60), 1);
  EXPECT_EQ(matcher->pairs[0][1], 60);
  EXPECT_EQ(matcher->pairs[49][0], 48);
  EXPECT_EQ(matcher->pairs[49][1], 49);
}

}  // namespace
