// Paragraph editing: insertion with its line feeds and limits, deletion, Return, joining,
// copying ranges and cursor moves.
#include <gtest/gtest.h>

#include "TextTestSupport.h"

namespace {

using texttest::runsOf;
using texttest::textOf;

// Edits paragraphs in memory and checks the text, the runs (written as start+length) and the
// cursor that come out. An edit that needs more paragraphs links them into a ring behind the one
// edited, so a walk over the result goes on until it is back at the first. Paragraphs from make
// belong to the fixture, while the followers an edit adds and the paragraphs handed back by a
// deletion, an extraction or a split-off are the test's to delete. Positions are 16-bit, so a long
// insertion is spread over paragraphs and a long join is refused.
class ParagraphEditingTest : public texttest::TextTest {
 protected:
  // The texts of the ring from the paragraph on, joined by '|'.
  static std::string ringText(Paragraph* first) {
    std::string out;
    Paragraph* p = first;
    // A lone paragraph is its own next, so the test at the bottom of the loop takes it once
    // instead of skipping it.
    do {
      if (p != first) out += '|';
      out += textOf(*p);
      p = p->nextAs<Paragraph>();
    } while (p != first);
    return out;
  }
  // Frees the paragraphs an edit linked after the first.
  static void freeFollowers(Paragraph* first) {
    while (!first->isAlone()) delete first->nextAs<Paragraph>();
  }
};

TEST_F(ParagraphEditingTest, InsertedLineFeedsSplitTheParagraph) {
  Paragraph* p = make("x y");
  p->cursor = 3;
  // True means that the insertion made further paragraphs. The line feed itself is dropped, and
  // the cursor follows the inserted text: it ends behind the 'b', at 1 in the second paragraph,
  // while the first goes back to 0 without a selection.
  EXPECT_TRUE(p->insertText("a\nb", 3, false));
  EXPECT_EQ(ringText(p), "x ya|b");
  Paragraph* second = p->nextAs<Paragraph>();
  EXPECT_EQ(second->cursor, 1);
  EXPECT_EQ(second->selectionStart, 1);
  EXPECT_EQ(p->cursor, 0);
  EXPECT_EQ(p->selectionStart, kNoPosition);
  EXPECT_EQ(runsOf(*second), "0+1");
  freeFollowers(p);
  // Kept line feeds stay in the text.
  Paragraph* q = make("ab");
  q->cursor = 1;
  EXPECT_FALSE(q->insertText("\n", 1, true));
  EXPECT_EQ(textOf(*q), "a\nb");
  EXPECT_EQ(q->cursor, 2);
}

TEST_F(ParagraphEditingTest, InsertionIntoARunMovesTheLaterRuns) {
  Paragraph* p = make("abcd");
  Color red{0, 0xFFFF, 0, 0, 0};
  p->setStyleInRange(2, 4, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
  p->cursor = 1;
  // The run around the cursor takes in the new bytes and the later run moves by as many: 0+2 2+2
  // with three bytes put in at 1 becomes 0+5 5+2, so the red still covers "cd".
  EXPECT_FALSE(p->insertText("XYZ", 3, false));
  EXPECT_EQ(textOf(*p), "aXYZbcd");
  EXPECT_EQ(runsOf(*p), "0+5 5+2");
  EXPECT_EQ(p->cursor, 4);
  // At a run boundary the text joins the run before it.
  p->cursor = 5;
  p->insertText("!", 1, false);
  EXPECT_EQ(runsOf(*p), "0+6 6+2");
}

TEST_F(ParagraphEditingTest, InsertionPastTheLimitKeepsEveryByte) {
  std::string big(70000, 'q');
  // The changing letter at every 1000th byte makes a lost or swapped stretch show in the
  // comparison, which a text of nothing but 'q' would hide.
  for (size_t i = 0; i < big.size(); i += 1000) big[i] = 'A' + (i / 1000) % 26;
  Paragraph* p = make("");
  // 70000 is more than 16 bits can hold, so the count is passed in 32 bits and the text cannot
  // stay in one paragraph.
  EXPECT_TRUE(p->insertText(big.data(), static_cast<uint32_t>(big.size()), false));
  std::string joined;
  Paragraph* q = p;
  do {
    EXPECT_LE(q->length, kMaxInsertedLength);
    joined += textOf(*q);
    q = q->nextAs<Paragraph>();
  } while (q != p);
  EXPECT_EQ(joined, big);
  // The first paragraph is filled up to the limit before the next one begins.
  EXPECT_EQ(p->length, kMaxInsertedLength);
  freeFollowers(p);

  // Into the middle of a full paragraph: the text after the cursor moves on, nothing is lost.
  std::string full(kMaxInsertedLength, 'f');
  Paragraph* r = make(full);
  r->cursor = 10;
  EXPECT_TRUE(r->insertText("INSERTED", 8, false));
  // The first paragraph ends behind the inserted text, at 18 bytes; it is not filled up again from
  // the tail, which becomes the next paragraph as a whole.
  EXPECT_EQ(ringText(r), full.substr(0, 10) + "INSERTED|" + full.substr(10));
  freeFollowers(r);
}

TEST_F(ParagraphEditingTest, DeletingCharactersAndWords) {
  struct Case {
    const char* text;
    uint16_t cursor;
    // 1 deletes the character before the cursor and 2 the word before it with the spaces between;
    // 3 and 4 do the same forwards.
    int kind;
    // 0 when something was deleted, -1 when nothing lies before the cursor, 1 when nothing lies
    // after it.
    int answer;
    const char* after;
    const char* removed;
  } cases[] = {
      {"abc", 0, 1, -1, "abc", nullptr},
      {"abc", 3, 3, 1, "abc", nullptr},
      {"abc", 2, 1, 0, "ac", "b"},
      {"abc", 1, 3, 0, "ac", "b"},
      {"one two  ", 9, 2, 0, "one ", "two  "},
      {"one two", 0, 4, 0, " two", "one"},
      {"ab  cd", 2, 4, 0, "ab", "  cd"},
      {"  ", 2, 2, 0, "", "  "},
  };
  for (const Case& c : cases) {
    Paragraph* p = make(c.text);
    p->layoutWrapped(font);
    p->cursor = c.cursor;
    // Starts as null so that the cases with nothing to delete can show that no paragraph was
    // handed out.
    Paragraph* removed = nullptr;
    EXPECT_EQ(p->deleteChars(c.kind, removed), c.answer) << c.text << " " << c.kind;
    EXPECT_EQ(textOf(*p), c.after) << c.text << " " << c.kind;
    if (c.removed) {
      ASSERT_NE(removed, nullptr);
      EXPECT_EQ(textOf(*removed), c.removed);
      // Deleting backwards pulls the cursor back by what went: from 9, removing the five bytes of
      // "two  " leaves it at 4. Deleting forwards leaves it where it was.
      EXPECT_EQ(p->cursor, c.cursor - (c.kind <= 2 ? std::string(c.removed).size() : 0));
    } else {
      EXPECT_EQ(removed, nullptr);
    }
    delete removed;
  }
}

TEST_F(ParagraphEditingTest, DeletingRangesLeavesNoEmptyRuns) {
  Paragraph* p = make("aaBBccDDee");
  Color red{0, 0xFFFF, 0, 0, 0};
  p->setStyleInRange(2, 4, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
  p->setStyleInRange(6, 8, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
  ASSERT_EQ(runsOf(*p), "0+2 2+2 4+2 6+2 8+2");
  p->cursor = 9;
  // The first and last runs each keep one byte and the three between them go altogether. The
  // cursor at 9 moves back by the eight deleted bytes, to 1.
  p->deleteRange(1, 9);
  EXPECT_EQ(textOf(*p), "ae");
  EXPECT_EQ(runsOf(*p), "0+1 1+1");
  EXPECT_EQ(p->cursor, 1);
  // Deleting everything leaves one run.
  p->deleteRange(0, 2);
  EXPECT_EQ(runsOf(*p), "0+0");
  // The paragraph is empty by now, so there is nothing to delete and the answer is false.
  EXPECT_FALSE(p->deleteRange(0, 5));
}

TEST_F(ParagraphEditingTest, ReturnAtTheEndMakesAnEmptyParagraphLikeTheRun) {
  Paragraph* p = make("abc");
  p->setStyleInRange(0, 3, kRunPropertyShift, nullptr, 0, 0, nullptr, nullptr, 2, false);
  p->cursor = 3;
  ASSERT_TRUE(p->splitAtCursor());
  Paragraph* next = p->nextAs<Paragraph>();
  EXPECT_EQ(ringText(p), "abc|");
  EXPECT_EQ(runsOf(*next), "0+0");
  int16_t shift = 0;
  EXPECT_TRUE(next->firstRun()->getShift(shift));
  EXPECT_EQ(shift, 2);
  // A run points back to its paragraph; one made for the new paragraph must not still name the
  // old.
  EXPECT_EQ(next->firstRun()->paragraph, next);
  freeFollowers(p);
  // At the start everything moves and the first keeps an empty run.
  Paragraph* q = make("xyz");
  q->cursor = 0;
  ASSERT_TRUE(q->splitAtCursor());
  EXPECT_EQ(ringText(q), "|xyz");
  EXPECT_EQ(runsOf(*q), "0+0");
  EXPECT_EQ(runsOf(*q->nextAs<Paragraph>()), "0+3");
  freeFollowers(q);
  // Split off in the middle, the tail is handed back unlinked.
  Paragraph* r = make("head tail");
  r->cursor = 5;
  // Unlike splitAtCursor this does not link the new paragraph into the ring, so the caller has to
  // delete it.
  Paragraph* tail = r->splitOffAfterCursor();
  ASSERT_NE(tail, nullptr);
  EXPECT_TRUE(r->isAlone());
  EXPECT_EQ(textOf(*tail), "tail");
  delete tail;
  r->cursor = 5;
  // "head " is five bytes long, so the cursor stands at its end; with no tail to split off the
  // answer is null, where splitAtCursor would make an empty paragraph.
  EXPECT_EQ(r->splitOffAfterCursor(), nullptr);
}

TEST_F(ParagraphEditingTest, JoiningAndItsLimit) {
  Paragraph* p = make("left ");
  Paragraph* q = make("right");
  Color red{0, 0xFFFF, 0, 0, 0};
  q->setStyleInRange(0, 5, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
  // The fixture owns q; a copy of it is linked after p.
  Paragraph* joined = new Paragraph(*q);
  // A successful join uses up the paragraph that follows, so that one must not also be waiting to
  // be freed by the fixture.
  p->insertAfter(joined);
  EXPECT_TRUE(p->joinWithNext());
  EXPECT_TRUE(p->isAlone());
  EXPECT_EQ(textOf(*p), "left right");
  EXPECT_EQ(runsOf(*p), "0+5 5+5");
  // The cursor marks the seam: "left " is five bytes long.
  EXPECT_EQ(p->cursor, 5);
  // The run taken over from the joined paragraph must point to its new owner.
  EXPECT_EQ(p->firstRun()->nextAs<TextRun>()->paragraph, p);
  // Past the limit the join is refused and both stay.
  Paragraph* big = make(std::string(40000, 'a'));
  Paragraph* other = new Paragraph(*make(std::string(30000, 'b')));
  big->insertAfter(other);
  // 40000 and 30000 bytes make 70000, more than a 16-bit length can count. The refusal has to come
  // before anything is moved, as both lengths and the link are checked to be unchanged.
  EXPECT_FALSE(big->joinWithNext());
  EXPECT_EQ(big->length, 40000);
  EXPECT_EQ(other->length, 30000);
  EXPECT_EQ(big->next, other);
  delete other;
  EXPECT_FALSE(p->joinWithNext());  // nothing follows
}

TEST_F(ParagraphEditingTest, ExtractingARangeCopiesItsRuns) {
  Paragraph* p = make("one TWO three");
  Color red{0, 0xFFFF, 0, 0, 0};
  p->setStyleInRange(4, 7, kRunPropertyTextColor, nullptr, 0, 0, &red, nullptr, 0, false);
  // The copied runs are cut to the range and counted from its start: 4+3 in the source becomes
  // 2+3, with two plain bytes on either side.
  Paragraph* copy = p->extractRange(2, 9);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(textOf(*copy), "e TWO t");
  EXPECT_EQ(runsOf(*copy), "0+2 2+3 5+2");
  Color got;
  EXPECT_TRUE(copy->runAt(3, false)->getTextColor(got));
  delete copy;
  // An empty range still gives a paragraph with one empty run, not null, and it too has to be
  // deleted.
  Paragraph* empty = p->extractRange(5, 5);
  EXPECT_EQ(runsOf(*empty), "0+0");
  delete empty;
}

TEST_F(ParagraphEditingTest, CursorMovesStayInsideTheParagraph) {
  struct Case {
    const char* text;
    uint16_t cursor;
    int action;
    // 0 when the cursor moved. At an edge it is a code for the move that could not be made, and a
    // word move answers with the plain kCursorBack or kCursorForward. An unknown action such as 99
    // also answers 0 but leaves the cursor alone.
    int answer;
    // Word moves cross the spaces next to the cursor and then the word: in "ab  cd ef", forward
    // from 2 goes to 6 and back from 7 goes to 4.
    uint16_t after;
  } cases[] = {
      {"ab cd", 0, kCursorBack, kCursorBack, 0},
      {"ab cd", 5, kCursorForward, kCursorForward, 5},
      {"ab cd", 2, kCursorBack, 0, 1},
      {"ab cd", 2, kCursorForward, 0, 3},
      {"ab  cd ef", 9, kCursorWordBack, 0, 7},
      {"ab  cd ef", 7, kCursorWordBack, 0, 4},
      {"ab  cd ef", 0, kCursorWordBack, kCursorBack, 0},
      {"ab  cd ef", 0, kCursorWordForward, 0, 2},
      {"ab  cd ef", 2, kCursorWordForward, 0, 6},
      {"ab  cd ef", 9, kCursorWordForward, kCursorForward, 9},
      {"ab cd", 3, kCursorToStart, 0, 0},
      {"ab cd", 0, kCursorToStart, kCursorToStart, 0},
      {"ab cd", 3, kCursorToEnd, 0, 5},
      {"ab cd", 5, kCursorToEnd, kCursorToEnd, 5},
      {"end.", 4, kCursorSentenceBack, kCursorSentenceBack, 4},
      {"a. b", 2, kCursorSentenceBack, 0, 3},
      {"a.. b", 1, kCursorSentenceForward, 0, 4},
      {"ab", 2, kCursorSentenceForward, kCursorSentenceForward, 2},
      {"ab", 1, 99, 0, 1},
  };
  for (const Case& c : cases) {
    Paragraph* p = make(c.text);
    p->cursor = c.cursor;
    EXPECT_EQ(p->moveCursor(c.action), c.answer) << c.text << " " << c.action << " from " << c.cursor;
    EXPECT_EQ(p->cursor, c.after) << c.text << " " << c.action << " from " << c.cursor;
    EXPECT_LE(p->cursor, p->length);
  }
}

}  // namespace
