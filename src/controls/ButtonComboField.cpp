// The combo box's editable text part: making, placing, taking its text back and dropping it.
#include <cstring>
#include <new>

#include "controls/Button.h"
#include "objects/Templates.h"
#include "objects/UndoRecorder.h"
#include "platform/FontService.h"
#include "platform/ThemeRenderer.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

bool replaceButtonText(char*& bytes, uint16_t& length, StringRef text) {
  char* copy = nullptr;
  if (text.length) {
    copy = static_cast<char*>(allocateMemory(text.length + 1));
    if (!copy) return false;
    std::memcpy(copy, text.pointer, text.length);
    copy[text.length] = 0;
  }
  freeMemory(bytes);
  bytes = copy;
  length = static_cast<uint16_t>(text.length);
  return true;
}

void Button::makeTextField() {
  if (textField || !openCount || !isMenu() || menuMode != kMenuModeCombo) return;
  Field* field = gTemplateField ? new (std::nothrow) Field(*gTemplateField) : new (std::nothrow) Field();
  if (!field) return;
  // An edit-locked combo box's field sends no messages of its own.
  field->setMessagesEnabled(!(extraFlags & kEditLocked));
  PlatformFont* font = getEffectiveFont();
  const StringRef text = (flags & kButtonHasLabel) ? StringRef(label ? label : "", labelLength) : StringRef();
  field->setUpAsButtonText(this, text, font && font->twoByte);
  field->open();
  textField = field;
  setRect(rect);
}

Rect Button::textFieldRect() const {
  Rect r = insetRect(rect, lineWidth);
  // The arrow box at the right is as wide as the part is high; the flat look's frame takes 5 more.
  int32_t width = int32_t{r.width} - r.height - (gLookCode == kLookFlat ? 5 : 0);
  r.width = static_cast<int16_t>(width > 0 ? width : 0);
  return r;
}

bool Button::takeTextBack() {
  if (!textField) return true;
  ScriptValue value;
  if (!textField->getPlainText(0, value)) return false;
  const StringRef text = value.getText();
  if (text.length > kButtonMaxTextLength) return false;
  const bool changed = !(flags & kButtonHasLabel) || text != StringRef(label ? label : "", labelLength);
  if (!replaceButtonText(label, labelLength, text)) return false;
  flags |= kButtonHasLabel;
  if (changed) {
    // The mnemonic is a character of the label.
    unregisterMnemonic();
    registerMnemonic();
  }
  return true;
}

void Button::dropTextField() {
  if (!textField) return;
  (void)takeTextBack();
  Field* field = textField;
  textField = nullptr;
  if (gUndoRecorder) gUndoRecorder->forget(field);
  while (field->openCount) field->close();
  delete field;
}
