// How a graphic answers the pointer: drawing a new line, polygon or curve, its press, release
// and move messages, and the edit handles a script attaches through editMode.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/Graphic.h"
#include "controls/GraphicEditor.h"
#include "graphics/Gradient.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "shell/Allocator.h"
#include "shell/Application.h"

// How many directions a full turn has for a drag with Shift held: 16 gives steps of 22.5 degrees.
uint16_t gAngleSteps = 16;
// The fixed end that a Shift drag is measured from. It is set when drawing starts and moved by
// each press that goes on with a polygon.
Point gLineAnchor;

namespace {

bool isPointStyle(uint32_t style) {
  return style == kGraphicPolygon || style == kGraphicCurve || style == kGraphicLine;
}

bool isEditTool(int tool) { return tool == kToolPointer || isCreationTool(tool); }

}  // namespace

// Sends the button number as text. Eight characters hold the largest 16-bit value, five digits,
// with its terminator; the buffer lives only until this call returns.
SendStatus Graphic::sendPointerMessage(int message, uint16_t button) {
  char number[8];
  std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(button));
  return sendMessageWithText(engineMessageText(static_cast<EngineMessage>(message)),
                             StringRef::fromCString(number));
}

// Presses while a polygon is being drawn come first, before the kPressed test, because such a
// drawing spans many presses and releases. After that the tool in force decides who takes the
// press.
bool Graphic::mouseDown(uint16_t button) {
  if ((stateFlags & kGraphicDrawingPoints) && getStyle() == kGraphicPolygon) {
    // A polygon being drawn: a press on its first vertex ends it; any other fixes the moving
    // vertex and starts the next at the same place.
    if (pointCount >= 2 && points[pointCount - 1].x == points[0].x &&
        points[pointCount - 1].y == points[0].y) {
      // Gives back the pointer that mouseMove captured when the polygon was started.
      if (gPlatform) gPlatform->releasePointer();
      stateFlags &= ~kGraphicDrawingPoints;
      (void)finishPointerRelease();
    } else if (pointCount > 0 && pointCount < (gPlatform ? gPlatform->getMaxPoints() : pointCount + 1)) {
      points[pointCount] = points[pointCount - 1];
      ++pointCount;
    }
    // The last pointer position was stored after grid snapping and the Shift constraint, so the
    // anchor falls exactly on the vertex just fixed.
    gLineAnchor = Point{lastPointerX, lastPointerY};
    return true;
  }
  if (stateFlags & kPressed) return false;
  if (stateFlags & kTrackingMenu) return BaseObject::mouseDown(button);
  // Set before any message goes out and left set for other buttons too; mouseUp ignores a release
  // that finds it clear.
  stateFlags |= kPressed;
  if (button != 1) {
    (void)sendPointerMessage(kMessagePointerPressed, button);  // a notice
    return true;
  }
  const int tool = toolInForce(this);
  if (tool == kToolBrowse) {
    // In the browse tool the script hears of the press first, and the editor gets it only if no
    // handler took it.
    const SendStatus status = sendPointerMessage(kMessagePointerPressed, 1);
    if (status != kSendHandled && editor) (void)editor->mouseDown(lastPointerX, lastPointerY);
    return true;
  }
  if (isEditTool(tool)) {
    // With an editing tool the order is reversed: an edit handle under the pointer wins, and only
    // a miss goes on to ordinary selecting and dragging.
    if (!editor || !editor->mouseDown(lastPointerX, lastPointerY)) return handleMouseDown(true);
    return true;
  }
  // Keeps the pressed state, since the help message is sent on release.
  if (tool == kToolHelp) return true;
  // A press no tool of a graphic takes leaves it unpressed.
  stateFlags &= ~uint32_t{kPressed};
  return false;
}

bool Graphic::mouseUp(uint16_t button) {
  // A polygon being drawn ends by a press or a double click, a line or a curve here.
  if ((stateFlags & kGraphicDrawingPoints) && getStyle() == kGraphicPolygon) return true;
  if (!(stateFlags & kPressed)) return false;
  if (stateFlags & kTrackingMenu) return BaseObject::mouseUp(button);
  // Clearing both bits here ends a line or curve being drawn, and does so before any of the
  // messages below can run a script.
  stateFlags &= ~(uint32_t{kPressed} | kGraphicDrawingPoints);
  if (stateFlags & kDraggedByScript) {
    (void)handleMouseUp(button);  // a notice
    return true;
  }
  const bool inside = rectContains(rect, lastPointerX, lastPointerY);
  if (button != 1) {
    (void)sendPointerMessage(inside ? kMessagePointerReleased : kMessagePointerReleasedOutside, button);
    return true;
  }
  const int tool = toolInForce(this);
  const bool edit = isEditTool(tool);
  // The editor answers true only if a handle was being dragged, so a plain click leaves the scale
  // source alone.
  if ((tool == kToolBrowse || edit) && editor && editor->mouseUp()) dropScaleSource();
  if (tool == kToolBrowse) {
    (void)sendPointerMessage(inside ? kMessagePointerReleased : kMessagePointerReleasedOutside, 1);
    return true;
  }
  if (edit) return finishPointerRelease();
  if (tool == kToolHelp) {
    (void)sendHelpMessage();  // a notice
    return true;
  }
  return false;
}

bool Graphic::mouseDoubleUp(uint16_t button) {
  if (!(stateFlags & kGraphicDrawingPoints) || getStyle() != kGraphicPolygon)
    return handleMouseDoubleUp(button);
  // The double click ends the polygon; its second press added the vertex under the pointer,
  // which goes again.
  if (gPlatform) gPlatform->releasePointer();
  // Assumes that the second press has just appended its copy of the moving vertex.
  if (pointCount > 0) --pointCount;
  stateFlags &= ~(uint32_t{kPressed} | kGraphicDrawingPoints);
  const Rect old = rect;
  recomputeRect();
  // The rect may have shrunk with the vertex gone, so the old area is repainted as well as the
  // new.
  if (openCount) redrawRect(unionRect(old, rect), false);
  return finishPointerRelease();
}

// Works in three ways: it starts the points of a new shape, moves or appends a point while
// drawing, or else hands the move to the editor and then to the ordinary handling.
bool Graphic::mouseMove(int16_t x, int16_t y) {
  const int tool = toolInForce(this);
  if ((!(flags & kVisible) && !gShowInvisibleObjects) || ((flags & kDisabled) && tool == kToolBrowse))
    return false;
  if (stateFlags & (kMovingWithSelection | kResizingMask)) dropPolygonCache();
  const uint32_t style = getStyle();
  if ((stateFlags & kNewControl) && pointCount == 0 && isPointStyle(style) &&
      !(stateFlags & kGraphicDrawingPoints)) {
    // The first move of a new line, polygon or curve starts its points at its corner.
    const uint16_t capacity = gPlatform ? gPlatform->getMaxPoints() : 2;
    // At least two entries, as a line or polygon writes two points straight away. The old array is
    // freed only once the new one exists, so a failed allocation leaves the graphic unchanged.
    Point* array =
        static_cast<Point*>(allocateMemory(uint32_t{std::max<uint16_t>(capacity, 2)} * sizeof(Point)));
    if (!array) return false;
    freeMemory(points);
    points = array;
    dropScaleSource();
    rect.x = snapToGrid(rect.x);
    rect.y = snapToGrid(rect.y);
    gLineAnchor = Point{rect.x, rect.y};
    // A line or polygon starts with a fixed point and a moving one on the same spot. A curve
    // starts empty and gains a point with each move.
    if (style != kGraphicCurve) {
      points[0] = points[1] = gLineAnchor;
      pointCount = 2;
    }
    // A polygon is drawn over several clicks, so it captures the pointer until a closing press or
    // a double click releases it.
    if (style == kGraphicPolygon && gPlatform) {
      Stack* stack = getStack();
      gPlatform->capturePointer(stack ? static_cast<NativeWindow*>(stack->window) : nullptr);
    }
    stateFlags |= kGraphicDrawingPoints;
  }
  if (!(stateFlags & kGraphicDrawingPoints)) {
    if (editor && editor->mouseMove(x, y)) return true;
    return handleMouseMove(x, y);
  }
  if (style == kGraphicCurve) {
    lastPointerX = x;
    lastPointerY = y;
    if (!gPlatform || pointCount < gPlatform->getMaxPoints()) points[pointCount++] = Point{x, y};
  } else {
    Point p{snapToGrid(x), snapToGrid(y)};
    if (gModifierKeys & kShiftKeyBit) {
      // The direction from the anchor goes to the nearest of gAngleSteps; the length stays.
      const double step = 2 * M_PI / std::max<uint16_t>(gAngleSteps, 1);
      const double dx = p.x - gLineAnchor.x, dy = p.y - gLineAnchor.y;
      // Adding half a step before the floor rounds to the nearest direction. With 16 steps, a
      // point 100 right and 30 down of the anchor lies at 16.7 degrees, goes to 22.5 and ends up
      // at 96, 39.
      const double angle = std::floor((std::atan2(dy, dx) + step / 2) / step) * step;
      const double length = std::sqrt(dx * dx + dy * dy);
      p = Point{static_cast<int16_t>(
                    std::clamp<double>(gLineAnchor.x + std::trunc(std::cos(angle) * length), -32767, 32767)),
                static_cast<int16_t>(
                    std::clamp<double>(gLineAnchor.y + std::trunc(std::sin(angle) * length), -32768, 32767))};
    }
    lastPointerX = p.x;
    lastPointerY = p.y;
    // The last point is the moving one; earlier vertices stay as they were fixed.
    if (pointCount > 0) points[pointCount - 1] = p;
  }
  const Rect old = rect;
  recomputeRect();
  if (openCount) redrawRect(unionRect(old, rect), false);
  (void)sendMessageWithTwoNumbers(engineMessageText(kMessagePointerMoved), x, y);  // a notice
  return true;
}

// With `update` false only the point is written, so a caller can move several points and let the
// last call do the bounds and the redraw once. An index out of range or an unchanged position does
// nothing at all.
void Graphic::setPoint(uint16_t index, int16_t x, int16_t y, bool update) {
  if (!points || index >= pointCount || (points[index].x == x && points[index].y == y)) return;
  points[index] = Point{x, y};
  dropScaleSource();
  if (!update) return;
  if (flags & kGraphicFilled)
    (void)closeSubpaths(points, pointCount);  // nothing to close when memory ran out
  const Rect old = rect;
  const Rect handles = editor ? editor->getHandleBounds() : Rect{0, 0, 0, 0};
  recomputeRect();
  // New bounds make the gradient drop its reference and may change the owning group; when the
  // group reports that it has dealt with this, no separate redraw follows.
  if (!sameRect(old, rect)) {
    if (fillGradient) fillGradient->dropReference();
    if (updateOwningGroup()) return;
  }
  if (openCount) redrawRect(unionRect(unionRect(old, handles), rect), false);
}

// Replaces the edit handles by keyword, ignoring case. An unknown word keeps the present editor,
// while the none word, or a failed allocation, leaves the graphic without one.
void Graphic::setEditMode(StringRef word) {
  auto is = [&](const char* keyword) { return word.equalsNoCase(StringRef::fromCString(keyword)); };
  GraphicEditor* replacement = nullptr;
  bool recognised = true;
  if (is(kEditModeNoneWord)) replacement = nullptr;
  else if (is(kEditModeFillGradientWord))
    replacement = new (std::nothrow) GradientEditor(*this, fillGradient);
  else if (is(kEditModeStrokeGradientWord))
    replacement = new (std::nothrow) GradientEditor(*this, strokeGradient);
  else if (is(kEditModePointsWord)) replacement = new (std::nothrow) VertexEditor(*this);
  else recognised = false;
  // Taken before the old editor is deleted, because its handles can reach outside the rect and
  // must be erased too.
  const Rect old = unionRect(rect, editor ? editor->getHandleBounds() : Rect{0, 0, 0, 0});
  if (recognised) {
    // The graphic owns its editor, so pointers to the old one are invalid from here on.
    delete editor;
    editor = replacement;
  }
  dropScaleSource();
  if (fillGradient && fillGradient->hasReference()) fillGradient->dropReference();
  recomputeRect();
  if (openCount)
    redrawRect(unionRect(old, unionRect(rect, editor ? editor->getHandleBounds() : Rect{0, 0, 0, 0})), false);
}
