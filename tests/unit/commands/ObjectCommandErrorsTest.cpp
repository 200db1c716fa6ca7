// The compile errors of the create, clone and delete commands, and the targets joined by "and".
#include "../script/ScriptRunFixture.h"

namespace {

using ObjectCommandErrorsTest = ScriptRunTest;

// Rows differing by one part pin down which code belongs to it: "create alias" gives 69, a name
// without "to" 68, and "to" without a target 114 66. A dangling "and" after delete must fail,
// although complete targets joined by it compile. The last row is a put statement, with alias
// refused as its destination.
TEST_F(ObjectCommandErrorsTest, CompileErrorsOfTheirParts) {
  const struct {
    const char* statement;
    const char* code;
  } cases[] = {
      {"create", "71 166 165"},
      {"create 12", "70 166 165"},
      {"create line", "67 166 165"},
      {"create invisible button \"b\" in group 1", "compiled"},
      {"create stack with group 1", "compiled"},
      {"create stack \"s\" in", "41 65 166 165"},
      {"create button in", "41 65 166 165"},
      {"create folder", "69 166 165"},
      {"create alias", "69 166 165"},
      {"create alias \"a\"", "68 166 165"},
      {"create alias \"a\" to", "114 66 166 165"},
      {"create alias \"a\" to file \"b\"", "compiled"},
      {"clone", "41 48 166 165"},
      {"clone button 1 as", "114 49 166 165"},
      {"clone invisible card 2 as \"copy\"", "compiled"},
      {"delete file", "114 77 166 165"},
      {"delete button 1 and field 2 and card 3", "compiled"},
      {"delete button 1 and", "114 265 122 166 165"},
      {"put 1 into alias", "34 300 166 165"},
  };
  // The statement is streamed because the codes alone would not identify the row: two of them
  // expect 69.
  for (const auto& c : cases) EXPECT_EQ(compileCodes(c.statement), c.code) << c.statement;
}

}  // namespace
