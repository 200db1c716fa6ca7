// Embedded scrollbars of controls (groups and fields): the properties that make and size them,
// the pointer events passed to them, and the scroll buttons' arrows.
#include <cstdlib>
#include <new>

#include "controls/Scrollbar.h"
#include "graphics/DrawContext.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// Bits of the owner's flags word: which bars are shown.
constexpr uint32_t kShowsHorizontalBar = 0x400000;
constexpr uint32_t kShowsVerticalBar = 0x800000;
// Bits of the owner's state word: which bar has captured the pointer.
constexpr uint32_t kHorizontalCaptured = 0x4000;
constexpr uint32_t kVerticalCaptured = 0x8000;
// The theme element kind of scroll buttons.
constexpr int kScrollButtonElement = 1;

// Either source of the look is enough: the program's own look code, or the theme renderer's when
// there is a renderer. A null gThemeRenderer leaves the answer to gLookCode alone.
bool looksFlat() {
  return gLookCode == kLookFlat || (gThemeRenderer && gThemeRenderer->getLookCode() == kLookFlat);
}

// A new embedded bar for the control: a copy of the template that takes no focus and no
// messages, disabled and bevelled as the control is. Null when memory ran out.
Scrollbar* makeBar(Control* owner) {
  // The non-throwing new gives null when memory runs out, and the caller then refuses the property
  // change instead of seeing an exception.
  Scrollbar* bar =
      gTemplateScrollbar ? new (std::nothrow) Scrollbar(*gTemplateScrollbar) : new (std::nothrow) Scrollbar();
  if (!bar) return nullptr;
  // The owner is more than a back link: drawBevel follows it from a scrollbar to a field to take
  // the field's fill colour.
  bar->owner = owner;
  bar->flags &= ~uint32_t{kTakesFocus};
  bar->setFlags((owner->flags & kBevelled) != 0, kBevelled);
  bar->setFlags((owner->flags & kDisabled) != 0, kDisabled);
  return bar;
}

// The null test must stay first, since the bar's rectangle is read last. A bar that exists but
// whose flag bit is off in the owner does not count as hit.
bool shows(const Control* owner, const Scrollbar* bar, uint32_t bit, int32_t x, int32_t y) {
  return bar && (owner->flags & bit) && rectContains(bar->rect, x, y);
}

}  // namespace

// The return value tells whether the text was accepted; changed tells separately whether a bar
// came or went or the thickness differs. The scroll codes leave changed false even when they
// scroll. The bar pointers and the thickness are references, so new values land directly in the
// caller's variables.
bool Control::setScrollbarProperty(int code, StringRef text, int32_t currentX, int32_t currentY,
                                   int16_t& thickness, Scrollbar*& horizontal, Scrollbar*& vertical,
                                   bool& changed) {
  changed = false;
  switch (code) {
    case kPropertyHScroll:
    case kPropertyVScroll: {
      int32_t wanted = 0;
      if (!parseInt32(text, wanted)) return false;
      // While the control is closed the number is merely checked: a readable one is accepted, but
      // nothing scrolls.
      if (!openCount) return true;
      // The scroll methods take a distance, not a position: with the content at 30 and a wanted
      // position of 100 the call passes 70, and with 10 wanted it passes -20.
      const int r = code == kPropertyHScroll ? scrollHorizontallyBy(wanted - currentX, true)
                                             : scrollVerticallyBy(wanted - currentY, true);
      updateScrollbars(true);
      return r != 0;
    }
    case kPropertyHScrollbar:
    case kPropertyVScrollbar: {
      const bool isHorizontal = code == kPropertyHScrollbar;
      const uint32_t bit = isHorizontal ? kShowsHorizontalBar : kShowsVerticalBar;
      // A reference to the caller's pointer, so that storing the new bar or null below changes the
      // caller's bar and not a local copy.
      Scrollbar*& bar = isHorizontal ? horizontal : vertical;
      // The new flags are worked out in a copy. A bad boolean or a failed allocation then returns
      // with the control's own flags untouched.
      uint32_t updated = flags;
      bool flagChanged = false;
      if (!parseBooleanFlag(text, updated, bit, flagChanged)) {
        ScriptValue::recordError(kRuntimeBadBoolean, 0, 0, text);
        return false;
      }
      // Setting the value the flag already has ends here, so an existing bar is neither remade nor
      // laid out again.
      if (!flagChanged) return true;
      if (updated & bit) {
        // A bar that already exists is reused. The allocation comes before the flags are stored,
        // so the flag is never turned on here without a bar behind it.
        Scrollbar* made = bar ? bar : makeBar(this);
        if (!made) return false;
        flags = updated;
        bar = made;
        if (openCount) {
          bar->open();
          if (isHorizontal) {
            // Thickness is the bar's height for a horizontal bar and its width for a vertical one.
            // It is read before the rectangle grows: a bar 16 high gives a thickness of 16 and a
            // rectangle 17 high, which the layout below then works from.
            thickness = static_cast<int16_t>(bar->rect.height);
            Rect taller = bar->rect;
            ++taller.height;
            bar->setRect(taller);
          } else {
            thickness = static_cast<int16_t>(bar->rect.width);
          }
          layoutScrollbars();
        }
        bar->setMessagesEnabled(false);
      } else {
        flags = updated;
        delete bar;
        // The pointer is cleared before the layout runs, so layoutScrollbars cannot reach the
        // deleted bar through the caller's variable.
        bar = nullptr;
        // The capture goes with the bar. If the bit stayed set, a bar created later would receive
        // pointer moves as though it had been pressed.
        stateFlags &= ~(isHorizontal ? kHorizontalCaptured : kVerticalCaptured);
        if (openCount) layoutScrollbars();
      }
      changed = true;
      return true;
    }
    case kPropertyScrollbarWidth: {
      int16_t wanted = 0;
      if (!parseInt16(text, wanted)) {
        ScriptValue::recordError(kRuntimeBadBarThickness, 0, 0, text);
        return false;
      }
      // An equal thickness returns with changed still false, which spares the layout.
      if (wanted == thickness) return true;
      thickness = wanted;
      layoutScrollbars();
      changed = true;
      return true;
    }
    // Codes other than these count as accepted and leave changed false.
    default: return true;
  }
}

// --- Pointer events for the bars ---------------------------------------------------------------

bool Control::forwardMouseMoveToScrollbars(int16_t x, int16_t y, Scrollbar* horizontal, Scrollbar* vertical) {
  // A captured bar is chosen by its state bit alone, with no rectangle test, so a drag goes on
  // when the pointer slips off the bar. Should both bits be set, the horizontal bar wins.
  Scrollbar* captured = (stateFlags & kHorizontalCaptured) ? horizontal
                        : (stateFlags & kVerticalCaptured) ? vertical
                                                           : nullptr;
  if (captured) {
    captured->mouseMove(x, y);
    // Called after the bar has handled the event, here and in the other forwarders, so the control
    // reacts to the bar's new state and not to the old one.
    scrollbarsChanged();
    // The scrolled content shows at once while the bar is dragged.
    Stack* stack = getStack();
    if (gPlatform && stack) {
      gPlatform->windowShown(static_cast<NativeWindow*>(stack->window));
      gPlatform->flush();
    }
    // The point is stored because the button events arrive without coordinates:
    // captureBarAtPointer tests this stored point to find the bar that was pressed.
    lastPointerX = x;
    lastPointerY = y;
    (void)sendMessageWithTwoNumbers(engineMessageText(kMessagePointerMoved), x, y);  // a notice
    return true;
  }
  // Without a capture, a selected control passes nothing to its bars. A group passes moves under
  // every tool, other controls just while the browse tool is in force for them.
  if (!(stateFlags & kSelected) && (getType() == kGroupType || toolInForce(this) == kToolBrowse)) {
    Scrollbar* under = shows(this, horizontal, kShowsHorizontalBar, x, y) ? horizontal
                       : shows(this, vertical, kShowsVerticalBar, x, y)   ? vertical
                                                                          : nullptr;
    if (under) {
      // The bar itself hears of a plain hover only when the theme renderer asks for such moves.
      // The message and the true result below do not depend on that.
      if (gThemeRenderer && gThemeRenderer->wantsPointerMoves(0)) under->mouseMove(x, y);
      lastPointerX = x;
      lastPointerY = y;
      // A move over a group's bar is reported to the card the group lies on; without a card, and
      // for controls that are not groups, the control itself is the target.
      BaseObject* target = this;
      if (getType() == kGroupType)
        if (Card* card = getOwningCard()) target = card;
      // The same move is announced under a different message while the application reports a drag
      // in the window.
      const bool dragOver = gApplication && gApplication->isPointerInWindow();
      // a notice
      (void)target->sendMessageWithTwoNumbers(
          engineMessageText(dragOver ? kMessageDragMoved : kMessagePointerMoved), x, y);
      return true;
    }
  }
  // Reached when no bar took the move, which includes a selected control or another tool. Both
  // bars are told, whether shown or not, so neither keeps a hover state; false leaves the move to
  // the caller.
  if (horizontal) horizontal->mouseLeave();
  if (vertical) vertical->mouseLeave();
  return false;
}

// The shown bar whose rectangle holds the last pointer point (the horizontal one first), which
// captures the pointer; null when there is none.
Scrollbar* Control::captureBarAtPointer(Scrollbar* horizontal, Scrollbar* vertical) {
  // The test uses the point the last move stored, so a move must have come before the press.
  // Setting the bit sends later moves to this bar until releaseCapturedBar runs.
  if (shows(this, horizontal, kShowsHorizontalBar, lastPointerX, lastPointerY)) {
    stateFlags |= kHorizontalCaptured;
    return horizontal;
  }
  if (shows(this, vertical, kShowsVerticalBar, lastPointerX, lastPointerY)) {
    stateFlags |= kVerticalCaptured;
    return vertical;
  }
  return nullptr;
}

// The bar that had captured the pointer, which loses the capture; null when none had.
Scrollbar* Control::releaseCapturedBar(Scrollbar* horizontal, Scrollbar* vertical) {
  // The bar is picked before the mask wipes the bits it is picked by. The result is also null when
  // a bit is set but that bar is gone.
  Scrollbar* bar = (stateFlags & kHorizontalCaptured) ? horizontal
                   : (stateFlags & kVerticalCaptured) ? vertical
                                                      : nullptr;
  stateFlags &= ~kScrollbarCapturedMask;
  return bar;
}

// False means the press hit no shown bar and nothing was captured, so the caller can treat it as a
// press on the control.
bool Control::forwardMouseDownToScrollbar(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical) {
  Scrollbar* bar = captureBarAtPointer(horizontal, vertical);
  if (!bar) return false;
  // mouseDown carries just the button, so the bar is first given the point. This matters because
  // hover moves may have been withheld from it.
  bar->mouseMove(lastPointerX, lastPointerY);
  bar->mouseDown(button);
  scrollbarsChanged();
  return true;
}

// The release goes to the bar that took the press, wherever the pointer is now. With no capture it
// returns false and leaves the event to the caller.
bool Control::forwardMouseUpToScrollbars(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical) {
  Scrollbar* bar = releaseCapturedBar(horizontal, vertical);
  if (!bar) return false;
  bar->mouseUp(button);
  scrollbarsChanged();
  return true;
}

// The second press of a double click captures like a first one, because the first release has
// already dropped the capture.
bool Control::forwardDoubleDownToScrollbar(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical) {
  Scrollbar* bar = captureBarAtPointer(horizontal, vertical);
  if (!bar) return false;
  bar->mouseDoubleDown(button);
  scrollbarsChanged();
  return true;
}

// Ends the capture that forwardDoubleDownToScrollbar took, again without regard to where the
// pointer is.
bool Control::forwardDoubleUpToScrollbars(uint16_t button, Scrollbar* horizontal, Scrollbar* vertical) {
  Scrollbar* bar = releaseCapturedBar(horizontal, vertical);
  if (!bar) return false;
  bar->mouseDoubleUp(button);
  scrollbarsChanged();
  return true;
}

// --- Scroll buttons ----------------------------------------------------------------------------

namespace {

// The large arrow of the plain look: the triangle's apex, second and third vertices.
void largeArrow(int32_t x, int32_t y, int32_t s, int direction, Point out[3]) {
  auto at = [](int32_t px, int32_t py) { return Point{static_cast<int16_t>(px), static_cast<int16_t>(py)}; };
  // The vertex order matters to drawBevel, which strokes 0-1-2 as one run and 0-2 as a single
  // line. At 0,0 with s = 16 the up arrow is (8,1), (15,14), (1,14): the run is its right side and
  // base, the single line its left side.
  switch (direction) {
    case kArrowUp:
      out[0] = at(x + s / 2, y + 1), out[1] = at(x + s - 1, y + s - 2), out[2] = at(x + 1, y + s - 2);
      break;
    case kArrowDown:
      out[0] = at(x + s / 2, y + s - 1), out[1] = at(x + 1, y + 1), out[2] = at(x + s - 1, y + 1);
      break;
    case kArrowLeft:
      out[0] = at(x, y + s / 2), out[1] = at(x + s - 2, y + s - 1), out[2] = at(x + s - 2, y + 1);
      break;
    // Right, and any direction not named above.
    default:
      out[0] = at(x + s - 1, y + s / 2), out[1] = at(x + 1, y + 1), out[2] = at(x + 1, y + s - 1);
      break;
  }
}

int sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

// Nothing is drawn when the theme renderer draws scroll buttons itself. Otherwise the background
// comes first, then the arrow, then the frame, so that each lies over the one before.
void Control::drawBevel(DrawContext* context, int16_t x, int16_t y, uint16_t size, int direction,
                        bool withFrame, bool pressed) {
  if (gThemeRenderer && gThemeRenderer->drawsElement(kScrollButtonElement)) return;
  const int32_t s = size;
  const bool flat = looksFlat();
  const bool opaque = (flags & kFillsBackground) != 0;
  const DrawColorMode shade = pressed ? kColorHighlighted : kColorPlain;

  if (gLookCode == kLookPlain) {
    Point corners[3];
    largeArrow(x, y, s, direction, corners);
    setDrawColor(context, kFillSlot, kColorPlain);
    context->fillPolygon(corners, 3);
    const bool bevelled = (flags & kBevelled) != 0;
    // Up and left arrows light their two lower edges; down and right their upper ones.
    const bool runIsB = direction == kArrowUp || direction == kArrowLeft;
    // Two passes give an edge two pixels thick: the first strokes the outline, the second the same
    // outline moved one pixel inwards.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        // The sums are three times the triangle's centre, so comparing them with 3 * p avoids a
        // division. For (8,1), (15,14), (1,14) they are 24 and 29, and the corners move to (8,2),
        // (14,13), (2,13). They are taken before the loop because the loop changes the corners.
        const int32_t cx = corners[0].x + corners[1].x + corners[2].x;
        const int32_t cy = corners[0].y + corners[1].y + corners[2].y;
        for (Point& p : corners) {
          p.x = static_cast<int16_t>(p.x + sign(cx - 3 * p.x));
          p.y = static_cast<int16_t>(p.y + sign(cy - 3 * p.y));
        }
      }
      for (int half = 0; half < 2; ++half) {
        const bool isB = half == 0;  // the edges that face down or right come first
        // Without a bevel both halves use the frame colour, which gives a plain outline.
        setDrawColor(context, bevelled ? (isB ? kBevelBSlot : kBevelASlot) : kFrameSlot, shade);
        if (isB == runIsB) {
          context->strokePolyline(corners, 3, false);
        } else {
          context->drawLine(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
        }
      }
    }
  }

  const Rect square{x, y, size, size};
  if (withFrame) {
    if (opaque && pressed && flat) {
      setDrawColor(context, kHighlightSlot, kColorPlain);
    } else {
      // The background normally comes from this control, but a scrollbar inside a field takes the
      // field's colour so that the button matches the field around it.
      BaseObject* filler = this;
      if (getType() == kScrollbarType && owner && owner->getType() == kFieldType) filler = owner;
      filler->setDrawColor(context, kFillSlot, kColorPlain);
    }
    context->fillRect(&square);
  }

  // The small arrow: base l, height l / 2, set in the square (one pixel up and left but when
  // pressed in the classic look).
  const int32_t sp = flat ? s + 2 : s;
  // For s = 16 in a look that is not flat, l is 6, the height 3, along 5 - 1 = 4 and across 6 - 1
  // = 5. In the flat look sp is 18, so l is 8, the height 4, along 4 and across 6.
  const int32_t l = flat ? sp / 2 - 1 : sp / 2 - 2;
  const int32_t w = pressed && gLookCode == kLookClassic ? 0 : -1;
  const int32_t height = l / 2;
  const int32_t along = (sp - l) / 2 + w;
  const int32_t across = (sp - height) / 2 + w;
  // An odd base has no middle pixel column, so the tip is made two points wide: l = 7 puts the
  // apex points at offsets 3 and 4 from the base's start. With an even l the two points coincide.
  const int32_t tip = (l & 1) ? 1 : 0;
  Point arrow[5];
  auto at = [](int32_t px, int32_t py) { return Point{static_cast<int16_t>(px), static_cast<int16_t>(py)}; };
  switch (direction) {
    case kArrowUp:
    case kArrowDown: {
      // Continuing the s = 16 example at 0,0, the up arrow gets its base at y = 8 from x = 4 to 10
      // and its apex at (7,5). The down arrow swaps the two y values.
      const int32_t baseY = direction == kArrowUp ? y + across + height : y + across;
      const int32_t apexY = direction == kArrowUp ? y + across : y + across + height;
      const int32_t apexX = x + along + l / 2;
      arrow[0] = at(x + along, baseY), arrow[1] = at(x + along + l, baseY);
      arrow[2] = at(apexX + tip, apexY), arrow[3] = at(apexX, apexY);
      break;
    }
    default: {
      const int32_t baseX = direction == kArrowLeft ? x + across + height : x + across;
      const int32_t apexX = direction == kArrowLeft ? x + across : x + across + height;
      const int32_t apexY = y + along + l / 2;
      arrow[0] = at(baseX, y + along), arrow[1] = at(baseX, y + along + l);
      arrow[2] = at(apexX, apexY + tip), arrow[3] = at(apexX, apexY);
      break;
    }
  }
  // The first point is repeated because strokePolyline is given points to join in turn; the repeat
  // draws the last side.
  arrow[4] = arrow[0];
  // The first case that fits wins, so a control that does not fill its background uses the stroke
  // colour even when it is disabled or pressed.
  if (!opaque) setDrawColor(context, kStrokeSlot, kColorPlain);
  else if (pressed && !withFrame && flat) setDrawColor(context, kFillSlot, kColorFromOwnerWhenOpaque);
  else if ((flags & kDisabled) && gLookCode != kLookPlain) context->setForeColor(context->getDisabledColor());
  else context->setForeColor(context->getForeColor());
  context->fillPolygon(arrow, 5);
  context->strokePolyline(arrow, 5, false);

  if (withFrame) {
    if (flat) draw3dBorder(context, square, pressed ? kBevelSunken : kBevelRaised, 1);
    else if (pressed) drawPlainBorder(context, square, 1);
    else draw3dBorder(context, square, kBevelRaisedInset, 2);
  }
}
