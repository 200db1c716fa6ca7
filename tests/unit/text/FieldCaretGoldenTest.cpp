// The caret of a focused field painted headless and compared with golden images: a bar in the
// text colour at the caret's place in the second line of a wrapped paragraph, and the dotted
// frame of a focused look-5 list's current line.
#include "../support/CardGolden.h"
#include "FieldDrawWorld.h"
#include "platform/ThemeRenderer.h"

namespace fielddraw {
namespace {

class FieldCaretGoldenTest : public FieldWorld {
 protected:
  void TearDown() override {
    gFocusedField = nullptr;
    gCaretField = nullptr;
    gCaretShown = false;
    gLookCode = kLookPlain;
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

TEST_F(FieldCaretGoldenTest, TheDottedFrameOfAFocusedListsCurrentLineInLook5) {
  ASSERT_TRUE(card->setColorSlot(1, StringRef::fromCString("255,255,255")));
  gLookCode = kLookClassic;
  Field* list = addField(Rect{20, 20, 160, 90}, kTakesFocus | kFieldListMode | kFieldReadOnly | kFieldNoWrap);
  card->open();
  setText(list, "first line\nsecond line\nthird line\nfourth line");
  ScriptValue lines;
  lines.setText("3", 1);
  ASSERT_TRUE(list->setHilitedLineNumbers(lines, false));
  list->receiveFocus();
  ASSERT_TRUE(gCaretShown);
  EXPECT_TRUE(cardMatchesGolden(stack, "field-list-frame"));
}

}  // namespace
}  // namespace fielddraw
