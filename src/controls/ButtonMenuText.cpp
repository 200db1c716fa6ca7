// Buttons: the menu text's lines, the chosen line, its label and chunk forms, the tabs of a tabs button.
#include <cstring>
#include <string>

#include "controls/Button.h"
#include "platform/FontService.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

// --- Lines of the menu text -------------------------------------------------------------------------

void Button::freeMenuLines() {
  freeMemory(menuLines);
  menuLines = nullptr;
  // The count is cleared with the pointer so that getMenuLine and the tab loops find no lines. The
  // menu text itself is left alone.
  menuLineCount = 0;
}

// Builds a table of offsets and lengths into menuText, without copying text. Empty text counts as
// success with no table; false means the allocation failed.
bool Button::splitMenuLines() {
  freeMenuLines();
  if (!menuText || !menuTextLength) return true;
  uint32_t count = 1;
  // The last character is not looked at, so a closing newline adds no empty line: "A\nB\n" counts
  // as 2 lines.
  for (uint32_t i = 0; i + 1 < menuTextLength; ++i)
    if (menuText[i] == '\n') ++count;
  menuLines = static_cast<MenuLine*>(allocateMemory(count * sizeof(MenuLine)));
  if (!menuLines) return false;
  uint32_t start = 0, line = 0;
  // The loop runs one past the text to close a last line that has no newline. The test against
  // count stops "A\nB\n" after its second line, before a third entry would be written past the
  // table.
  for (uint32_t i = 0; i <= menuTextLength && line < count; ++i) {
    if (i == menuTextLength || menuText[i] == '\n') {
      menuLines[line++] = MenuLine{start, i - start};
      start = i + 1;
    }
  }
  menuLineCount = line;
  return true;
}

StringRef Button::getMenuLine(uint32_t index) const {
  if (!menuLines || index >= menuLineCount) return StringRef();
  // The result points into menuText and holds only until that text changes or is freed.
  return StringRef(menuText + menuLines[index].offset, menuLines[index].length);
}

namespace {

// The chosen line's range in the menu text (line `number`, 1-based); an empty range at the start
// when the text has fewer lines.
void chosenRange(const char* text, uint32_t length, uint32_t number, uint32_t& start, uint32_t& end) {
  start = 0;
  uint32_t line = 1;
  for (uint32_t i = 0; i < length && line < number; ++i)
    if (text[i] == '\n') {
      ++line;
      start = i + 1;
    }
  if (line < number || !text) {
    start = end = 0;
    return;
  }
  end = start;
  while (end < length && text[end] != '\n') ++end;
}

}  // namespace

// --- The chosen line ----------------------------------------------------------------------------------

StringRef Button::getSelectedText() {
  // With a text field the label stands for the choice, since it need not match a line of the menu.
  if (textField) return getLabel();
  uint32_t start = 0, end = 0;
  chosenRange(menuText, menuTextLength, menuHistory, start, end);
  return StringRef(menuText ? menuText + start : "", end - start);
}

namespace {

// The button's number on its card, as text.
std::string numberText(Button& button) {
  ScriptValue number;
  (void)button.getProperty(0, kPropertyNumber, number, StringRef(), false);
  number.ensureText();
  // Copied, because the view points into a local value that ends with this function.
  return std::string(number.text.view());
}

void setStdText(ScriptValue& value, const std::string& text) {
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

void Button::formatSelectedLine(ScriptValue& value) {
  setStdText(value, "line " + std::to_string(menuHistory) + " of button " + numberText(*this));
}

void Button::formatSelectedChunk(ScriptValue& value) {
  uint32_t start = 0, end = 0;
  chosenRange(menuText, menuTextLength, menuHistory, start, end);
  // Chunks count characters from 1 and include the last one, so only start is raised: range 2 to 4
  // becomes "char 3 to 4".
  setStdText(value, "char " + std::to_string(start + 1) + " to " + std::to_string(end) + " of button " +
                        numberText(*this));
}

bool Button::updateLabelFromMenu() {
  if (!isMenu() || (menuMode != kMenuModeOption && menuMode != kMenuModeCombo)) {
    // An open tabs button reads its tabs from the line table, so the table is rebuilt here; its
    // label is not touched and the result is false.
    if (isTabs() && openCount) (void)splitMenuLines();
    return false;
  }
  uint32_t start = 0, end = 0;
  chosenRange(menuText, menuTextLength, menuHistory, start, end);
  if (end == start) menuHistory = 1;
  const StringRef wanted(menuText && end > start ? menuText + start : "", end - start);
  const StringRef old(label ? label : "", label ? labelLength : 0);
  // An unchanged label ends here, which also leaves the text field as it is. True is returned only
  // when the label was replaced.
  if (old.length == wanted.length && std::memcmp(old.chars(), wanted.chars(), old.length) == 0) return false;
  char* copy = nullptr;
  if (wanted.length) {
    copy = static_cast<char*>(allocateMemory(static_cast<uint32_t>(wanted.length + 1)));
    // The copy is made before the old label is freed, so a failed allocation leaves the old one in
    // place.
    if (!copy) return false;
    std::memcpy(copy, wanted.chars(), wanted.length);
    copy[wanted.length] = 0;
  }
  freeMemory(label);
  label = copy;
  labelLength = static_cast<uint16_t>(wanted.length);
  if (label) flags |= kButtonHasLabel;
  else flags &= ~kButtonHasLabel;
  if (textField) (void)textField->setText(0, wanted, false);
  return true;
}

int Button::selectMenuLine(uint32_t line) {
  // An open tabs button still needs its table for drawing and hit tests; other buttons split the
  // text just to count the lines and free the table again.
  const bool keepLines = isTabs() && openCount;
  if (!keepLines && !splitMenuLines()) return 0;
  // An empty menu counts as one line, so the limits below always leave a valid number: with 3
  // lines, 9 becomes 3 and 0 becomes 1.
  const uint32_t count = menuLineCount ? menuLineCount : 1;
  if (!keepLines) freeMenuLines();
  if (line > count) line = count;
  if (line < 1) line = 1;
  const uint16_t old = menuHistory;
  menuHistory = static_cast<uint16_t>(line);
  // menuHistory is set before the message so that handlers see the new line. They may change it
  // again, and the label update and redraw test that follow use whatever it is by then.
  if (old != menuHistory && !(stateFlags & kPressed))
    (void)sendMessageWithTwoNumbers(engineMessageText(kMessageMenuLineChosen), menuHistory, old);  // a notice
  (void)updateLabelFromMenu();
  if (old != menuHistory) redrawRect(rect, true);
  return 1;
}

// --- Tabs ----------------------------------------------------------------------------------------------

int32_t Button::getTabWidth(uint32_t index) {
  const StringRef line = getMenuLine(index);
  PlatformFont* font = getEffectiveFont();
  int32_t width = 0;
  if (font && gPlatform && line.length)
    width = gPlatform->measureText(font, line.pointer, line.length, font->twoByte);
  if (gLookCode == kLookFlat) {
    // The extra width grows with the line height in this look: ascent 11 and descent 3 give 24 * 2
    // / 3 + 7 = 23 pixels.
    const int32_t lineHeight = font ? font->ascent + font->descent : 0;
    return width + (lineHeight + 10) * 2 / 3 + 7;
  }
  return width + 12;
}

int32_t Button::getTabsWidth() {
  int32_t width = 0;
  for (uint32_t i = 0; i < menuLineCount; ++i) width += getTabWidth(i);
  return width;
}

uint32_t Button::tabAtPoint(int32_t x) {
  // Tabs start 2 pixels inside the button, and only right edges are tested, so a point left of the
  // first tab also gives 0. With x 10 and widths 40 and 50 the edges are 52 and 102, and 52
  // belongs to the second tab.
  int32_t edge = rect.x + 2;
  for (uint32_t i = 0; i < menuLineCount; ++i) {
    edge += getTabWidth(i);
    if (x < edge) return i;
  }
  // One past the last index means no tab; chooseTab refuses it.
  return menuLineCount;
}

bool Button::chooseTab(uint32_t index) {
  // index counts from 0 and menuHistory from 1, hence the added 1 when testing for the tab already
  // chosen.
  if (index >= menuLineCount || index + 1 == menuHistory) return false;
  const StringRef line = getMenuLine(index);
  // A line that begins with a parenthesis is a tab that cannot be chosen.
  if (line.length && line.chars()[0] == '(') return false;
  const uint16_t old = menuHistory;
  menuHistory = static_cast<uint16_t>(index + 1);
  redrawRect(rect, true);
  (void)sendMessageWithTwoNumbers(engineMessageText(kMessageMenuLineChosen), menuHistory, old);  // a notice
  return true;
}
