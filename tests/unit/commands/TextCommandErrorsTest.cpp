// The compile errors of convert, filter, replace, sort and the pattern functions, and the
// pattern replacement whose output cannot grow.
#include <string>

#include "../script/ScriptRunFixture.h"
#include "functions/RegexMatcher.h"
#include "values/ScriptValue.h"

namespace {

using TextCommandErrorsTest = ScriptRunTest;

// Checks text commands in two ways: a table of statements is compiled and compared with the exact
// codes expected, and one script is run under a lowered text length limit to see how a replacement
// fails. The commands end their lists in 166 165, while the two function calls with too few
// arguments end in 173 165.
TEST_F(TextCommandErrorsTest, CompileErrorsOfTheirParts) {
  const struct {
    const char* statement;
    const char* code;
  } cases[] = {
      {"convert x to", "60 166 165"},
      {"convert x to banana", "61 166 165"},
      {"convert x to short and date", "58 166 165"},
      {"convert x short date", "62 166 165"},
      {"convert x to date and", "60 166 165"},
      {"convert x from date to seconds", "compiled"},
      {"convert x to english long date and system time", "compiled"},
      {"filter", "41 127 166 165"},
      {"filter x", "129 166 165"},
      {"filter x with", "114 128 166 165"},
      {"replace", "114 341 166 165"},
      {"replace \"a\" with", "114 341 166 165"},
      {"replace \"a\" with \"b\" in", "41 340 166 165"},
      {"sort", "385 166 165"},
      {"sort lines of x by", "114 383 166 165"},
      {"sort lines of", "compiled"},
      {"sort lines of x y", "compiled"},
      {"sort descending numeric lines of x", "compiled"},
      {"sort cards by the name of this card", "compiled"},
      {"get matchText(\"a\")", "237 173 165"},
      {"get replaceText(\"a\", \"b\")", "342 173 165"},
  };
  for (const auto& c : cases) EXPECT_EQ(compileCodes(c.statement), c.code) << c.statement;
}

TEST_F(TextCommandErrorsTest, ReplacementThatCannotGrowIsOutOfMemory) {
  setTextLengthLimitForTesting(100);
  // Each a becomes three characters, so a subject of 34 or more passes the limit of 100 (34 x 3 =
  // 102), although the subject itself fits below it.
  const std::string out = output(
      "on startup\n"
      "  put replaceText(\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\", \"a\", \"bbb\") into x\n"
      "end startup\n");
  // Set back before the results are checked, so the low limit covers the script's run alone.
  setTextLengthLimitForTesting(0);
  EXPECT_EQ(out, "");
  // The comma matters: it accepts 1 as the first item but not 11 or 12. With no error recorded,
  // substr gives an empty text and the check fails without throwing.
  EXPECT_EQ(errors().substr(0, 2), "1,");
  clearRegexCacheForTesting();
}

}  // namespace
