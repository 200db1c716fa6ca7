// Button input: keyboard focus and the default ring, arming, hilite tracking under the pointer,
// clicks, the keyboard's press of a button, and its mnemonic and shortcut registrations.
#include <cstdio>

#include "controls/Button.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/PopupTracking.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Tools.h"
#include "platform/Keysyms.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/EngineMessages.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"

// Turns pointer, key and focus events into a button's state flags, hilite and messages. A press
// sets kPressed and records in gDragHiliteState what the hilite should be inside the rect;
// mouseMove shows that value inside and its opposite outside, and mouseUp settles the final
// hilite. The globals here are shared by all buttons, so they describe one press at a time.
// Pointer positions arrive only through mouseMove, so press and release hit-test against the last
// one stored. The keyboard path goes from keyDown to activate, which does a press and release in
// one call.
uint8_t gDragHiliteState = 0;
int16_t gHoverTabIndex = -1;
// The tab a press landed on, or -1 for none. In the flat look mouseUp chooses a tab only if it
// matches this, then resets it to -1.
int16_t gPressedTabIndex = -1;

namespace {

// How long activate shows the pressed look of a push button, in seconds.
constexpr double kFlashSeconds = 0.1;
// Edit-mode motions and menu tracking: the base pointer handling follows them.
constexpr uint32_t kTrackedMotion =
    kTrackingMenu | kNewControl | kMovingWithSelection | kResizingMask | kDraggedByScript;

bool flatLook() { return gLookCode == kLookFlat; }

bool mouseButtonHeld(int button) { return gPlatform && gPlatform->isMouseButtonDown(button, nullptr); }

// Whether a mouse button other than the one being released is still held.
bool otherButtonHeld(uint16_t released) {
  // The low eight bits are dropped, which leaves 24 button bits; the 1 to 24 check keeps the shift
  // within the word. Releasing button 3 clears kFirstButtonBit << 2, while a release of 0 masks
  // out nothing.
  if (!gPlatform) return false;
  uint32_t buttons = (gPlatform->getModifierState() | gPlatform->simulatedButtons) & ~0xFFu;
  if (released >= 1 && released <= 24) buttons &= ~(kFirstButtonBit << (released - 1));
  return buttons != 0;
}

SendStatus sendNumbered(Button* button, EngineMessage message, uint16_t number) {
  // A uint16_t prints as at most 65535, so five digits and the terminator fit in the eight bytes.
  char text[8];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(number));
  return button->sendMessageWithText(engineMessageText(message), StringRef::fromCString(text));
}

// The tab row of a tabs button: its font's line height + 8 high.
Rect tabRow(Button& button) {
  Rect row = button.rect;
  PlatformFont* font = button.getEffectiveFont();
  // A font with ascent 12 and descent 3 gives a row 23 high; with no font the height is just the
  // extra. Position and width stay those of the button.
  row.height = static_cast<uint16_t>((font ? font->ascent + font->descent : 0) + kTabRowExtra);
  return row;
}

}  // namespace

// --- Focus ----------------------------------------------------------------------------------------

namespace {
// In the flat look a button is a focus stop only with a ring, auto-arm or a text field; in other
// looks each button qualifies. receiveFocus repeats this test, so focus given directly obeys it
// too.
bool takesPartInFocus(const Button& button) {
  return !flatLook() || (button.stateFlags & kButtonRingShown) || (button.flags & kButtonAutoArm) ||
         button.textField;
}
}  // namespace

bool Button::focusNext(bool fromStart) { return takesPartInFocus(*this) && BaseObject::focusNext(fromStart); }

// Going through focusNext keeps the takesPartInFocus test in force backwards as well; fromEnd
// simply takes the place of fromStart.
bool Button::focusPrevious(bool fromEnd) { return focusNext(fromEnd); }

void Button::receiveFocus() {
  // Leaving early when kHasFocus is already set keeps the rect from growing twice and the focus
  // message from being sent twice.
  if (!takesPartInFocus(*this) || !(flags & kTakesFocus) || (stateFlags & kHasFocus)) return;
  stateFlags |= kHasFocus | kButtonArmed;
  pickIcon();
  // The rect itself grows to hold the focus border. Whatever clears kHasFocus must shrink it again
  // by the same width, as loseFocus and the disarming step in mouseMove do.
  if (gLookCode == kLookPlain && growsByFocusBorder()) rect = insetRect(rect, -int32_t{gFocusBorderWidth});
  if (textField) {
    textField->receiveFocus();
    redrawRect(rect, false);
  } else if (getStyle() == kButtonStyleStandard && (flags & kDrawsBorder)) {
    Card* card = getOwningCard();
    // When the card has a default button and this one shows no ring, the ring is shown here while
    // focus lasts; loseFocus takes it away again unless kButtonDefault is set.
    if (card && card->defaultButton && !(stateFlags & kButtonRingShown)) setDefaultRing(true);
    else redrawRect(rect, false);
    if (card) card->focusedDefaultButton = this;
  } else if (!isTabs()) {
    redrawRect(rect, false);
  }
  (void)sendMessage(engineMessageText(kMessageFocusGained), nullptr, kSendSetsTarget);  // a notice
}

void Button::loseFocus() {
  // This stands before the focus test because a cascade item can be tracking its submenu without
  // holding the focus.
  if (getMenuMode() == kMenuModeCascade && (flags & kButtonAutoArm)) (void)endTracking(true, true);
  if (!(stateFlags & kHasFocus)) return;
  // The larger rect is kept so that the redraw at the end also covers the strip the focus border
  // occupied.
  const Rect before = rect;
  if (gLookCode == kLookPlain && growsByFocusBorder()) rect = insetRect(rect, gFocusBorderWidth);
  // An armed auto-arm button gives up its pressed state with the focus, but not while its menu is
  // open. The test has to come before kButtonArmed is cleared below.
  if ((flags & kButtonAutoArm) && isArmed() && !(stateFlags & kButtonMenuShown))
    stateFlags &= ~uint32_t{kPressed};
  stateFlags &= ~(kHasFocus | kButtonArmed);
  pickIcon();
  if (textField) {
    // Waiting: the field also ends its editing once fields take the keyboard.
    textField->loseFocus();
    redrawRect(rect, false);
  }
  if (!isTabs()) {
    // A ring taken by focus goes back; the default button keeps its own.
    if ((stateFlags & kButtonRingShown) && !(flags & kButtonDefault)) setDefaultRing(false);
    redrawRect(before, rect.x != before.x);
  }
  (void)sendMessage(engineMessageText(kMessageFocusLost), nullptr, kSendSetsTarget);  // a notice
}

// --- Keys -----------------------------------------------------------------------------------------

bool Button::keyDown(const char* text, uint32_t keysym) {
  // The order decides who gets the key: an open menu first, then the text field, then the base
  // class, and only then the button's own menu opening and press.
  if (stateFlags & kButtonMenuShown) return menuKeyDown(text, keysym);
  if (textField) return textField->keyDown(text, keysym);
  if (BaseObject::keyDown(text, keysym)) return true;
  // Space, Return, Enter and Right open only cascade and option menus; Down opens the other modes
  // and option menus too. Space on another kind of menu falls through to the press below, where
  // activate hands it to activateMenu.
  const bool menuKey =
      ((keysym == kKeySpace || keysym == kKeyReturn || keysym == kKeyRight || keysym == kKeyEnter) &&
       (menuMode == kMenuModeCascade || menuMode == kMenuModeOption)) ||
      (keysym == kKeyDown && menuMode != kMenuModeCascade);
  if (isMenu() && menuKey && (stateFlags & kHasFocus) && (menuWindow || buildMenu())) {
    (void)openMenu(true);
    return true;
  }
  // Space presses regardless of state, but Return and Enter need the button armed or ringed.
  // receiveFocus arms it, so a focused button answers Return. With Alt down the key is left
  // unhandled.
  const bool pressKey = keysym == kKeySpace || ((keysym == kKeyReturn || keysym == kKeyEnter) &&
                                                (stateFlags & (kButtonArmed | kButtonRingShown)));
  if (!pressKey || (gModifierKeys & kAltKeyBit)) return false;
  (void)activate(1, keysym);
  return true;
}

bool Button::keyUp(const char* text, uint32_t keysym) {
  if (textField) return textField->keyUp(text, keysym);
  if (BaseObject::keyUp(text, keysym)) return true;
  return (stateFlags & kButtonMenuShown) && menuWindow && menuWindow->keyUp(text, keysym);
}

// --- The pointer ----------------------------------------------------------------------------------

namespace {
// Whether the hilite follows the pointer while pressed (else, for check boxes and radio buttons
// outside the plain look, only the pressed look does and the release decides).
bool hiliteFollowsPointer(const Button& button) {
  return gLookCode == kLookPlain || (button.flags & kButtonShowIcon) || !button.isCheckOrRadio();
}
}  // namespace

bool Button::mouseMove(int16_t x, int16_t y) {
  if ((stateFlags & kButtonMenuShown) && !(stateFlags & kTrackingMenu)) return menuMouseMove(x, y);
  if (stateFlags & kTrackedMotion) return Control::handleMouseMove(x, y);
  const int tool = toolInForce(this);
  // A disabled button is skipped only under the browse tool, so the other tools can still work on
  // it.
  if ((!(flags & kVisible) && !gShowInvisibleObjects) || ((flags & kDisabled) && tool == kToolBrowse))
    return false;
  if (tool == kToolBrowse || tool == kToolHelp) {
    // mouseDown and mouseUp receive no coordinates; they test against these values, so they must
    // be stored before a press arrives.
    lastPointerX = x;
    lastPointerY = y;
    if (textField && textField->mouseMove(x, y)) return true;
  }
  const bool inside = rectContains(rect, x, y);
  if (isTabs() && flatLook() && (stateFlags & kPressed)) redrawRect(tabRow(*this), true);
  if (flags & kButtonAutoArm) {
    Card* card = getOwningCard();
    // The part of a button that lies outside its card's rect does not arm it.
    if (inside && (!card || rectContains(card->rect, x, y))) {
      if (!isArmed()) {
        // A cascade item opens its submenu as a press of its menu mouse button would.
        if (menuMode == kMenuModeCascade && menuWindow)
          (void)mouseDown(menuMouseButton ? menuMouseButton : 1);
        // kPressed is set after the mouseDown above, because mouseDown on an already pressed
        // button returns before it reaches the menu code.
        stateFlags |= kButtonArmed | kPressed;
        if (card) (void)card->setFocusTo(this);
      }
      (void)sendMessageWithTwoNumbers(engineMessageText(kMessagePointerMoved), x, y);  // a notice
      return true;
    }
    if (isArmed()) {
      // kHasFocus is cleared just below, which makes a later loseFocus return before its own
      // inset, so the border has to come off here.
      if (gLookCode == kLookPlain && (stateFlags & kHasFocus) && growsByFocusBorder())
        rect = insetRect(rect, gFocusBorderWidth);
      stateFlags &= ~(kButtonArmed | kPressed | kHasFocus);
      hovering = 0;
      pickIcon();
      if (card) (void)card->setFocusTo(nullptr);
      redrawRect(rect, false);
      return false;
    }
  }
  if ((flags & kButtonAutoHilite) && !isTabs() && mouseButtonHeld(1) && (stateFlags & kPressed) &&
      !(stateFlags & kSelected)) {
    if (hiliteFollowsPointer(*this)) {
      // A radio button the press found hilited stays so.
      if (getStyle() != kButtonStyleRadio || gDragHiliteState) {
        // A button unhilited at the press has 1 here: it shows 1 inside, 0 outside and 1 again on
        // return. A check box hilited at the press has 0 and runs the other way round.
        const int hilite = inside ? gDragHiliteState : !gDragHiliteState;
        if (setHiliteState(0, hilite)) {
          pickIcon();
          redrawRect(rect, false);
        }
      }
    } else if (gDragHiliteState != inside) {
      // Here the global holds only whether the pressed look is drawn. The button's real hilite
      // stays untouched until mouseUp toggles it.
      gDragHiliteState = inside;
      redrawRect(rect, false);
    }
  } else if (inside && !hovering && icons && icons[kIconHover] &&
             !(gApplication && gApplication->isPointerInWindow())) {
    // The flag limits the hover redraw to the first move inside; later moves skip this branch
    // until the flag is cleared.
    hovering = 1;
    pickIcon();
    redrawRect(rect, false);
  }
  return Control::handleMouseMove(x, y);
}

void Button::mouseLeave() {
  if (textField) textField->mouseLeave();
  if ((flags & kButtonAutoArm) && isArmed()) {
    stateFlags &= ~uint32_t{kButtonArmed};
    hovering = 0;
    pickIcon();
    redrawRect(rect, false);
  } else if (hovering && icons && icons[kIconHover]) {
    hovering = 0;
    pickIcon();
    gHoverTabIndex = -1;
    redrawRect(rect, false);
  }
  // kPressed stays set, so the press is still alive: if the pointer comes back with the button
  // held, mouseMove shows the pressed hilite again.
  if ((stateFlags & kPressed) && (flags & kButtonAutoHilite)) {
    // The hilite the pointer outside gives: the one before the press.
    if (!hiliteFollowsPointer(*this)) gDragHiliteState = 0;
    else if ((getStyle() != kButtonStyleRadio || gDragHiliteState) && setHiliteState(0, !gDragHiliteState))
      pickIcon();
    redrawRect(rect, false);
  }
  Control::handleMouseLeave();
}

bool Button::mouseDown(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseDown(button);
  if (stateFlags & kButtonMenuShown) return menuMouseDown(button);
  // A further press while one is in progress must not toggle the hilite a second time, so it only
  // redraws and reports itself unhandled.
  if (stateFlags & kPressed) {
    pickIcon();
    redrawRect(rect, false);
    if (flags & kButtonAutoArm) (void)sendNumbered(this, kMessagePointerPressed, button);  // a notice
    return false;
  }
  // Set before the tool is examined, so each path below leaves it on; mouseUp treats a release
  // without it as stray unless a menu release is in progress.
  stateFlags |= kPressed;
  const int tool = toolInForce(this);
  const bool inField = textField && rectContains(textField->rect, lastPointerX, lastPointerY);
  // A menuMouseButton of 0 lets any mouse button open the menu; otherwise only the matching one
  // does. A press inside the text field goes past the menu.
  if ((tool == kToolBrowse || tool == kToolHelp) && (!menuMouseButton || button == menuMouseButton) &&
      (menuStackName || menuWindow || isMenu()) && !inField) {
    (void)sendNumbered(this, kMessagePointerPressed, button);  // a notice
    if (isTabs()) {
      const uint32_t tab = tabAtPoint(lastPointerX);
      // With three menu lines, a press past the last tab gives an index of 3 or more and is stored
      // as -1, so the release chooses nothing.
      gPressedTabIndex = tab < menuLineCount ? static_cast<int16_t>(tab) : -1;
      // The flat look chooses on the release over the same tab; the others at once.
      if (flatLook()) redrawRect(tabRow(*this), true);
      else (void)chooseTab(tab);
    } else if ((isMenu() && menuWindow) || buildMenu()) {
      // A cascade item has the submenu the builder made and no text to build one from.
      (void)openMenu(true);
    }
    return true;
  }
  if (button != 1) {
    (void)sendNumbered(this, kMessagePointerPressed, button);  // a notice
    return true;
  }
  if (tool == kToolPointer || isCreationTool(tool)) return handleMouseDown(true);
  if (tool == kToolHelp) return true;
  if (tool != kToolBrowse) return false;
  if (inField) {
    // Marks the press as the field's, so that mouseUp sends it the release even if the pointer has
    // left the field by then.
    stateFlags |= kButtonPressPassedOn;
    return textField->mouseDown(button);
  }
  if ((flags & kButtonAutoHilite) || family) {
    if (!hiliteFollowsPointer(*this)) {
      gDragHiliteState = 1;  // the pressed look; the release toggles
    } else if (getStyle() == kButtonStyleRadio && isHilited()) {
      // The 0 records that the press found the radio button already on. mouseMove and mouseLeave
      // then leave its hilite alone, since pressing a radio button never turns it off.
      gDragHiliteState = 0;
    } else {
      gDragHiliteState = isHilited() ? 0 : 1;
      (void)setHiliteState(0, gDragHiliteState);
    }
    pickIcon();
    redrawRect(rect, false);
  }
  if ((flags & kTakesFocus) && !(stateFlags & kHasFocus) && (!flatLook() || textField))
    if (Stack* stack = getStack()) stack->bringToFront(this);
  (void)sendNumbered(this, kMessagePointerPressed, 1);  // a notice
  return true;
}

bool Button::mouseUp(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseUp(button);
  if (stateFlags & kButtonMenuShown) return menuMouseUp(button);
  const bool pressed = (stateFlags & kPressed) != 0;
  // A stray release ends a push button's pressed look; check boxes and radio buttons keep their
  // hilite, which is their value.
  auto dropPressedLook = [this] {
    if ((flags & kButtonAutoHilite) && !isCheckOrRadio()) (void)setHiliteState(0, 0);
    pickIcon();
    redrawRect(rect, false);
  };
  if (!pressed && !gMenuReleaseInProgress) {
    dropPressedLook();
    return false;
  }
  // During a menu release a button may be released without having been pressed, but only an armed
  // one goes on to act; any other just sends the message.
  if (!pressed && !isArmed()) {
    dropPressedLook();
    (void)sendNumbered(this, kMessagePointerReleased, button);  // a notice
    return false;
  }
  // While another mouse button is down the press continues and kPressed stays. Button 0 ends it
  // regardless and flips the hilite, so one the press turned on goes off.
  if (!otherButtonHeld(button) || button == 0) {
    stateFlags &= ~uint32_t{kPressed};
    if (button == 0 && (flags & kButtonAutoHilite)) (void)setHiliteState(0, isHilited() ? 0 : 1);
    pickIcon();
    redrawRect(rect, false);
  }
  // A press that became a script drag is no click: the hilite returns to its value before the
  // press, the opposite of gDragHiliteState, and the release steps below are skipped.
  if (stateFlags & kDraggedByScript) {
    if (((flags & kButtonAutoHilite) || family) && hiliteFollowsPointer(*this))
      (void)setHiliteState(0, gDragHiliteState ? 0 : 1);
    (void)handleMouseUp(button);  // a notice
    return true;
  }
  const int tool = toolInForce(this);
  const bool inside = rectContains(rect, lastPointerX, lastPointerY);
  bool handled = true;
  if (button == 1 && tool == kToolBrowse) {
    if (stateFlags & kButtonPressPassedOn) {
      stateFlags &= ~uint32_t{kButtonPressPassedOn};
      return textField ? textField->mouseUp(button) : true;
    }
    const bool autoHilite = flags & kButtonAutoHilite, autoArm = flags & kButtonAutoArm;
    int hilite = isHilited();
    if (isTabs() && flatLook()) {
      const uint32_t tab = tabAtPoint(lastPointerX);
      if (inside && gPressedTabIndex >= 0 && tab == static_cast<uint32_t>(gPressedTabIndex))
        (void)chooseTab(tab);
    } else if (!hiliteFollowsPointer(*this) && autoHilite && !autoArm) {
      // The hilite has not changed during this kind of press, so the choice is made now: inside, a
      // radio button turns on and a check box toggles; outside, the old value stays.
      if (inside) hilite = getStyle() == kButtonStyleRadio ? 1 : !hilite;
    } else if ((hilite && (autoHilite || family)) || (isArmed() && autoArm)) {
      if (getStyle() == kButtonStyleCheckBox) {
        // When mouseMove armed the button it also set kPressed, so mouseDown returned without
        // toggling; the toggle happens here instead. A plain check box was toggled at the press
        // and keeps that value.
        if (autoArm && isArmed() && autoHilite) hilite = !hilite;
      } else if (getStyle() == kButtonStyleRadio) {
        if (autoArm && autoHilite) hilite = isArmed();
      } else {
        // A push button's hilite is only its pressed look, so it ends off.
        hilite = 0;
      }
      stateFlags &= ~uint32_t{kButtonArmed};
    }
    (void)setHiliteState(0, hilite);
    pickIcon();
    redrawRect(rect, false);
    // Runs only when the button ends up on; a release that leaves it off does not touch the
    // family.
    if (hilite) unhiliteFamily(0);
    if (inside) stateFlags |= kButtonVisited;
    (void)sendNumbered(this, inside ? kMessagePointerReleased : kMessagePointerReleasedOutside,
                       1);  // a notice
  } else if (button == 1) {
    if (tool == kToolPointer || isCreationTool(tool)) (void)finishPointerRelease();
    else if (tool == kToolHelp) (void)sendHelpMessage();  // a notice
    else handled = false;
  } else {
    if (inside) stateFlags |= kButtonVisited;
    (void)sendNumbered(this, inside ? kMessagePointerReleased : kMessagePointerReleasedOutside,
                       button);  // a notice
  }
  gPressedTabIndex = -1;
  // Catches the paths above that did not clear kButtonArmed, so no button stays armed after a
  // release that gets this far.
  if (isArmed()) {
    stateFlags &= ~uint32_t{kButtonArmed};
    pickIcon();
    redrawRect(rect, false);
  }
  return handled;
}

bool Button::mouseDoubleDown(uint16_t button) {
  if (toolInForce(this) == kToolBrowse && textField &&
      rectContains(textField->rect, lastPointerX, lastPointerY)) {
    stateFlags |= kButtonPressPassedOn;
    return textField->mouseDoubleDown(button);
  }
  // Waiting: an autoArm button's menu window takes its double press once menus are built.
  return Control::mouseDoubleDown(button);
}

bool Button::mouseDoubleUp(uint16_t button) {
  if (stateFlags & kButtonPressPassedOn) {
    // Cleared before the field is checked, so the mark does not linger if the field has gone since
    // the press; the release then takes the ordinary route.
    stateFlags &= ~uint32_t{kButtonPressPassedOn};
    if (textField) return textField->mouseDoubleUp(button);
  }
  return handleMouseDoubleUp(button);
}

// --- Pressing from the keyboard -------------------------------------------------------------------

int Button::activate(int how, uint32_t key) {
  (void)how, (void)key;
  // Returns 0 without a message when disabled. Otherwise a menu button defers wholly to
  // activateMenu, and any other sends only the released message, with no pressed message before
  // it.
  if (flags & kDisabled) return 0;
  if (isMenu() && !isTabs() && (menuText || menuStackName || menuWindow)) return activateMenu(key) ? 1 : 0;
  if (flags & kButtonAutoHilite) {
    if (getStyle() == kButtonStyleRadio) {
      (void)setHiliteState(0, 1);
      if (Group* group = getOwningGroup()) group->unhiliteOtherRadioButtons(hiliteCardId(0), this);
      pickIcon();
      unhiliteFamily(0);
    } else {
      // The flash: the pressed look (a mouse button counts as held) shown for a moment.
      const bool was = isHilited();
      (void)setHiliteState(0, was ? 0 : 1);
      Stack* stack = getStack();
      if (gPlatform) {
        // The simulated bit is put back right after the window update, so the pressed look must be
        // picked, redrawn and updated while it is set. Leaving it on would make otherButtonHeld
        // report a held button.
        const uint32_t held = gPlatform->simulatedButtons;
        gPlatform->simulatedButtons |= kFirstButtonBit;
        pickIcon();
        redrawRect(rect, false);
        if (stack && stack->window) gPlatform->updateWindow(static_cast<NativeWindow*>(stack->window));
        gPlatform->simulatedButtons = held;
      }
      // A check box keeps its toggled value. Other styles return to where they began: an unhilited
      // push button goes to 1, waits 0.1 seconds and goes back to 0.
      if (getStyle() != kButtonStyleCheckBox) {
        if (gPlatform) (void)gPlatform->wait(kFlashSeconds, 0, 0);
        (void)setHiliteState(0, was ? 1 : 0);
      }
    }
  }
  stateFlags |= kButtonVisited;
  pickIcon();
  redrawRect(rect, false);
  (void)sendNumbered(this, kMessagePointerReleased, 1);  // a notice
  if (gApplication) (void)gApplication->cancelEventGrabber();
  return 1;
}

// --- Mnemonics and shortcuts ----------------------------------------------------------------------

void Button::registerMnemonic() {
  // mnemonicIndex counts from 1, and 0 means no mnemonic. For the label "Open", index 1 reads
  // chars()[0], the "O", which is then case-folded.
  if (!openCount || (flags & kDisabled) || !mnemonicIndex) return;
  const StringRef text = getLabel();
  Stack* stack = getStack();
  if (mnemonicIndex > text.length || !stack) return;
  // Old entries go first, so registering again after a label change does not leave the button
  // listed under two characters.
  unregisterMnemonic();
  const uint8_t character = foldCaseChar(text.chars()[mnemonicIndex - 1]);
  stack->addShortcutButton(this, character);
  // With alt, a menu's mnemonic opens it from any open stack.
  if ((menuText || menuStackName) && gOpenStacks) gOpenStacks->addMenuMnemonic(this, character);
}

// Both lists are cleared without looking at the current menu text, which may have changed since
// the entry was added.
void Button::unregisterMnemonic() {
  if (Stack* stack = getStack()) stack->removeShortcutButton(this);
  if (gOpenStacks) gOpenStacks->removeMenuMnemonic(this);
}

void Button::registerShortcuts(Stack* stack) {
  // A key of 0 means the button has no shortcut, and nothing is registered.
  if (acceleratorKey && gOpenStacks)
    gOpenStacks->addShortcut(this, stack, acceleratorKey, acceleratorModifiers);
}

void Button::unregisterShortcuts(Stack* stack) {
  // Whatever the key is now: an entry must not outlive the registration.
  if (gOpenStacks) gOpenStacks->removeShortcuts(this, stack);
}
