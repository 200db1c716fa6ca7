// Selecting in an open field with the pointer: clicks, drags, shift-clicks, double and triple
// clicks as the selection's offsets, and the characters, words and lines under a point.
#include <utility>

#include "FieldDrawWorld.h"
#include "shell/Application.h"

namespace fielddraw {
namespace {

using Range = std::pair<uint32_t, uint32_t>;

// Three paragraphs at offsets 0, 17 and 34.
constexpr const char* kText = "alpha beta gamma\nsecond line here\nthird";

class FieldSelectionTest : public FieldWorld {
 protected:
  void SetUp() override {
    FieldWorld::SetUp();
    field = addField(Rect{10, 10, 240, 100});
    card->open();
    setText(field, kText);
  }
  void TearDown() override {
    gModifierKeys = 0;
    gFocusedField = nullptr;
    FieldWorld::TearDown();
  }
  Paragraph* paragraph(int index) {
    Paragraph* p = field->paragraphs;
    while (index-- > 0) p = p->nextAs<Paragraph>();
    return p;
  }
  // The field-relative point of the boundary before the position in the paragraph, a little
  // below the top of its line.
  std::pair<int32_t, int32_t> pointAt(int index, uint16_t position) {
    Paragraph* p = paragraph(index);
    int32_t x = 0, y = 0;
    p->pointOfPosition(position, 0, field->fixedLineHeight, x, y, field->getEffectiveFont());
    const int32_t inset = field->lineWidth + field->getFocusBorderWidth();
    return {x + inset + field->alignmentOffset() - field->scrollX - 2,
            y + field->paragraphTop(p) - 6 + inset + 3};
  }
  void press(int index, uint16_t position, bool byWord = false) {
    auto [x, y] = pointAt(index, position);
    field->beginSelectionAt(x, y, byWord);
  }
  void dragTo(int index, uint16_t position) {
    auto [x, y] = pointAt(index, position);
    field->extendSelectionTo(x, y);
  }
  void click(int index, uint16_t position, bool byWord = false) {
    press(index, position, byWord);
    field->endDragSelection();
  }
  void shiftClick(int index, uint16_t position) {
    gModifierKeys = 1;
    click(index, position);
    gModifierKeys = 0;
  }
  Range selection() {
    uint32_t start = 0, end = 0;
    EXPECT_TRUE(field->getSelectionRange(false, start, end, false, false));
    return {start, end};
  }
  // What findOffsetsAtPoint answers for a press at the field-relative point ("-" for false).
  std::string offsetsAt(int32_t x, int32_t y, bool byLine, bool byWord, bool inside) {
    gClickPointX = static_cast<int16_t>(field->rect.x + x);
    gClickPointY = static_cast<int16_t>(field->rect.y + y);
    uint32_t start = 0, end = 0;
    if (!field->findOffsetsAtPoint(byLine, byWord, true, inside, start, end)) return "-";
    return std::to_string(start) + "," + std::to_string(end);
  }

  Field* field = nullptr;
};

TEST_F(FieldSelectionTest, AClickPlacesTheCaretAndMakesTheFieldFocused) {
  uint32_t start = 0, end = 0;
  EXPECT_FALSE(field->getSelectionRange(false, start, end, false, false));
  struct Case {
    int paragraph;
    uint16_t position;
    uint32_t offset;
  } cases[] = {{0, 6, 6}, {1, 3, 20}, {2, 5, 39}, {0, 0, 0}, {2, 0, 34}};
  for (const Case& c : cases) {
    click(c.paragraph, c.position);
    EXPECT_EQ(gFocusedField, field);
    EXPECT_EQ(selection(), Range(c.offset, c.offset)) << c.paragraph << ":" << c.position;
    EXPECT_FALSE(field->hasTextSelection());
  }
  // Below the text the caret goes to its end, above it to its start.
  field->beginSelectionAt(20, 99, false);
  field->endDragSelection();
  EXPECT_EQ(selection(), Range(39, 39));
  field->beginSelectionAt(20, -30, false);
  field->endDragSelection();
  EXPECT_EQ(selection(), Range(0, 0));
}

TEST_F(FieldSelectionTest, DraggingSelectsAcrossParagraphsBothWays) {
  press(1, 4);
  EXPECT_TRUE(field->stateFlags & kFieldDraggingSelection);
  dragTo(2, 2);
  EXPECT_EQ(selection(), Range(21, 36));
  dragTo(1, 9);
  EXPECT_EQ(selection(), Range(21, 26));
  dragTo(0, 6);
  EXPECT_EQ(selection(), Range(6, 21));
  dragTo(1, 1);
  EXPECT_EQ(selection(), Range(18, 21));
  field->endDragSelection();
  EXPECT_FALSE(field->stateFlags & kFieldDraggingSelection);
  EXPECT_EQ(selection(), Range(18, 21));
  // A press on selected text keeps the selection (a drag may move it).
  press(1, 2);
  EXPECT_TRUE(field->stateFlags & kFieldDragSelection);
  EXPECT_EQ(selection(), Range(18, 21));
  // A new click elsewhere drops the selection.
  click(0, 2);
  EXPECT_EQ(selection(), Range(2, 2));
  EXPECT_FALSE(paragraph(1)->hasSelection());
}

TEST_F(FieldSelectionTest, ShiftClickMovesTheNearerEnd) {
  // Within one paragraph.
  click(0, 2);
  shiftClick(0, 10);
  EXPECT_EQ(selection(), Range(2, 10));
  shiftClick(0, 1);
  EXPECT_EQ(selection(), Range(1, 10));
  // Across paragraphs, from each end.
  click(0, 2);
  shiftClick(1, 5);
  EXPECT_EQ(selection(), Range(2, 22));
  shiftClick(0, 8);
  EXPECT_EQ(selection(), Range(8, 22));
  shiftClick(2, 3);
  EXPECT_EQ(selection(), Range(8, 37));
}

TEST_F(FieldSelectionTest, ADoubleClickSelectsTheWordWithoutItsSpace) {
  struct Case {
    int paragraph;
    uint16_t position;
    Range word;
  } cases[] = {
      {0, 7, {6, 10}},    // inside "beta"
      {0, 5, {0, 5}},     // just before the space after "alpha"
      {0, 6, {6, 10}},    // just after it: the next word
      {1, 16, {29, 33}},  // at the paragraph's end: its last word
      {2, 0, {34, 39}},
  };
  for (const Case& c : cases) {
    click(c.paragraph, c.position, true);
    EXPECT_EQ(selection(), c.word) << c.paragraph << ":" << c.position;
  }
  // Dragging after a double click takes whole words (a drag moves in steps within a line).
  press(0, 7, true);
  dragTo(1, 8);
  dragTo(1, 9);
  field->endDragSelection();
  EXPECT_EQ(selection(), Range(6, 28));
}

TEST_F(FieldSelectionTest, ATripleClickSelectsTheParagraphAndItsBreak) {
  platform->tripleClick = true;
  click(0, 8);
  EXPECT_EQ(selection(), Range(0, 17));
  click(1, 3);
  EXPECT_EQ(selection(), Range(17, 34));
  // The last paragraph has no break.
  click(2, 1);
  EXPECT_EQ(selection(), Range(34, 39));
  platform->tripleClick = false;
  click(1, 3);
  EXPECT_EQ(selection(), Range(20, 20));
}

TEST_F(FieldSelectionTest, TheRangeInWholeLinesWithTheBreakAndWhenNotEditing) {
  press(0, 7);
  dragTo(1, 3);
  field->endDragSelection();
  uint32_t start = 0, end = 0;
  ASSERT_TRUE(field->getSelectionRange(true, start, end, false, false));
  EXPECT_EQ(Range(start, end), Range(0, 34));
  click(0, 3);
  shiftClick(0, 16);
  ASSERT_TRUE(field->getSelectionRange(false, start, end, false, true));
  EXPECT_EQ(Range(start, end), Range(3, 17));
  // A caret's whole line is its paragraph; the last one has no break.
  click(2, 2);
  ASSERT_TRUE(field->getSelectionRange(true, start, end, false, false));
  EXPECT_EQ(Range(start, end), Range(34, 39));
  gFocusedField = nullptr;
  EXPECT_FALSE(field->getSelectionRange(false, start, end, false, false));
  ASSERT_TRUE(field->getSelectionRange(false, start, end, true, false));
  EXPECT_EQ(Range(start, end), Range(36, 36));
}

TEST_F(FieldSelectionTest, TheCharactersWordsAndLinesUnderAPoint) {
  auto [x, y] = pointAt(0, 7);
  EXPECT_EQ(offsetsAt(x + 1, y, false, false, true), "7,8");
  EXPECT_EQ(offsetsAt(x + 1, y, false, true, true), "6,10");
  EXPECT_EQ(offsetsAt(x + 1, y, true, false, true), "0,17");
  auto [x2, y2] = pointAt(2, 1);
  EXPECT_EQ(offsetsAt(x2 + 1, y2, false, false, true), "35,36");
  EXPECT_EQ(offsetsAt(x2 + 1, y2, true, false, true), "34,39");
  // Below the text: nothing when the point must be in it, else the last line; past a line's end
  // there is no character.
  EXPECT_EQ(offsetsAt(x2, 95, true, false, true), "-");
  EXPECT_EQ(offsetsAt(x2, 95, true, false, false), "34,39");
  EXPECT_EQ(offsetsAt(230, y2, false, false, true), "-");
  // The current pointer position serves as well.
  gMouseX = static_cast<int16_t>(field->rect.x + x2 + 1);
  gMouseY = static_cast<int16_t>(field->rect.y + y2);
  uint32_t start = 0, end = 0;
  ASSERT_TRUE(field->findOffsetsAtPoint(false, true, false, true, start, end));
  EXPECT_EQ(Range(start, end), Range(34, 39));
}

}  // namespace
}  // namespace fielddraw
