// What a stack does with its window's events: closing, activation, focus, keys, the pointer,
// auto-scrolling of a window shorter than its card, timed and idle messages, rectangle changes,
// iconifying, and the stack's stage of the message path.
#include <vector>

#include "controls/Button.h"
#include "images/Image.h"
#include "media/AudioClip.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/RecentCards.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Tools.h"
#include "objects/Tooltip.h"
#include "objects/UndoRecorder.h"
#include "platform/Keysyms.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/ErrorList.h"
#include "script/Parameter.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "stackfile/AttachedStack.h"
#include "text/Field.h"

// Takes what the window system reports about a stack's window and passes it to the current card,
// with the stack's own fallback for keys, scrolling and messages that the card leaves over. Most
// handlers here depend on openCount, kStackClosing and currentCard. A script run by a message can
// change these, so they are tested again after such calls. For a window shorter than its card,
// fullHeight keeps the whole height and contentScroll the current shift, zero or negative;
// mouseMove starts the scrolling, timer ticks continue it and scrollContent moves the controls.
// Focus changes also drive the menu bar and the idle ticks.
uint16_t gAutoScrollSlowDelay = 100;
// Both speeds move the content by the same step per tick; only the delay differs, so with 25
// against 100 the fast state asks for four ticks where the slow one asks for one.
uint16_t gAutoScrollFastDelay = 25;
uint8_t gNavigationKeys = 1;
// Must be null or point to an Image: floatingSelection casts it without checking the type. While
// it is set, it takes copy, cut and delete ahead of the object selection.
BaseObject* gImageWithSelection = nullptr;
// While this is nonzero, setRect only marks the stack with kStackUpdatePending, and
// syncRectWithWindow ignores what the window reports.
uint16_t gWindowUpdateLock = 0;
Group* gStackMenuGroup = nullptr;
Group* gDefaultMenuGroup = nullptr;

namespace {

// The height of the edge bands that start auto-scrolling.
constexpr int kTopScrollBand = 8;
// Also the margin that revealFocus keeps between the focused control and the top or bottom edge of
// the window.
constexpr int kBottomScrollBand = 16;
// The pointer position that tells the card no control is under the pointer.
constexpr int16_t kNoPointer = -32767;

Image* floatingSelection() { return static_cast<Image*>(gImageWithSelection); }

bool undoLastEdit() { return gUndoRecorder && gUndoRecorder->undo(); }

bool copySelection() {
  if (Image* image = floatingSelection()) return image->copySelection();
  return gObjectSelection && gObjectSelection->copyToClipboard();
}

bool cutSelection() {
  if (Image* image = floatingSelection()) return image->cutSelection();
  return gObjectSelection && gObjectSelection->cutToClipboard();
}

bool deleteSelection() {
  if (Image* image = floatingSelection()) return image->deleteSelection();
  return gObjectSelection && gObjectSelection->deleteObjects();
}

// Makes the top stack the default stack before pasting. The pasted object is not passed on;
// callers learn only whether the paste succeeded.
bool pasteClipboard() {
  gDefaultStack = gTopStack;
  BaseObject* pasted = nullptr;
  return gApplication && gApplication->paste(pasted, false);
}

}  // namespace

// Offers the message to the stacks in use from the last one added to the vector back to the first,
// each for its own stage only, so none of them sends it on to its owner. The first status that
// does not go on ends the round.
SendStatus Stack::offerToStacksInUse(int kind, StringRef messageName, Parameter* parameters,
                                     SendStatus status) {
  bool passed = false;
  // Counting down by index, with the size read again each turn, survives handlers that shrink the
  // vector; an iterator would be invalidated.
  for (size_t i = gStacksInUse.size(); i-- > 0;) {
    if (i >= gStacksInUse.size()) continue;  // a handler released stacks meanwhile
    status = gStacksInUse[i]->handleMessage(kind, messageName, parameters, kStageOnly);
    if (status == kSendPassed) passed = true;
    if (!goesOn(status)) return status;
  }
  // A pass by an earlier stack would be lost if a later one simply had no handler, so with
  // statuses passed, then not handled, the result is still passed.
  return passed && status == kSendNotHandled ? kSendPassed : status;
}

// True only for a closed stack without a window that names external files, is not being deleted
// and is receiving something other than the startup notice.
bool Stack::preparesResourcesFor(StringRef messageName) const {
  return !openCount && !window && externalFiles && externalFiles[0] && !(stateFlags & kStackBeingDeleted) &&
         !isEngineMessage(messageName, kMessageStartupNotice);
}

bool Stack::skipsScriptsForHook() const { return gHookPending && gHookCard && gHookCard->getStack() == this; }

// Resources are prepared before the scripts run, because a handler may need them. While a hook is
// pending for a card of this stack, the scripts are skipped and the message continues as not
// handled.
SendStatus Stack::handleMessage(int kind, StringRef messageName, Parameter* parameters, PathReach reach) {
  if (preparesResourcesFor(messageName)) prepareResources();
  const SendStatus r =
      skipsScriptsForHook() ? kSendNotHandled : dispatchToScripts(kind, messageName, parameters);
  return continueMessage(kind, messageName, parameters, reach, r);
}

// Tests the two conditions under which handleMessage does something other than go straight to the
// scripts. It changes nothing itself.
bool Stack::scriptsComeFirst(StringRef messageName) const {
  return !preparesResourcesFor(messageName) && !skipsScriptsForHook();
}

// Carries on after the script stage, whose result is r: externals first, then the late stage if it
// belongs here, then the owner. With kStageOnly it stops after the externals, and there a message
// that the scripts passed does not reach the externals either.
SendStatus Stack::continueMessage(int kind, StringRef messageName, Parameter* parameters, PathReach reach,
                                  SendStatus r) {
  const bool passUp = reach != kStageOnly;
  if (r == kSendNotHandled || (r == kSendPassed && passUp))
    r = combinePassed(r, callExternals(kind, messageName, parameters));

  Stack* first = gApplication ? gApplication->stacks : nullptr;
  bool homeInPath = gApplication && (gApplication->flags & kApplicationHomeInPath);
  if (passUp && goesOn(r) && owner) {
    // The late stage comes once per path, right after the target's main stack: at a main stack
    // of the first stack, or at the first stack itself when the message comes from its own
    // family (or every main stack passes through it).
    Stack* targetStack = gMessageTarget ? gMessageTarget->getStack() : nullptr;
    Stack* targetMain = targetStack ? targetStack->getMainStack() : nullptr;
    bool mainOfFirst = owner == first && isMainStack();
    // With the home stack in the path, a message from another main stack of the first stack has
    // had its late stage before it enters the first stack. Comparing targetMain keeps it from
    // running a second time there.
    bool lateStage = mainOfFirst || (this == first && (!homeInPath || targetMain == this));
    if (lateStage) {
      if (gHookPending) {
        // Cleared before the hook card is called, so that messages sent during the call take the
        // normal path and skipsScriptsForHook no longer holds back that card's stack. The hook
        // card's path replaces the rest of this one, hence the return below.
        gHookPending = 0;
        r = gHookCard ? gHookCard->handleMessage(kind, messageName, parameters, kPassUpWithBackgrounds) : r;
        if (r == kSendError && !gFailedMessageObject) gFailedMessageObject = this;
        return r;
      }
      if (!gStacksInUse.empty()) r = offerToStacksInUse(kind, messageName, parameters, r);
    }
    if (goesOn(r)) {
      gMessageWindow = static_cast<NativeWindow*>(window);
      // When the home stack is not in the path, a main stack of the first stack steps over it to
      // the first stack's own owner.
      BaseObject* next = mainOfFirst && !homeInPath ? first->owner : owner;
      if (next) r = combinePassed(r, next->handleMessage(kind, messageName, parameters, reach));
    }
  }
  // Recorded only if still empty: the error returns through every outer stage, and the object
  // nearest to the failure must not be overwritten by those stages.
  if (r == kSendError && !gFailedMessageObject) gFailedMessageObject = this;
  return r;
}

// Sends the leaving and closing messages while the card is still open, then closes the card, drops
// the global references to this stack and finally hides or destroys the window. currentCard is
// tested again after the messages because their handlers may change it.
void Stack::close() {
  if (openCount == 0) return;
  // Undoes scrolling first, so that the controls return to their unscrolled places and the stack
  // to its whole height. With fullHeight 500, height 200 and contentScroll -120, the controls move
  // by +120 and the height becomes 500 again. No redraw is needed for a window about to go.
  if (fullHeight && (rect.height != fullHeight || contentScroll != 0)) {
    scrollContent(static_cast<int16_t>(-contentScroll), false);
    rect.height = maxHeight = minHeight = fullHeight;
  }
  if (stateFlags & kStackClosing) {
    stateFlags &= ~uint32_t{kStackClosing};
    return;
  }
  stopEditingBackground();
  stateFlags |= kStackClosing;
  if (currentCard) {
    currentCard->sendCardGroupLeaveMessages();
    // a notice
    (void)currentCard->sendMessage(engineMessageText(kMessageCardLeaving), nullptr, kSendSetsTarget);
    if (currentCard) currentCard->sendBackgroundLeaveMessages(nullptr);
    // a notice
    if (currentCard)
      (void)currentCard->sendMessage(engineMessageText(kMessageStackClosing), nullptr, kSendSetsTarget);
  }
  stateFlags &= ~uint32_t{kStackDeactivated};
  if (currentCard) currentCard->close();

  if (stateFlags & kStackIconified) {
    if (gIconifiedStackCount) --gIconifiedStackCount;
    stateFlags &= ~uint32_t{kStackIconified};
  }
  if (gPointerStack == this) {
    gPointerStack = nullptr;
    int16_t x = 0, y = 0;
    if (gPlatform) gPlatform->getMousePosition(x, y);
    if (currentCard && x >= currentCard->rect.x && x < currentCard->rect.x + currentCard->rect.width &&
        y >= currentCard->rect.y && y < currentCard->rect.y + currentCard->rect.height)
      gTextCursorCount = 0;
  }
  if (gTopStack == this) gTopStack = nullptr;
  if (gActiveStack == this) gActiveStack = nullptr;
  forgetSoundOwnerStack(this);
  if (gOpenStacks) gOpenStacks->remove(this);

  NativeWindow* native = static_cast<NativeWindow*>(window);
  // An adopted window is left alone here: it is neither hidden nor destroyed.
  if (native && !(stateFlags & kStackWindowAdopted) && gPlatform) {
    gPlatform->hideWindow(native);
    if (windowMode == kWindowModeModalStyle3 || windowMode == kWindowModeModalStyle4)
      gPlatform->modalWindowEnded = 1;
    // The icon window holds its image open (see the iconImage property).
    if (iconWindow && iconImageId)
      if (Image* icon = findImageById(iconImageId)) icon->close();
    gPlatform->noteStackWindow(native);
    bool firstOfStandalone = isStandaloneMode() && gApplication && gApplication->stacks == this;
    // The first stack of a standalone keeps its window even when the flag asks for destruction.
    // For other stacks the title, cursor and placement records go with the window, since they
    // describe the one just destroyed.
    if ((flags & kStackDestroyWindowOnClose) && !firstOfStandalone) {
      destroyWindow();
      gPlatform->destroyWindow(native);
      window = nullptr;
      windowCursor = nullptr;
      freeMemory(shownTitle);
      shownTitle = nullptr;
      stateFlags &= ~uint32_t{kStackPlacedExplicitly};
    }
  }
  // A stack with substacks only lowers its open count here and does not go through
  // BaseObject::close.
  if (!substacks) {
    BaseObject::close();
    // Waiting: the link colours are given back once the window-system layer keeps colours.
  } else {
    --openCount;
  }
  stateFlags &= ~uint32_t{kStackSettling | kStackClosing | kStackHasFocus};
}

// Can be called again while the stack has the focus: the reordering and the recent-card entry are
// repeated, but the check of kStackHasFocus stops the card's focus, the menu bar and the idle
// ticks from being set up twice.
void Stack::receiveFocus() {
  if (!openCount || (stateFlags & kStackClosing)) return;
  if (gOpenStacks) gOpenStacks->moveToFront(this);
  gActiveStack = this;
  if ((windowMode == kWindowModeEditable || windowMode == kWindowModeLocked) && !editedGroup &&
      !(stackStateFlags & kStackNotInRecentCards) && gRecentCards && currentCard)
    gRecentCards->push(currentCard);
  // The activation message answers an earlier deactivation: only loseFocus sets the flag, so a
  // stack focused for the first time after opening sends none. The flag is cleared before the
  // handler runs, so a nested call does not send the message again.
  if ((stateFlags & kStackDeactivated) && currentCard) {
    stateFlags &= ~uint32_t{kStackDeactivated};
    // a notice
    (void)currentCard->sendMessage(engineMessageText(kMessageStackActivated), nullptr, kSendSetsTarget);
  }
  if (stateFlags & kStackHasFocus) return;
  stateFlags |= kStackHasFocus;
  if (currentCard && getEffectiveTool(this) == kToolBrowse) currentCard->receiveFocus();
  updateMenuBar();
  if (!gPlatform) return;
  // An idle callback needs the ticks as much as an idle handler does.
  if ((messageCache & kHandlesIdleTick) || idleCallback)
    gPlatform->scheduleMessage(this, engineMessageText(kMessageIdleTick), gMessageRepeatInterval);
  if (currentCard && (currentCard->messageCache & kHandlesIdleTick))
    gPlatform->scheduleMessage(currentCard, engineMessageText(kMessageIdleTick), gMessageRepeatInterval);
}

// Clears kStackHasFocus before sending the message, so that a nested call returns at once.
void Stack::loseFocus() {
  if (!(stateFlags & kStackHasFocus)) return;
  if (gActiveStack == this) gActiveStack = nullptr;
  stateFlags &= ~uint32_t{kStackHasFocus};
  if (!openCount || !currentCard) return;
  // a notice
  (void)currentCard->sendMessage(engineMessageText(kMessageStackDeactivated), nullptr, kSendSetsTarget);
  stateFlags |= kStackDeactivated;
  if (currentCard) currentCard->loseFocus();
}

// Only the stack with the focus may set the menu. When it has no usable group, gStackMenuGroup
// becomes null and the platform is still told, so the previous stack's menu does not stay in
// place.
void Stack::updateMenuBar() {
  if (!openCount || !(stateFlags & kStackHasFocus)) return;
  Group* menu = nullptr;
  bool noMenu =
      !menuGroupName ||
      ((flags & kStackFlagBit27) && windowMode < kFirstPopupWindowMode && windowMode != kWindowModeStyle2) ||
      (getEffectiveTool(this) != kToolBrowse && gDefaultMenuGroup);
  if (!noMenu) {
    BaseObject* found = findObjectByTypeAndKey(kGroupType, StringRef::fromCString(menuGroupName));
    if (found && found->getType() == kGroupType) menu = static_cast<Group*>(found);
  }
  gStackMenuGroup = menu;
  if (gPlatform) gPlatform->updateMenuBar(0);
}

bool Stack::focusNext(bool fromStart) {
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return false;
  if (hasFlagBit18() || getEffectiveTool(this) != kToolBrowse) return false;
  bool moved = currentCard->focusNext(fromStart);
  revealFocus();
  return moved;
}

bool Stack::focusPrevious(bool fromEnd) {
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return false;
  if (hasFlagBit18() || getEffectiveTool(this) != kToolBrowse) return false;
  bool moved = currentCard->focusPrevious(fromEnd);
  revealFocus();
  return moved;
}

bool Stack::keyUp(const char* text, uint32_t keysym) {
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return false;
  bool used = currentCard->keyUp(text, keysym);
  revealFocus();
  return used;
}

// Tries the receivers in order: the card, then editing, default-button and navigation keys, then
// button shortcuts. A case that returns ends the search, even with false; one that breaks goes on
// to the shortcuts.
bool Stack::keyDown(const char* text, uint32_t keysym) {
  if (stateFlags & kTrackingMenu) return BaseObject::keyDown(text, keysym);
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return false;
  if (currentCard->keyDown(text, keysym)) return true;
  bool shift = gModifierKeys & kShiftKeyBit;
  bool control = gModifierKeys & kControlKeyBit;
  bool alt = gModifierKeys & kAltKeyBit;
  switch (keysym) {
    case kKeyBackSpace: return alt ? undoLastEdit() : deleteSelection();
    case kKeyDelete:
      if (alt) return undoLastEdit();
      return shift ? cutSelection() : deleteSelection();
    case kKeyInsert:
      if (shift) return pasteClipboard();
      if (control) return copySelection();
      return gObjectSelection && gObjectSelection->copyToClipboard();
    case kKeyVendorCopy: return copySelection();
    case kKeyVendorCut: return cutSelection();
    case kKeyVendorPaste: return pasteClipboard();
    case kKeyVendorUndo: return undoLastEdit();
    case kKeyReturn:
    case kKeyEnter:
      if (!control && !alt) {
        // The focused default button goes before the card's general one. If there is neither,
        // Return and Enter go on to the shortcut search.
        Button* button = currentCard->focusedDefaultButton ? currentCard->focusedDefaultButton
                                                           : currentCard->defaultButton;
        if (button) {
          button->activate(0, 0);
          return true;
        }
      }
      break;
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown: {
      // In popup windows, or with navigation keys turned off, an arrow key is reported as unused
      // and does not reach the shortcuts.
      if (windowMode >= kFirstPopupWindowMode || !gNavigationKeys) return false;
      if (keysym == kKeyUp || keysym == kKeyDown) {
        if (gRecentCards) {
          if (control) gRecentCards->goToEnd(keysym == kKeyUp ? 1 : 0);
          else gRecentCards->goBy(keysym == kKeyUp ? -1 : 1);
        }
        return true;
      }
      // Left and Right go to the previous and next card, or with control to the first and last.
      // The key counts as used even when no card is found.
      int form = keysym == kKeyLeft ? (control ? kOrdinalFirst : kOrdinalPrevious)
                                    : (control ? kOrdinalLast : kOrdinalNext);
      if (Card* card = findObject(form, StringRef(), kCardType)) goToCard(card, 1, 0);
      return true;
    }
    default:
      // Under the plain look control-C, -V, -X and -Z are not editing keys.
      if (control && gLookCode != kLookPlain) {
        // Keysyms of 0x100 and above become 0, which matches no case; without that, cutting them
        // to eight bits could make one look like a letter.
        switch (foldCaseChar(static_cast<uint8_t>(keysym < 0x100 ? keysym : 0))) {
          case 'c': return copySelection();
          case 'v': return pasteClipboard();
          case 'x': return cutSelection();
          case 'z': return undoLastEdit();
          default: break;
        }
      }
      break;
  }
  // The button whose shortcut the typed character is.
  if (!text || !text[0]) return false;
  uint8_t key = foldCaseChar(static_cast<uint8_t>(text[0]));
  for (uint16_t i = 0; i < shortcutCount; ++i) {
    Button* button = shortcutButtons[i].button;
    if (shortcutButtons[i].key != key || !button) continue;
    // A hidden or disabled button does not use up the key: the search goes on to a later button
    // with the same shortcut.
    if (!button->isVisibleThroughGroups() || (button->flags & kDisabled)) continue;
    button->activate(1, key);
    return true;
  }
  return false;
}

// Starting from idle performs the first step at once, and that step schedules the next. If
// scrolling is already going on, only the state changes and the tick already scheduled picks it
// up; delivering another would start a second chain of ticks. The card is then told that the
// pointer is over nothing, since the controls move beneath it.
void Stack::startAutoScroll(uint8_t state) {
  uint8_t previous = autoScrollState;
  autoScrollState = state;
  if (previous == kAutoScrollIdle) deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
  if (currentCard) currentCard->mouseMove(kNoPointer, kNoPointer);
}

bool Stack::mouseMove(int16_t x, int16_t y) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseMove(x, y);
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return false;
  if (!cursorHeld) setWindowCursor(getToolCursor(), false);
  // True only when there is a recorded whole height and the window is shorter or the content is
  // shifted; otherwise the pointer goes straight to the card.
  if (fullHeight && (rect.height != fullHeight || contentScroll != 0)) {
    Control* under = currentCard->getControlUnderPointer();
    if (x < rect.width || (under && !(under->stateFlags & 0x4000))) {
      // Scrolling up needs content hidden above, so contentScroll must be negative. At y 5 it is
      // slow; at y -1, above the window, it is fast.
      if (contentScroll < 0 && y < kTopScrollBand) {
        startAutoScroll(y < 0 ? kAutoScrollUpFast : kAutoScrollUpSlow);
        return true;
      }
      // The content's lower end must lie below the window. With height 200, the band starts at y
      // 185, and from y 201 the scrolling is fast.
      if (fullHeight + contentScroll > rect.height && y > rect.height - kBottomScrollBand) {
        startAutoScroll(y > rect.height ? kAutoScrollDownFast : kAutoScrollDownSlow);
        return true;
      }
      // The pointer has left the bands, so the pending tick is cancelled as well as the state
      // reset; otherwise the tick would still arrive, and a new start could then run beside it.
      if (autoScrollState) {
        if (gPlatform) gPlatform->cancelMessages(this, engineMessageText(kMessageTimerTick));
        autoScrollState = kAutoScrollIdle;
      }
    }
  }
  return currentCard->mouseMove(x, y);
}

void Stack::setChildUnderPointer(BaseObject* child) {
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return;
  currentCard->setChildUnderPointer(child);
}

void Stack::mouseLeave() {
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return;
  if (gPointerStack == this) gPointerStack = nullptr;
  if (getEffectiveTool(this) != kToolSelect) currentCard->mouseLeave();
  if (gTextCursorCount && currentCard && !currentCard->pressed) gTextCursorCount = 0;
}

bool Stack::dragDetected() {
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return false;
  return currentCard->dragDetected();
}

bool Stack::mouseDown(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseDown(button);
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return false;
  return currentCard->mouseDown(button);
}

bool Stack::mouseUp(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseUp(button);
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return false;
  bool used = currentCard->mouseUp(button);
  // Refreshes what lies under the pointer after the release. The handler may have closed the stack
  // or removed the card, so both are tested again; popup windows are left out.
  if (openCount && windowMode < kFirstPopupWindowMode && currentCard)
    currentCard->mouseMove(gMouseX, gMouseY);
  return used;
}

bool Stack::mouseDoubleDown(uint16_t button) {
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return false;
  return currentCard->mouseDoubleDown(button);
}

bool Stack::mouseDoubleUp(uint16_t button) {
  if (!openCount || (stateFlags & kStackClosing) || !currentCard) return false;
  return currentCard->mouseDoubleUp(button);
}

// Handles the auto-scroll and idle ticks here and leaves other messages to BaseObject. Both
// branches here delete the parameter list, so a caller must not use it afterwards.
void Stack::deliverTimedMessage(StringRef messageName, Parameter* parameters) {
  if (namesEngineMessage(messageName, kMessageTimerTick)) {
    deleteParameterList(parameters);
    // One step is the height of the first control in the list; with no controls there is nothing
    // to step by.
    int32_t step = controls ? controls->rect.height : 0;
    if (step == 0) autoScrollState = kAutoScrollIdle;  // nothing to step by: the content cannot move
    switch (autoScrollState) {
      case kAutoScrollUpSlow:
      case kAutoScrollUpFast:
        // The last step is shortened to end exactly at the top: with contentScroll -15 and step
        // 20, the content moves by 15 to 0 and scrolling stops.
        if (-contentScroll < step) {
          scrollContent(static_cast<int16_t>(-contentScroll), true);
          autoScrollState = kAutoScrollIdle;
        } else {
          scrollContent(static_cast<int16_t>(step), true);
        }
        break;
      case kAutoScrollDownSlow:
      case kAutoScrollDownFast:
        // The last step down ends with the content's lower end at the window's. With fullHeight
        // 500, height 200, contentScroll -290 and step 20, a full step would leave the end at 190,
        // so the content moves by -10 to -300 and scrolling stops.
        if (fullHeight + contentScroll - step < rect.height) {
          scrollContent(static_cast<int16_t>(rect.height - contentScroll - fullHeight), true);
          autoScrollState = kAutoScrollIdle;
        } else {
          scrollContent(static_cast<int16_t>(-step), true);
        }
        break;
      default: autoScrollState = kAutoScrollIdle; break;
    }
    // Each tick schedules the next one only while a scrolling state remains, so reaching an end
    // also ends the chain.
    if (autoScrollState && gPlatform) {
      const bool slow = autoScrollState == kAutoScrollUpSlow || autoScrollState == kAutoScrollDownSlow;
      uint16_t delay = slow ? gAutoScrollSlowDelay : gAutoScrollFastDelay;
      gPlatform->scheduleMessage(this, engineMessageText(kMessageTimerTick), delay);
    }
    return;
  }
  if (namesEngineMessage(messageName, kMessageIdleTick)) {
    // The conditions are checked again on arrival, because the stack may have lost the focus or
    // changed tools since the tick was scheduled. A tick that fails them is not renewed;
    // receiveFocus starts the chain again.
    if (openCount && ((messageCache & kHandlesIdleTick) || idleCallback) && (stateFlags & kStackHasFocus) &&
        getEffectiveTool(this) == kToolBrowse) {
      runIdleCallback();
      int r =
          sendMessage(engineMessageText(kMessageIdleTick), parameters, kSendSetsTarget | kSendCallerHandles);
      // An error is reported and the tick is not renewed, so a failing idle handler does not
      // report the same error at every interval.
      if (r != kSendError) {
        if (gPlatform)
          gPlatform->scheduleMessage(this, engineMessageText(kMessageIdleTick), gMessageRepeatInterval);
      } else {
        reportFailedMessage();
      }
    }
    deleteParameterList(parameters);
    return;
  }
  BaseObject::deliverTimedMessage(messageName, parameters);
}

// The controls form a ring, hence the do loop that ends on returning to the first. Their
// rectangles and contentScroll must change by the same dy, since the unscrolled places are
// recovered only by undoing that sum. The limits are the caller's task.
void Stack::scrollContent(int16_t dy, bool redraw) {
  if (Control* control = controls) do {
      Rect moved = control->rect;
      moved.y = static_cast<int16_t>(moved.y + dy);
      control->setRect(moved);
      control = control->nextAs<Control>();
    } while (control != controls);
  contentScroll = static_cast<int16_t>(contentScroll + dy);
  if (redraw && currentCard) redrawRect(currentCard->rect);
}

// Scrolls just far enough to show the focused control with its margin, and does nothing where no
// content is hidden on that side.
void Stack::revealFocus() {
  Control* focused = currentCard ? currentCard->getFocusedControl() : nullptr;
  if (!focused) return;
  int32_t top = focused->rect.y, height = focused->rect.height, windowHeight = rect.height;
  if (fullHeight + contentScroll > windowHeight && top + height > windowHeight - kBottomScrollBand) {
    int32_t a = windowHeight - top - height - kBottomScrollBand;
    int32_t b = windowHeight - contentScroll - fullHeight;
    // Both values are negative or zero shifts and the smaller movement wins, so the content does
    // not pass its end. With window height 200, fullHeight 500, no scroll and a control at 190 of
    // height 20, a is -26 and b is -300; the control moves to 164 and ends at 184.
    scrollContent(static_cast<int16_t>(a > b ? a : b), true);
    top = focused->rect.y;
  }
  // Runs after the lower-edge check with the new top, so for a control taller than the window the
  // top edge wins. With contentScroll -50 and top -10, the shift is 26, which puts the top at 16.
  if (contentScroll < 0 && top < kBottomScrollBand) {
    int32_t a = kBottomScrollBand - top;
    int32_t b = -contentScroll;
    scrollContent(static_cast<int16_t>(a < b ? a : b), true);
  }
}

// Ignored in full screen. A changed position marks the stack as explicitly placed even while it is
// closed; the window itself is touched only when the stack is open.
void Stack::setRect(const Rect& newRect) {
  if (stackStateFlags & kStackFullScreen) return;
  if (newRect.x != rect.x || newRect.y != rect.y) stateFlags |= kStackPlacedExplicitly;
  Rect old = rect;
  rect = newRect;
  contentScroll = 0;
  fullHeight = 0;
  if (!openCount || !window) return;
  // An open popup or option menu keeps its position and takes only the new size. Its new height
  // becomes the whole height, which is what mouseMove later compares with the window to allow
  // scrolling.
  if (windowMode == kWindowModePopupMenu || windowMode == kWindowModeOptionMenu) {
    rect.x = old.x;
    rect.y = old.y;
    maxHeight = minHeight = fullHeight = newRect.height;
  }
  if (gWindowUpdateLock) stateFlags |= kStackUpdatePending;
  else updateWindow();
}

// Works in the opposite direction to setRect: the window has already changed, and the stack's
// rectangle, card and attached windows are brought into line with it.
void Stack::syncRectWithWindow(bool sendMoved) {
  if (gWindowUpdateLock || (stateFlags & kStackSyncHeld) || !openCount || !gPlatform) return;
  NativeWindow* native = static_cast<NativeWindow*>(window);
  // Starts as a copy of the present rectangle, so any value the platform leaves untouched counts
  // as unchanged.
  Rect shown = rect;
  gPlatform->getWindowRect(native, shown);
  bool changed = false;
  if (shown.width && shown.height && (shown.width != rect.width || shown.height != rect.height)) {
    uint16_t oldWidth = rect.width, oldHeight = rect.height;
    rect.width = shown.width;
    rect.height = shown.height;
    changed = true;
    if (openCount) handleResize(oldWidth, oldHeight);
  }
  // A position of -1, -1 is not taken over, whereas a size reported with it still is. Zero width
  // or height is likewise ignored above.
  if (!(shown.x == -1 && shown.y == -1) && (shown.x != rect.x || shown.y != rect.y)) {
    rect.x = shown.x;
    rect.y = shown.y;
    changed = true;
    if (sendMoved) {
      stateFlags |= kStackPlacedExplicitly;
      // a notice
      if (currentCard)
        (void)currentCard->sendMessageWithTwoNumbers(engineMessageText(kMessageStackMoved), rect.x, rect.y);
    }
  }
  // The windows attached to this one (drawers, sheets) follow it.
  if (!changed || !native || !gApplication) return;
  // Attached stacks are counted from 1 until none is found. Each one repeats this for its own
  // window, and the recursion ends where a rectangle has not changed.
  for (uint32_t n = 1; Stack* attached = gApplication->findObjectInStackWindows(native, n); ++n)
    if (attached != this) attached->syncRectWithWindow(true);
}

// Redraws are held back while the card is resized and its handler rearranges controls, then done
// once. A nested call finds the flag already set and leaves both clearing and redrawing to the
// outer call.
void Stack::handleResize(uint16_t oldWidth, uint16_t oldHeight) {
  bool wasDeferred = stateFlags & kStackRedrawsDeferred;
  stateFlags |= kStackRedrawsDeferred;
  // A card that already has the stack's size gets no resize message. Otherwise it is resized
  // first, so the handler sees the new layout.
  if (currentCard && (currentCard->rect.width != rect.width || currentCard->rect.height != rect.height)) {
    currentCard->setSize(rect.width, rect.height);
    // a notice
    (void)currentCard->sendMessageWithFourNumbers(engineMessageText(kMessageStackResized), rect.width,
                                                  rect.height, oldWidth, oldHeight);
  }
  if (!wasDeferred) {
    stateFlags &= ~uint32_t{kStackRedrawsDeferred};
    if (currentCard) redrawRect(currentCard->rect);
  }
}

// The flag guards the count: each stack adds one at most, and uniconify or close takes it off
// again.
void Stack::iconify() {
  if (stateFlags & kStackIconified) return;
  if (gTooltip) gTooltip->setText(nullptr);
  ++gIconifiedStackCount;
  stateFlags |= kStackIconified;
  if (gOpenStacks) gOpenStacks->moveToFront(nullptr);
  // a notice
  if (currentCard)
    (void)currentCard->sendMessage(engineMessageText(kMessageStackIconified), nullptr, kSendSetsTarget);
}

void Stack::uniconify() {
  if (!(stateFlags & kStackIconified)) return;
  if (gIconifiedStackCount) --gIconifiedStackCount;
  stateFlags &= ~uint32_t{kStackIconified};
  if (gOpenStacks) gOpenStacks->moveToFront(this);
  if (currentCard) {
    // a notice
    (void)currentCard->sendMessage(engineMessageText(kMessageStackUniconified), nullptr, kSendSetsTarget);
    if (currentCard) redrawRect(currentCard->rect);
  }
  updateCursor(false);
  updateTitle();
}

// Settles the text focus before raising the window, because a field being edited in any stack may
// have to give up the cursor first.
void Stack::bringToFront(BaseObject* object) {
  if (!openCount) return;
  if (gFocusedField) {
    // The field holding the text cursor gives it up to another object: its editing ends, and
    // the focus leaves it through its card, its stack or itself.
    if (object && object != gFocusedField) {
      gFocusedField->removeFocus(false, true);
      // Read again because ending the edit may already have cleared gFocusedField. If it is still
      // set, the focus is removed at one level only: the card in this stack, the other stack if it
      // has the focus, or the field itself.
      if (Field* field = gFocusedField) {
        Stack* other = field->getStack();
        if (other == this && currentCard) currentCard->loseFocus();
        else if (other && (other->stateFlags & kStackHasFocus)) other->loseFocus();
        else field->removeFocus(true, true);
      }
    }
    // Reached with a field still focused, as when the object is that very field. The window is
    // focused, but the activation and the change of gTopStack below are skipped.
    if (gFocusedField && object) {
      if (currentCard) {
        currentCard->receiveFocus();
        // The editing field asked again: it takes the focus back if the card gave it elsewhere.
        if (object == gFocusedField && !(object->stateFlags & kHasFocus))
          (void)currentCard->setFocusTo(object);
      }
      if (gOpenStacks) gOpenStacks->focusWindow(static_cast<NativeWindow*>(window));
      return;
    }
  }
  // States in which the window is not asked to activate: it is closing, opening, iconified,
  // holding back redraws or already has the focus. The object's focus and gTopStack are still set.
  constexpr uint32_t kNotNow =
      kStackClosing | kStackIconified | kStackOpening | kStackRedrawsDeferred | kStackHasFocus;
  if ((flags & kVisible) && !(stateFlags & kNotNow) && gPlatform)
    gPlatform->activateWindow(static_cast<NativeWindow*>(window));
  if (object && currentCard) currentCard->setFocusTo(object);
  if (gOpenStacks) gOpenStacks->focusWindow(static_cast<NativeWindow*>(window));
  gTopStack = this;
}
