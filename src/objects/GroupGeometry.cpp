// Group geometry: the content rectangle and bounds, fitting the rectangle to the children,
// moving and resizing, scrollbar layout and scrolling.
#include <cstdlib>

#include "controls/Scrollbar.h"
#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/FontService.h"
#include "script/EngineMessages.h"

namespace {

// Walks the ring once. The next link is read after the function returns, so the function must not
// unlink or delete the child it is given.
template <typename Function>
void forEachChild(Control* children, Function&& function) {
  if (!children) return;
  Control* child = children;
  do {
    function(child);
    child = child->nextAs<Control>();
  } while (child != children);
}

Rect moveRect(const Rect& r, int32_t dx, int32_t dy) {
  return rectFromEdges(r.x + dx, r.y + dy, rectRight(r) + dx, rectBottom(r) + dy);
}

}  // namespace

// Called on a control whose rectangle or visibility may matter to its group. The control's own
// move and resize flags decide whether the group may scroll after the pointer. Returns true only
// if the group's rectangle changed.
bool BaseObject::updateOwningGroup() {
  if (!owner || owner->getType() != kGroupType) return false;
  const bool dragged = (stateFlags & (kMovingWithSelection | kResizingMask)) != 0;
  return static_cast<Group*>(owner)->recomputeGeometry(dragged);
}

int32_t Group::borderInset() const { return (flags & kDrawsBorder) ? lineWidth : 0; }

void Group::fontMetrics(int32_t& ascent, int32_t& descent) {
  PlatformFont* font = getEffectiveFont();
  ascent = font ? font->ascent : 0;
  descent = font ? font->descent : 0;
}

// Hidden children move as well, and contentBounds moves by the same amount, so the bounds stay
// true without being measured again.
void Group::moveChildren(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  forEachChild(children, [&](Control* child) { child->setRect(moveRect(child->rect, dx, dy)); });
  contentBounds = moveRect(contentBounds, dx, dy);
}

// The part of the rectangle left for children once the label's ascent, the scrollbars and the
// border are taken off. A 200 by 100 group at 0,0 with both bars 16 thick, a border of 2 and no
// label gives 2,2 to 182,82.
Rect Group::getContentRect() {
  int32_t left = rect.x, top = rect.y, right = rectRight(rect), bottom = rectBottom(rect);
  if (flags & kGroupShowLabel) {
    int32_t ascent = 0, descent = 0;
    fontMetrics(ascent, descent);
    top += ascent;
  }
  if (horizontalBar) bottom -= barThickness;
  if (verticalBar) right -= barThickness;
  const int32_t b = borderInset();
  return rectFromEdges(left + b, top + b, right - b, bottom - b);
}

void Group::computeChildBounds() {
  // Starts as an empty rectangle inside the margins. Zero width means that nothing has been
  // measured yet, so the first visible child replaces it and later ones are joined to it.
  contentBounds =
      Rect{static_cast<int16_t>(rect.x + leftMargin), static_cast<int16_t>(rect.y + topMargin), 0, 0};
  forEachChild(children, [&](Control* child) {
    if (!(child->flags & kVisible)) return;
    contentBounds = contentBounds.width == 0 ? child->rect : unionRect(contentBounds, child->rect);
  });
}

// Measures the children, then either keeps the rectangle and updates the scrolling, for a locked
// group, or makes the rectangle fit the content. Returns true only if the rectangle changed, in
// which case the change has been passed to the owning group or redrawn.
bool Group::recomputeGeometry(bool followPointer) {
  const Rect oldRect = rect;
  const Rect oldBounds = contentBounds;
  const int32_t b = borderInset();
  if (!(flags & kGroupFixedBounds)) {
    computeChildBounds();
    // Margins and border are part of contentBounds. A single child from 50,50 to 90,70 with
    // margins of 4 and a border of 2 gives 44,44 to 96,76.
    contentBounds = rectFromEdges(contentBounds.x - leftMargin - b, contentBounds.y - topMargin - b,
                                  rectRight(contentBounds) + rightMargin + b,
                                  rectBottom(contentBounds) + bottomMargin + b);
  }
  if (flags & kGroupLockPosition) {
    shiftChildrenToOrigin();
    // Dragging a child past the edge of fixed bounds scrolls the group towards the pointer by half
    // the distance on each call. A pointer 20 to the left of the content gives dx -20 and a scroll
    // of -10. The shift rounds down, so 5 gives 2 and -5 gives -3.
    if (followPointer && (flags & kGroupFixedBounds)) {
      const Rect content = getContentRect();
      int32_t dx = 0, dy = 0;
      if (lastPointerX < content.x) dx = lastPointerX - content.x;
      else if (lastPointerX >= rectRight(content)) dx = lastPointerX - rectRight(content);
      if (lastPointerY < content.y) dy = lastPointerY - content.y;
      else if (lastPointerY >= rectBottom(content)) dy = lastPointerY - rectBottom(content);
      if (dx) scrollHorizontallyBy(dx >> 1, true);
      if (dy) scrollVerticallyBy(dy >> 1, true);
    }
    updateScrollbars(false);
  } else {
    int32_t left = contentBounds.x, top = contentBounds.y;
    int32_t right = rectRight(contentBounds), bottom = rectBottom(contentBounds);
    if (flags & kGroupShowLabel) {
      int32_t ascent = 0, descent = 0;
      fontMetrics(ascent, descent);
      // Makes room for the label above the content. With ascent 12, descent 4 and lineWidth 2, a
      // content top of 100 puts the rectangle's top at 86.
      top -= ascent + descent - lineWidth;
    }
    if (horizontalBar) bottom += barThickness;
    if (verticalBar) right += barThickness;
    rect = rectFromEdges(left, top, right, bottom);
    // The rectangle now holds the whole content, so there is nothing to scroll.
    scrollX = scrollY = 0;
    layoutScrollbars();
  }
  if (sameRect(rect, oldRect)) {
    // The rectangle can stay the same while the content grows or shrinks inside it, which changes
    // what the scrollbars show.
    if ((horizontalBar || verticalBar) && !sameRect(contentBounds, oldBounds)) redrawRect(rect, true);
    return false;
  }
  if (Group* group = getOwningGroup()) {
    // Marks this group as moving while its owner recomputes, so that an updateOwningGroup call on
    // it in that time also counts as a drag.
    if (followPointer) stateFlags |= kMovingWithSelection;
    group->recomputeGeometry(followPointer);
    if (followPointer) stateFlags &= ~uint32_t{kMovingWithSelection};
  } else {
    redrawRect(unionRect(oldRect, rect), true);
  }
  return true;
}

// Closes a gap at the left or top of a group with scrollbars: content starting at 30 in a
// rectangle starting at 20 moves 10 to the left. Content that starts before the rectangle is
// scrolled, not misplaced, and stays put. Fixed bounds may hold a gap on purpose and are left
// alone.
void Group::shiftChildrenToOrigin() {
  if (!(horizontalBar || verticalBar) || (flags & kGroupFixedBounds)) return;
  const int32_t dx = contentBounds.x > rect.x ? contentBounds.x - rect.x : 0;
  const int32_t dy = contentBounds.y > rect.y ? contentBounds.y - rect.y : 0;
  moveChildren(-dx, -dy);
}

void Group::setRect(const Rect& newRect) {
  const Rect old = rect;
  if (children) {
    // During a resize, or when the right and bottom edges stay where they are, the children keep
    // their places and only the frame changes. Any other change carries the children along.
    const bool edgesStay = rectRight(newRect) == rectRight(old) && rectBottom(newRect) == rectBottom(old);
    if ((stateFlags & kResizingMask) || edgesStay) {
      if (horizontalBar || verticalBar) {
        scrollX += old.x - newRect.x;
        scrollY += old.y - newRect.y;
      }
      rect = newRect;
      layoutScrollbars();
      shiftChildrenToOrigin();
    } else {
      // The content moves with the rectangle, drawn once at the end.
      const uint8_t savedOpen = openCount;
      // With openCount at zero the scroll calls below neither redraw nor send messages. It must be
      // put back before returning, or the group would go on counting as closed.
      openCount = 0;
      const int32_t savedX = scrollX, savedY = scrollY;
      // Scrolling back to zero first puts the children at their unscrolled places, so the move is
      // a plain offset. The old scroll is then applied again and limited to what the new size
      // allows.
      scrollHorizontallyBy(-scrollX, false);
      scrollVerticallyBy(-scrollY, false);
      moveChildren(newRect.x - old.x, newRect.y - old.y);
      rect = newRect;
      layoutScrollbars();
      scrollHorizontallyBy(savedX - scrollX, false);
      scrollVerticallyBy(savedY - scrollY, false);
      updateScrollbars(false);
      openCount = savedOpen;
    }
  } else {
    rect = newRect;
    layoutScrollbars();
  }
  // A move alone sends nothing. The flag stops a handler that resizes the group again from setting
  // off the same message within itself.
  if ((rect.width != old.width || rect.height != old.height) && !(stateFlags & kGroupReportingResize)) {
    stateFlags |= kGroupReportingResize;
    (void)sendCachedMessage(kHandlesObjectResized, engineMessageText(kMessageObjectResized));  // a notice
    stateFlags &= ~kGroupReportingResize;
  }
}

void Group::layoutScrollbars() {
  Rect area = insetRect(rect, borderInset());
  if (flags & kGroupShowLabel) {
    int32_t ascent = 0, descent = 0;
    fontMetrics(ascent, descent);
    // The bars' area starts half the label's height down: 8 for ascent 12 and descent 4.
    area = rectFromEdges(area.x, area.y + (ascent + descent) / 2, rectRight(area), rectBottom(area));
  }
  const int32_t t = barThickness;
  if (horizontalBar) {
    // With both bars shown, each is shortened by one less than the thickness, so they overlap by
    // one pixel at the corner. In an area 200 wide with bars 16 thick, the horizontal bar ends at
    // 185 and the vertical one starts at 184.
    int32_t width = area.width - (verticalBar ? t - 1 : 0);
    horizontalBar->setRect(rectFromEdges(area.x, rectBottom(area) - t, area.x + width, rectBottom(area)));
  }
  if (verticalBar) {
    int32_t height = area.height - (horizontalBar ? t - 1 : 0);
    verticalBar->setRect(rectFromEdges(rectRight(area) - t, area.y, rectRight(area), area.y + height));
  }
  updateScrollbars(false);
}

// The scroll offsets are worked out from the rectangles here, so contentBounds must be up to date
// before the call. With thumbOnly, the bars keep their range and page size.
void Group::updateScrollbars(bool thumbOnly) {
  if (!horizontalBar && !verticalBar && contentBounds.width == 0) return;
  // The border is added back because the measured contentBounds include it.
  const Rect content = insetRect(getContentRect(), -borderInset());
  const double step = lineHeight ? lineHeight : 8;
  // Only a group that keeps its rectangle scrolls: one that follows its content shows all of
  // it, whatever small gap its label and border leave between the content and its bounds.
  const bool scrolls = (flags & kGroupLockPosition) != 0;
  // The offset is how far the content starts before the visible area: content.x 10 and
  // contentBounds.x -30 give 40.
  scrollX = scrolls && content.x > contentBounds.x ? content.x - contentBounds.x : 0;
  scrollY = scrolls && content.y > contentBounds.y ? content.y - contentBounds.y : 0;
  // The range runs to the far end of the content. With an offset of 40, a visible width of 100
  // from 10 and content ending at 170, it is 40 + max(100, 160) = 200. The max keeps the range
  // from ending before the visible part does.
  if (horizontalBar) {
    if (thumbOnly) horizontalBar->setThumbPosition(scrollX);
    else
      horizontalBar->configure(
          scrollX, content.width, step,
          scrollX + std::max<int32_t>(content.width, rectRight(contentBounds) - content.x));
  }
  if (verticalBar) {
    if (thumbOnly) verticalBar->setThumbPosition(scrollY);
    else
      verticalBar->configure(
          scrollY, content.height, step,
          scrollY + std::max<int32_t>(content.height, rectBottom(contentBounds) - content.y));
  }
}

// The bars already show the new position, so only the difference from the stored offset is
// scrolled.
void Group::scrollbarsChanged() {
  if (horizontalBar)
    scrollHorizontallyBy(static_cast<int32_t>(horizontalBar->getThumbPosition()) - scrollX, true);
  if (verticalBar) scrollVerticallyBy(static_cast<int32_t>(verticalBar->getThumbPosition()) - scrollY, true);
}

// Scrolls by moving the children the opposite way. Returns 0 only if sending the message fails; a
// scroll that changes nothing returns 1. The bar's thumb is not set here, so callers other than
// the bar must update it.
int Group::scrollHorizontallyBy(int32_t delta, bool redraw) {
  const Rect content = getContentRect();
  int32_t offset = scrollX + delta;
  if (offset < 0 || contentBounds.width < content.width) offset = 0;
  // Only a locked group has room to scroll. With content 300 wide and 100 visible the limit is
  // 200, so a scroll of 30 from 190 stops at 200 and moves the children 10 to the left.
  const int32_t end = (flags & kGroupLockPosition) ? int32_t{contentBounds.width} - content.width : 0;
  offset = std::min<int32_t>(offset, std::max<int32_t>(0, end));
  if (offset == scrollX) return 1;
  const int32_t old = scrollX;
  scrollX = offset;
  moveChildren(old - offset, 0);
  // A group that isn't open has its children moved, but nothing is drawn or sent.
  if (!openCount) return 1;
  if (redraw) redrawRect(rect, false);
  return sendMessageWithNumber(engineMessageText(kMessageScrollValueChanged), offset) == kSendError ? 0 : 1;
}

int Group::scrollVerticallyBy(int32_t delta, bool redraw) {
  const Rect content = getContentRect();
  int32_t offset = scrollY + delta;
  if (offset < 0 || contentBounds.height < content.height) offset = 0;
  const int32_t end = (flags & kGroupLockPosition) ? int32_t{contentBounds.height} - content.height : 0;
  offset = std::min<int32_t>(offset, std::max<int32_t>(0, end));
  if (offset == scrollY) return 1;
  const int32_t old = scrollY;
  scrollY = offset;
  moveChildren(0, old - offset);
  if (!openCount) return 1;
  if (redraw) redrawRect(rect, false);
  return sendMessageWithNumber(engineMessageText(kMessageScrollValueChanged), offset) == kSendError ? 0 : 1;
}

// The area must lie wholly inside the content rectangle, with no visible child above the given one
// touching it. The owner is then asked the same about this group, so the answer holds for the
// whole chain of groups.
bool Group::isAreaClear(BaseObject* child, const Rect& area) {
  if (!isShown()) return false;
  const Rect content = getContentRect();
  if (area.x < content.x || area.y < content.y || rectRight(area) > rectRight(content) ||
      rectBottom(area) > rectBottom(content))
    return false;
  bool above = false, clear = true;
  forEachChild(children, [&](Control* c) {
    // Tested before the flag is set, so the child itself and those below it don't count.
    if (above && clear && (c->flags & kVisible) && rectsMeet(c->rect, area)) clear = false;
    if (c == child) above = true;
  });
  if (!clear) return false;
  return owner ? owner->isAreaClear(this, area) : true;
}

bool Group::coversRect(const Rect& area) {
  if (!isShown() || !rectsMeet(area, getContentRect())) return false;
  if (flags & kFillsBackground) return true;
  bool covered = false;
  forEachChild(children, [&](Control* c) { covered = covered || c->coversRect(area); });
  return covered;
}

bool Group::hitTest(const Rect& area) {
  if (!isShown() || !Control::hitTest(area)) return false;
  if ((verticalBar && (flags & kGroupVerticalBar) && rectsMeet(verticalBar->rect, area)) ||
      (horizontalBar && (flags & kGroupHorizontalBar) && rectsMeet(horizontalBar->rect, area)))
    return true;
  // An empty group has no child to hit, so the browse tool passes through it while the editing
  // tools can still pick it.
  if (!children) {
    Stack* stack = getStack();
    int tool = stack ? stack->getEffectiveTool(this) : gCurrentTool;
    return tool != kToolBrowse;
  }
  bool hit = false;
  // A gap between children is not a hit, even though it lies inside the group's rectangle.
  forEachChild(children, [&](Control* c) { hit = hit || c->hitTest(area); });
  return hit;
}
