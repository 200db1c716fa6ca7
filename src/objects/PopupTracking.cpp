// Popup-menu tracking: while a menu stack is up, the object that opened it grabs the pointer
// and every window event, passes moves and presses to the menu, follows cascading submenus and
// ends the tracking on a release away from the press, a press outside every menu or a key.
#include "objects/PopupTracking.h"

#include <cstdlib>

#include "controls/Button.h"
#include "objects/BaseObject.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/Stack.h"
#include "platform/Keysyms.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "shell/Allocator.h"
#include "shell/Application.h"

Stack* gCurrentTracker = nullptr;
int16_t gTrackPressX = 0;
int16_t gTrackPressY = 0;
uint8_t gTrackingDepth = 0;
BaseObject* gTrackedObject = nullptr;
uint16_t gClickSlop = 4;
uint8_t gMenuReleaseInProgress = 0;

namespace {

// Cascades deeper than this are taken for a ring of submenus and not followed further.
constexpr int kMaxCascadeDepth = 32;

Stack* lastMenu = nullptr;

// The submenu stack of a cascade item (a button whose menu opens as a cascading submenu), else
// null.
Stack* cascadeSubmenu(Control* item) {
  if (!item || item->getType() != kButtonType) return nullptr;
  Button* button = static_cast<Button*>(item);
  return button->menuMode == kWindowModeSubmenu ? button->menuWindow : nullptr;
}

Control* itemUnderPointer(Stack* menu) {
  return menu->currentCard ? menu->currentCard->getControlUnderPointer() : nullptr;
}

// A point of the tracking object's stack window in the menu's window.
Point toMenu(BaseObject* tracker, Stack* menu, int16_t x, int16_t y) {
  const Stack* own = tracker->getStack();
  const int dx = own ? own->rect.x - menu->rect.x : 0, dy = own ? own->rect.y - menu->rect.y : 0;
  return Point{static_cast<int16_t>(x + dx), static_cast<int16_t>(y + dy)};
}

// Whether the pointer (in the tracking object's window) lies on the menu's current card; the
// point tested is one up and to the left of it.
bool onMenuCard(BaseObject* tracker, Stack* menu) {
  const Card* card = menu->currentCard;
  if (!card) return false;
  const Point p = toMenu(tracker, menu, gMouseX, gMouseY);
  const int x = p.x - 1, y = p.y - 1;
  const Rect& r = card->rect;
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Lets the menu take a key that chose from it; what it chose is not kept.
void chooseByKey(const char* text, uint32_t keysym) {
  Stack* menu = lastTrackedMenu();
  if (!menu) return;
  char* chosen = nullptr;
  uint32_t line = 0;
  (void)menu->handleMenuKey(text, keysym, chosen, line);
  freeMemory(chosen);
}

}  // namespace

Stack* lastTrackedMenu() { return lastMenu; }

void forgetMenuStack(Stack* stack) {
  if (lastMenu == stack) lastMenu = nullptr;
  if (!stack || gCurrentTracker != stack) return;
  gCurrentTracker = nullptr;
  if (gTrackedObject) (void)gTrackedObject->endTracking(false, false);
}

bool BaseObject::beginTracking(Stack* menu) {
  if (gCurrentTracker || !menu) return false;
  gCurrentTracker = menu;
  if (gPlatform) gPlatform->capturePointer(static_cast<NativeWindow*>(getStackWindow()));
  if (gApplication) gApplication->setEventGrabber(this);
  stateFlags |= kTrackingMenu;
  gTrackPressX = gMouseX;
  gTrackPressY = gMouseY;
  ++gTrackingDepth;
  gTrackedObject = this;
  return true;
}

bool BaseObject::mouseMove(int16_t x, int16_t y) {
  Stack* menu = gCurrentTracker;
  if (!(stateFlags & kTrackingMenu) || !menu) return false;
  const Point p = toMenu(this, menu, x, y);
  (void)menu->mouseMove(p.x, p.y);
  return true;
}

bool BaseObject::mouseDown(uint16_t button) {
  Stack* menu = gCurrentTracker;
  if (!(stateFlags & kTrackingMenu) || !menu) return false;
  if (onMenuCard(this, menu)) {
    stateFlags |= kPressed;
    (void)menu->mouseDown(button);
    return true;
  }
  // A press in an open submenu keeps the tracking; the submenu's item takes it.
  Control* item = itemUnderPointer(menu);
  for (int depth = 0; depth < kMaxCascadeDepth; ++depth) {
    Stack* submenu = cascadeSubmenu(item);
    if (!submenu) break;
    if (onMenuCard(this, submenu)) {
      stateFlags |= kPressed;
      return true;
    }
    item = itemUnderPointer(submenu);
  }
  (void)endTracking(false, true);
  stateFlags &= ~uint32_t{kPressed};
  return false;
}

bool BaseObject::mouseUp(uint16_t button) {
  Stack* menu = gCurrentTracker;
  if (!(stateFlags & kTrackingMenu) || !menu) return false;
  if (std::abs(gTrackPressX - gMouseX) < gClickSlop && std::abs(gTrackPressY - gMouseY) < gClickSlop)
    return true;  // a click: the menu stays up
  stateFlags &= ~uint32_t{kPressed};
  if (Control* item = itemUnderPointer(menu); cascadeSubmenu(item)) {
    (void)item->mouseUp(button);
    (void)endTracking(true, true);
    return true;
  }
  (void)endTracking(true, true);
  if (Stack* closed = lastTrackedMenu()) {
    char* text = nullptr;
    uint32_t line = 0;
    gMenuReleaseInProgress = 1;
    (void)closed->getMenuPick(button, text, line);
    gMenuReleaseInProgress = 0;
    freeMemory(text);
  }
  return true;
}

int BaseObject::endTracking(bool apply, bool redraw) {
  if (!(stateFlags & kTrackingMenu)) return 0;
  if (gPlatform) gPlatform->releasePointer();
  stateFlags &= ~uint32_t{kTrackingMenu};
  if (gApplication) gApplication->clearEventGrabber();
  redrawRect(rect, false);
  if (Stack* menu = gCurrentTracker) {
    lastMenu = menu;
    if (apply && !(stateFlags & kPressed)) {
      menu->stateFlags |= kHasFocus;
      menu->loseFocus();
    }
    // The handlers that ran may have deleted the menu.
    if (Control* item = lastMenu ? itemUnderPointer(lastMenu) : nullptr; cascadeSubmenu(item))
      (void)item->endTracking(apply, redraw);
    if (lastMenu) lastMenu->close();
  }
  if (gTrackingDepth) --gTrackingDepth;
  gCurrentTracker = nullptr;
  if (gTrackedObject == this) gTrackedObject = nullptr;
  return 1;
}

bool BaseObject::trackMenuKey(const char* text, uint32_t keysym) {
  if (!(stateFlags & kTrackingMenu) || !gCurrentTracker) return false;
  if (keysym == kKeyEscape) {
    (void)endTracking(true, true);
    return true;
  }
  const bool choosingKey = keysym == kKeySpace || keysym == kKeyReturn || keysym == kKeyEnter;
  const uint8_t key = foldCaseChar(static_cast<uint8_t>(text[0]));
  Button* found = choosingKey || !key ? nullptr : gCurrentTracker->findShortcutButton(key);
  if (!choosingKey && !found) return false;
  const uint32_t foundId = found ? found->id : 0;
  (void)endTracking(false, true);
  chooseByKey(text, keysym);
  // The handlers that ran as the tracking ended may have changed the menu, and its buttons give
  // up their keys as it closes: the button is found again by its id.
  if (foundId)
    if (BaseObject* button =
            lastTrackedMenu() ? lastTrackedMenu()->findObjectById(kButtonType, foundId, true) : nullptr)
      (void)static_cast<Button*>(button)->activate(1, key);
  // a notice
  (void)sendMessageWithText(engineMessageText(kMessagePointerReleased), StringRef::fromCString("1"));
  return true;
}
