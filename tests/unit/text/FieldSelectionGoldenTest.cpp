// A selection dragged across paragraphs of a field, painted headless and compared with a golden
// image: the first paragraph highlighted from the press to its end, the middle one whole, the
// last from its start to the pointer.
#include "../support/CardGolden.h"
#include "FieldDrawWorld.h"

namespace fielddraw {
namespace {

class FieldSelectionGoldenTest : public FieldWorld {
 protected:
  void TearDown() override {
    gFocusedField = nullptr;
    FieldWorld::TearDown();
  }
  // The field-relative point of the boundary before the position of the paragraph.
  static std::pair<int32_t, int32_t> pointAt(Field* field, int index, uint16_t position) {
    Paragraph* p = field->paragraphs;
    while (index-- > 0) p = p->nextAs<Paragraph>();
    int32_t x = 0, y = 0;
    p->pointOfPosition(position, 0, field->fixedLineHeight, x, y, field->getEffectiveFont());
    const int32_t inset = field->lineWidth + field->getFocusBorderWidth();
    return {x + inset + field->alignmentOffset() - field->scrollX - 2,
            y + field->paragraphTop(p) - 6 + inset + 3};
  }
};

TEST_F(FieldSelectionGoldenTest, ASelectionDraggedAcrossParagraphs) {
  Field* field = addField(Rect{10, 10, 280, 110});
  card->open();
  setText(
      field,
      "The first paragraph wraps onto a second line of the field.\nA middle one.\nThe last one ends here.");
  auto [x0, y0] = pointAt(field, 0, 4);
  auto [x1, y1] = pointAt(field, 2, 8);
  field->beginSelectionAt(x0, y0, false);
  field->extendSelectionTo(x1, y1);
  field->endDragSelection();
  uint32_t start = 0, end = 0;
  ASSERT_TRUE(field->getSelectionRange(false, start, end, false, false));
  EXPECT_EQ(start, 4u);
  EXPECT_EQ(end, 81u);
  EXPECT_TRUE(cardMatchesGolden(stack, "field-selection"));
}

}  // namespace
}  // namespace fielddraw
