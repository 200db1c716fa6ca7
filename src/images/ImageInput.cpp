// Images: the pointer under the paint tools (presses, moves and releases handed to painting,
// polygon clicks, the selection dropped by other tools) and the undo of a paint action.
#include "images/Image.h"

#include <utility>

#include "images/paint/PaintBuffers.h"
#include "images/paint/PaintState.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "objects/UndoRecord.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "shell/Application.h"

namespace {

// The tools whose presses reach the paint entry points (the eyedropper's picks a colour).
bool isPaintingTool(int tool) {
  switch (tool) {
    case kToolBrush:
    case kToolBucket:
    case kToolCurve:
    case kToolDropper:
    case kToolEraser:
    case kToolLine:
    case kToolOval:
    case kToolPencil:
    case kToolPolygon:
    case kToolRectangle:
    case kToolRegular:
    case kToolRound:
    case kToolSelect:
    case kToolSpray:
    case kToolPaint26: return true;
    default: return false;
  }
}

}  // namespace

bool Image::mouseMove(int16_t x, int16_t y) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseMove(x, y);
  if (!(flags & kVisible) && !gShowInvisibleObjects) return false;
  const int tool = toolInForce(this);
  const bool tracking =
      (stateFlags & (kImagePaintTracking | kImageMovingSelection | kImagePolygonDrawn)) != 0;
  if (tracking) {
    lastPointerX = x;
    lastPointerY = y;
    paintMouseStillDown();
  } else {
    if ((stateFlags & kImageHasSelection) && tool != kToolSelect) dropSelection();
    if (!isPaintingTool(tool)) return Control::mouseMove(x, y);
    lastPointerX = x;
    lastPointerY = y;
  }
  // The paint tools but the eyedropper tell scripts where the pointer is over the picture (once a
  // move: the card's search for the control under the pointer is no move of its own).
  if (tool != kToolDropper && !(flags & kImageLinked) && gHoverControl == this && rectContains(rect, x, y))
    (void)sendMessageWithTwoNumbers(engineMessageText(kMessagePointerMoved), x, y);  // a notice
  return tracking || rectContains(rect, x, y) || (stateFlags & kPressed);
}

bool Image::mouseDown(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseDown(button);
  const int tool = toolInForce(this);
  if (stateFlags & kImagePolygonDrawn) {
    if (button != 1 && button != 3) return true;
    const Point first = gPointList.empty() ? Point{} : gPointList.front();
    if (button != gPolygonButton) {
      paintMouseUp();
    } else if (lastPointerX == first.x && lastPointerY == first.y) {
      gPointList.push_back(first);
      paintMouseUp();
    } else if (gPointList.size() + 1 < paintPointLimit()) {
      addPolygonVertex();
    }
    return true;
  }
  if (!isPaintingTool(tool)) {
    // An edit tool's press ends magnifying.
    if (button == 1 && (tool == kToolImage || tool == kToolPointer) && (stateFlags & kImageMagnified))
      closeMagnifier(true);
    return Control::mouseDown(button);
  }
  if (stateFlags & kPressed) return true;
  if (button != 1 && button != 3) return true;
  stateFlags |= kPressed;
  if (tool == kToolDropper) {
    // The eyedropper paints nothing: the card picks the colour under the pointer.
    Stack* stack = getStack();
    Card* card = getCard(0);
    if (button == 1 && card)
      (void)card->pickColorAt(stack ? static_cast<NativeWindow*>(stack->window) : nullptr, gMouseX, gMouseY);
    return true;
  }
  if (button == 3) gEraseMode = 1;
  if (!(stateFlags & kImagePixmapBorrowed)) paintMouseDown();
  return true;
}

bool Image::mouseUp(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseUp(button);
  const int tool = toolInForce(this);
  if (!isPaintingTool(tool) && !(stateFlags & kImagePolygonDrawn)) return Control::mouseUp(button);
  if (!(stateFlags & kPressed)) return false;
  stateFlags &= ~uint32_t{kPressed};
  if (stateFlags & kImagePolygonDrawn) return true;  // releases do not end a polygon
  if (stateFlags & (kImagePaintTracking | kImageMovingSelection)) paintMouseUp();
  gEraseMode = 0;
  return true;
}

bool Image::mouseDoubleDown(uint16_t button) {
  if (stateFlags & kImagePolygonDrawn) return true;  // its release ends the polygon
  if (isPaintingTool(toolInForce(this))) return mouseDown(button);
  return Control::mouseDoubleDown(button);
}

bool Image::mouseDoubleUp(uint16_t button) {
  if (stateFlags & kImagePolygonDrawn) {
    stateFlags &= ~uint32_t{kPressed};
    if (button == gPolygonButton) paintMouseUp();
    return true;
  }
  if (isPaintingTool(toolInForce(this))) return mouseUp(button);
  return Control::mouseDoubleUp(button);
}

void Image::applyUndo(UndoRecord* record) {
  if (!record || record->kind != kUndoPaintPixels) {
    Control::applyUndo(record);
    return;
  }
  if ((stateFlags & kImagePolygonDrawn) || !gUndoImage || !gUndoMask) return;
  std::swap(imagePixmap, gUndoImage);
  std::swap(maskPixmap, gUndoMask);
  std::swap(alphaBitmap, gUndoAlpha);
  pixelWidth = imagePixmap->bits.width;
  pixelHeight = imagePixmap->bits.height;
  readBackMask();
  stateFlags |= kImageEdited;
  redrawRect(rect, false);
}
