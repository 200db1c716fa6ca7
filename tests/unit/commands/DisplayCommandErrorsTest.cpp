// The compile errors of the visual effect, show, hide, lock and unlock commands.
#include "../script/ScriptRunFixture.h"

namespace {

using DisplayCommandErrorsTest = ScriptRunTest;

TEST_F(DisplayCommandErrorsTest, CompileErrorsOfTheirParts) {
  const struct {
    const char* statement;
    const char* code;
  } cases[] = {
      {"visual effect wipe open", "930 166 165"},
      {"visual iris left", "930 166 165"},
      {"visual effect dissolve very", "930 166 165"},
      {"visual effect dissolve very normal", "930 166 165"},
      {"visual effect dissolve to", "930 166 165"},
      {"visual effect dissolve to left", "930 166 165"},
      {"visual", "114 930 166 165"},
      {"visual effect barn door close very slowly to grey", "compiled"},
      {"visual effect \"zoom open\"", "compiled"},
  };
  for (const auto& c : cases) EXPECT_EQ(compileCodes(c.statement), c.code) << c.statement;
}

}  // namespace
