// The compile errors of the visual effect, show, hide, lock and unlock commands.
#include "../script/ScriptRunFixture.h"

namespace {

using DisplayCommandErrorsTest = ScriptRunTest;

// An effect clause inside another command adds that command's code after the effect's own: "wipe
// open" alone gives 930, but 930 379 under show, 930 178 under hide and 930 434 under unlock. The
// list thus runs from the inner part outward, and every failing row ends with 166 165.
TEST_F(DisplayCommandErrorsTest, CompileErrorsOfTheirParts) {
  const struct {
    const char* statement;
    // The whole answer of compileCodes, compared as one string: the codes in order with single
    // spaces, or the word "compiled".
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
      {"show", "41 381 166 165"},
      {"show all", "381 166 165"},
      {"show marked cards", "compiled"},
      {"show group 1 at", "114 380 166 165"},
      {"show message box at", "114 380 166 165"},
      {"show group 1 with visual effect wipe open", "930 379 166 165"},
      {"show group 1 at 10,20 with visual effect dissolve to black", "compiled"},
      {"show card picture", "compiled"},
      {"hide", "41 179 166 165"},
      {"hide group 1 with iris left", "930 178 166 165"},
      {"hide background picture", "compiled"},
      {"lock", "222 166 165"},
      {"lock banana", "223 166 165"},
      {"lock error dialogs", "compiled"},
      {"unlock", "435 166 165"},
      {"unlock 12", "436 166 165"},
      {"unlock screen with visual iris left", "930 434 166 165"},
      {"unlock screen with visual effect zoom close fast", "compiled"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
  // statement tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(compileCodes(c.statement), c.code) << c.statement;
}

}  // namespace
