// Paragraph selection: the selection fields, word boundaries and pointer tracking.
#include <gtest/gtest.h>

#include "TextTestSupport.h"

namespace {

class ParagraphSelectionTest : public texttest::TextTest {
 protected:
  // A click (or a drag with extend) at x on the first line.
  int track(Paragraph* p, int32_t x, int32_t y, bool extend, bool wordMode, int direction = 0) {
    return p->trackPointer(x, y, kAlignLeft, 0, extend, wordMode, false, direction, true, true, true, font);
  }
  std::string selected(Paragraph* p) {
    uint16_t s = 0, e = 0;
    p->getSelectionRange(s, e);
    return std::to_string(s) + "-" + std::to_string(e);
  }
};

TEST_F(ParagraphSelectionTest, DoubleClicksBeforeAndAfterASpace) {
  Paragraph* p = make("hello world");
  p->layoutWrapped(font);
  // Just before the space the nearest position is the space: the word before, without it.
  EXPECT_EQ(track(p, width("hello") + 1, 5, false, true), 0);
  EXPECT_EQ(selected(p), "0-5");
  // Just after it: the following word.
  track(p, width("hello ") + 1, 5, false, true);
  EXPECT_EQ(selected(p), "6-11");
  // At the end of the paragraph: its last word.
  track(p, width("hello world") + 20, 5, false, true);
  EXPECT_EQ(selected(p), "6-11");
  // A plain click leaves an empty selection at the nearest position.
  track(p, width("hel"), 5, false, false);
  EXPECT_EQ(selected(p), "3-3");
  EXPECT_FALSE(p->hasSelection());
}

TEST_F(ParagraphSelectionTest, DraggingExtendsFromTheAnchor) {
  Paragraph* p = make("one two three four");
  p->layoutWrapped(font);
  track(p, width("one t") + 1, 5, false, false);
  EXPECT_EQ(track(p, width("one two thr") + 1, 5, true, false), 0);
  EXPECT_EQ(selected(p), "5-11");
  EXPECT_TRUE(p->hasSelection());
  // Back before the anchor.
  track(p, width("o") + 1, 5, true, false);
  EXPECT_EQ(selected(p), "1-5");
  // By words, a drag takes whole words on both sides.
  track(p, width("one tw") + 1, 5, false, true);
  EXPECT_EQ(selected(p), "4-7");
  track(p, width("one two thr") + 1, 5, true, true);
  EXPECT_EQ(selected(p), "4-13");
}

TEST_F(ParagraphSelectionTest, DraggingUpOutOfTheParagraphByWords) {
  Paragraph* first = make("alpha beta gamma");
  first->layoutWrapped(font);
  track(first, width("alpha be") + 1, 5, false, true);
  EXPECT_EQ(selected(first), "6-10");
  // Not the field's first paragraph: the pointer above goes on to the previous one.
  int answer = first->trackPointer(10, -5, kAlignLeft, 0, true, true, false, 0, false, true, true, font);
  EXPECT_EQ(answer, -1);
  EXPECT_NE(first->state & kSelectionFromPrevious, 0);
  EXPECT_EQ(first->selectionStart, 0);
  EXPECT_EQ(first->selectionEnd, 10);
  // Below a paragraph without a selection the next one is asked.
  Paragraph* other = make("x");
  other->layoutWrapped(font);
  EXPECT_EQ(other->trackPointer(1, 500, kAlignLeft, 0, false, false, false, 0, true, false, false, font), 1);
}

TEST_F(ParagraphSelectionTest, SelectionFieldsAndWholeParagraphs) {
  Paragraph* p = make("abcdef");
  p->layoutWrapped(font);
  p->setSelection(1, 4, false, false);
  EXPECT_EQ(selected(p), "1-4");
  EXPECT_EQ(p->cursor, 4);
  EXPECT_EQ(p->anchor, 1);
  p->swapAnchor();
  EXPECT_EQ(p->anchor, 4);
  p->selectWhole(true);
  EXPECT_EQ(selected(p), "0-6");
  EXPECT_TRUE(p->isSelectionContinuing());
  p->clearRedraw();
  p->selectWhole(false);
  EXPECT_EQ(selected(p), "4-4");
  EXPECT_EQ(p->lines->getRedrawWidth(), p->lines->getWidth());
  // Closing forgets the selection but keeps the cursor.
  p->setSelection(2, 3, false, false);
  p->close();
  EXPECT_EQ(p->selectionStart, kNoPosition);
  EXPECT_EQ(p->cursor, 3);
}

}  // namespace
