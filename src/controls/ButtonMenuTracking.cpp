// A menu button's shown menu: opening the menu window, following the pointer and the keys while
// it is up, switching between pulldowns, cascades, closing it and delivering the pick.
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/Button.h"
#include "objects/Card.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"
#include "objects/PopupTracking.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "platform/Keysyms.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"

uint8_t gMenuNestingDepth = 0;
Button* gMenuButtonGrabber = nullptr;
uint32_t gMenuOpenTicks = 0;
Point gDragAnchor;
uint8_t gMenusRaiseStack = 0;

namespace {

// An option or combo list ignores a release this soon (ms) after the press that opened it.
constexpr uint32_t kListReleaseDelay = 250;
// Cascades deeper than this are taken for a ring of menus and not followed further.
constexpr int kMaxMenuDepth = 32;

uint32_t currentTicks() { return gPlatform ? static_cast<uint32_t>(gPlatform->now() * 1000.0) : 0; }

SendStatus sendNumbered(Button* button, EngineMessage message, uint16_t number) {
  const std::string text = std::to_string(number);
  return button->sendMessageWithText(engineMessageText(message),
                                     StringRef(text.data(), static_cast<uint32_t>(text.size())));
}

bool isCascadeItem(const Button& button) {
  return button.menuMode == kMenuModeCascade && (button.flags & kButtonAutoArm);
}

// Option menus and combo boxes show the chosen line as their label.
bool showsPickAsLabel(const Button& button) {
  return button.menuMode == kMenuModeOption || button.menuMode == kMenuModeCombo;
}

// The stack the pointer is over, else the button's own (the pointer outside every window of the
// program reports in the grabbing window, the button's).
Stack* pointerStack(Button& button) { return gPointerStack ? gPointerStack : button.getStack(); }

// A point of one stack's window in another's.
void moveToWindowOf(Stack* from, Stack* to, int16_t& x, int16_t& y) {
  if (from && to && from != to) from->convertPointFrom(to, x, y);
}

// The button whose menu window the stack is: the button that owns it, else one of its users.
Button* menuOwnerOf(Stack* menu) {
  if (!menu) return nullptr;
  if (menu->owner && menu->owner->getType() == kButtonType) {
    Button* owner = static_cast<Button*>(menu->owner);
    if (owner->menuWindow == menu) return owner;
  }
  for (uint16_t i = 0; i < menu->menuClientCount; ++i)
    if (menu->menuClients[i] && menu->menuClients[i]->menuWindow == menu) return menu->menuClients[i];
  return nullptr;
}

// The text an item shows in a cascade's path: its name when the menu reports names (tags) and
// it differs from the label, else the label.
std::string pathPart(Button& item) {
  const StringRef label = item.getLabel();
  if (item.menuUsesTags && item.name && StringRef::fromCString(item.name) != label) return item.name;
  return std::string(reinterpret_cast<const char*>(label.pointer), label.length);
}

// The shown submenus of a menu window's items.
void closeShownSubmenus(Stack* menu, bool chosen, bool redraw) {
  Card* card = menu ? menu->currentCard : nullptr;
  if (!card || !card->entries) return;
  // The items are taken first: closing a submenu runs handlers.
  std::vector<uint32_t> shown;
  ControlEntry* e = card->entries;
  do {
    Control* c = e->getControl();
    if (c && c->getType() == kButtonType && (c->stateFlags & kButtonMenuShown)) shown.push_back(c->id);
    e = e->nextAs<ControlEntry>();
  } while (e != card->entries);
  for (uint32_t id : shown)
    if (BaseObject* item = menu->findObjectById(kButtonType, id, true))
      (void)static_cast<Button*>(item)->endTracking(chosen, redraw);
}

// The pulldown of the same card, owner and menu mouse button, visible and enabled, that comes
// before (step -1) or after (step 1) the button in the card's order, wrapping round; null when
// there is none but the button.
Button* siblingPulldown(Button& from, int step) {
  Card* card = from.getOwningCard();
  if (!card) return nullptr;
  std::vector<Button*> pulldowns;
  size_t at = 0;
  for (ControlEntry* e = card->entries; e;) {
    Control* c = e->getControl();
    if (c && c->getType() == kButtonType) {
      Button* b = static_cast<Button*>(c);
      if (b == &from) at = pulldowns.size();
      if (b == &from ||
          (b->isPulldown() && b->owner == from.owner && b->menuMouseButton == from.menuMouseButton &&
           (b->flags & kVisible) && !(b->flags & kDisabled)))
        pulldowns.push_back(b);
    }
    e = e->nextAs<ControlEntry>();
    if (e == card->entries) break;
  }
  if (pulldowns.size() < 2) return nullptr;
  const size_t n = pulldowns.size();
  return pulldowns[(at + n + static_cast<size_t>(step + static_cast<int>(n))) % n];
}

}  // namespace

// --- Opening and closing --------------------------------------------------------------------------

int Button::openMenu(bool grab) {
  Stack* under = gPointerStack;
  Stack* own = getStack();
  if (!openCount || !under || !own) return 0;
  if ((flags & kTakesFocus) && !(stateFlags & kHasFocus) && own->getWindowMode() < kFirstPopupWindowMode)
    under->bringToFront(this);
  if (!menuWindow && !buildMenu()) return 0;
  Stack* menu = menuWindow;
  if (!menu) return 0;
  stateFlags |= kButtonArmed | kButtonMenuShown;
  pickIcon();
  if (!gMenuButtonGrabber) gMenuButtonGrabber = this;
  menuDepth = ++gMenuNestingDepth;
  Stack* target = menuMode == kMenuModePopup ? under : own;
  if (grab && !isCascadeItem(*this)) {
    auto* window = static_cast<NativeWindow*>(target->window);
    auto* keys = static_cast<NativeWindow*>(own->window);
    if (!gPlatform || !gPlatform->grabPointer(window, keys)) {
      // Without the pointer the menu could not be followed: it closes with no pick.
      stateFlags &= ~uint32_t{kButtonArmed | kButtonMenuShown | kButtonStickyPulldown};
      if (gMenuNestingDepth) --gMenuNestingDepth;
      if (gMenuButtonGrabber == this) gMenuButtonGrabber = nullptr;
      pickIcon();
      redrawRect(rect, false);
      return 0;
    }
    if (gMenusRaiseStack) target->bringToFront(nullptr);
    if (gApplication) gApplication->setEventGrabber(this);
  }

  // The button's rectangle on the screen; an option menu's item comes over its label part.
  Rect at = rect;
  at.x = static_cast<int16_t>(at.x + own->rect.x);
  at.y = static_cast<int16_t>(at.y + own->rect.y);
  if (menuMode == kMenuModeOption) {
    if (gLookCode != kLookClassic) {
      if (gLookCode == kLookPlain) {
        if (at.width > 2 * gOptionArrowSize[0])
          at.width = static_cast<uint16_t>(at.width - 2 * gOptionArrowSize[0]);
      } else if (at.width > at.height) {
        at.width = static_cast<uint16_t>(at.width - at.height);
        at.x = static_cast<int16_t>(at.x + 2);
      }
    }
    const int16_t labelPart = labelWidth > 0 && labelWidth < at.width ? labelWidth : 0;
    at.x = static_cast<int16_t>(at.x + labelPart);
    at.width = static_cast<uint16_t>(at.width - labelPart);
    menu->setMenuItemOffset(menuHistory, static_cast<uint16_t>(rect.height / 2));
  }
  if (menuMode == kMenuModePopup) {
    // At the pointer, in screen coordinates.
    at = Rect{static_cast<int16_t>(gMouseX + under->rect.x), static_cast<int16_t>(gMouseY + under->rect.y), 0,
              0};
  }
  if (showsPickAsLabel(*this)) gMenuOpenTicks = currentTicks();
  (void)menu->openWindow(at, menuMode, nullptr, 0, 0);
  if (!(stateFlags & kButtonMenuShown)) return 0;  // handlers closed it while it opened

  // The menu hears where the pointer is; opened from the keyboard it focuses its first item.
  int16_t x = isCascadeItem(*this) ? lastPointerX : gMouseX,
          y = isCascadeItem(*this) ? lastPointerY : gMouseY;
  moveToWindowOf(isCascadeItem(*this) ? own : under, menu, x, y);
  (void)menu->mouseMove(x, y);
  menu->updateCursor(false);
  if (!(stateFlags & kPressed) && menu->currentCard) (void)menu->currentCard->focusNext(true);
  redrawRect(rect, false);
  gDragAnchor = Point{gMouseX, gMouseY};
  return 1;
}

int Button::endTracking(bool chosen, bool redraw) {
  if (stateFlags & (kTrackingMenu | kMovingWithSelection | kResizingMask | kNewControl | kDraggedByScript))
    return BaseObject::endTracking(chosen, redraw);
  if (!(stateFlags & kButtonMenuShown)) return 0;
  if (!openCount && !menuWindow) (void)buildMenu();
  if (!isCascadeItem(*this)) {
    if (gPlatform) gPlatform->releasePointer();
    if (gApplication && gApplication->eventGrabber == this) gApplication->clearEventGrabber();
  }
  if (redraw) {
    stateFlags &= ~uint32_t{kButtonArmed};
    hovering = 0;
    pickIcon();
  }
  redrawRect(rect, false);
  // Handlers that run as the menu closes may delete it: it is closed through its pointer only
  // while the button still holds it.
  if (Stack* menu = menuWindow) {
    if (chosen && !(stateFlags & kPressed)) {
      menu->stateFlags |= kHasFocus;
      menu->loseFocus();
    }
    if (menuWindow == menu) closeShownSubmenus(menu, chosen, redraw);
    if (menuWindow == menu && menu->openCount) menu->close();
  }
  if (gPlatform) gPlatform->flush();
  stateFlags &= ~uint32_t{kButtonMenuShown | kButtonStickyPulldown};
  if (gMenuNestingDepth) --gMenuNestingDepth;
  return 1;
}

// --- The pick -------------------------------------------------------------------------------------

void Button::deliverPick(StringRef pick) {
  if (menuMode != kMenuModeCascade) {
    if (!menuText && !menuStackName) return;
    const SendStatus status = sendMessageWithText(engineMessageText(kMessageMenuLineChosen), pick);
    if (status == kSendNotHandled || status == kSendPassed)
      (void)sendNumbered(this, kMessagePointerReleased, menuMouseButton);  // a notice
    return;
  }
  // Up the cascade: each level's item goes in front, and its menu's button is told the pick
  // went past it.
  std::string path(reinterpret_cast<const char*>(pick.pointer), pick.length);
  Button* current = this;
  for (int depth = 0; depth < kMaxMenuDepth && current->menuMode == kMenuModeCascade; ++depth) {
    path = pathPart(*current) + "|" + path;
    Button* owner = menuOwnerOf(current->getStack());
    if (!owner) break;
    owner->stateFlags |= kButtonPickDelivered;
    current = owner;
  }
  if (current == this || !gPlatform) return;
  Parameter* text = new (std::nothrow) Parameter(StringRef(path.data(), static_cast<uint32_t>(path.size())));
  (void)gPlatform->queueEngineMessage(current, engineMessageText(kMessageMenuLineChosen), gPlatform->now(),
                                      text);
}

namespace {

// Option menus and combo boxes take the pick as their label (and their text field's text).
void adoptPickAsLabel(Button& button, StringRef pick) {
  if (!replaceButtonText(button.label, button.labelLength, pick)) return;
  button.flags |= kButtonHasLabel;
  if (button.textField) (void)button.textField->setText(0, pick, false);
}

// The chosen item's line becomes the button's menuHistory (no message: the pick says it).
void noteChosenLine(Button& button, uint32_t line) {
  if (line) button.menuHistory = static_cast<uint16_t>(line);
}

}  // namespace

// --- Events while the menu is shown ---------------------------------------------------------------

bool Button::menuMouseMove(int16_t x, int16_t y) {
  lastPointerX = x;
  lastPointerY = y;
  Stack* menu = menuWindow;
  if (!menu) return false;
  const bool cascade = menuMode == kMenuModeCascade;
  // A cascade item hears points of the menu that holds it; every other button those of the
  // window the pointer is over.
  Stack* from = cascade ? getStack() : pointerStack(*this);
  int16_t mx = x, my = y;
  moveToWindowOf(from, menu, mx, my);
  if (menu->mouseMove(mx, my)) return true;
  if (!menuWindow || !(stateFlags & kButtonMenuShown)) return true;  // a handler closed the menu

  // The point in the button's own window.
  int16_t ox = x, oy = y;
  moveToWindowOf(from, getStack(), ox, oy);
  const bool onMenu = rectContains(Rect{0, 0, menu->rect.width, menu->rect.height}, mx, my);
  if (isPulldown() && !onMenu && !rectContains(rect, ox, oy)) {
    Card* card = getOwningCard();
    if (card && rectContains(card->rect, ox, oy)) {
      // Another pulldown of the menu bar under the pointer takes over.
      for (ControlEntry* e = card->entries ? card->entries->prevAs<ControlEntry>() : nullptr; e;) {
        Control* c = e->getControl();
        if (c && c != this && c->getType() == kButtonType) {
          Button* other = static_cast<Button*>(c);
          if (other->isPulldown() && other->owner == owner && other->menuMouseButton == menuMouseButton &&
              (other->flags & kVisible) && !(other->flags & kDisabled) && rectContains(other->rect, ox, oy) &&
              (other->menuWindow || other->buildMenu())) {
            stateFlags &= ~uint32_t{kButtonArmed | kPressed | kButtonMenuShown | kButtonStickyPulldown};
            hovering = 0;
            pickIcon();
            redrawRect(rect, false);
            menu->stateFlags |= kHasFocus;
            menu->loseFocus();
            if (menu->openCount) menu->close();
            if (gMenuNestingDepth) --gMenuNestingDepth;
            if (gMenuButtonGrabber == this) gMenuButtonGrabber = other;
            if (gApplication) gApplication->setEventGrabber(other);
            other->stateFlags |= kPressed;
            (void)sendNumbered(other, kMessagePointerPressed, other->menuMouseButton);  // a notice
            (void)other->openMenu(false);
            return true;
          }
        }
        if (e == card->entries) break;
        e = e->prevAs<ControlEntry>();
      }
    }
  } else if ((menuMode == kMenuModeCombo ||
              (menuMode == kMenuModeOption && gLookCode == kLookClassic && !menuStackName)) &&
             (stateFlags & kPressed)) {
    // A list menu scrolls a line towards the pointer.
    if (Control* list = menu->controls; list && list->getType() == kFieldType) {
      const char* fontName = nullptr;
      uint16_t size = 0, style = 0;
      PlatformFont* font = nullptr;
      const int32_t line = getEffectiveTextStyle(fontName, size, style, font);
      Field* field = static_cast<Field*>(list);
      (void)field->scrollVerticallyBy(oy > rect.y + rect.height ? line : -line, true);
    }
  } else if (cascade) {
    if (rectContains(rect, x, y)) return true;
    Stack* holder = getStack();
    if ((flags & kButtonAutoArm) && holder && !onMenu &&
        rectContains(Rect{0, 0, holder->rect.width, holder->rect.height}, x, y)) {
      (void)endTracking(false, true);
      stateFlags &= ~uint32_t{kButtonArmed | kPressed};
      pickIcon();
      return false;
    }
  }
  (void)sendMessageWithTwoNumbers(engineMessageText(kMessagePointerMoved), x, y);  // a notice
  return true;
}

bool Button::menuMouseDown(uint16_t button) {
  if (stateFlags & kPressed) {
    redrawRect(rect, false);
    if (flags & kButtonAutoArm) (void)sendNumbered(this, kMessagePointerPressed, button);  // a notice
    return true;
  }
  if (menuMouseButton && button != menuMouseButton) return true;
  stateFlags |= kPressed;
  Stack* menu = menuWindow;
  if (!menu) return true;
  if ((stateFlags & kButtonMenuScrolls) && lastPointerX >= rect.x + rect.width - gDefaultScrollbarWidth &&
      lastPointerX < rect.x + rect.width) {
    // The list's scrollbar takes the press, and its release follows it there.
    stateFlags |= kButtonPressPassedOn;
    return menu->mouseDown(button);
  }
  menu->loseFocus();
  return menuMouseMove(lastPointerX, lastPointerY);
}

bool Button::menuMouseUp(uint16_t button) {
  if (menuMouseButton && button != menuMouseButton) return true;
  // A release that follows no press: the card played it early (the button was up before the
  // press was handled) and the window system delivers it now.
  if (!(stateFlags & kPressed) && !gMenuReleaseInProgress) return true;
  stateFlags &= ~uint32_t{kPressed};
  Stack* menu = menuWindow;
  if (stateFlags & kButtonPressPassedOn) {
    stateFlags &= ~uint32_t{kButtonPressPassedOn};
    if (textField) return textField->mouseUp(button);
    return menu && menu->mouseUp(button);
  }
  if (gMenuNestingDepth > menuDepth && menu) {
    // A submenu is open: its item takes the release first.
    (void)menu->mouseUp(button);
    if (gMenuNestingDepth > menuDepth) return true;
  }
  if (showsPickAsLabel(*this) && currentTicks() - gMenuOpenTicks < kListReleaseDelay) return true;
  int16_t ox = lastPointerX, oy = lastPointerY;
  moveToWindowOf(pointerStack(*this), getStack(), ox, oy);
  if (isPulldown() && rectContains(rect, ox, oy)) {
    if (!(stateFlags & kButtonStickyPulldown)) {
      // A click on the pulldown: it stays open, its first item focused.
      stateFlags |= kButtonStickyPulldown;
      if (menu && menu->currentCard) (void)menu->currentCard->focusNext(true);
      return true;
    }
    (void)endTracking(true, true);
    stateFlags |= kButtonVisited;
    (void)sendNumbered(this, kMessagePointerReleased, button);  // a notice
    if (gMenuButtonGrabber == this) gMenuButtonGrabber = nullptr;
    return true;
  }
  if (menuMode == kMenuModePopup && std::abs(gMouseX - gDragAnchor.x) < gClickSlop &&
      std::abs(gMouseY - gDragAnchor.y) < gClickSlop)
    return true;  // a click: the popup stays up

  char* pick = nullptr;
  uint32_t line = 0;
  if (menu) {
    gMenuReleaseInProgress = 1;
    (void)menu->getMenuPick(button, pick, line);
    gMenuReleaseInProgress = 0;
  }
  noteChosenLine(*this, line);
  (void)endTracking(true, true);
  if (!(stateFlags & kButtonPickDelivered)) {
    if (pick) {
      const StringRef text = StringRef::fromCString(pick);
      if (showsPickAsLabel(*this)) adoptPickAsLabel(*this, text);
      deliverPick(text);
    } else {
      (void)sendNumbered(this, kMessagePointerReleasedOutside, button);  // a notice
    }
  }
  freeMemory(pick);
  stateFlags &= ~uint32_t{kButtonPickDelivered};
  if (gMenuButtonGrabber == this) gMenuButtonGrabber = nullptr;
  redrawRect(rect, false);
  if (!openCount) releaseMenu(true);
  return true;
}

bool Button::menuKeyDown(const char* text, uint32_t keysym) {
  if (BaseObject::keyDown(text, keysym)) return true;
  if (!(stateFlags & kButtonMenuShown)) return true;  // a handler closed the menu
  Stack* menu = menuWindow;
  Card* menuCard = menu ? menu->currentCard : nullptr;
  if (gMenuNestingDepth > menuDepth && menu) {
    // A submenu is open: the cascade item that shows it (the menu's focused item) takes the key.
    const bool taken = menu->keyDown(text, keysym);
    if (stateFlags & kButtonPickDelivered) {
      // It chose: the path is on its way, and this menu closes too.
      (void)endTracking(false, true);
      stateFlags &= ~uint32_t{kButtonPickDelivered};
      if (gMenuButtonGrabber == this) gMenuButtonGrabber = nullptr;
      return true;
    }
    if (taken) return true;
  }
  bool handled = true;
  switch (keysym) {
    case kKeySpace:
    case kKeyReturn:
    case kKeyEnter: {
      // The menu chooses before it closes: closing forgets its focused item.
      char* pick = nullptr;
      uint32_t line = 0;
      if (menu) (void)menu->handleMenuKey(text, keysym, pick, line);
      noteChosenLine(*this, line);
      (void)endTracking(false, true);
      if (pick) {
        const StringRef chosen = StringRef::fromCString(pick);
        if (showsPickAsLabel(*this)) {
          adoptPickAsLabel(*this, chosen);
          redrawRect(rect, false);
        } else if (!(stateFlags & kButtonPickDelivered)) {
          deliverPick(chosen);
        }
      } else {
        (void)sendNumbered(this, kMessagePointerReleasedOutside, menuMouseButton);  // a notice
      }
      freeMemory(pick);
      stateFlags &= ~uint32_t{kButtonPickDelivered};
      break;
    }
    case kKeyUp:
    case kKeyDown:
      if (menu && menu->keyDown(text, keysym)) break;
      if (menuCard) (void)(keysym == kKeyUp ? menuCard->focusPrevious(false) : menuCard->focusNext(false));
      break;
    case kKeyLeft:
    case kKeyRight:
    case kKeyTab: {
      if (menu && menu->keyDown(text, keysym)) break;
      if (menuMode == kMenuModeCascade) {
        (void)endTracking(true, true);
        handled = keysym == kKeyLeft;
        break;
      }
      if (!isPulldown()) break;
      Button* other = siblingPulldown(*this, keysym == kKeyLeft ? -1 : 1);
      if (!other) break;
      (void)endTracking(true, true);
      if (gMenuButtonGrabber == this) gMenuButtonGrabber = nullptr;
      (void)sendNumbered(other, kMessagePointerPressed, other->menuMouseButton);  // a notice
      if (other->menuWindow || other->buildMenu()) (void)other->openMenu(true);
      return true;
    }
    case kKeyEscape: (void)endTracking(true, true); break;
    default: {
      if (keysym >= 0xFF1C && keysym <= 0xFF1F) {
        Control* list = menu ? menu->controls : nullptr;
        if (list && list->getType() == kFieldType) (void)list->keyDown(text, keysym);
        break;
      }
      Button* found =
          menu && text && text[0] ? menu->findShortcutButton(static_cast<uint8_t>(text[0])) : nullptr;
      if (!found) {
        handled = false;
        break;
      }
      char* pick = nullptr;
      uint32_t line = 0;
      const uint32_t foundId = found->id;
      if (!menuStackName) (void)menu->handleMenuKey(text, keysym, pick, line);
      noteChosenLine(*this, line);
      (void)endTracking(false, true);
      if (menuStackName) {
        // The named stack's button does what a click on it does; it is found again by its id,
        // since the handlers that ran as the menu closed may have changed the menu.
        BaseObject* again = menuWindow ? menuWindow->findObjectById(kButtonType, foundId, true) : nullptr;
        if (again) (void)static_cast<Button*>(again)->activate(1, static_cast<uint8_t>(text[0]));
      } else if (pick) {
        deliverPick(StringRef::fromCString(pick));
      }
      freeMemory(pick);
      break;
    }
  }
  if (gMenuButtonGrabber == this && !(stateFlags & kButtonMenuShown)) gMenuButtonGrabber = nullptr;
  return handled;
}

// --- Activating from the keyboard -----------------------------------------------------------------

bool Button::activateMenu(uint32_t key) {
  if (!menuWindow && !buildMenu()) return false;
  Stack* menu = menuWindow;
  if (!menu) return false;
  char* pick = nullptr;
  bool disabled = false;
  const uint16_t folded = key < 256 ? foldCaseChar(static_cast<uint8_t>(key)) : static_cast<uint16_t>(key);
  if (menu->findMenuItemByShortcut(folded, pick, disabled)) {
    if (!disabled && pick) deliverPick(StringRef::fromCString(pick));
    freeMemory(pick);
    return true;
  }
  freeMemory(pick);
  if (gModifierKeys & kAltKeyBit) {
    // Alt and a menu's mnemonic (the open stacks' table finds it before the shown menu's keys
    // run): the menu that is up closes, and this one opens in its place.
    BaseObject* grabber = gApplication ? gApplication->eventGrabber : nullptr;
    if (grabber && grabber != this && grabber->getType() == kButtonType) {
      auto* shown = static_cast<Button*>(grabber);
      if (shown->stateFlags & kButtonMenuShown) {
        (void)shown->endTracking(true, true);
        if (gMenuButtonGrabber == shown) gMenuButtonGrabber = nullptr;
      }
    }
    (void)sendNumbered(this, kMessagePointerPressed, menuMouseButton);  // a notice
    (void)openMenu(true);
  }
  return true;
}
