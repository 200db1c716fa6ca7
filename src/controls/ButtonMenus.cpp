// Buttons: the menu window built from the menu text, the list menu of combo boxes, a named menu
// stack, and releasing them.
#include <algorithm>
#include <cstring>
#include <new>

#include "controls/Button.h"
#include "controls/MenuBuilder.h"
#include "controls/MenuTextParser.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Templates.h"
#include "platform/FontService.h"
#include "platform/ThemeRenderer.h"
#include "script/ErrorList.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"

namespace {

// The list menu of a combo box: the lines the list holds (line feeds plus one, less a final
// line feed; 16-bit line feeds in two-byte text).
uint32_t countMenuLines(StringRef text, bool twoByte) {
  const uint32_t unit = twoByte ? 2 : 1;
  uint32_t count = 1;
  bool endsWithFeed = false;
  for (uint32_t at = 0; at + unit <= text.length; at += unit) {
    uint16_t c = text.pointer[at];
    if (twoByte) std::memcpy(&c, text.pointer + at, 2);
    const bool feed = c == '\n';
    if (feed) ++count;
    endsWithFeed = feed;
  }
  return endsWithFeed ? count - 1 : count;
}

// Whether a line of the text begins with "!" or with "(" and "!": the menu's items are check
// boxes.
bool hasMarkedLine(StringRef text, bool twoByte) {
  const uint32_t unit = twoByte ? 2 : 1;
  auto charAt = [&](uint32_t at) -> uint16_t {
    if (at + unit > text.length) return 0;
    if (!twoByte) return text.pointer[at];
    uint16_t c;
    std::memcpy(&c, text.pointer + at, 2);
    return c;
  };
  for (uint32_t at = 0; at < text.length;) {
    const uint16_t first = charAt(at);
    if (first == '!' || (first == '(' && charAt(at + unit) == '!')) return true;
    while (at < text.length && charAt(at) != '\n') at += unit;
    at += unit;
  }
  return false;
}

// Enters (removes) the shortcuts of the buttons of a named menu stack for the stack.
void registerItemShortcuts(Stack* menu, Stack* stack, bool enter) {
  Control* first = menu ? menu->controls : nullptr;
  if (!first) return;
  Control* control = first;
  do {
    if (control->getType() == kButtonType) {
      auto* item = static_cast<Button*>(control);
      if (enter) item->registerShortcuts(stack);
      else item->unregisterShortcuts(stack);
    }
    control = control->nextAs<Control>();
  } while (control != first);
}

}  // namespace

bool Button::buildMenu() {
  if (menuStackName) {
    if (menuWindow) return true;
    Stack* own = getStack();
    if (!own) return false;
    Stack* found = nullptr;
    {
      SuppressedErrors quiet;
      found = own->resolveStackReference(StringRef::fromCString(menuStackName));
    }
    if (!found) return false;
    menuWindow = found;
    found->addMenuClient(this);
    return true;
  }
  if (!menuText || !menuTextLength || !isMenu()) return false;
  if (isTabs()) {
    (void)splitMenuLines();
    return false;
  }
  if (menuWindow) return true;
  PlatformFont* font = getEffectiveFont();
  const bool twoByte = font && font->twoByte;
  const StringRef text(menuText, menuTextLength);
  if (menuMode == kMenuModeCombo || (menuMode == kMenuModeOption && gLookCode == kLookClassic))
    return buildListMenu(text, twoByte);
  uint32_t itemFlags = kMenuItemFlags | (flags & kDisabled);
  if (hasMarkedLine(text, twoByte)) itemFlags = (itemFlags & ~uint32_t{kStyleMask}) | kButtonStyleCheckBox;
  MenuBuilder builder(this, itemFlags);
  parseMenuText(text, builder, twoByte, menuMode);
  return menuWindow != nullptr;
}

bool Button::buildListMenu(StringRef text, bool twoByte) {
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  const uint16_t lineHeight = getEffectiveTextStyle(fontName, size, style, font);
  const uint32_t lines = countMenuLines(text, twoByte);
  const bool scrolls = lines > menuListLines;
  Field* list = gTemplateField ? new (std::nothrow) Field(*gTemplateField) : new (std::nothrow) Field();
  Stack* menu = list ? new (std::nothrow) Stack() : nullptr;
  if (!menu) {
    delete list;
    return false;
  }
  list->setUpAsMenuList(text, lineHeight, scrolls, twoByte);
  if (scrolls) stateFlags |= kButtonMenuScrolls;
  else stateFlags &= ~kButtonMenuScrolls;
  const uint32_t shown = scrolls ? menuListLines : lines;
  const Rect area{0, 0, rect.width,
                  static_cast<uint16_t>(std::min<uint32_t>(shown * lineHeight + 4, UINT16_MAX))};
  list->setRect(insetRect(area, gLookCode == kLookPlain ? 2 : 1));
  menu->owner = this;
  menu->buildMenuStack(list, area.width, area.height);
  menu->isMenuStack = 1;
  menu->addMenuClient(this);
  if (gApplication) gApplication->addMenuStack(menu);
  menuWindow = menu;
  return true;
}

void Button::releaseMenu(bool force) {
  if ((stateFlags & kButtonMenuShown) || !menuWindow) return;
  Stack* menu = menuWindow;
  if (menu->owner != this) {
    // A named stack: only the use ends. A window the button neither built nor names is left.
    if (!menuStackName) return;
    registerItemShortcuts(menu, getStack(), false);
    menu->removeMenuClient(this);
    menuWindow = nullptr;
    return;
  }
  // A cascade item's submenu has no text of its own: it goes with the item (force).
  if (!menuText && !force) return;
  if (gApplication) gApplication->removeMenuStack(menu);
  if (gOpenStacks) {
    gOpenStacks->removeShortcuts(this, nullptr);
    if (openCount) registerShortcuts(getStack());  // the button's own shortcut stays
  }
  menu->removeMenuClient(this);
  menuWindow = nullptr;
  stateFlags &= ~kButtonMenuScrolls;
  delete menu;
}

void Button::registerMenuStackShortcuts() {
  if (menuWindow && menuWindow->owner != this) registerItemShortcuts(menuWindow, getStack(), true);
}

void Button::menuStackGone(Stack* stack) {
  if (menuWindow != stack) return;
  if (stack->owner != this) registerItemShortcuts(stack, getStack(), false);
  menuWindow = nullptr;
}
