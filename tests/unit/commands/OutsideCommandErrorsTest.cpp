// The compile errors of find, mark, select, doMenu, edit, grab, launch, rename, record, load,
// unload, post, answer and ask: the forms that read, and the part each error names.
#include "../script/ScriptRunFixture.h"

namespace {

using OutsideCommandErrorsTest = ScriptRunTest;

// Compiles the statement of each table row through compileCodes and compares the answer with the
// expected text, which is either a list of error codes or the word compiled. The failing rows all
// end in 166 165, so the codes before that pair show which part of the statement was refused. A
// bare find gives 132 there, while find word, which stops one part later, gives 114 131. Accepted
// forms stand among the refused ones to hold the border between the two.
TEST_F(OutsideCommandErrorsTest, CompileErrorsOfTheirParts) {
  const struct {
    const char* statement;
    // The full answer, with codes in the order reported and one space between them. A missing,
    // added or reordered code fails the row, even when the distinguishing number is right.
    const char* codes;
  } cases[] = {
      {"find", "132 166 165"},
      {"find word", "114 131 166 165"},
      {"find \"x\" in", "41 130 166 165"},
      {"find string \"x\" in field 1", "compiled"},
      {"mark", "232 166 165"},
      {"mark all", "232 166 165"},
      {"mark finding", "232 166 165"},
      {"mark cards", "231 166 165"},
      {"mark cards of", "235 166 165"},
      {"mark cards by", "233 166 165"},
      {"mark cards by finding", "234 166 165"},
      {"mark cards by finding chars", "114 229 166 165"},
      {"mark cards where", "114 230 166 165"},
      {"mark cards by finding \"x\" in", "41 228 166 165"},
      {"unmark (", "114 36 236 166 165"},
      {"unmark cards by finding words \"x\" in field 2", "compiled"},
      {"select", "364 166 165"},
      {"select the", "364 166 165"},
      {"select before", "41 366 166 165"},
      {"select empty", "compiled"},
      {"select after text of field 1", "compiled"},
      {"select button 1 and button 2", "compiled"},
      {"doMenu", "114 85 166 165"},
      {"edit x of button 1", "94 166 165"},
      {"edit the script button 1", "93 166 165"},
      {"edit the script of", "41 95 166 165"},
      {"grab", "41 162 166 165"},
      {"launch", "114 216 166 165"},
      {"launch \"a\" with", "114 217 166 165"},
      {"launch \"a\" with program \"b\"", "compiled"},
      {"launch url \"a\" with \"b\"", "compiled"},
      {"rename", "114 318 166 165"},
      {"rename file \"a\" to", "114 318 166 165"},
      {"record sound file", "114 314 166 165"},
      {"load", "114 212 166 165"},
      {"load \"a\" with", "114 212 166 165"},
      {"unload url", "114 433 166 165"},
      {"post", "114 282 166 165"},
      {"post \"a\"", "283 166 165"},
      {"post \"a\" to url", "114 284 166 165"},
      {"answer page", "11 166 165"},
      {"answer", "114 12 166 165"},
      {"answer \"a\" with", "114 12 166 165"},
      {"answer \"a\" titled", "114 13 166 165"},
      {"answer \"a\" as", "12 166 165"},
      {"answer file \"a\" with \"b\" with \"c\"", "12 166 165"},
      {"answer file \"a\" with type \"t\" or \"u\"", "12 166 165"},
      {"answer files \"a\" with \"x\" with type \"t\" or types \"u\" titled \"T\" as sheet", "compiled"},
      {"answer file \"a\" of type \"t\"", "compiled"},
      {"answer color with \"red\"", "compiled"},
      {"answer page setup", "compiled"},
      {"answer error \"a\" with \"b\" or \"c\" and \"d\"", "compiled"},
      {"ask", "114 19 166 165"},
      {"ask \"a\" with", "114 20 166 165"},
      {"ask file \"a\" with filter", "114 20 166 165"},
      {"ask password clear \"a\" with \"b\" titled \"c\"", "compiled"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
  // statement names the row, which the codes alone would not: load and load "a" with expect the
  // same list.
  for (const auto& c : cases) EXPECT_EQ(compileCodes(c.statement), c.codes) << c.statement;
}

}  // namespace
