// A stack's window: opening it in a window mode and placing it, the modal wait, rebuilding it,
// its title, the parent window it remembers, its life with the window-system layer, and going
// from card to card.
#include <cstdio>
#include <cstring>
#include <string>

#include "objects/BusyState.h"
#include "objects/Card.h"
#include "objects/RecentCards.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Templates.h"
#include "objects/VisualEffectPlayer.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/EngineMessages.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/Charset.h"

namespace {

// The title forms: an editable one-card stack, an editable stack with the card's number, a
// locked stack with the card's number, and a group edited in place.
constexpr char kTitleEditableOneCard[] = "%s *";
constexpr char kTitleEditableNumbered[] = "%s * (%u)";
constexpr char kTitleLockedNumbered[] = "%s (%u)";
// Filled with the base title, the marker and the group's name, as in "Home - editing Buttons".
constexpr char kTitleEditingGroup[] = "%s%s%s";
constexpr char kEditingGroupMarker[] = " - editing ";
// Written when an open stack without a window is opened again in its mode.
constexpr char kNoWindowNotice[] = "%s: stack \"%s\" is open but has no window\n";
// How long one turn of a modal window's wait lasts at most (seconds).
constexpr double kModalTurnSeconds = 0.1;
// The margin popups keep from the screen's top and bottom.
constexpr int kScreenMargin = 8;

// For these two modes openWindow() returns only once runModalLoop() has ended.
bool isModal(uint32_t mode) { return mode == kWindowModeModalStyle3 || mode == kWindowModeModalStyle4; }

// The stack's own text (Windows-1252) as UTF-8.
std::string hostTextToUtf8(const char* text) {
  return hostToUtf8(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// The sum is kept in 32 bits because it can pass the 16-bit range: y 30000 with height 10000 gives
// 40000.
int32_t bottomOf(const Rect& r) { return r.y + r.height; }

}  // namespace

// --- Opening --------------------------------------------------------------------------------

void Stack::open() { openWindow(rect, kWindowModeAsBefore, nullptr, 0, 0); }

// Iconified is only reported in place of windowMode; the stored mode stays as it was.
uint32_t Stack::getWindowMode() const {
  if (!openCount) return kWindowModeClosed;
  return isIconified() ? static_cast<uint32_t>(kWindowModeIconified) : windowMode;
}

void Stack::placeAgainst(const Rect& reference, int horizontal, int vertical) {
  // Placing the window for its mode is not a placement by a script.
  const uint32_t placed = stateFlags & kStackPlacedExplicitly;
  // Scroll and full height are put back afterwards, so placing for a mode changes neither.
  const int16_t scroll = contentScroll;
  const uint16_t full = fullHeight;
  placeRelativeTo(reference, horizontal, vertical);
  stateFlags = (stateFlags & ~uint32_t{kStackPlacedExplicitly}) | placed;
  contentScroll = scroll;
  fullHeight = full;
}

void Stack::openAsNew() {
  if (!gApplication) return;
  // An unnamed stack is named as the first free copy of this word.
  static constexpr char kUnnamedWord[] = "Untitled";
  const std::string base = name ? name : kUnnamedWord;
  auto taken = [](const std::string& candidate) {
    return gApplication->findStack(StringRef(candidate.data(), static_cast<uint32_t>(candidate.size()))) !=
           nullptr;
  };
  if (taken(base)) {
    std::string candidate = kCopyNamePrefix + base;
    // With "Untitled" and its first copy name both taken, the tries run "Copy 2 of Untitled",
    // "Copy 3 of Untitled" and so on. The test for zero ends the search should the counter wrap.
    for (uint32_t n = 2; taken(candidate) && n != 0; ++n)
      candidate = "Copy " + std::to_string(n) + " of " + base;
    (void)setName(StringRef(candidate.data(), static_cast<uint32_t>(candidate.size())));
  }
  owner = gApplication->getStacks();
  gApplication->addStack(this);
  if (!owner) owner = gApplication;
  realizeShared();
  finishLoad();
  // Without another default stack the new one opens at the position it already has.
  if (gDefaultStack && gDefaultStack != this)
    placeRelativeTo(gDefaultStack->rect, kPlaceCentredAcross, kPlaceCentredDown);
  open();
}

// Works on rect alone, before the native window is made. Modes without a case, and a drawer
// without a parent, keep the position they have.
void Stack::placeForMode(const Rect& reference, BaseObject* parent) {
  switch (windowMode) {
    case kWindowModeModalStyle3:
    case kWindowModeModalStyle4:
    case kWindowModeCentred: placeAgainst(reference, kPlaceCentredAcross, kPlaceCentredDown); break;
    case kWindowModeOptionMenu:
      if (gLookCode != kLookClassic) {
        // The chosen item comes to lie over the reference's centre.
        Rect r = reference;
        // With a reference at y 100 and height 20 and an item offset of 40, the top is 100 + 10 -
        // 40 = 70, which puts the item at 110, the reference's centre.
        r.y = static_cast<int16_t>(reference.y + reference.height / 2 - menuItemOffset);
        placeAgainst(r, kPlaceCentredAcross, kPlaceTopEdges);
        break;
      }
      // In the classic look an option menu is placed like the popup menus.
      [[fallthrough]];
    case kWindowModePopupMenu:
    case kWindowModePopupMenu11:
    case kWindowModePopupMenu14: {
      const Rect& screen = gPlatform->getScreenAt(reference).rect;
      // On a screen from 0 to 768, a reference ending at 700 and a popup 100 high need 800, more
      // than the 760 allowed, so there is no room below. With the reference's top at 680, 680 -
      // 100 = 580 is past the margin of 8 and the popup goes above.
      bool roomBelow = bottomOf(reference) + rect.height <= bottomOf(screen) - kScreenMargin;
      bool roomAbove = reference.y - rect.height > screen.y + kScreenMargin;
      // When neither side has room the popup goes below, and fitPopupToScreen() trims it for the
      // modes openWindow() passes on.
      placeAgainst(reference, kPlaceLeftEdges, !roomBelow && roomAbove ? kPlaceAbove : kPlaceBelow);
      break;
    }
    case kWindowModePointerPopup: {
      // At the pointer; an empty reference is the point to pop up at instead.
      int16_t x = reference.x, y = reference.y;
      if (reference.width || reference.height) gPlatform->getMousePosition(x, y);
      placeAgainst(Rect{x, y, 0, 0}, kPlaceLeftEdges, kPlaceTopEdges);
      break;
    }
    case kWindowModeSubmenu: {
      Rect r = reference;
      // Shifting the reference by 4 makes the submenu overlap its parent item a little.
      // fitPopupToScreen() takes the horizontal shift back when it opens the submenu to the left.
      r.x = static_cast<int16_t>(r.x - 4);
      r.y = static_cast<int16_t>(r.y - 4);
      placeAgainst(r, kPlaceRightOf, kPlaceTopEdges);
      break;
    }
    case kWindowModeDrawer: {
      if (!parent) break;
      const Rect& p = parent->rect;
      Rect r = reference;
      // placementA is the edge given to openWindow(): 4 is right, 6 above, 7 below and anything
      // else left. A drawer at a side is cut to the parent's height, one above or below to the
      // parent's width.
      switch (placementA) {
        case 4:
          if (rect.height > p.height) rect.height = p.height;
          // Widening the reference instead of moving it sets the drawer 18 further out: a width of
          // 400 counts as 418.
          r.width = static_cast<uint16_t>(r.width + 18);
          placeAgainst(r, kPlaceRightOf, kPlaceCentredDown);
          break;
        case 6:
          if (rect.width > p.width) rect.width = p.width;
          r.y = static_cast<int16_t>(r.y - 25);
          placeAgainst(r, kPlaceCentredAcross, kPlaceAbove);
          break;
        case 7:
          if (rect.width > p.width) rect.width = p.width;
          // Growing the height moves only the bottom edge, so the drawer opens 25 lower and stays
          // centred across.
          r.height = static_cast<uint16_t>(r.height + 25);
          placeAgainst(r, kPlaceCentredAcross, kPlaceBelow);
          break;
        default:
          if (rect.height > p.height) rect.height = p.height;
          r.x = static_cast<int16_t>(r.x - 18);
          placeAgainst(r, kPlaceLeftOf, kPlaceCentredDown);
          break;
      }
      break;
    }
    default: break;
  }
}

// Keeps a popup within the screen less its margins. It clamps the top, then shifts or shortens a
// popup that runs past the bottom, then moves it clear of the reference, and last turns a
// displaced submenu to the left. rect must already be placed, and gPlatform must exist.
void Stack::fitPopupToScreen(const Rect& reference) {
  // The height before trimming, recorded once; a value already there is kept.
  if (!fullHeight) fullHeight = rect.height;
  const Rect placed = rect;
  const Rect& screen = gPlatform->getScreenAt(rect).rect;
  const int32_t screenTop = screen.y + kScreenMargin;
  const int32_t screenBottom = bottomOf(screen) - kScreenMargin;
  int32_t top = rect.y, height = rect.height;
  if (top < screenTop) top = screenTop;
  bool scrolling = false;
  // On a screen from 0 to 600 the limit is 592. A popup at 500 with height 200 would end at 700,
  // so its top moves up to 392; one higher than 584 fills 8 to 592 instead.
  if (top + height > screenBottom) {
    scrolling = true;
    if (height > screen.height - 2 * kScreenMargin) {
      top = screenTop;
      height = screenBottom - screenTop;
    } else {
      top = screenBottom - height;
    }
  }
  const bool referenceInUpperHalf = reference.y < screen.y + screen.height / 2;
  // Moving the popup up may have laid it over its reference. A pointer popup has nothing to keep
  // uncovered, so it stays as clamped.
  if (scrolling && windowMode != kWindowModePointerPopup) {
    if (referenceInUpperHalf) {
      // With the reference from 200 to 220 and a popup 400 high on the 600 screen, the clamp gave
      // top 192. Here the top goes back to 220 and the height drops by 28 to 372, so the popup
      // still ends at 592.
      int32_t start = bottomOf(reference);
      height -= start - top;
      top = start;
    } else {
      // In the lower half the popup ends at the reference's top. With that at 400 and a height of
      // 500 the top would be -100, so it becomes 8 and the height 392.
      top = reference.y - height;
      if (top < screenTop) {
        top = screenTop;
        height = reference.y - screenTop;
      }
    }
  }
  // A zero or negative height would become an empty or huge one in the unsigned 16-bit field.
  if (height < 1) height = 1;
  rect.y = static_cast<int16_t>(top);
  rect.height = static_cast<uint16_t>(height);
  if (windowMode == kWindowModeSubmenu && (rect.x != placed.x || rect.y != placed.y)) {
    // Forced elsewhere by the screen: the submenu opens to the left, keeping its top.
    Rect r = reference;
    r.x = static_cast<int16_t>(r.x + 4);
    r.y = static_cast<int16_t>(r.y - 4);
    // placeAgainst() sets the vertical position as well, so the fitted top is put back after it.
    const int16_t keptTop = rect.y;
    placeAgainst(r, kPlaceLeftOf, kPlaceTopEdges);
    rect.y = keptTop;
    // The fitting above kept the submenu clear of its reference, but beside it there is no need
    // to. For a reference at 200 with height 20 the top goes from 220 to 198; in the lower half
    // the submenu moves down by 22.
    if (scrolling) {
      if (referenceInUpperHalf) rect.y = static_cast<int16_t>(reference.y - 2);
      else rect.y = static_cast<int16_t>(rect.y + reference.height + 2);
    }
  }
  // Both limits take the fitted height, which leaves no range for another one.
  minHeight = maxHeight = rect.height;
}

// Sends the notices from the outside in: stack, backgrounds, card, the card's groups. The first
// pass comes before the window shows, the second after. Any handler may go to another card, so the
// card is checked before each step and after the last, and the result tells such a move from a
// real failure.
int Stack::runOpenSteps(Card* opened, bool beforeShowing) {
  for (int step = 0; step < 4; ++step) {
    // A null card also ends here, reported as a changed card and not as a failure.
    if (currentCard != opened || !currentCard) return kOpenStepsCardChanged;
    Card* card = currentCard;
    bool ok = true;
    switch (step) {
      case 0:
        ok = card->sendMessage(
                 engineMessageText(beforeShowing ? kMessageStackPreOpening : kMessageStackOpened), nullptr,
                 kSendSetsTarget) != kSendError;
        break;
      case 1: ok = card->sendBackgroundEnterMessages(beforeShowing ? 0 : 1, nullptr) != 0; break;
      case 2:
        ok = card->sendMessage(engineMessageText(beforeShowing ? kMessageCardPreOpening : kMessageCardOpened),
                               nullptr, kSendSetsTarget) != kSendError;
        break;
      default: ok = card->sendCardGroupEnterMessages(beforeShowing ? 0 : 1) != 0; break;
    }
    // An error from a handler that also left the card counts as a move, so the opening carries on.
    if (!ok) return currentCard == opened ? kOpenStepsFailed : kOpenStepsCardChanged;
  }
  return currentCard == opened ? kOpenStepsDone : kOpenStepsCardChanged;
}

// Used when a stack already open is opened in the same mode without a parent: the window comes to
// the front, but no open messages are sent.
void Stack::showAgain() {
  NativeWindow* native = static_cast<NativeWindow*>(window);
  if (isIconified()) {
    if (native) gPlatform->restoreWindow(native);
    stateFlags &= ~uint32_t{kStackIconified};
    if (gIconifiedStackCount) --gIconifiedStackCount;
  }
  if (gOpenStacks) gOpenStacks->moveToFront(this);
  // While updates are held back the request is only noted; updateWindow() clears the note.
  if (gWindowUpdateLock || areRedrawsDeferred()) {
    stateFlags |= kStackUpdatePending;
  } else {
    if (native) gPlatform->raiseWindow(native);
    // Only an ordinary visible window is activated, and not in the middle of opening or closing or
    // when it already has the focus.
    constexpr uint32_t kNotNow =
        kStackClosing | kStackIconified | kStackOpening | kStackRedrawsDeferred | kStackHasFocus;
    if (native && windowMode < kFirstPopupWindowMode && windowMode != kWindowModeStyle2 &&
        (flags & kVisible) && !(stateFlags & kNotNow))
      gPlatform->activateWindow(native);
    if (gOpenStacks) gOpenStacks->focusWindow(native);
  }
  if ((flags & kStackFlagBit19) && currentCard) gHookCard = currentCard;
}

// Settles the mode, drops a window that no longer suits it, places rect, makes the window, and
// sends the open messages in two halves around showing it. Returns 1 on success, also when there
// was nothing to do, and 0 without a platform, without a card or when an open step failed.
int Stack::openWindow(const Rect& reference, uint32_t mode, BaseObject* parent, uint32_t edge,
                      uint32_t align) {
  // Open and close handlers can open the stack again; such nested calls count as done and change
  // nothing.
  if (stateFlags & (kStackBeingDeleted | kStackClosing | kStackOpening)) return 1;
  if (!gPlatform) return 0;
  if (gStacksToRelease) gStacksToRelease->remove(this);

  // An open stack keeps its mode. A closed one takes it from its style bits, so style 1 gives mode
  // 3, and without a style it opens editable.
  if (mode == kWindowModeAsBefore) {
    if (openCount && windowMode) mode = windowMode;
    else if (flags & kStackStyleMask) mode = (flags & kStackStyleMask) + 2;
    else mode = kWindowModeEditable;
  }
  // A stack that cannot be modified never opens editable, even when asked to; locked is the
  // nearest mode.
  if (mode == kWindowModeEditable &&
      ((flags & kStackCantModify) || (stackStateFlags & kStackNotInRecentCards)))
    mode = kWindowModeLocked;

  // Each return after the close() below puts this value back.
  const uint8_t messagesLocked = gMessagesLocked;
  if (openCount) {
    if (!window && mode == windowMode && !gNoUserInterface)
      std::fprintf(stderr, kNoWindowNotice, gProgramPath ? gProgramPath : "xk", name ? name : "");
    // A given parent goes on to a full reopening even in the same mode, since position and parent
    // window may differ.
    if (mode == windowMode && !parent) {
      showAgain();
      return 1;
    }
    // The lock stays on through the reopening, so the close and the open steps of a mode change
    // both run under it.
    gMessagesLocked = 1;
    close();
  }

  // Read after close(), which may have changed the window.
  NativeWindow* native = static_cast<NativeWindow*>(window);
  // An adopted window is kept and only takes the new mode; createWindow() then finds it and makes
  // no other.
  if (stateFlags & kStackWindowAdopted) {
    windowMode = mode;
  } else if (native && (mode != windowMode || parent)) {
    // The window's link back to the stack is cut before the platform destroys it. The pointer must
    // then be null, or createWindow() would return at once.
    destroyWindow();
    gPlatform->destroyWindow(native);
    window = nullptr;
    // Dropping the shown title makes updateTitle() send one to the new window, even if the text is
    // the same.
    freeMemory(shownTitle);
    shownTitle = nullptr;
  }

  windowMode = mode;
  placementA = edge;
  placementB = align;
  // A parent given now is remembered by its window. Without one the remembered window leads back
  // to its stack, which a drawer needs for its size.
  if (parent) {
    Stack* parentStack = parent->getStack();
    setParentWindow(parentStack ? static_cast<NativeWindow*>(parentStack->window) : nullptr);
  } else if (NativeWindow* remembered = getParentWindow(); remembered && gApplication) {
    parent = gApplication->findStackByWindow(remembered);
  }

  if (!window) prepareResources();
  if (substacks) {
    ++openCount;
  } else {
    BaseObject::open();
    if (linkColors)
      for (Color& color : linkColors->colors) gPlatform->allocColor(color, 0);
  }

  // Must come before createWindow(), which copies rect into its request.
  placeForMode(reference, parent);

  if (!searchedCards()) findObject(kOrdinalThis, StringRef(), kCardType);
  if (!currentCard) currentCard = cards;
  // A stack without cards cannot be shown; the message lock is put back before giving up.
  if (!currentCard) {
    gMessagesLocked = messagesLocked;
    return 0;
  }

  // The lock holds back title and window updates until the new window is in the list of open
  // stacks.
  ++gWindowUpdateLock;
  createWindow();
  if (gOpenStacks && !gOpenStacks->contains(this)) gOpenStacks->add(this);
  gTopStack = this;  // the window opened last is in front
  --gWindowUpdateLock;

  // Redraws wait until the handlers of the first pass have run, so the window first appears in the
  // state they leave.
  stateFlags |= kStackRedrawsDeferred;
  Card* opened = currentCard;
  opened->open();
  opened->setSize(rect.width, rect.height);
  clearDirty();

  // A position set by a script is kept even if it lies partly off the screen.
  if (!(flags & kStackFlagBit27) && !(stateFlags & kStackPlacedExplicitly)) {
    // Without custom decorations the window has a title bar, as in createWindow(); with them the
    // title bit decides.
    bool titleBar = !(flags & kStackCustomDecorations) || (decorations & kDecorationTitle);
    gPlatform->constrainToScreen(rect, titleBar, static_cast<int>(windowMode));
  }

  stateFlags |= kStackOpening;
  if ((flags & kStackFlagBit19) && currentCard) gHookCard = currentCard;
  // Only a failure stops here, and the window is still shown before returning 0. A move to another
  // card continues with that card.
  if (runOpenSteps(opened, true) == kOpenStepsFailed) {
    updateWindow();
    stateFlags &= ~uint32_t{kStackHasFocus | kStackRedrawsDeferred | kStackOpening};
    addDirtyRect(opened->rect);
    showWindow(windowMode >= kFirstPopupWindowMode);
    gMessagesLocked = messagesLocked;
    return 0;
  }

  // The other popup modes keep the placement from placeForMode(), as does an option menu in the
  // classic look.
  const bool fitsPopup = windowMode == kWindowModePopupMenu || windowMode == kWindowModePointerPopup ||
                         windowMode == kWindowModeSubmenu ||
                         (windowMode == kWindowModeOptionMenu && gLookCode != kLookClassic);
  // Runs after the first handlers, which may have resized the stack, and before updateWindow()
  // sends rect to the platform.
  if (fitsPopup) fitPopupToScreen(reference);

  stateFlags |= kStackSettling;
  updateWindow();
  stateFlags &= ~uint32_t{kStackSettling | kStackRedrawsDeferred};
  // If a handler went elsewhere, goToCard() has made the recent entry for that card.
  if (currentCard == opened) {
    if ((windowMode == kWindowModeEditable || windowMode == kWindowModeLocked) &&
        !(stackStateFlags & kStackNotInRecentCards) && gRecentCards)
      gRecentCards->push(opened);
    updateTitle();
    addDirtyRect(opened->rect);
  }

  int result = 1;
  // Tested again because a handler may have closed or hidden the stack meanwhile.
  if (openCount && (flags & kVisible)) {
    if (currentCard) addDirtyRect(currentCard->rect);
    showWindow(windowMode >= kFirstPopupWindowMode);
    if (stateFlags & kStackPlacedExplicitly) updateWindow();
    if (windowMode < kFirstPopupWindowMode && window) {
      gPlatform->windowShown(static_cast<NativeWindow*>(window));
      syncRectWithWindow(false);
    }
    gPlatform->flush();
    // Takes currentCard, not opened, since the first pass may have ended on another card.
    if (runOpenSteps(currentCard, false) == kOpenStepsFailed) result = 0;
    // Cleared before the modal wait; otherwise openWindow() would ignore requests for this stack
    // during all of it.
    stateFlags &= ~uint32_t{kStackOpening};
    if (result && currentCard) {
      int16_t x = 0, y = 0;
      gPlatform->getMousePosition(x, y);
      const Rect& area = currentCard->rect;
      // The card's rect is relative to the window and the pointer is on the screen, so both
      // offsets are added. A window at x 100 with a card at 0 and 400 wide covers 100 up to, not
      // including, 500.
      if (x >= rect.x + area.x && y >= rect.y + area.y && x < rect.x + area.x + area.width &&
          y < rect.y + area.y + area.height)
        updateCursor(true);
    }
    // For a modal stack the result and the old message lock come only after this wait ends.
    if (result) runModalLoop();
  } else {
    // A hidden stack still gets its second round of messages, but it has no modal wait.
    if (runOpenSteps(currentCard, false) == kOpenStepsFailed) result = 0;
    stateFlags &= ~uint32_t{kStackOpening};
  }
  gMessagesLocked = messagesLocked;
  return result;
}

void Stack::runModalLoop() {
  // The caller waits here while the events of every window, timed messages included, are
  // handled; the loop ends when the stack closes, leaves its modal mode or the program quits.
  while (openCount && isModal(windowMode)) {
    if (gQuitFlag) {
      gMemoryReserveUsed = 0;
      break;
    }
    gPlatform->afterTurn();
    endBusyBeforeWait();
    (void)gPlatform->wait(kModalTurnSeconds, 1, 1);
  }
}

// --- The window with the window-system layer ------------------------------------------------

void Stack::createWindow() {
  // An existing window is kept, so callers need not test for one.
  if (window || !gPlatform) return;
  WindowRequest request;
  request.rect = rect;
  request.mode = static_cast<uint16_t>(windowMode);
  request.decorations = (flags & kStackCustomDecorations) ? decorations : kDecorationTitle;
  request.title = shownTitle;
  request.parent = getParentWindow();
  request.owner = this;
  NativeWindow* native = gPlatform->createWindow(request);
  // On failure window stays null, which the methods using it test for.
  if (!native) return;
  native->owner = this;
  window = native;
  buildWindowShape();
}

// Moves another stack's window to this one along with its size, limits, mode and window flags. The
// other stack's leave handlers run first; a refusal or a move to another card returns false before
// anything has changed hands.
bool Stack::takeOverWindow(Stack* other) {
  if (!other || other == this) return false;
  if (Card* card = other->currentCard) {
    if (!card->sendCardGroupLeaveMessages()) return false;
    // Each handler may go to another card, so the card is checked again before the next message.
    if (other->currentCard != card ||
        card->sendMessage(engineMessageText(kMessageCardLeaving), nullptr, kSendSetsTarget) == kSendError)
      return false;
    if (other->currentCard != card || !card->sendBackgroundLeaveMessages(nullptr)) return false;
    if (other->currentCard != card ||
        card->sendMessage(engineMessageText(kMessageStackClosing), nullptr, kSendSetsTarget) == kSendError)
      return false;
  }
  // The own window has to go before the pointer is overwritten, or nothing would refer to it any
  // more. An adopted one is only let go.
  if (NativeWindow* own = static_cast<NativeWindow*>(window)) {
    destroyWindow();
    if (gPlatform && !(stateFlags & kStackWindowAdopted)) gPlatform->destroyWindow(own);
    window = nullptr;
  }
  if (iconWindow && gPlatform) {
    auto* icon = static_cast<NativeWindow*>(iconWindow);
    gPlatform->destroyWindow(icon);
  }
  freeMemory(shownTitle);
  shownTitle = nullptr;
  freeMemory(other->shownTitle);
  other->shownTitle = nullptr;

  // Cuts only the link from the window back to the other stack; other->window still holds the
  // pointer taken next.
  other->destroyWindow();
  window = other->window;
  iconWindow = other->iconWindow;
  iconImageId = other->iconImageId;
  // With these null the other stack can no longer destroy the window it gave away.
  other->window = nullptr;
  other->iconWindow = nullptr;
  other->windowCursor = nullptr;
  windowCursor = nullptr;

  // The second flags follow the window, but for deletion, closing, opening and the unlocked
  // state; the flags word takes the window's kind from the other.
  constexpr uint32_t kOwnStates = kStackBeingDeleted | kStackClosing | kStackOpening | kStackUnlocked;
  // Bits in the mask stay this stack's own; the rest come from the other, so a deferred redraw or
  // pending title moves with the window.
  stateFlags = (stateFlags & kOwnStates) | (other->stateFlags & ~kOwnStates);
  constexpr uint32_t kWindowFlags =
      kStackFlagBit24 | kStackCustomDecorations | kStackCantModify | 0x8000 /* bit 15 */ | kStackStyleMask;
  flags = (flags & ~kWindowFlags) | (other->flags & kWindowFlags);
  decorations = other->decorations;
  rect = other->rect;
  minWidth = other->minWidth;
  minHeight = other->minHeight;
  maxWidth = other->maxWidth;
  maxHeight = other->maxHeight;
  windowMode = other->windowMode;
  other->windowMode = kWindowModeClosed;
  if (gPointerStack == other) gPointerStack = this;
  if (auto* native = static_cast<NativeWindow*>(window)) {
    // destroyWindow() cleared the owner above, so the window is tied to its new stack here.
    native->owner = this;
    if (gPlatform) gPlatform->noteStackWindow(native);
  }
  return true;
}

void Stack::applyVisibility() {
  if (!openCount || (stateFlags & kStackClosing) || !gPlatform) return;
  NativeWindow* native = static_cast<NativeWindow*>(window);
  if (flags & kVisible) {
    showWindow(windowMode >= kFirstPopupWindowMode);
    if (currentCard) redrawRect(currentCard->rect);
  } else if (native) {
    gPlatform->hideWindow(native);
  }
  if (native) gPlatform->windowShown(native);
  updateTitle();
}

void Stack::setIconified(bool iconic) {
  if (!openCount || !gPlatform) return;
  // With a window the platform does the work and the iconified bit is not touched here; iconify()
  // and uniconify() serve a stack without one.
  if (NativeWindow* native = static_cast<NativeWindow*>(window)) {
    if (iconic) gPlatform->iconifyWindow(native);
    else gPlatform->restoreWindow(native);
    return;
  }
  if (iconic) iconify();
  else uniconify();
}

void Stack::updateWindow() {
  // Cleared even without a window, so nothing stays pending for one that does not exist.
  stateFlags &= ~uint32_t{kStackUpdatePending};
  NativeWindow* native = static_cast<NativeWindow*>(window);
  if (!native || !gPlatform) return;
  gPlatform->moveWindow(native, rect.x, rect.y);
  gPlatform->resizeWindow(native, rect.width, rect.height);
}

void Stack::showWindow(bool asPopup) {
  (void)asPopup;  // the layer tells popups apart by the mode the window was made with
  NativeWindow* native = static_cast<NativeWindow*>(window);
  if (!native || !gPlatform) return;
  gPlatform->showWindow(native);
}

void Stack::destroyWindow() {
  // The stack's own bookkeeping of the window; the caller destroys the window itself.
  windowCursor = nullptr;
  // The owner is cleared only if it is this stack; a window already tied to another keeps its
  // link.
  if (NativeWindow* native = static_cast<NativeWindow*>(window); native && native->owner == this)
    native->owner = nullptr;
}

// Replaces the window while the stack stays open, sending no open or close messages. Used when
// something fixed at creation, such as the style, has changed.
void Stack::rebuildWindow() {
  if (stateFlags & kStackWindowAdopted) return;
  NativeWindow* native = static_cast<NativeWindow*>(window);
  // Read before the window is destroyed, as the pointer is invalid afterwards.
  const bool shown = native && native->shown;
  destroyWindow();
  if (native && gPlatform) {
    ++gWindowUpdateLock;
    if (shown) gPlatform->hideWindow(native);
    --gWindowUpdateLock;
    gPlatform->destroyWindow(native);
  }
  window = nullptr;
  freeMemory(shownTitle);
  shownTitle = nullptr;
  if (flags & kStackStyleMask) windowMode = (flags & kStackStyleMask) + 2;
  // A deferral already in force belongs to a caller, so only one started here is ended below.
  const bool wasDeferred = areRedrawsDeferred();
  stateFlags |= kStackRedrawsDeferred;
  prepareResources();
  createWindow();
  updateWindow();
  if (!wasDeferred) stateFlags &= ~uint32_t{kStackRedrawsDeferred};
  // Has to follow the end of the deferral, or the title would only be marked as pending.
  updateTitle();
  if (openCount && (flags & kVisible)) showWindow(windowMode >= kFirstPopupWindowMode);
}

void Stack::prepareResources() { loadExternals(); }

// --- Title ----------------------------------------------------------------------------------

void Stack::updateTitle() {
  // Without a user interface there is no window: the title it would get is kept all the same.
  if (!openCount || (!name && !title)) return;
  // Forgetting the shown title as well makes the later call find a difference and send the text.
  if (gWindowUpdateLock || areRedrawsDeferred()) {
    stateFlags |= kStackTitlePending;
    freeMemory(shownTitle);
    shownTitle = nullptr;
    return;
  }
  // A set title is used as it stands; only the name is converted to UTF-8.
  std::string base = title ? std::string(title) : hostTextToUtf8(name);
  std::string text;
  // snprintf cuts a longer title to 599 bytes and still ends it with a zero.
  char buffer[600];
  auto format = [&](const char* form, uint32_t number) {
    std::snprintf(buffer, sizeof buffer, form, base.c_str(), number);
    text = buffer;
  };
  // A group being edited shows in the title bar even when the stack has a title of its own.
  if (editedGroup) {
    std::string groupName = hostTextToUtf8(editedGroup->name ? editedGroup->name : "");
    std::snprintf(buffer, sizeof buffer, kTitleEditingGroup, base.c_str(), kEditingGroupMarker,
                  groupName.c_str());
    text = buffer;
  } else if (title) {
    text = base;
  } else {
    uint32_t count = 0, number = 0;
    // On card 2 of 3, "Home" becomes "Home * (2)" when editable and "Home (2)" when locked. With a
    // single card these are "Home *" and "Home".
    countObjects(kCardType, 0, nullptr, count);
    if (currentCard) countObjects(kCardType, 0, currentCard, number);
    if (windowMode == kWindowModeEditable) {
      if (count <= 1) std::snprintf(buffer, sizeof buffer, kTitleEditableOneCard, base.c_str());
      else std::snprintf(buffer, sizeof buffer, kTitleEditableNumbered, base.c_str(), number);
      text = buffer;
    } else if (windowMode == kWindowModeLocked && count > 1) {
      format(kTitleLockedNumbered, number);
    } else {
      text = base;
    }
  }
  stateFlags &= ~uint32_t{kStackTitlePending};
  if (shownTitle && text == shownTitle) return;
  // The copy is made before the old text is freed, so a failed allocation leaves the old title in
  // place.
  char* copy = duplicateCString(text.c_str());
  if (!copy) return;
  freeMemory(shownTitle);
  shownTitle = copy;
  if (window && gPlatform) gPlatform->setWindowTitle(static_cast<NativeWindow*>(window), shownTitle);
}

// --- Parent window --------------------------------------------------------------------------

void Stack::setParentWindow(NativeWindow* parentWindow) { parentWindowRef = parentWindow; }

// The remembered window counts only while some stack has it; once none does, it is forgotten here,
// so call this instead of reading parentWindowRef.
NativeWindow* Stack::getParentWindow() {
  auto* remembered = static_cast<NativeWindow*>(parentWindowRef);
  if (remembered && !(gApplication && gApplication->findStackByWindow(remembered))) parentWindowRef = nullptr;
  return static_cast<NativeWindow*>(parentWindowRef);
}

// --- Going from card to card ----------------------------------------------------------------

bool Stack::holdsCard(const Card* card) const {
  // The cards form a ring, so the walk ends on coming back to its start. Only pointers are
  // compared, and the given card itself is never read.
  Card* ring = searchedCards();
  if (!ring || !card) return false;
  const Card* c = ring;
  do {
    if (c == card) return true;
    c = c->nextAs<Card>();
  } while (c != ring);
  return false;
}

// Returns false for a card of another stack or a failed handler, and true when a handler went to a
// different card, since that move has replaced this one.
bool Stack::goToCard(Card* card, int withEffects, int) {
  if (!holdsCard(card)) return false;
  if (card == currentCard) return true;
  Card* old = currentCard;
  if (!openCount || !old) {
    // A closed stack opens on this card; its open messages come with the opening.
    currentCard = card;
    return true;
  }
  // Leaving: the card's own groups, the card, then the backgrounds the new card does not share.
  // A handler that went to another card meanwhile ends the move there.
  if (!old->sendCardGroupLeaveMessages()) return false;
  if (currentCard != old) return true;
  if (old->sendMessage(engineMessageText(kMessageCardLeaving), nullptr, kSendSetsTarget) == kSendError)
    return false;
  if (currentCard != old) return true;
  if (!old->sendBackgroundLeaveMessages(card)) return false;
  // The leave handlers may have removed the target card. That is a failure if the stack is still
  // on the old card, but not if it has moved on.
  if (currentCard != old || !holdsCard(card)) return currentCard != old;

  // Set before the old card closes and the new one opens, so code they run sees the new card as
  // current.
  currentCard = card;
  old->close();
  card->open();
  card->setSize(rect.width, rect.height);
  // Moves made while a group is being edited are kept out of the recent cards.
  if ((windowMode == kWindowModeEditable || windowMode == kWindowModeLocked) &&
      !(stackStateFlags & kStackNotInRecentCards) && !editedGroup && gRecentCards)
    gRecentCards->push(card);

  // Entering: the backgrounds that are new to this card, the card, its own groups; first the
  // notices before the card shows, then those after.
  for (int phase = 0; phase < 2; ++phase) {
    // From here on a failure returns false with the move already made; the old card does not come
    // back.
    if (!card->sendBackgroundEnterMessages(phase, old)) return false;
    if (currentCard != card) return true;
    EngineMessage message = phase == 0 ? kMessageCardPreOpening : kMessageCardOpened;
    if (card->sendMessage(engineMessageText(message), nullptr, kSendSetsTarget) == kSendError) return false;
    if (currentCard != card) return true;
    if (!card->sendCardGroupEnterMessages(phase)) return false;
    if (currentCard != card) return true;
    if (phase == 0) {
      // Title and picture follow the first round of handlers, so what those change on the card is
      // there when it first shows.
      updateTitle();
      // The go command shows the new card through the effects queued for it.
      bool aborted = false;
      if (withEffects && gQueuedVisualEffects) (void)playVisualEffect(this, card->rect, aborted);
      else redrawRect(card->rect);
    }
  }
  return true;
}

// Steps through the given number of cards by way of goToCard(), with all its messages but no
// effects. Zero only redraws the current card.
void Stack::showCards(uint32_t count) {
  if (count == 0) {
    if (currentCard) redrawRect(currentCard->rect);
    return;
  }
  // A handler may close the stack during a step, so the open count is tested each time round.
  for (uint32_t i = 0; i < count && openCount; ++i) {
    Card* next = findObject(kOrdinalNext, StringRef(), kCardType);
    // Stops early when the next card is the current one, as in a stack with a single card.
    if (!next || next == currentCard || !goToCard(next, 0, 0)) return;
  }
}
