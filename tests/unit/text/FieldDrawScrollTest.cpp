// Scrolling fields: the offsets clamped to the text, the scroll message only for a change, the
// bars' ranges, the 15 % steps, a wide line reachable to its end, and which area an edit
// redraws.
#include "FieldDrawWorld.h"

namespace fielddraw {
namespace {

class FieldScrollTest : public FieldWorld {};

TEST_F(FieldScrollTest, NarrowTextNeverScrollsSideways) {
  Field* field = addField(Rect{10, 10, 200, 100});
  card->open();
  showBar(field, kPropertyHScrollbar);
  setText(field, "short");
  watchScrolls(field);
  for (int32_t delta : {50, -50, 100000}) {
    EXPECT_EQ(field->scrollHorizontallyBy(delta, true), 1);
    EXPECT_EQ(field->scrollX, 0) << delta;
  }
  EXPECT_TRUE(engine.log.empty());
}

TEST_F(FieldScrollTest, VerticalOffsetStaysWithinTheTextAndZeroOnlyClamps) {
  Field* field = addField(Rect{10, 10, 200, 100});
  field->topMargin = field->bottomMargin = 8;
  card->open();
  setText(field, numberedLines(40));
  watchScrolls(field);
  // The last offset leaves the end of the text (margins + text height - 12) at the bottom.
  const int32_t visible = field->getScrollRect().height;
  const int32_t last = 8 + 8 + field->textHeight - 12 - visible;
  ASSERT_GT(last, 0);
  (void)field->scrollVerticallyBy(100000, true);
  EXPECT_EQ(field->scrollY, last);
  (void)field->scrollVerticallyBy(-100000, true);
  EXPECT_EQ(field->scrollY, 0);
  (void)field->scrollVerticallyBy(0, true);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"scroll " + std::to_string(last), "scroll 0"}));
  // An offset left past the end (the text got shorter) is clamped by a scroll of 0, and only that
  // sends the message.
  engine.log.clear();
  field->scrollY = last + 500;
  (void)field->scrollVerticallyBy(0, true);
  EXPECT_EQ(field->scrollY, last);
  (void)field->scrollVerticallyBy(0, true);
  EXPECT_EQ(engine.log, (std::vector<std::string>{"scroll " + std::to_string(last)}));
}

TEST_F(FieldScrollTest, TopParagraphFollowsTheScroll) {
  Field* field = addField(Rect{10, 10, 200, 100});
  card->open();
  showBar(field, kPropertyVScrollbar);
  setText(field, numberedLines(100));
  const int32_t line = field->paragraphs->getHeight(field->fixedLineHeight);
  (void)field->scrollVerticallyBy(10 * line, false);
  ASSERT_NE(field->topParagraph, nullptr);
  // The top paragraph is the first that shows; every paragraph's top is where the text puts it.
  const int32_t top = field->paragraphTop(field->topParagraph);
  EXPECT_GT(top + line - 6, 0);
  EXPECT_LE(top - 6, 0);
  EXPECT_EQ(field->paragraphTop(field->paragraphs), field->topMargin - field->scrollY);
  (void)field->scrollVerticallyBy(-10 * line, false);
  EXPECT_EQ(field->topParagraph, field->paragraphs);
}

TEST_F(FieldScrollTest, BarsTakeTheTextsExtentAndANegativeOneGivesZero) {
  Field* field = addField(Rect{10, 10, 200, 100});
  card->open();
  showBar(field, kPropertyVScrollbar);
  setText(field, numberedLines(40));
  const double end = field->bottomMargin + field->topMargin + field->textHeight - 12;
  EXPECT_EQ(field->verticalBar->endValue, end);
  EXPECT_EQ(field->verticalBar->thumbSize, field->getTextRect().height);
  // Margins that swallow the text leave a negative extent: the bar ends at 0.
  setText(field, "one line");
  field->topMargin = field->bottomMargin = -40;
  field->updateScrollbars(false);
  EXPECT_EQ(field->verticalBar->endValue, 0);
  EXPECT_EQ(field->verticalBar->getThumbPosition(), 0);
}

TEST_F(FieldScrollTest, StepsAreFifteenPercentOfTheTextArea) {
  Field* field = addField(Rect{10, 10, 200, 100}, kFieldNoWrap);
  card->open();
  showBar(field, kPropertyVScrollbar);
  showBar(field, kPropertyHScrollbar);
  setText(field, numberedLines(60) + "\n" + std::string(400, 'm'));
  const int32_t down = field->getAvailableTextHeight() * 15 / 100;
  const int32_t across = field->getAvailableTextWidth() * 15 / 100;
  field->scrollByStep(37, false);
  EXPECT_EQ(field->scrollY, down);
  field->scrollByStep(37, false);
  field->scrollByStep(36, false);
  EXPECT_EQ(field->scrollY, down);
  field->scrollByStep(38, false);
  EXPECT_EQ(field->scrollX, across);
  field->scrollByStep(37, true);  // shift turns a vertical step sideways
  EXPECT_EQ(field->scrollX, 2 * across);
  EXPECT_EQ(field->verticalBar->getThumbPosition(), down);
  EXPECT_EQ(field->horizontalBar->getThumbPosition(), 2 * across);
}

TEST_F(FieldScrollTest, AWideLineScrollsToItsEnd) {
  // Far wider than 65,535 pixels.
  Field* field = addField(Rect{10, 10, 200, 100}, kFieldNoWrap);
  card->open();
  showBar(field, kPropertyHScrollbar);
  setText(field, std::string(9000, 'W'));
  ASSERT_GT(field->widestLine, 65535);
  (void)field->scrollHorizontallyBy(INT32_MAX, true);
  field->updateScrollbars(true);
  EXPECT_EQ(field->scrollX,
            field->rightMargin + field->widestLine + field->leftMargin - 4 - field->getScrollRect().width);
  EXPECT_GT(field->horizontalBar->endValue, 65535);
  EXPECT_EQ(field->horizontalBar->getThumbPosition(), field->scrollX);
}

TEST_F(FieldScrollTest, AnEditRedrawsItsParagraphsBandUnlessItsHeightOrTheWidestLineChanged) {
  RecordingField* field = addField(Rect{10, 10, 200, 100});
  card->open();
  setText(field, "one\ntwo words\nthree");
  Paragraph* second = field->paragraphs->nextAs<Paragraph>();
  field->caretParagraph = second;
  auto type = [&](const std::string& text) {
    second->cursor = second->getLength();
    (void)second->insertText(text.data(), static_cast<uint32_t>(text.size()), false);
    field->redrawn.clear();
    field->relayoutCaretParagraph(true, false, true);
  };
  auto sumOfHeights = [&] {
    int32_t sum = 0;
    Paragraph* p = field->paragraphs;
    do {
      sum += p->getHeight(field->fixedLineHeight);
      p = p->nextAs<Paragraph>();
    } while (p != field->paragraphs);
    return sum;
  };
  // Same height, no wider line: the band of the paragraph across the text rectangle.
  type("s");
  const Rect text = field->getTextRect();
  ASSERT_EQ(field->redrawn.size(), 1u);
  EXPECT_EQ(field->redrawn[0].x, text.x);
  EXPECT_EQ(field->redrawn[0].width, text.width);
  EXPECT_EQ(field->redrawn[0].y, text.y + field->paragraphTop(second) - 6);
  EXPECT_EQ(field->redrawn[0].height, second->getHeight(field->fixedLineHeight));
  // Words that wrap to more lines change the height: the whole field.
  const int32_t before = field->textHeight;
  type(" and many more words that wrap");
  EXPECT_GT(field->textHeight, before);
  EXPECT_EQ(field->textHeight, sumOfHeights());
  ASSERT_EQ(field->redrawn.size(), 1u);
  EXPECT_TRUE(sameRect(field->redrawn[0], field->rect));
  // Joined with the next paragraph, the text's height is still the sum of the paragraphs'.
  field->redrawn.clear();
  field->joinCaretParagraphWithNext();
  EXPECT_EQ(field->paragraphs->prevAs<Paragraph>(), second);
  EXPECT_EQ(field->textHeight, sumOfHeights());
  ASSERT_EQ(field->redrawn.size(), 1u);
  EXPECT_TRUE(sameRect(field->redrawn[0], field->rect));
}

TEST_F(FieldScrollTest, ARangesColourRedrawsItsParagraphsAndItsFontTheField) {
  RecordingField* field = addField(Rect{10, 10, 200, 100});
  card->open();
  setText(field, "one\ntwo\nthree\nfour");
  Paragraph* second = field->paragraphs->nextAs<Paragraph>();
  const Rect text = field->getTextRect();
  const int32_t top = text.y + field->paragraphTop(second) - 6;
  const int32_t height = second->getHeight(field->fixedLineHeight);
  // "two" and "thr": the band of both paragraphs.
  field->redrawn.clear();
  ASSERT_TRUE(field->setChunkProperty(0, kPropertyForegroundColor, StringRef::fromCString("red"), 4, 11));
  ASSERT_EQ(field->redrawn.size(), 1u);
  EXPECT_EQ(field->redrawn[0].y, top);
  EXPECT_EQ(field->redrawn[0].height, 2 * height);
  field->redrawn.clear();
  ASSERT_TRUE(field->setChunkProperty(0, kPropertyTextSize, StringRef::fromCString("20"), 4, 7));
  ASSERT_FALSE(field->redrawn.empty());
  EXPECT_TRUE(sameRect(field->redrawn.back(), field->rect));
}

}  // namespace
}  // namespace fielddraw
