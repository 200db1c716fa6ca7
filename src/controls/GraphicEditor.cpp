// The vertex and gradient editors of graphics: their handles, presses, drags and drawing.
#include "controls/GraphicEditor.h"

#include <algorithm>
#include <cstdint>

#include "controls/Graphic.h"
#include "graphics/DrawContext.h"
#include "graphics/Gradient.h"
#include "objects/Control.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "shell/Application.h"

namespace {

// Takes 64 bits so that callers can add and subtract coordinates first and narrow the result once,
// at the limit instead of wrapping.
int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// Undoes handleAt: both halve the size rounding down, so the centre of an unclamped handle is the
// very point it was made from.
Point centreOf(const Rect& r) {
  return Point{clamp16(int64_t{r.x} + r.width / 2), clamp16(int64_t{r.y} + r.height / 2)};
}

}  // namespace

// --- Common ---------------------------------------------------------------------------------------

bool GraphicEditor::mouseUp() {
  // `active` is the index of the dragged handle, or -1 for none. The result tells the graphic
  // whether a drag has really ended.
  if (active < 0) return false;
  active = -1;
  return true;
}

// Centres a grabber on the point: with a size of 8, the point 100, 50 gives a square with its
// corner at 96, 46.
Rect GraphicEditor::handleAt(Point p) {
  const int32_t size = gGrabberSize;
  return Rect{clamp16(int64_t{p.x} - size / 2), clamp16(int64_t{p.y} - size / 2), static_cast<uint16_t>(size),
              static_cast<uint16_t>(size)};
}

// Resets what the graphic's own drawing may have left in the context, such as dashes, ink or
// opacity. Smoothing follows the graphic, and endHandles turns it off again.
void GraphicEditor::beginHandles(DrawContext* context) {
  context->setOpacity(255);
  context->setInk(kInkCopy);
  context->setFillStyle(kFillSolid, nullptr, 0, 0);
  context->setLineStyle(1, kLineSolid, kCapButt, kJoinBevel);
  context->setAntialiased((graphic.flags & kGraphicAntialiased) != 0);
}

void GraphicEditor::endHandles(DrawContext* context) { context->setAntialiased(false); }

// --- Vertex editor --------------------------------------------------------------------------------

Rect VertexEditor::handleOf(uint16_t index) const {
  // Does no checking of its own: callers make sure that the array exists and the index is below
  // the count.
  const Point p = graphic.points[index];
  // A separator gets an empty rect, which draw and getHandleBounds skip.
  if (p.x == kSubpathSeparator) return Rect{kSubpathSeparator, kSubpathSeparator, 0, 0};
  return handleAt(p);
}

// The lowest index wins where handles overlap, so a press on the joint of a closed sub-path finds
// its first point, as mouseDown relies on.
int VertexEditor::hitHandle(int16_t x, int16_t y) {
  for (uint16_t i = 0; graphic.points && i < graphic.pointCount; ++i)
    if (rectContains(handleOf(i), x, y)) return i;
  return -1;
}

bool VertexEditor::mouseDown(int16_t x, int16_t y) {
  partner = -1;
  active = hitHandle(x, y);
  if (active < 0) return false;
  const Point* points = graphic.points;
  // Remembers where in the handle the press fell, so the point does not jump: pressed at 103 on a
  // point at 100, a move to 120 puts it at 117.
  offsetX = clamp16(int32_t{x} - points[active].x);
  offsetY = clamp16(int32_t{y} - points[active].y);
  if (active == 0 || points[active - 1].x == kSubpathSeparator) {
    // The first point of a sub-path: when its last point closes it, that point is dragged and
    // the first follows.
    int last = active;
    while (last + 1 < graphic.pointCount && points[last + 1].x != kSubpathSeparator) ++last;
    // For points 0 to 4 with 4 lying on 0, a press on the joint gives `active` 4 and `partner` 0.
    // The offsets stay right because both points coincide.
    if (last != active && points[last].x == points[active].x && points[last].y == points[active].y) {
      partner = active;
      active = last;
    }
  }
  return true;
}

bool VertexEditor::mouseMove(int16_t x, int16_t y) {
  if (active < 0) return false;
  const int16_t px = clamp16(int32_t{x} - offsetX), py = clamp16(int32_t{y} - offsetY);
  // With a partner, the first write is silent and the second does the update, so the sub-path is
  // never redrawn with its joint open.
  graphic.setPoint(static_cast<uint16_t>(active), px, py, partner < 0);
  if (partner >= 0) graphic.setPoint(static_cast<uint16_t>(partner), px, py, true);
  return true;
}

void VertexEditor::draw(DrawContext* context) {
  if (!graphic.points || graphic.pointCount == 0) return;
  beginHandles(context);
  context->setForeColor(&gGrabberColor);
  for (uint16_t i = 0; i < graphic.pointCount; ++i) {
    const Rect square = handleOf(i);
    if (!square.isEmpty()) context->fillArc(&square, 0, 360);
  }
  endHandles(context);
}

Rect VertexEditor::getHandleBounds() {
  Rect bounds{0, 0, 0, 0};
  for (uint16_t i = 0; graphic.points && i < graphic.pointCount; ++i) {
    const Rect square = handleOf(i);
    if (square.isEmpty()) continue;
    // The first handle replaces the empty start value; a union with it could stretch the bounds to
    // the corner at 0, 0.
    bounds = bounds.isEmpty() ? square : unionRect(bounds, square);
  }
  return bounds;
}

// --- Gradient editor ------------------------------------------------------------------------------

Point* GradientEditor::pointOf(int handle) const {
  // Null without a gradient. handleOf uses the result unchecked, so its callers have to test
  // `gradient` first.
  if (!gradient) return nullptr;
  return handle == 0 ? &gradient->origin : handle == 1 ? &gradient->primary : &gradient->secondary;
}

Rect GradientEditor::handleOf(int handle) const {
  Rect square = handleAt(*pointOf(handle));
  const Rect& r = graphic.rect;
  const int32_t size = gGrabberSize;
  // Keeps the square within the graphic, so a gradient point far outside can still be grabbed at
  // the edge. For x 10, width 100 and size 8 the range is 10 to 102. The inner max keeps the upper
  // limit from falling below the lower when the graphic is smaller than a grabber.
  square.x = clamp16(std::clamp<int32_t>(square.x, r.x, std::max<int32_t>(r.x, r.x + r.width - size)));
  square.y = clamp16(std::clamp<int32_t>(square.y, r.y, std::max<int32_t>(r.y, r.y + r.height - size)));
  return square;
}

int GradientEditor::hitHandle(int16_t x, int16_t y) {
  if (!gradient) return -1;
  // The reverse of the drawing order, so that among overlapping handles the one on top is hit.
  for (int handle : {2, 1, 0})
    if (rectContains(handleOf(handle), x, y)) return handle;
  return -1;
}

bool GradientEditor::mouseDown(int16_t x, int16_t y) {
  active = hitHandle(x, y);
  if (active < 0) return false;
  // Dragging the primary point turns the secondary one as well, worked out each time from these
  // starting positions so that rounding does not build up over many moves.
  if (active == 1) {
    gradient->dropReference();
    startPrimary = gradient->primary;
    startSecondary = gradient->secondary;
  }
  // Measured from the handle as shown, which may have been clamped to the rect, and not from the
  // gradient point itself.
  const Point centre = centreOf(handleOf(active));
  offsetX = clamp16(int32_t{x} - centre.x);
  offsetY = clamp16(int32_t{y} - centre.y);
  return true;
}

bool GradientEditor::mouseMove(int16_t x, int16_t y) {
  if (active < 0 || !gradient) return false;
  const Point p{clamp16(int32_t{x} - offsetX), clamp16(int32_t{y} - offsetY)};
  const bool shift = (gModifierKeys & kShiftKeyBit) != 0;
  // A copy, since dragging the origin overwrites the original before the switch is done.
  const Point o = gradient->origin;
  switch (active) {
    case 0: {
      const int32_t dx = p.x - o.x, dy = p.y - o.y;
      gradient->origin = p;
      // The other two points travel with the origin, keeping the gradient's shape; with Shift
      // held, only the origin moves.
      if (!shift) {
        gradient->primary =
            Point{clamp16(int64_t{gradient->primary.x} + dx), clamp16(int64_t{gradient->primary.y} + dy)};
        gradient->secondary =
            Point{clamp16(int64_t{gradient->secondary.x} + dx), clamp16(int64_t{gradient->secondary.y} + dy)};
      }
      break;
    }
    case 1:
      gradient->primary = p;
      // Shift moves the primary point alone. Renewing the start positions lets the turn go on from
      // here, without a jump, once Shift is let go.
      if (shift) {
        startPrimary = gradient->primary;
        startSecondary = gradient->secondary;
      } else {
        // The secondary point turns and scales about the origin as the primary does, in 64 bits.
        const int64_t p0x = int64_t{startPrimary.x} - o.x, p0y = int64_t{startPrimary.y} - o.y;
        const int64_t s0x = int64_t{startSecondary.x} - o.x, s0y = int64_t{startSecondary.y} - o.y;
        const int64_t p1x = int64_t{p.x} - o.x, p1y = int64_t{p.y} - o.y;
        const int64_t u = p0x * p0x + p0y * p0y;
        // Skipped when the drag began with the primary point on the origin, which leaves no
        // direction to turn from and would divide by zero.
        if (u >= 1) {
          // The turn and scale as one complex factor, a + bi over u. With the origin at 0, 0, a
          // primary dragged from 10, 0 to 0, 20 gives u 100, a 0 and b 200, so a secondary at 0,
          // 10 goes to -20, 0: a quarter turn at twice the length.
          const int64_t a = p1x * p0x + p1y * p0y, b = p0x * p1y - p0y * p1x;
          gradient->secondary =
              Point{clamp16(o.x + (a * s0x - b * s0y) / u), clamp16(o.y + (a * s0y + b * s0x) / u)};
        }
      }
      break;
    default: gradient->secondary = p; break;
  }
  gradient->dropReference();
  const Rect old = unionRect(graphic.rect, getHandleBounds());
  graphic.recomputeRect();
  if (graphic.openCount)
    graphic.redrawRect(unionRect(old, unionRect(graphic.rect, getHandleBounds())), false);
  (void)graphic.sendMessageWithTwoNumbers(engineMessageText(kMessagePointerMoved), x, y);  // a notice
  return true;
}

void GradientEditor::draw(DrawContext* context) {
  if (gScriptedPointer || !gradient) return;
  beginHandles(context);
  context->setForeColor(context->getForeColor());
  // Uses the centres of the clamped squares, so the lines end at the visible handles even if the
  // gradient points lie outside the graphic.
  const Point origin = centreOf(handleOf(0)), primary = centreOf(handleOf(1)),
              secondary = centreOf(handleOf(2));
  context->drawLine(origin.x, origin.y, primary.x, primary.y);
  context->drawLine(origin.x, origin.y, secondary.x, secondary.y);
  context->setForeColor(&gGrabberColor);
  // Drawn after the lines, so that the dots cover their ends.
  for (int handle = 0; handle < 3; ++handle) {
    const Rect square = handleOf(handle);
    context->fillArc(&square, 0, 360);
  }
  endHandles(context);
}

Rect GradientEditor::getHandleBounds() {
  if (!gradient) return Rect{0, 0, 0, 0};
  return unionRect(handleOf(0), unionRect(handleOf(1), handleOf(2)));
}

// Spans the three gradient points themselves, without clamping or handle size. Points from x 10 to
// 50 give a width of 40, and the widest possible span, 65535, still fits. Without a gradient
// `bounds` is left untouched.
bool GradientEditor::getShapeBounds(Rect& bounds) {
  if (!gradient) return false;
  const Point* p[3] = {&gradient->origin, &gradient->primary, &gradient->secondary};
  int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
  for (const Point* q : p) {
    minX = std::min<int32_t>(minX, q->x), minY = std::min<int32_t>(minY, q->y);
    maxX = std::max<int32_t>(maxX, q->x), maxY = std::max<int32_t>(maxY, q->y);
  }
  bounds = Rect{static_cast<int16_t>(minX), static_cast<int16_t>(minY), static_cast<uint16_t>(maxX - minX),
                static_cast<uint16_t>(maxY - minY)};
  return true;
}
