// Line layout in DejaVu Sans 12 px: wrapping, tabs, hit tests and 32-bit widths.
#include <gtest/gtest.h>

#include "TextTestSupport.h"

namespace {

class ParagraphLayoutTest : public texttest::TextTest {
 protected:
  // Each line, without its trailing spaces, fits its width, and the next line's first word with
  // its space would not have fitted after it (unless the line holds one word only).
  void expectGreedyLines(Paragraph& p, int32_t firstWidth, int32_t width) {
    std::string text = texttest::textOf(p);
    TextLine* line = p.lines;
    ASSERT_NE(line, nullptr);
    do {
      uint16_t s = 0, n = 0;
      line->getRange(s, n);
      std::string content = text.substr(s, n);
      while (!content.empty() && content.back() == ' ') content.pop_back();
      int32_t limit = line == p.lines ? firstWidth : width;
      bool oneWord = content.find(' ') == std::string::npos;
      if (!oneWord) {
        EXPECT_LE(this->width(content), limit) << content;
      }
      if (line->next != p.lines) {
        // A word fits with the space after it, which is where the line may break.
        size_t wordEnd = text.find(' ', s + n);
        std::string withNext =
            text.substr(0, wordEnd == std::string::npos ? text.size() : wordEnd + 1).substr(s);
        EXPECT_GT(this->width(withNext), limit) << withNext;
      }
      line = line->nextAs<TextLine>();
    } while (line != p.lines);
  }
};

const char* kProse =
    "The quick brown fox jumps over the lazy dog while the five boxing wizards jump quickly and "
    "a wise old owl lived in an oak, the more he saw the less he spoke.";

TEST_F(ParagraphLayoutTest, AnEmptyParagraphIsOneLineOfWidthZero) {
  Paragraph* p = make("");
  p->layoutWrapped(font);
  EXPECT_EQ(linesOf(*p), "0+0");
  EXPECT_EQ(p->lines->getWidth(), 0);
  EXPECT_EQ(p->lines->getHeight(), 12 * 4 / 3);
  EXPECT_EQ(p->lines->getRedrawWidth(), 1);
  EXPECT_EQ(p->getHeight(0), 16);
  EXPECT_EQ(p->getHeight(20), 20);
}

TEST_F(ParagraphLayoutTest, WordsWrapWithinTheWidthAndTheIndent) {
  Paragraph* p = make(kProse);
  p->layoutWrapped(font);
  expectGreedyLines(*p, 200, 200);
  field.textIndent = 20;
  p->layoutWrapped(font);
  expectGreedyLines(*p, 180, 200);
  // Margins narrow the lines too.
  field.textIndent = 0;
  field.leftMargin = 30;
  field.rightMargin = 20;
  p->layoutWrapped(font);
  expectGreedyLines(*p, 150, 150);
}

TEST_F(ParagraphLayoutTest, AnOverWideWordStaysWholeAndTrailingSpacesStay) {
  field.rect.width = 60;
  Paragraph* p = make("a incomprehensibilities b");
  p->layoutWrapped(font);
  EXPECT_EQ(linesOf(*p), "0+2 2+22 24+1");
  EXPECT_GT(p->lines->nextAs<TextLine>()->getWidth(), 60);

  Paragraph* q = make("wide          next");
  q->layoutWrapped(font);
  EXPECT_EQ(linesOf(*q), "0+14 14+4");
  EXPECT_GT(q->lines->getWidth(), width("wide"));
}

TEST_F(ParagraphLayoutTest, NoWrapLaysOutOneLineOfTheWholeWidth) {
  field.flags |= kFieldNoWrap;
  field.textIndent = 20;
  Paragraph* p = make(kProse);
  p->layoutSingleLine(font);
  EXPECT_EQ(linesOf(*p), "0+" + std::to_string(std::string(kProse).size()));
  EXPECT_EQ(p->lines->getWidth(), width(kProse));
  EXPECT_EQ(field.getWrapIndent(), 0);
}

TEST_F(ParagraphLayoutTest, TabsInNormalAndTableMode) {
  Paragraph* p = make("a\tb\tc\td");
  TextRun* run = p->firstRun();
  field.tabStops = {64};
  // At a stop a tab goes on to the next; past the list stops repeat at the last interval.
  EXPECT_EQ(run->tabWidth(130, p->text, 1), 192 - 130);
  EXPECT_EQ(run->tabWidth(64, p->text, 1), 64);
  EXPECT_EQ(run->tabWidth(10, p->text, 1), 54);
  field.tabStops = {100, 150};
  EXPECT_EQ(run->tabWidth(160, p->text, 1), 40);
  // A tab that lands exactly on x is 1 pixel wide.
  field.flags |= kFieldColumnLines;
  EXPECT_EQ(run->tabWidth(0, p->text, 5), 200);
  EXPECT_EQ(run->tabWidth(30, p->text, 5), 170);
  EXPECT_EQ(run->tabWidth(150, p->text, 3), 1);
  EXPECT_EQ(run->tabWidth(170, p->text, 3), -20);  // overflowing its cell
  // Equal stops from a damaged file continue at the default interval, 8 spaces.
  field.flags &= ~kFieldColumnLines;
  field.tabStops = {100, 100};
  int32_t interval = 8 * width(" ");
  EXPECT_EQ(run->tabWidth(120, p->text, 1), 100 + interval - 120);
  field.tabStops = {100, 90};
  EXPECT_EQ(run->tabWidth(120, p->text, 1), 90 + interval - 120);
  // Without stops, every 8 spaces.
  field.tabStops.clear();
  EXPECT_EQ(run->tabWidth(1, p->text, 1), interval - 1);
  // A laid-out line adds its tabs at the x they are reached.
  field.tabStops = {40, 80, 120};
  p->layoutSingleLine(font);
  EXPECT_EQ(p->lines->getWidth(), 120 + width("d"));
}

TEST_F(ParagraphLayoutTest, HitsRightOfALineAndWordsAroundASpace) {
  Paragraph* p = make("hello world");
  p->layoutWrapped(font);
  int32_t lineWidth = p->lines->getWidth();
  uint16_t s = 9, e = 9;
  EXPECT_EQ(p->hitTest(lineWidth + 30, 5, kAlignLeft, 0, s, e, false, true, font), lineWidth);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(p->hitTest(lineWidth + 30, 5, kAlignLeft, 0, s, e, false, false, font), 0);
  EXPECT_EQ(s, 11);
  EXPECT_EQ(e, 11);
  // A click inside a character selects it; in word mode its word.
  int32_t inE = width("h") + 1;
  p->hitTest(inE, 5, kAlignLeft, 0, s, e, false, true, font);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 2);
  // In word mode: the word of the character under the point.
  int32_t beforeSpace = width("hello") - 2;
  p->hitTest(beforeSpace, 5, kAlignLeft, 0, s, e, true, true, font);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 5);
  int32_t afterSpace = width("hello ") + 2;
  p->hitTest(afterSpace, 5, kAlignLeft, 0, s, e, true, true, font);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(e, 11);
  // On the space itself in word mode: an empty range.
  p->hitTest(width("hello") + 1, 5, kAlignLeft, 0, s, e, true, true, font);
  EXPECT_EQ(s, 5);
  EXPECT_EQ(e, 5);
}

TEST_F(ParagraphLayoutTest, PositionsAndPointsOfWrappedLines) {
  Paragraph* p = make(kProse);
  p->layoutWrapped(font);
  TextLine* second = p->lines->nextAs<TextLine>();
  uint16_t start = second->startPosition();
  int32_t x = 0, y = 0;
  p->pointOfPosition(start, kAlignLeft, 0, x, y, font);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 1 + p->lines->getHeight());
  Rect caret = p->getCaretRect(start + 3, kAlignLeft, 0, font);
  EXPECT_EQ(caret.y, 1 + p->lines->getHeight());
  EXPECT_EQ(caret.x, width(std::string(kProse).substr(start, 3)));
  EXPECT_EQ(caret.height, second->getHeight() - 2);
  // Right alignment moves each line by the room it leaves.
  p->pointOfPosition(start, kAlignRight, 0, x, y, font);
  EXPECT_EQ(x, 200 - second->getWidth());
  uint16_t s = 0, e = 0;
  p->hitTest(1, p->lines->getHeight() + 3, kAlignLeft, 0, s, e, false, true, font);
  EXPECT_EQ(s, start);
  // The lines between two heights.
  int32_t yIn = p->lines->getHeight() + 2;
  TextLine* found = nullptr;
  EXPECT_EQ(p->lineAtHeight(0, yIn, found), 0);
  EXPECT_EQ(found, second);
  EXPECT_EQ(yIn, 2);
  yIn = 10000;
  found = nullptr;
  EXPECT_EQ(p->lineAtHeight(0, yIn, found), 1);
}

TEST_F(ParagraphLayoutTest, LinesPastSixteenBitsMeasureTabAndHit) {
  field.flags |= kFieldNoWrap;
  std::string longText(5000, 'm');
  int32_t wide = width(longText);
  ASSERT_GT(wide, 40000);
  Paragraph* p = make(longText + "\tx");
  p->layoutSingleLine(font);
  int32_t interval = 8 * width(" ");
  int32_t tabEnd = (wide / interval + 1) * interval;
  EXPECT_EQ(p->lines->getWidth(), tabEnd + width("x"));
  uint16_t s = 0, e = 0;
  int32_t m = width("m");
  p->hitTest(m * 4000 + 1, 5, kAlignLeft, 0, s, e, false, true, font);
  EXPECT_EQ(s, 4000);
  EXPECT_EQ(p->lines->xOfPosition(4500, font), m * 4500);
  p->hitTest(tabEnd + 1, 5, kAlignLeft, 0, s, e, false, true, font);
  EXPECT_EQ(s, 5001);
}

TEST_F(ParagraphLayoutTest, MarkedLinesMakeTheRedrawArea) {
  Paragraph* p = make(kProse);
  p->layoutWrapped(font);
  EXPECT_FALSE(p->getRedrawArea(kAlignLeft, 0).isEmpty());
  p->clearRedraw();
  EXPECT_TRUE(p->getRedrawArea(kAlignLeft, 0).isEmpty());
  p->markRangeForRedraw(0, 1);
  Rect area = p->getRedrawArea(kAlignLeft, 0);
  EXPECT_EQ(area.y, 0);
  EXPECT_EQ(area.height, p->lines->getHeight());
  EXPECT_EQ(area.width, p->lines->getWidth());
}

// Merging runs (on saving, closing, restyling) deletes runs that the lines end at; the lines go
// with them, so nothing reads a deleted run afterwards.
TEST_F(ParagraphLayoutTest, MergedRunsTakeTheirLinesAlong) {
  Paragraph* p = make(kProse);
  p->layoutWrapped(font);
  ASSERT_NE(p->lines, p->lines->next);
  texttest::savedBytes(*p);
  EXPECT_EQ(p->lines, nullptr);
  EXPECT_EQ(texttest::runsOf(*p), "0+" + std::to_string(std::string(kProse).size()));
  Rect caret = p->getCaretRect(3, kAlignLeft, 0, font);
  EXPECT_EQ(caret.x, width("The"));
  // Deleting a range that holds whole runs drops the lines too.
  p->layoutWrapped(font);
  p->deleteRange(10, 150);
  EXPECT_EQ(p->lines, nullptr);
}

}  // namespace

namespace {

class ParagraphExtentTest : public texttest::TextTest {};

// The extent of a range over wrapped lines: from the x of its start to the widest x it
// reaches, trailing spaces left out; the range comes back moved on to the next paragraph.
TEST_F(ParagraphExtentTest, RangesOverLinesAndLineBottoms) {
  field.rect.width = 30;
  Paragraph* p = make("one two three four");
  p->layoutWrapped(font);
  ASSERT_EQ(linesOf(*p), "0+4 4+4 8+6 14+4");
  int32_t from = 1, to = 14, left = 1000, right = -1;
  p->rangeExtent(from, to, left, right, font, kAlignLeft);
  EXPECT_EQ(left, 0);                // the later lines start at the left edge
  EXPECT_EQ(right, width("three"));  // the widest line reached, without its space
  EXPECT_EQ(from, 1 - 19);
  EXPECT_EQ(to, 14 - 19);
  // A range inside one line.
  from = 5, to = 6, left = 1000, right = -1;
  p->rangeExtent(from, to, left, right, font, kAlignLeft);
  EXPECT_EQ(left, width("t"));
  EXPECT_EQ(right, width("tw"));
  int32_t h = p->lines->getHeight();
  EXPECT_EQ(p->bottomOfLineAt(0, 0), 1 + h);
  EXPECT_EQ(p->bottomOfLineAt(9, 0), 1 + 3 * h);
  EXPECT_EQ(p->bottomOfLineAt(9, 20), 1 + 60);
}

}  // namespace
