// The wildcard matcher of the filter command: the same answers as matching every star by
// recursion, over random patterns and texts, and a pattern with many stars over a long text.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "commands/FilterCommand.h"

namespace {

uint8_t fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The matcher as the recursive definition gives it: a star tries every place where the pattern
// byte after it can match.
bool reference(const uint8_t* t, const uint8_t* te, const uint8_t* p, const uint8_t* pe, bool exact) {
  while (p < pe) {
    if (*p == '*') {
      while (p < pe && *p == '*') ++p;
      if (p == pe) return true;
      for (const uint8_t* at = t; at < te; ++at) {
        const bool candidate = *p == '?' || *p == '[' || (exact ? *at == *p : fold(*at) == fold(*p));
        if (candidate && reference(at, te, p, pe, exact)) return true;
      }
      return false;
    }
    if (t == te) return false;
    if (*p == '?') {
      ++t;
      ++p;
    } else if (*p == '[') {
      const uint8_t* q = p + 1;
      bool negated = false;
      if (q < pe && *q == '!') {
        negated = true;
        ++q;
      }
      bool found = false;
      bool first = true;
      while (q < pe && (*q != ']' || first)) {
        first = false;
        if (q + 2 < pe && q[1] == '-' && q[2] != ']') {
          found = found || (*t >= q[0] && *t <= q[2]);
          q += 3;
        } else {
          found = found || *t == *q;
          ++q;
        }
      }
      if (q >= pe || found == negated) return false;
      ++t;
      p = q + 1;
    } else {
      if (exact ? *t != *p : fold(*t) != fold(*p)) return false;
      ++t;
      ++p;
    }
  }
  return t == te;
}

StringRef view(const std::string& s) { return StringRef(s.data(), static_cast<uint32_t>(s.size())); }

TEST(WildcardMatchTest, AgreesWithTheRecursiveDefinition) {
  std::mt19937 random(28);
  const char patternBytes[] = "ab*?[]!-Ac\xe9";
  const char textBytes[] = "abAB]-c\xe9!";
  for (int round = 0; round < 20000; ++round) {
    std::string pattern;
    std::string text;
    const int patternLength = static_cast<int>(random() % 9);
    const int textLength = static_cast<int>(random() % 9);
    for (int i = 0; i < patternLength; ++i)
      pattern.push_back(patternBytes[random() % (sizeof patternBytes - 1)]);
    for (int i = 0; i < textLength; ++i) text.push_back(textBytes[random() % (sizeof textBytes - 1)]);
    for (bool exact : {false, true}) {
      const auto* t = reinterpret_cast<const uint8_t*>(text.data());
      const auto* p = reinterpret_cast<const uint8_t*>(pattern.data());
      ASSERT_EQ(matchWildcard(view(text), view(pattern), exact),
                reference(t, t + text.size(), p, p + pattern.size(), exact))
          << "text \"" << text << "\" pattern \"" << pattern << "\" exact " << exact;
    }
  }
}

TEST(WildcardMatchTest, ManyStarsOverALongLine) {
  // Exponential under the recursive definition; here bounded by the text times the pattern.
  const std::string line(200000, 'a');
  EXPECT_FALSE(matchWildcard(view(line), StringRef("*a*a*a*a*a*a*b", 14), true));
  EXPECT_TRUE(matchWildcard(view(line + "b"), StringRef("*a*a*a*a*a*a*b", 14), false));
}

TEST(WildcardMatchTest, FilterLinesKeepsLongLinesAndDropsEmptyOnes) {
  const std::string longLine = "a" + std::string(70000, 'x') + "b";
  const std::string text = "\n" + longLine + "\r\n\nab\ncd\n";
  EXPECT_EQ(filterLines(view(text), StringRef("a*b", 3), true, false), longLine + "\nab");
  EXPECT_EQ(filterLines(view(text), StringRef("a*b", 3), true, true), "cd");
  EXPECT_EQ(filterLines(StringRef("", 0), StringRef("*", 1), true, false), "");
}

}  // namespace
