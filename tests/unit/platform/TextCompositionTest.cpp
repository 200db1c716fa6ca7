// The composition state an input method drives: edits of its text by character ranges, the
// caret, the active clause, and the changed text the field takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextComposition.h"

namespace {

// Feeds a change with its text as UTF-8 and the highlighted characters as a mask ("..##").
void change(TextComposition& c, int caret, int first, int length, const std::string& utf8,
            const std::string& mask = "") {
  std::vector<bool> marks;
  for (char m : mask) marks.push_back(m == '#');
  c.change(caret, first, length, utf8.data(), utf8.size(), mask.empty() ? nullptr : &marks);
}

TEST(TextCompositionTest, RangesOfTheTextAreReplacedAndTheCaretAndClauseFollow) {
  TextComposition c;
  change(c, 1, 0, 0, "ab");  // ignored: not composing
  EXPECT_FALSE(c.isActive());
  EXPECT_EQ(c.hostText(), "");

  struct Step {
    int caret, first, length;
    const char* utf8;
    const char* mask;
    const char* text;  // host text afterwards
    uint16_t caretAfter, clauseStart, clauseEnd;
  };
  const Step steps[] = {
      {3, 0, 0, "caf", "", "caf", 3, 0, 0},
      {4, 3, 0, "\xC3\xA9", "#", "caf\xE9", 4, 3, 4},  // one two-byte character, highlighted
      {2, 1, 2, "\xE6\x97\xA5\xE6\x9C\xAC", "##", "c\?\?\xE9", 2, 1, 4},  // outside the host set: '?'
      {9, 0, 99, "x", "", "x", 1, 0, 0},                                  // clamped length and caret
      {0, -5, 0, "y", ".", "yx", 0, 0, 0},                                // clamped start
      {1, 1, 1, "", "", "y", 1, 0, 0},                                    // removal
      {1, 1, 0,
       "\xFF"
       "z",
       "", "y?z", 1, 0, 0},  // a malformed byte
  };
  c.start();
  EXPECT_TRUE(c.isActive());
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    change(c, s.caret, s.first, s.length, s.utf8, s.mask);
    EXPECT_EQ(c.hostText(), s.text);
    EXPECT_EQ(c.caret(), s.caretAfter);
    EXPECT_EQ(c.clauseStart(), s.clauseStart);
    EXPECT_EQ(c.clauseEnd(), s.clauseEnd);
  }

  // Caret moves stay inside the text.
  const std::pair<CompositionCaretMove, uint16_t> moves[] = {
      {CompositionCaretMove::End, 3},      {CompositionCaretMove::Forward, 3},
      {CompositionCaretMove::Backward, 2}, {CompositionCaretMove::Start, 0},
      {CompositionCaretMove::Backward, 0}, {CompositionCaretMove::Keep, 0},
  };
  for (auto [move, expected] : moves) {
    c.moveCaret(move, 0);
    EXPECT_EQ(c.caret(), expected);
  }
  c.moveCaret(CompositionCaretMove::Absolute, 70000);
  EXPECT_EQ(c.caret(), 3);

  c.finish();
  EXPECT_FALSE(c.isActive());
  EXPECT_EQ(c.hostText(), "");
}

TEST(TextCompositionTest, TheFieldTakesTheTextOncePerChangeWhileComposing) {
  TextComposition c;
  std::string text = "kept";
  EXPECT_FALSE(c.takeChangedText(text));
  c.start();
  EXPECT_FALSE(c.takeChangedText(text));  // nothing composed yet
  change(c, 2, 0, 0, "ka");
  change(c, 1, 1, 1, "i");
  ASSERT_TRUE(c.takeChangedText(text));
  EXPECT_EQ(text, "ki");
  EXPECT_FALSE(c.takeChangedText(text));
  change(c, 2, 2, 0, "");  // an empty change still counts: the caret may have moved
  EXPECT_TRUE(c.takeChangedText(text));
  c.reset();
  change(c, 1, 0, 0, "x");
  EXPECT_FALSE(c.takeChangedText(text));

  // An input method's text is outside data: it never grows past what a field's offsets count.
  c.start();
  std::string big(70000, 'a');
  change(c, 70000, 0, 0, big);
  EXPECT_EQ(c.hostText().size(), 0xFFFFu);
  change(c, 0, 0, 0, "more");  // no room left: cut
  change(c, 0, 0, 4, "ab");    // a replacement fits
  EXPECT_EQ(c.hostText().size(), 0xFFFFu - 2);
  EXPECT_EQ(c.hostText().substr(0, 3), "aba");
}

}  // namespace
