// The menu stacks buttons build from their menu text: the stack and its one card, the item that
// comes to lie over the button, and the items' keyboard shortcuts.
#include <cstdio>
#include <new>

#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "platform/ThemeRenderer.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

namespace {

// The border width of a menu card drawn flat.
constexpr char kFlatMenuBorderWidth[] = "1";
// The name of a menu's item button: its 1-based number.
constexpr char kMenuItemNameFormat[] = "%u";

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

bool Stack::findMenuItemByShortcut(uint16_t, char*& text, bool& disabled) {
  // Waiting: menu items keep their accelerator keys once buttons build menus; no item has one.
  text = nullptr;
  disabled = false;
  return false;
}

bool Stack::getMenuPick(uint16_t, char*& text, uint32_t& line) {
  // Waiting: the items of menus choose by a release once buttons build menus; nothing is chosen.
  text = nullptr;
  line = 0;
  return false;
}

bool Stack::handleMenuKey(const char*, uint32_t, char*& text, uint32_t& line) {
  // Waiting: the items of menus choose by a key once buttons build menus; nothing is chosen.
  text = nullptr;
  line = 0;
  return false;
}
