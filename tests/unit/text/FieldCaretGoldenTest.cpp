// The caret of a focused field painted headless and compared with a golden image: a bar in the
// text colour at the caret's place in the second line of a wrapped paragraph.
#include "../support/CardGolden.h"
#include "FieldDrawWorld.h"

namespace fielddraw {
namespace {

class FieldCaretGoldenTest : public FieldWorld {
 protected:
  void TearDown() override {
    gFocusedField = nullptr;
    gCaretField = nullptr;
    gCaretShown = false;
    FieldWorld::TearDown();
  }
};

TEST_F(FieldCaretGoldenTest, TheCaretOfAFocusedField) {
  ASSERT_TRUE(card->setColorSlot(1, StringRef::fromCString("255,255,255")));
  Field* field = addField(Rect{20, 20, 200, 80});
  card->open();
  setText(field, "The caret stands between two words of the second line.");
  field->receiveFocus();
  ASSERT_TRUE(field->selectTextRange(35, 35, false, true));
  field->placeCaret(false, true);
  ASSERT_TRUE(gCaretShown);
  EXPECT_TRUE(cardMatchesGolden(stack, "field-caret"));
}

}  // namespace
}  // namespace fielddraw
