// The menu stacks buttons build from their menu text: the stack and its one card, the item that
// comes to lie over the button, the items' keyboard shortcuts, and the item a release or a key
// chooses.
#include <cstdio>
#include <new>
#include <string>

#include "controls/Button.h"
#include "controls/MenuBuilder.h"
#include "controls/Scrollbar.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "platform/Keysyms.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

namespace {

// The border width of a menu card drawn flat.
constexpr char kFlatMenuBorderWidth[] = "1";
// The name of a menu's item button: its 1-based number.
constexpr char kMenuItemNameFormat[] = "%u";
// Submenus deeper than this are taken for a ring of menus and not searched.
constexpr int kMaxMenuDepth = 32;

}  // namespace

void Stack::buildMenuStack(Control* ring, uint16_t width, uint16_t height) {
  setMessagesEnabled(false);
  flags &= ~uint32_t{kStackFlagBit24};
  rect.width = minWidth = maxWidth = width;
  rect.height = minHeight = maxHeight = height;
  controls = ring;
  controlsChanged();
  Card* card = gTemplateCard ? gTemplateCard->duplicate(false, false) : new (std::nothrow) Card();
  if (!card) return;
  card->setMessagesEnabled(false);
  card->flags |= kDrawsBorder;
  card->owner = this;
  card->id = newObjectId();
  currentCard = nullptr;
  while (Card* old = cards) {
    old->removeFrom(cards);
    delete old;
  }
  card->appendTo(cards);
  currentCard = card;

  // A menu of text lines, or any menu under the flat look, has a thin flat border. The
  // renderers that draw menus their own way (kinds 6 and 7) never run on this platform.
  const bool firstIsField = ring && ring->getType() == kFieldType;
  const int kind = gThemeRenderer ? gThemeRenderer->getKind() : kThemeKindNone;
  if ((firstIsField && gLookCode != kLookPlain) || gLookCode == kLookFlat || kind == kThemeKindFlat ||
      kind == kThemeKindMenus) {
    ScriptValue border;
    border.setCString(kFlatMenuBorderWidth);
    (void)card->setProperty(0, kPropertyBorderWidth, border, StringRef(), StringRef(), false);
    card->flags &= ~uint32_t{kBevelled};
  }
  card->setSize(rect.width, rect.height);
  if (Control* first = ring) {
    Control* control = first;
    do {
      Control* next = control->nextAs<Control>();
      control->id = newObjectId();
      control->setMessagesEnabled(false);
      card->addControl(control, false);
      control->owner = card;
      control = next;
    } while (control != first);
  }
  controlsChanged();
}

void Stack::setMenuItemOffset(uint32_t item, uint16_t fallback) {
  char itemName[16];
  std::snprintf(itemName, sizeof itemName, kMenuItemNameFormat, item);
  BaseObject* button =
      currentCard ? currentCard->findControl(ControlDescriptor{
                        kOrdinalByNameOrNumber, StringRef::fromCString(itemName), kButtonType, kAnyLayer})
                  : nullptr;
  menuItemOffset = button ? static_cast<uint16_t>(button->rect.y + button->rect.height / 2) : fallback;
}

namespace {

uint32_t foldKey(uint32_t key) { return key < 256 ? foldCaseChar(static_cast<uint8_t>(key)) : key; }

// What an item of the menu reports: its name when the menu's first item says so, else its label.
std::string pickTextOf(Button* item, bool usesNames) {
  const StringRef text = usesNames ? StringRef::fromCString(item->name ? item->name : "") : item->getLabel();
  return std::string(text.pointer, text.pointer + text.length);
}

// The depth-first search of findMenuItemByShortcut: the path of pick texts to the item, "|"
// between them.
bool findShortcutItem(Stack* menu, uint32_t key, uint8_t held, std::string& path, bool& disabled, int depth) {
  Control* first = menu->controls;
  if (!first || depth > kMaxMenuDepth) return false;
  const bool usesNames = first->getType() == kButtonType && static_cast<Button*>(first)->menuUsesTags;
  Control* control = first;
  do {
    if (control->getType() == kButtonType) {
      auto* item = static_cast<Button*>(control);
      Stack* submenu = item->menuWindow;
      if (item->menuMode == kMenuModeCascade && submenu && submenu->owner == item) {
        std::string below;
        if (findShortcutItem(submenu, key, held, below, disabled, depth + 1)) {
          path = pickTextOf(item, usesNames) + "|" + below;
          return true;
        }
      }
      if (item->acceleratorKey && foldKey(item->acceleratorKey) == key &&
          item->acceleratorModifiers == held) {
        path = pickTextOf(item, usesNames);
        disabled = (item->flags & kDisabled) != 0;
        return true;
      }
    }
    control = control->nextAs<Control>();
  } while (control != first);
  return false;
}

}  // namespace

bool Stack::findMenuItemByShortcut(uint16_t key, char*& text, bool& disabled) {
  text = nullptr;
  disabled = false;
  std::string path;
  const auto held = static_cast<uint8_t>(gModifierKeys & (kShiftKeyBit | kControlKeyBit | kAltKeyBit));
  if (!findShortcutItem(this, foldKey(key), held, path, disabled, 0)) return false;
  text = duplicateCString(path.c_str());
  return text != nullptr;
}

namespace {

// Whether the control is an item a menu can choose: a visible, enabled button that is no
// separator and opens no submenu of its own.
Button* choosableItem(Control* control) {
  if (!control || control->getType() != kButtonType) return nullptr;
  Button* item = static_cast<Button*>(control);
  if ((item->flags & kDisabled) || !(item->flags & kVisible) || item->menuItemKind == kMenuItemKindSeparator)
    return nullptr;
  if (item->menuMode == kMenuModeCascade && item->menuWindow) return nullptr;
  return item;
}

// The item's pick text (a new copy) and its number among the buttons of the card.
bool pickItem(Card* card, Button* item, char*& text, uint32_t& line) {
  if (!item) return false;
  const StringRef pick =
      item->menuUsesTags ? StringRef::fromCString(item->name ? item->name : "") : item->getLabel();
  text = pick.toCString();
  if (!text) return false;
  if (!card->getControlNumber(kButtonType, kAnyLayer, item, line, false)) line = 0;
  return true;
}

// The line of a list menu's field under the pointer (gMouseX, gMouseY of the stack the pointer is
// over): its text (a new copy) and its 1-based number. False off the lines.
bool pickListLine(Stack* menu, Field* list, char*& text, uint32_t& line) {
  int16_t x = gMouseX, y = gMouseY;
  if (gPointerStack && gPointerStack != menu) gPointerStack->convertPointFrom(menu, x, y);
  const int32_t lineHeight = list->fixedLineHeight;
  const int32_t barWidth = list->verticalBar ? list->verticalBar->rect.width : 0;
  if (lineHeight <= 0 || x < list->rect.x || x >= list->rect.x + list->rect.width - barWidth ||
      y < list->rect.y || y >= list->rect.y + list->rect.height)
    return false;
  const int32_t offset = y - list->rect.y - list->topMargin + list->scrollY;
  if (offset < 0) return false;
  ScriptValue value;
  if (!list->getPlainText(0, value)) return false;
  const StringRef all = value.getText();
  const uint32_t wanted = static_cast<uint32_t>(offset / lineHeight);
  uint32_t start = 0, n = 0;
  for (uint32_t i = 0; i <= all.length; ++i) {
    if (i < all.length && all.pointer[i] != '\n') continue;
    if (n == wanted) {
      text = StringRef(all.pointer + start, i - start).toCString();
      line = n + 1;
      return text != nullptr;
    }
    ++n;
    start = i + 1;
  }
  return false;
}

}  // namespace

bool Stack::getMenuPick(uint16_t, char*& text, uint32_t& line) {
  text = nullptr;
  line = 0;
  if (!currentCard) return false;
  if (controls && controls->getType() == kFieldType)
    return pickListLine(this, static_cast<Field*>(controls), text, line);
  return pickItem(currentCard, choosableItem(currentCard->getControlUnderPointer()), text, line);
}

bool Stack::handleMenuKey(const char* key, uint32_t keysym, char*& text, uint32_t& line) {
  text = nullptr;
  line = 0;
  if (!currentCard) return false;
  Control* chosen = nullptr;
  if (keysym == kKeySpace || keysym == kKeyReturn || keysym == kKeyEnter) {
    chosen = currentCard->getFocusedControl();
  } else if (key && key[0]) {
    // A mnemonic: the item that entered the character, when it is one of this menu's.
    Button* button = findShortcutButton(static_cast<uint8_t>(key[0]));
    if (button && button->getOwningCard() == currentCard) chosen = button;
  }
  return pickItem(currentCard, choosableItem(chosen), text, line);
}
