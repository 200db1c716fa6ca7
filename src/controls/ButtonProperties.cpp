// The button's numbered properties, their keywords, and the chosen line as chunk expressions.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "controls/Button.h"
#include "controls/ButtonMarks.h"
#include "images/Image.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/PropertyErrors.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "platform/FontService.h"
#include "platform/KeyNames.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

// Turns the button's numbered properties into text and back, and works out how large the button's
// contents are. Reading formats the button's fields and flag bits; setting parses the text first,
// then changes the record, then redraws if the button is open. Codes without a case of their own
// pass to Control. A built menu depends on the text, mode, font and line count it was made from,
// so the setters for these give it up through releaseMenu(), which has to run before the fields it
// tests are replaced. A text field inside the button receives margin, text style and label changes
// too.
uint16_t gOptionArrowSize[2] = {12, 8};

namespace {

// --- Keywords -------------------------------------------------------------------------------------

// Style words; any other word sets the standard style.
constexpr char kStandardWord[] = "standard";
constexpr char kTransparentWord[] = "transparent";
constexpr char kOpaqueWord[] = "opaque";
constexpr char kShadowWord[] = "shadow";
constexpr char kRoundRectWord[] = "roundrect";
constexpr char kRectangleWord[] = "rectangle";
constexpr char kOvalWord[] = "oval";
constexpr char kCheckBoxWord[] = "checkbox";
constexpr char kRadioButtonWord[] = "radiobutton";
constexpr char kMenuWord[] = "menu";
constexpr char kPopupWord[] = "popup";  // also the popup menu mode
// Menu-mode words, by mode; modes 0 and 2-6 have none.
constexpr char kTabsWord[] = "tabbed";
constexpr char kPulldownWord[] = "pulldown";
constexpr char kOptionWord[] = "option";  // also a modifier word (alt)
constexpr char kCascadeWord[] = "cascade";
constexpr char kComboBoxWord[] = "combobox";
// Modifier words: shift; two words of control (the second is read back); alt and option.
constexpr char kShiftWord[] = "shift";
constexpr char kCommandWord[] = "command";
constexpr char kControlWord[] = "control";
constexpr char kAltWord[] = "alt";
// The third hilite state.
constexpr char kMixedWord[] = "mixed";

// The flags a style word sets besides its style code.
constexpr uint32_t kCentred = 0x200;
constexpr uint32_t kMenuStyleFlags = kDrawsBorder | kFillsBackground | kCentred | kButtonArmBorder;
constexpr uint32_t kRoundRectFlags = kDrawsBorder | kFillsBackground | kCentred | kButtonHiliteFill;
constexpr uint32_t kOvalFlags = kButtonHiliteFill;
constexpr uint32_t kShadowFlags = kDrawsBorder | kFillsBackground | kShowsShadow | kCentred |
                                  kButtonArmBorder | kButtonHiliteFill | kButtonHiliteBorder;
constexpr uint32_t kOpaqueFlags = kFillsBackground | kCentred | kButtonArmBorder | kButtonHiliteFill;
constexpr uint32_t kStandardFlags =
    kDrawsBorder | kFillsBackground | kCentred | kButtonArmBorder | kButtonHiliteFill | kButtonHiliteBorder;
// Style words write these sums straight into the flags word, so the totals are pinned here.
// Opaque, for instance, is 0x40 for the fill, 0x200 for centring, 0x20000000 for the arm border
// and 0x40000000 for the hilite fill: 0x60000240.
static_assert(kMenuStyleFlags == 0x20000260 && kRoundRectFlags == 0x40000260 && kShadowFlags == 0xE00002E0 &&
              kOpaqueFlags == 0x60000240 && kStandardFlags == 0xE0000260);

// What a style word clears before it sets its own flags.
constexpr uint32_t kStyleWordClears =
    kStyleMask | kDrawsBorder | kFillsBackground | kShowsShadow | kAlignmentMask;

// The modifier bits (those of gModifierKeys).
constexpr uint8_t kShiftBit = 1;
constexpr uint8_t kControlBit = 2;
constexpr uint8_t kAltBit = 4;

// The state word bit a text style change is made under (its redraws come after the call).
constexpr uint32_t kSettingTextStyle = kButtonSettingTextStyle;

// Compares the whole word without regard to case: "Shadow" matches "shadow", "shadows" does not.
bool is(StringRef text, const char* word) { return text.equalsNoCase(StringRef::fromCString(word)); }

// Reads a 16-bit integer within [low, high]; records the error with the text otherwise.
bool readRangedInt(ScriptValue& value, int32_t low, int32_t high, uint32_t error, int32_t& out) {
  int16_t n = 0;
  // Text that is no number and a number out of range give the same error, and out keeps its value
  // in both cases. The parse is 16 bits wide, so bounds of INT16_MIN and INT16_MAX leave the parse
  // as the one test that can fail.
  if (!parseInt16(propertyText(value), n) || n < low || n > high)
    return failPropertyWithText(error, value) != 0;
  out = n;
  return true;
}

// Parses a comma-separated modifier list (white space after each comma skipped). False for a
// word that is no modifier.
bool parseModifiers(StringRef text, uint8_t& bits) {
  // Empty text skips the loop and succeeds with no bits, which is how a modifier list is cleared.
  // "shift, option" gives 1 | 4 = 5.
  bits = 0;
  uint32_t start = 0;
  while (start < text.length) {
    while (start < text.length && (text.pointer[start] == ' ' || text.pointer[start] == '\t')) ++start;
    uint32_t end = start;
    while (end < text.length && text.pointer[end] != ',') ++end;
    // The word runs up to the comma, so a blank before the comma belongs to it and "shift ,alt" is
    // refused. An empty word, as in "shift,,alt", is refused as well.
    const StringRef word(text.pointer + start, end - start);
    if (is(word, kShiftWord)) bits |= kShiftBit;
    else if (is(word, kCommandWord) || is(word, kControlWord)) bits |= kControlBit;
    else if (is(word, kAltWord) || is(word, kOptionWord)) bits |= kAltBit;
    else return false;
    // Steps over the comma. After a final comma start equals the length and the loop ends, so
    // "shift," is accepted.
    start = end + 1;
  }
  return true;
}

// Writes the words in a fixed order whatever order they were set in: bits 6 give "control,alt",
// and no bits give empty text. parseModifiers() reads the result back to the same bits.
std::string modifierText(uint8_t bits) {
  std::string text;
  auto add = [&](const char* word) {
    if (!text.empty()) text += ',';
    text += word;
  };
  if (bits & kShiftBit) add(kShiftWord);
  if (bits & kControlBit) add(kControlWord);
  if (bits & kAltBit) add(kAltWord);
  return text;
}

// The reverse of setMenuModeWord(). A mode without a word reads as empty text, and setting empty
// text gives kMenuModeNone, so that mode survives being read and set again.
const char* menuModeWord(uint8_t mode) {
  switch (mode) {
    case kMenuModeTabs: return kTabsWord;
    case kMenuModePulldown: return kPulldownWord;
    case kMenuModePopup: return kPopupWord;
    case kMenuModeOption: return kOptionWord;
    case kMenuModeCascade: return kCascadeWord;
    case kMenuModeCombo: return kComboBoxWord;
    default: return "";
  }
}

void setStdText(ScriptValue& value, const std::string& text) {
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

// --- Reading ------------------------------------------------------------------------------------------

int Button::getProperty(uint32_t cardId, int code, ScriptValue& value, StringRef key, bool effective) {
  auto flag = [&](uint32_t mask) {
    value.setText(booleanText(flags & mask));
    return 1;
  };
  switch (code) {
    case kPropertyStyle: {
      const char* word = kStandardWord;
      switch (getStyle()) {
        case kButtonStyleMenu: {
          Stack* stack = getStack();
          // Both words set the same style code, so which of them was used is not kept; the word
          // read back depends on the stack the button is in.
          word = stack && stack->hasFlagBit22() ? kPopupWord : kMenuWord;
          break;
        }
        case kButtonStyleCheckBox: word = kCheckBoxWord; break;
        case kButtonStyleRadio: word = kRadioButtonWord; break;
        case kButtonStyleRoundRect: word = kRoundRectWord; break;
        case kButtonStyleRectangle: word = kRectangleWord; break;
        case kButtonStyleOval: word = kOvalWord; break;
        default:
          // Transparent, shadow, standard and opaque share one style code and are told apart by
          // their flags. The order matters: the shadow style also sets the border flag, so testing
          // the border first would report it as "standard".
          word = !(flags & kFillsBackground) ? kTransparentWord
                 : (flags & kShowsShadow)    ? kShadowWord
                 : (flags & kDrawsBorder)    ? kStandardWord
                                             : kOpaqueWord;
      }
      value.setCString(word);
      return 1;
    }
    case kPropertyAutoHilite: return flag(kButtonAutoArm);
    case kPropertyClickSelects: return flag(kButtonAutoHilite);
    case kPropertyArmBorder: return flag(kButtonArmBorder);
    case kPropertyArmFill: return flag(kButtonArmFill);
    case kPropertyHiliteBorder: return flag(kButtonHiliteBorder);
    case kPropertyHiliteFill: return flag(kButtonHiliteFill);
    case kPropertyArmed: value.setText(booleanText(stateFlags & kButtonArmed)); return 1;
    // The mixed state is a bit of the button, while on and off belong to a card's entry. The bit
    // is therefore reported when the card asked about leads to the same entry as card id 0; for
    // another entry its own on or off is read.
    case kPropertyHilite:
      // A mixed hilite lasts while its card is shown; the card's entry holds it as on.
      if (openCount && (stateFlags & kButtonMixedHilite) && hiliteCardId(cardId) == hiliteCardId(0))
        value.setCString(kMixedWord);
      else value.setText(booleanText(getHilite(cardId)));
      return 1;
    case kPropertyArmedIcon:
    case kPropertyDisabledIcon:
    case kPropertyHiliteIcon:
    case kPropertyIcon:
    case kPropertyVisitedIcon:
    // The distance from kPropertyHilite is the slot number, here and in setProperty(). The icon
    // codes must keep their places after kPropertyHilite in step with the slots, or a property
    // would read another icon.
    case kPropertyHoverIcon: value.setUnsigned(getIconId(code - kPropertyHilite)); return 1;
    case kPropertySharedHilite: return flag(kButtonSharedHilite);
    case kPropertyMarksOnlyWhenHilited: return flag(kButtonMarksOnlyWhenHilited);
    case kPropertyShowIcon: return flag(kButtonShowIcon);
    case kPropertyShowName: return flag(kButtonShowLabel);
    case kPropertyMenuMouseButton: value.setUnsigned(menuMouseButton); return 1;
    case kPropertyMenuHistory: value.setUnsigned(menuHistory); return 1;
    case kPropertyMenuLines: value.setUnsigned(menuListLines); return 1;
    case kPropertyMenuMode: value.setCString(menuModeWord(menuMode)); return 1;
    case kPropertyMenuName: value.setCString(menuStackName ? menuStackName : ""); return 1;
    case kPropertyAcceleratorText: value.setText(StringRef(acceleratorText, acceleratorTextLength)); return 1;
    case kPropertyAcceleratorKey:
      // Zero means no shortcut and reads as empty. Values from 256 up are keysyms and read as
      // their key name, or as empty if they have none; smaller ones read as the single character,
      // even if they were set by name.
      if (!acceleratorKey) value.clear();
      else if (acceleratorKey >= 256)
        value.setCString(keyNameOf(acceleratorKey) ? keyNameOf(acceleratorKey) : "");
      else {
        const char character = static_cast<char>(acceleratorKey);
        value.setText(&character, 1);
      }
      return 1;
    case kPropertyAcceleratorModifiers: setStdText(value, modifierText(acceleratorModifiers)); return 1;
    case kPropertyMnemonic: value.setUnsigned(mnemonicIndex); return 1;
    case kPropertyDefault: return flag(kButtonDefault);
    case kPropertyLabel:
      // Without effective and without a text field, just a label set on the button itself is
      // reported. A button that has none reads as empty instead of giving what getLabel() finds
      // for it.
      if (effective || textField) value.setText(getLabel());
      else value.setText((flags & kButtonHasLabel) ? StringRef(label, labelLength) : StringRef());
      return 1;
    case kPropertyLabelWidth: value.setInteger(labelWidth); return 1;
    case kPropertyFamily: value.setUnsigned(family); return 1;
    case kPropertyVisited: value.setText(booleanText(stateFlags & kButtonVisited)); return 1;
    case kPropertyFormattedWidth: value.setInteger(getContentWidth()); return 1;
    case kPropertyFormattedHeight: value.setInteger(getContentHeight()); return 1;
    case kPropertyText: value.setText(StringRef(menuText, menuTextLength)); return 1;
    default: return Control::getProperty(cardId, code, value, key, effective);
  }
}

// --- Setting ------------------------------------------------------------------------------------------

int Button::setProperty(uint32_t cardId, int code, ScriptValue& value, StringRef name, StringRef key,
                        bool raw) {
  // Codes that take an array go to Control before the switch, because the cases below read the
  // value as text.
  if (takesArrayValue(code)) return Control::setProperty(cardId, code, value, name, key, raw);
  // A boolean flag of the flags word: redrawn when it changed.
  auto flag = [&](uint32_t mask) {
    bool changed = false;
    if (!parseBooleanFlag(propertyText(value), flags, mask, changed))
      return failPropertyWithText(kRuntimeBadBoolean, value);
    if (changed && openCount) redrawRect(rect, gForceRedraw != 0);
    return 1;
  };
  // Keeps three outcomes apart: 0 for a bad value, 1 for no change, 2 for a change. The cases that
  // use it turn 2 back into 1 before returning.
  auto stateFlag = [&](uint32_t mask) {
    bool changed = false;
    if (!parseBooleanFlag(propertyText(value), stateFlags, mask, changed))
      return failPropertyWithText(kRuntimeBadBoolean, value);
    return changed ? 2 : 1;
  };
  int32_t n = 0;
  switch (code) {
    case kPropertyStyle: return setStyleWord(propertyText(value));
    case kPropertyAutoHilite: return flag(kButtonAutoArm);
    case kPropertyClickSelects: return flag(kButtonAutoHilite);
    case kPropertyArmBorder: return flag(kButtonArmBorder);
    case kPropertyArmFill: return flag(kButtonArmFill);
    case kPropertyHiliteBorder: return flag(kButtonHiliteBorder);
    case kPropertyHiliteFill: return flag(kButtonHiliteFill);
    case kPropertyMarksOnlyWhenHilited: return flag(kButtonMarksOnlyWhenHilited);
    case kPropertyShowIcon: return flag(kButtonShowIcon);
    case kPropertyShowName: return flag(kButtonShowLabel);
    case kPropertySharedHilite: {
      // flag() returns 1 whether or not the bit changed, so the old word is kept to see whether
      // the button moved to another hilite entry.
      const uint32_t before = flags;
      if (!flag(kButtonSharedHilite)) return 0;
      // The hilite now comes from another entry: show that one.
      if (before != flags && openCount) setHilite(0, getHilite(0) ? 1 : 0);
      return 1;
    }
    case kPropertyArmed: {
      const int result = stateFlag(kButtonArmed);
      if (result == 2 && openCount) redrawRect(rect, gForceRedraw != 0);
      return result ? 1 : 0;
    }
    case kPropertyVisited: {
      const int result = stateFlag(kButtonVisited);
      if (result == 2) {
        // The visited state has a bearing on which icon is shown, so the icon is picked before the
        // redraw; the armed case above goes straight to the redraw.
        pickIcon();
        if (openCount) redrawRect(rect, gForceRedraw != 0);
      }
      return result ? 1 : 0;
    }
    case kPropertyHilite: return setHiliteProperty(cardId, value);
    case kPropertyArmedIcon:
    case kPropertyDisabledIcon:
    case kPropertyHiliteIcon:
    case kPropertyIcon:
    case kPropertyVisitedIcon:
    case kPropertyHoverIcon: return setIconSlot(code - kPropertyHilite, propertyText(value));
    case kPropertyMenuMouseButton:
      if (!readRangedInt(value, 0, 15, kRuntimeBadMenuMouseButton, n)) return 0;
      menuMouseButton = static_cast<uint8_t>(n);
      return 1;
    case kPropertyMenuHistory:
      if (!readRangedInt(value, INT16_MIN, INT16_MAX, kRuntimeBadMenuHistory, n)) return 0;
      // Numbers below 1 choose the first line, so -3 acts as 1. The number of lines in the menu is
      // not checked here.
      return selectMenuLine(n < 1 ? 1 : static_cast<uint32_t>(n));
    case kPropertyMenuLines: {
      const StringRef text = propertyText(value);
      // Empty text goes back to the default count and clears the flag that marks a count of the
      // button's own. Zero is a count like others and sets the flag.
      if (text.isEmpty()) {
        flags &= ~kButtonHasMenuListLines;
        menuListLines = kDefaultMenuListLines;
      } else {
        if (!readRangedInt(value, 0, INT16_MAX, kRuntimeBadMenuLines, n)) return 0;
        flags |= kButtonHasMenuListLines;
        menuListLines = static_cast<uint16_t>(n);
      }
      releaseMenu(false);  // built again on its next use
      return 1;
    }
    case kPropertyMenuMode: return setMenuModeWord(propertyText(value));
    case kPropertyMenuName: {
      const StringRef text = propertyText(value);
      char* copy = nullptr;
      // The copy is made before anything is given up, so running out of memory leaves the old name
      // and menu in place. Empty text stores null, and buildMenu() then turns to the menu text.
      if (!text.isEmpty()) {
        copy = static_cast<char*>(allocateMemory(text.length + 1));
        if (!copy) return failProperty(kRuntimeOutOfMemory);
        std::memcpy(copy, text.pointer, text.length);
        copy[text.length] = 0;
      }
      // Must run while the old name is still set: for a stack the button does not own,
      // releaseMenu() returns at once if menuStackName is null. The button would then stay a
      // client of the old stack, with that stack's shortcuts still entered.
      releaseMenu(false);
      freeMemory(menuStackName);
      menuStackName = copy;
      // An open button looks the new stack up at once. buildMenu() also succeeds for a menu built
      // from the button's own text, which registerMenuStackShortcuts() passes over because the
      // button owns it.
      if (openCount && buildMenu()) registerMenuStackShortcuts();
      return 1;
    }
    case kPropertyAcceleratorText: {
      const StringRef text = propertyText(value);
      if (text.length > kButtonMaxTextLength) return failPropertyWithText(kRuntimeOutOfMemory, value);
      if (!replaceButtonText(acceleratorText, acceleratorTextLength, text))
        return failProperty(kRuntimeOutOfMemory);
      if (openCount) redrawRect(rect, gForceRedraw != 0);
      return 1;
    }
    case kPropertyAcceleratorKey: return setShortcutKey(propertyText(value));
    case kPropertyAcceleratorModifiers: return setShortcutModifiers(value);
    case kPropertyMnemonic:
      if (!readRangedInt(value, 0, 255, kRuntimeBadMnemonic, n)) return 0;
      // The mnemonic is taken out and entered again around the change, so that what is registered
      // follows the new index.
      unregisterMnemonic();
      mnemonicIndex = static_cast<uint8_t>(n);
      registerMnemonic();
      if (openCount) redrawRect(rect, gForceRedraw != 0);
      return 1;
    case kPropertyMargins:
      // The button's own result decides. The text field gets the margins afterwards and its result
      // is dropped, so a value refused by Control does not reach the field.
      if (!Control::setProperty(cardId, code, value, name, key, raw)) return 0;
      if (textField) (void)textField->setProperty(cardId, code, value, name, key, raw);
      return 1;
    case kPropertyDefault: {
      bool on = false;
      if (!parseBoolean(propertyText(value), on)) return failPropertyWithText(kRuntimeBadBoolean, value);
      setDefaultFlag(on);
      return 1;
    }
    case kPropertyLabel: return setLabelProperty(propertyText(value));
    case kPropertyLabelWidth: {
      int16_t width = 0;
      if (!parseInt16(propertyText(value), width)) return failPropertyWithText(kRuntimeBadMargin, value);
      labelWidth = width;
      // Zero clears the flag, which leaves the button without a label width of its own. Other
      // 16-bit numbers set it, negative ones included.
      setFlags(width != 0, kButtonHasLabelWidth);
      if (openCount) redrawRect(rect, true);
      return 1;
    }
    case kPropertyFamily:
      if (!readRangedInt(value, 0, 15, kRuntimeBadFamily, n)) return 0;
      family = static_cast<uint16_t>(n);
      return 1;
    case kPropertyText: return setMenuTextProperty(propertyText(value));
    case kPropertyName: {
      if (!Control::setProperty(cardId, code, value, name, key, raw)) return 0;
      unregisterMnemonic();  // the label may be the name
      registerMnemonic();
      return 1;
    }
    case kPropertyDisabled:
    case kPropertyEnabled:
    case kPropertyTextFont:
    case kPropertyTextHeight:
    case kPropertyTextSize:
    case kPropertyTextStyle: {
      stateFlags |= kSettingTextStyle;
      const int result = Control::setProperty(cardId, code, value, name, key, raw);
      // Cleared before the result is tested, so that a refused value does not leave the bit set.
      stateFlags &= ~kSettingTextStyle;
      if (!result) return 0;
      if (textField) (void)textField->setProperty(cardId, code, value, name, key, raw);
      pickIcon();
      // A built menu carries the old font and disabled state: buildMenu() copies kDisabled into
      // the items and sizes a list by the line height. It returns early while menuWindow is set,
      // so the menu has to be released first. A menu that is being shown is not released and stays
      // as it is.
      releaseMenu(false);
      (void)buildMenu();
      menuChanged();
      return 1;
    }
    case kPropertyCantSelect:
      if (textField) (void)textField->setProperty(cardId, code, value, name, key, raw);
      return Control::setProperty(cardId, code, value, name, key, raw);
    default: return Control::setProperty(cardId, code, value, name, key, raw);
  }
}

// --- The setters --------------------------------------------------------------------------------------

namespace {

// For the setters that are handed bare text instead of a ScriptValue: records the error with that
// text and returns the 0 that setProperty() passes on.
int failWithText(uint32_t code, StringRef text) {
  ScriptValue::recordError(code, 0, 0, text);
  return 0;
}

}  // namespace

int Button::setStyleWord(StringRef word) {
  // Unknown words keep these starting values, so a style word is not refused. Transparent, shadow
  // and opaque change just the extra flags; "rectangle" changes just the style code and keeps the
  // standard flags.
  uint32_t style = kButtonStyleStandard;
  uint32_t extra = kStandardFlags;
  if (is(word, kMenuWord) || is(word, kPopupWord)) style = kButtonStyleMenu, extra = kMenuStyleFlags;
  else if (is(word, kCheckBoxWord)) style = kButtonStyleCheckBox, extra = 0;
  else if (is(word, kRadioButtonWord)) style = kButtonStyleRadio, extra = 0;
  else if (is(word, kRoundRectWord)) style = kButtonStyleRoundRect, extra = kRoundRectFlags;
  else if (is(word, kOvalWord)) style = kButtonStyleOval, extra = kOvalFlags;
  else if (is(word, kTransparentWord)) extra = kCentred;
  else if (is(word, kShadowWord)) extra = kShadowFlags;
  else if (is(word, kOpaqueWord)) extra = kOpaqueFlags;
  else if (is(word, kRectangleWord)) style = kButtonStyleRectangle;
  // The field is dropped under the old style and made again below under the new one, so it is not
  // carried over from a style that had it.
  dropTextField();
  // Kept because the radio style clears this bit below. The hilite then comes from another entry,
  // which an open button must show.
  const uint32_t sharedBefore = flags & kButtonSharedHilite;
  // Clearing first makes the word settle border, fill, shadow and alignment together:
  // "transparent" after "shadow" loses all three drawing flags and is left centred.
  flags = (flags & ~kStyleWordClears) | style | extra;
  if (style == kButtonStyleRadio) flags &= ~kButtonSharedHilite;
  makeTextField();
  if (isTabs() && openCount) (void)splitMenuLines();
  if (!openCount) return 1;
  if (sharedBefore != (flags & kButtonSharedHilite)) setHilite(0, getHilite(0) ? 1 : 0);
  redrawRect(rect, true);
  return 1;
}

int Button::setMenuModeWord(StringRef word) {
  uint8_t mode = kMenuModeNone;
  if (is(word, kTabsWord)) mode = kMenuModeTabs;
  else if (is(word, kPulldownWord)) mode = kMenuModePulldown;
  else if (is(word, kPopupWord)) mode = kMenuModePopup;
  else if (is(word, kOptionWord)) mode = kMenuModeOption;
  else if (is(word, kCascadeWord)) mode = kMenuModeCascade;
  else if (is(word, kComboBoxWord)) mode = kMenuModeCombo;
  // Whatever was made for the old mode goes before the new mode is stored. buildMenu() makes a
  // list for a combo box and separate items for other modes, and it would keep an existing window
  // without looking at the mode.
  if (textField) dropTextField();
  else releaseMenu(false);
  // Compared before menuMode is overwritten. Words that are not known, empty text among them, set
  // kMenuModeNone without an error.
  const bool changed = mode != menuMode;
  menuMode = mode;
  makeTextField();
  if (isTabs() && openCount) (void)splitMenuLines();
  if (changed && openCount) redrawRect(rect, gForceRedraw != 0);
  return 1;
}

int Button::setHiliteProperty(uint32_t cardId, ScriptValue& value) {
  const StringRef text = propertyText(value);
  // States are 0 for off, 1 for on and 2 for mixed. Mixed does not switch off other buttons, since
  // the group and family steps below ask for state 1.
  int state = 2;
  if (!is(text, kMixedWord)) {
    bool on = false;
    if (!parseBoolean(text, on)) return failPropertyWithText(kRuntimeBadBoolean, value);
    state = on ? 1 : 0;
  }
  // Read before the state is set. For a card that is not shown, changed can be false although the
  // entry has just turned on; wasOn still lets the other buttons be switched off, and the method
  // then returns without a redraw.
  const bool wasOn = getHilite(cardId);
  const bool changed = setHiliteState(cardId, state);
  // The card's entry turning on counts as well as the flags: a card not shown keeps its radio
  // buttons exclusive too.
  if (state == 1 && (changed || !wasOn)) {
    if (Group* group = getOwningGroup(); group && getStyle() == kButtonStyleRadio)
      group->unhiliteOtherRadioButtons(cardId, this);
    unhiliteFamily(cardId);
  }
  if (!changed) return 1;
  pickIcon();
  redrawRect(rect, gForceRedraw != 0);
  return 1;
}

int Button::setIconSlot(int slot, StringRef text) {
  uint32_t imageId = 0;
  // A number is taken as an image id as it stands, without looking for the image. Other text is
  // looked up as an image name; if none is found, or the text is empty, the id is 0 and the slot
  // is emptied.
  if (!parseUInt32(text, imageId)) {
    Stack* stack = getStack();
    BaseObject* image = stack && !text.isEmpty() ? stack->findObjectByName(kImageType, text) : nullptr;
    imageId = image && image->getType() == kImageType ? image->id : 0;
  }
  if (!icons) {
    icons = static_cast<uint32_t*>(allocateMemory(kIconWords * sizeof(uint32_t)));
    if (!icons) return failProperty(kRuntimeOutOfMemory);
    // The slots must start at zero because the scan below reads them all, not just the one being
    // set.
    std::memset(icons, 0, kIconWords * sizeof(uint32_t));
  }
  icons[slot] = imageId;
  bool any = false;
  // The array exists as long as some slot holds an icon. Emptying a slot of a button without icons
  // allocates it, finds nothing here and frees it again below.
  for (int i = kIconArmed; i < kIconWords; ++i) any |= icons[i] != 0;
  if (any) {
    // Setting an icon also turns showing icons on, and emptying the last slot turns it off,
    // whatever kPropertyShowIcon was set to before.
    flags |= kButtonHasIcons | kButtonShowIcon;
    pickIcon();
  } else {
    flags &= ~(kButtonHasIcons | kButtonShowIcon);
    // The shown icon is dropped before the array is freed. The pointer is then nulled, which makes
    // the next icon allocate a fresh array.
    showIcon(0);
    freeMemory(icons);
    icons = nullptr;
  }
  if (openCount) redrawRect(rect, gForceRedraw != 0);
  return 1;
}

int Button::setMenuTextProperty(StringRef text) {
  if (text.length > kButtonMaxTextLength) return failWithText(kRuntimeOutOfMemory, text);
  // Setting the same text again keeps the built menu and the chosen line; just the label is
  // brought up to date.
  if (text == StringRef(menuText, menuTextLength)) {
    if (updateLabelFromMenu() && openCount) redrawRect(rect, gForceRedraw != 0);
    return 1;
  }
  // Has to come before the text is replaced: without force, releaseMenu() leaves a menu of the
  // button's own alone when menuText is null. Emptying the text first would keep the old menu
  // window.
  releaseMenu(false);
  if (!replaceButtonText(menuText, menuTextLength, text)) return failProperty(kRuntimeOutOfMemory);
  setFlags(!text.isEmpty(), kButtonHasMenuText);
  (void)buildMenu();
  // The old line number belonged to the old text, so the choice goes back to the first line before
  // the label is updated.
  menuHistory = 1;
  const bool labelChanged = updateLabelFromMenu();
  // Tabs are redrawn even if the label is the same, because their lines come from the menu text.
  if ((labelChanged || isTabs()) && openCount) redrawRect(rect, true);
  menuChanged();
  return 1;
}

int Button::setLabelProperty(StringRef text) {
  if (text.length > kButtonMaxTextLength) return failWithText(kRuntimeOutOfMemory, text);
  (void)takeTextBack();
  const bool hasLabel = (flags & kButtonHasLabel) != 0;
  // Empty text means having no label, so it counts as unchanged when kButtonHasLabel is off; other
  // text is unchanged when it equals the stored label. Both cases return before the mnemonic and
  // the redraw.
  if (text.isEmpty() ? !hasLabel : hasLabel && text == StringRef(label, labelLength)) return 1;
  if (!replaceButtonText(label, labelLength, text)) return failProperty(kRuntimeOutOfMemory);
  setFlags(!text.isEmpty(), kButtonHasLabel);
  if (textField) (void)textField->setText(0, text, false);
  // The mnemonic depends on the label, so it is entered anew once the new label is stored.
  unregisterMnemonic();
  registerMnemonic();
  if (openCount) redrawRect(rect, gForceRedraw != 0);
  return 1;
}

int Button::setShortcutKey(StringRef text) {
  uint32_t key = 0;
  if (!text.isEmpty()) {
    // The first byte is the key unless longer text names a key whose keysym fits 16 bits. An
    // unknown name therefore falls back to its first letter: "Fxyz" stores 'F', 70.
    key = text.pointer[0];
    // A key name stores its keysym, when the record's 16 bits hold it.
    if (text.length > 1) {
      const uint32_t keysym = lookupKeyName(text);
      if (keysym && keysym <= UINT16_MAX) key = keysym;
    }
  }
  // Kept because the old key decides what follows: going from none to some key on an open button
  // enters its shortcuts, while other changes, removal with key 0 included, update the existing
  // entry.
  const uint16_t old = acceleratorKey;
  acceleratorKey = static_cast<uint16_t>(key);
  if (!gOpenStacks) return 1;
  // A button that had no shortcut has no entry to update: an open one enters its own.
  if (!old && key && openCount) registerShortcuts(getStack());
  else gOpenStacks->updateShortcut(this, key, acceleratorModifiers);
  return 1;
}

int Button::setShortcutModifiers(ScriptValue& value) {
  // Parsed into a local, so a list with one bad word leaves the stored modifiers as they were,
  // even if words before it were good.
  uint8_t bits = 0;
  if (!parseModifiers(propertyText(value), bits))
    return failPropertyWithText(kRuntimeBadShortcutModifier, value);
  acceleratorModifiers = bits;
  if (gOpenStacks) gOpenStacks->updateShortcut(this, acceleratorKey, bits);
  return 1;
}

void Button::setDefaultFlag(bool on) {
  const bool was = (flags & kButtonDefault) != 0;
  setFlags(on, kButtonDefault);
  // The flag is stored in any case, but card and ring are touched just when the flag changed, the
  // button is open and the ring does not already match. Turning the flag on while the ring shows
  // ends here.
  if (was == on || !openCount || on == ((stateFlags & kButtonRingShown) != 0)) return;
  Card* card = getOwningCard();
  if (on) {
    if (card) card->defaultButton = this;
  } else if (card) {
    card->forgetDefaultButton(this);
  }
  setDefaultRing(on);
}

// Tells the platform to update the menu bar, and does so just for a button whose direct owner is
// one of the two menu-bar groups. Call it after the menu or its look has changed.
void Button::menuChanged() {
  // Waiting: the menu-bar group's layout of its buttons, and holding the rebuild while menus
  // are locked, come with menu bars.
  if (owner && (owner == gStackMenuGroup || owner == gDefaultMenuGroup) && gPlatform)
    gPlatform->updateMenuBar(1);
}

// --- Content size ---------------------------------------------------------------------------------------

int32_t Button::getContentWidth() {
  if (isTabs()) {
    // Remembers whether the tab lines were already split. If not, they are split for the
    // measurement and freed again, so that asking for the width does not leave them behind.
    const bool split = menuLines != nullptr;
    if (!split && !splitMenuLines()) return 0;
    const int32_t width = getTabsWidth();
    if (!split) freeMenuLines();
    return width;
  }
  int32_t width = 0;
  const StringRef text = getLabel();
  PlatformFont* font = getEffectiveFont();
  if (text.length && font && gPlatform)
    width = gPlatform->measureText(font, text.pointer, text.length, font->twoByte) + leftMargin + rightMargin;
  // A shown icon widens the result to at least its own width, without margins. The check or radio
  // mark adds room just when no icon is shown.
  if ((flags & kButtonShowIcon) && iconImage) width = std::max<int32_t>(width, iconImage->rect.width);
  else if (isCheckOrRadio()) width += leftMargin + kMarkSize;
  // The arrow takes one and a half times its width: 12 * 3 / 2 = 18 with the starting size, so
  // text and margins of 48 give 66. A cascade item adds its present height instead, which makes
  // the result depend on the current rectangle.
  if (isMenu() && menuMode == kMenuModeOption) width += gOptionArrowSize[0] * 3 / 2;
  if (isMenu() && menuMode == kMenuModeCascade) width += rect.height;
  return width;
}

int32_t Button::getContentHeight() {
  PlatformFont* font = getEffectiveFont();
  // One line of text plus margins: ascent 11, descent 3 and margins of 4 and 4 give 22. An icon 32
  // high raises that to 32, since its height is compared without margins. A missing font leaves
  // just the margins.
  int32_t height = (font ? font->ascent + font->descent : 0) + topMargin + bottomMargin;
  if ((flags & kButtonShowIcon) && iconImage) height = std::max<int32_t>(height, iconImage->rect.height);
  else if (isCheckOrRadio()) height = std::max<int32_t>(height, kMarkSize);
  if (isTabs()) height += kTabRowExtra;
  return height;
}
