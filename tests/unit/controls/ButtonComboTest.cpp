// The combo box's text field: made on open and by the style and mode, its text given back as the
// label on save, close and the label's reads, dropped with the mode, the style and the button.
#include <memory>
#include <string>

#include "../objects/PointerWorld.h"
#include "controls/Button.h"
#include "objects/UndoRecord.h"
#include "script/VocabularyCodes.h"
#include "stackfile/FileStream.h"
#include "stackfile/StreamIO.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

namespace {

class ButtonComboTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    button = place(Rect{10, 10, 120, 24});
    if (!button->openCount) button->open();
    button->setName(StringRef::fromCString("chooser"));
  }
  int set(int code, const char* text) {
    return button->setPropertyFromText(code, StringRef::fromCString(text));
  }
  // Makes the button a combo box with the label.
  void makeCombo(const char* labelText) {
    ASSERT_EQ(set(kPropertyStyle, "menu"), 1);
    ASSERT_EQ(set(kPropertyLabel, labelText), 1);
    ASSERT_EQ(set(kPropertyMenuMode, "combobox"), 1);
    ASSERT_NE(button->textField, nullptr);
  }
  std::string fieldText() {
    ScriptValue value;
    EXPECT_EQ(button->textField->getPlainText(0, value), 1);
    return std::string(value.getText().view());
  }
  void type(const char* text) {
    ASSERT_EQ(button->textField->setText(0, StringRef::fromCString(text), false), 1);
  }
  std::string storedLabel() const {
    return (button->flags & kButtonHasLabel)
               ? std::string(button->label ? button->label : "", button->labelLength)
               : std::string("<none>");
  }
  std::string property(int code) {
    ScriptValue value;
    EXPECT_EQ(button->getProperty(0, code, value, StringRef(), false), 1);
    return std::string(value.getText().view());
  }
  Button* button = nullptr;
};

TEST_F(ButtonComboTest, AnOpenComboBoxMakesItsFieldWithTheLabelInsideItsFrame) {
  makeCombo("Pick one");
  Field* field = button->textField;
  EXPECT_EQ(fieldText(), "Pick one");
  EXPECT_EQ(field->owner, button->owner);
  EXPECT_EQ(field->id, button->id);
  EXPECT_STREQ(field->name, "chooser");
  EXPECT_TRUE(field->openCount);
  EXPECT_TRUE(field->flags & kFieldAdvanceOnReturn);
  // Inside the border, left of the arrow box as wide as the part is high.
  const int16_t border = button->lineWidth;
  const Rect inner = insetRect(button->rect, border);
  EXPECT_EQ(field->rect.x, inner.x);
  EXPECT_EQ(field->rect.y, inner.y);
  EXPECT_EQ(field->rect.height, inner.height);
  EXPECT_EQ(field->rect.width, inner.width - inner.height);
  button->setRect(Rect{20, 30, 200, 30});
  EXPECT_EQ(field->rect.width, 200 - 2 * border - (30 - 2 * border));
  // The menu's chosen line becomes the label and the field's text.
  ASSERT_EQ(set(kPropertyText, "One\nTwo"), 1);
  EXPECT_EQ(fieldText(), "One");
  EXPECT_EQ(storedLabel(), "One");
  // Setting the label gives the field the new text.
  ASSERT_EQ(set(kPropertyLabel, "Other"), 1);
  EXPECT_EQ(fieldText(), "Other");
  // Closing drops the field; opening makes it again with the label.
  button->close();
  EXPECT_EQ(button->textField, nullptr);
  button->open();
  ASSERT_NE(button->textField, nullptr);
  EXPECT_EQ(fieldText(), "Other");
}

TEST_F(ButtonComboTest, AClosedButtonMakesNoFieldUntilItOpens) {
  button->close();
  ASSERT_EQ(set(kPropertyStyle, "menu"), 1);
  ASSERT_EQ(set(kPropertyMenuMode, "combobox"), 1);
  EXPECT_EQ(button->textField, nullptr);
  button->open();
  ASSERT_NE(button->textField, nullptr);
  EXPECT_EQ(fieldText(), "") << "no label: the name is not the text";
}

TEST_F(ButtonComboTest, TypedTextComesBackAsTheLabelOnReadSaveAndClose) {
  makeCombo("start");
  type("read");
  EXPECT_EQ(property(kPropertyLabel), "read");
  type("saved");
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  ASSERT_EQ(button->save(out.get(), 0), kStreamOk);
  EXPECT_EQ(storedLabel(), "saved");
  EXPECT_NE(std::string(reinterpret_cast<const char*>(out->bytes()), out->size()).find("saved"),
            std::string::npos);
  type("closed");
  button->close();
  EXPECT_EQ(storedLabel(), "closed");
  // An emptied field leaves an empty label, not the name.
  button->open();
  type("");
  EXPECT_EQ(property(kPropertyLabel), "");
}

TEST_F(ButtonComboTest, ChangingTheModeOrTheStyleDropsTheFieldKeepingItsText) {
  makeCombo("start");
  type("kept");
  ASSERT_EQ(set(kPropertyMenuMode, "option"), 1);
  EXPECT_EQ(button->textField, nullptr);
  EXPECT_EQ(storedLabel(), "kept");
  ASSERT_EQ(set(kPropertyMenuMode, "combobox"), 1);
  ASSERT_NE(button->textField, nullptr);
  EXPECT_EQ(fieldText(), "kept");
  type("restyled");
  ASSERT_EQ(set(kPropertyStyle, "standard"), 1);
  EXPECT_EQ(button->textField, nullptr);
  EXPECT_EQ(storedLabel(), "restyled");
  // Style menu again: the mode still says combo box, so the field comes back.
  ASSERT_EQ(set(kPropertyStyle, "menu"), 1);
  ASSERT_NE(button->textField, nullptr);
  EXPECT_EQ(fieldText(), "restyled");
}

TEST_F(ButtonComboTest, ACopyTakesTheTypedTextAndNoField) {
  makeCombo("start");
  type("copied");
  std::unique_ptr<Button> copy(static_cast<Button*>(button->clone(false, 0)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->textField, nullptr);
  EXPECT_EQ(std::string(copy->label, copy->labelLength), "copied");
}

TEST_F(ButtonComboTest, DeletingAnOpenComboBoxFreesItsFieldAndItsUndoRecords) {
  makeCombo("start");
  Field* field = button->textField;
  field->receiveFocus();
  // An edit of the field's text leaves a record naming the field.
  gUndoRecorder->set(field, new UndoRecord());
  ASSERT_TRUE(card->removeControl(button, false, true));
  stack->unlinkObject(button);
  delete button;  // the sanitizer build reports a field left behind or used after this
  button = nullptr;
  EXPECT_EQ(gUndoRecorder->object(), nullptr);
  EXPECT_EQ(gFocusedField, nullptr);
}

}  // namespace
