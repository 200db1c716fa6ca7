// Pointer handling of controls: the pointer messages, the control under the pointer, the messages
// the idle tick drives, and the edit tools' selecting, moving, resizing by grabbers and creation.
#include <cstdio>
#include <new>

#include "graphics/DrawContext.h"
#include "graphics/InkTable.h"
#include "objects/Control.h"
#include "objects/DataTransfer.h"
#include "objects/MessageState.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "objects/Tooltip.h"
#include "objects/UndoRecord.h"
#include "objects/UndoRecorder.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"

// Pointer events arrive at mouseMove, mouseDown, mouseUp and mouseDoubleUp, and toolInForce
// decides whether they become script messages or edits. A press puts bits into stateFlags
// (kPressed, the moving bit, the grabbed edges, kNewControl), handleMouseMove acts on those bits,
// and finishPointerRelease reads and clears them to choose the closing message. lastPointerX and
// lastPointerY carry the pointer between these calls: grabberAt, rememberDragOffset and the idle
// tick read them, so they have to be set first. gHoverControl and the grab offsets are globals,
// which allows for one hovered control and one drag at a time.
uint16_t gGrabberSize = 8;
int16_t gGrabOffsetX = 0;
int16_t gGrabOffsetY = 0;
double gResizeAspect = 1;
uint8_t gCentredDrawing = 0;
uint8_t gScriptedPointer = 0;
Color gGrabberColor;
uint8_t gSnapToGrid = 0;
uint32_t gGridSize = 1;

namespace {

// The state bits that live from an edit press to its release; kPressed is kept apart because a
// press can stand without any motion.
constexpr uint32_t kEditMotion = kNewControl | kMovingWithSelection | kResizingMask;

bool dragIsOver() { return gApplication && gApplication->isPointerInWindow(); }

bool anyButtonHeld() { return gPlatform && gPlatform->isMouseButtonDown(0, nullptr); }

bool lookIsFlat() {
  return gLookCode == kLookFlat || (gThemeRenderer && gThemeRenderer->getLookCode() == kLookFlat);
}

SendStatus sendPlain(BaseObject* object, EngineMessage message) {
  return object->sendMessage(engineMessageText(message), nullptr, kSendSetsTarget);
}

// The button travels as decimal text; a 16-bit number has at most five digits, so eight bytes hold
// it with its terminator.
SendStatus sendButtonNumber(BaseObject* object, EngineMessage message, uint16_t button) {
  char number[8];
  std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(button));
  return object->sendMessageWithText(engineMessageText(message), StringRef::fromCString(number));
}

// The pointer-moved message, or its drag form while a drag is over the program's windows.
void sendPointerMoved(BaseObject* object, int16_t x, int16_t y) {
  EngineMessage message = dragIsOver() ? kMessageDragMoved : kMessagePointerMoved;
  (void)object->sendMessageWithTwoNumbers(engineMessageText(message), x, y);  // a notice
}

// Compiles the script when needed, so that the message cache tells what it handles.
void learnHandlers(BaseObject* object) {
  // A script that already failed to compile is not tried again, otherwise each pointer entry and
  // idle tick would repeat the attempt.
  if (object->script && !object->compiledScript && !(object->messageCache & kScriptFailedToCompile))
    (void)object->parseScript(BaseObject::kParseWhenNeeded);
}

// Whether the control is a field that takes text and the drag over the windows carries text.
bool acceptsDraggedText(Control* control) {
  // The type test comes first because callers cast the control to Field on the strength of this
  // answer.
  return control->getType() == kFieldType && !(control->flags & kFieldReadOnly) && gDragData &&
         gDragData->hasText();
}

// Schedules a single tick; deliverTimedMessage has to call this again to keep the ticks coming.
void scheduleIdleTick(BaseObject* object) {
  if (gPlatform)
    gPlatform->scheduleMessage(object, engineMessageText(kMessageIdleTick), gMessageRepeatInterval);
}

}  // namespace

int16_t snapToGrid(int32_t value) {
  // A grid of 0 or 1 leaves the value alone, which also keeps the division below from dividing by
  // zero.
  if (!gSnapToGrid || gGridSize <= 1) return static_cast<int16_t>(value);
  const int32_t size = static_cast<int32_t>(gGridSize);
  const int32_t half = size / 2;
  // Negative values are rounded through their magnitude, since integer division cuts towards zero.
  // With a grid of 8, 13 gives (13 + 4) / 8 * 8 = 16 and -13 gives -16; a tie such as 12 goes away
  // from zero.
  const int32_t snapped = value >= 0 ? (value + half) / size * size : -((-value + half) / size * size);
  return static_cast<int16_t>(snapped);
}

// --- Default pointer operations --------------------------------------------------------------

bool Control::mouseMove(int16_t x, int16_t y) { return handleMouseMove(x, y); }

void Control::mouseLeave() { handleMouseLeave(); }

bool Control::mouseDown(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseDown(button);
  const int tool = toolInForce(this);
  if (tool == kToolBrowse) {
    // Set before the message goes out, so that a release played while the handler runs finds a
    // press to end.
    stateFlags |= kPressed;
    (void)sendButtonNumber(this, kMessagePointerPressed, button);  // a notice
    return true;
  }
  if (tool != kToolPointer && !isCreationTool(tool)) return false;
  if (button == 1) return handleMouseDown(true);
  if (button == 2 || button == 3) {
    (void)sendButtonNumber(this, kMessagePointerPressed, button);  // a notice
    return true;
  }
  return false;
}

bool Control::mouseUp(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseUp(button);
  const int tool = toolInForce(this);
  const bool edit = tool == kToolPointer || isCreationTool(tool);
  // Buttons 2 and 3 are answered before the kPressed test because their edit-tool press does not
  // set that bit.
  if (edit && (button == 2 || button == 3)) {
    (void)sendButtonNumber(this, kMessagePointerReleased, button);  // a notice
    return true;
  }
  // A release that an early release (played while the press handler ran) already ended is
  // not a second release.
  if (!(stateFlags & kPressed)) return false;
  if (edit) return button == 1 && finishPointerRelease();
  stateFlags &= ~uint32_t{kPressed};
  (void)handleMouseUp(button);  // a notice
  return true;
}

bool Control::mouseDoubleUp(uint16_t button) { return handleMouseDoubleUp(button); }

// --- Entering and leaving ----------------------------------------------------------------------

void Control::sendMouseEnter() {
  // The old hover control gets its left message before this one gets its entered message, and
  // sendMouseLeave needs gHoverControl still pointing at the old one.
  if (gHoverControl && gHoverControl != this) sendMouseLeave();
  if (dragIsOver()) {
    gDropAction = 0;
    gDropTarget = this;
    // A field that accepts text shows where a drag that carries text would drop it.
    if (sendPlain(this, kMessageDragEntered) != kSendHandled && acceptsDraggedText(this))
      static_cast<Field*>(this)->beginDropTarget();
  } else {
    (void)sendPlain(this, kMessagePointerEntered);  // a notice
  }
  // Has to run before the test below, because messageCache tells nothing about a script that is
  // not compiled yet.
  learnHandlers(this);
  if ((messageCache & kHandlesPointerInside) && !(messageCache & kHandlesIdleTick)) scheduleIdleTick(this);
  if (gTooltip && toolInForce(this) == kToolBrowse) gTooltip->setText(hintText);
  gHoverControl = this;
}

void Control::sendMouseLeave() {
  // The local copy keeps the receiver fixed while the messages run handlers, and gHoverControl is
  // cleared after them.
  Control* hover = gHoverControl;
  if (!hover) return;
  if (dragIsOver()) {
    if (acceptsDraggedText(hover)) static_cast<Field*>(hover)->endDropTarget();
    (void)sendPlain(hover, kMessageDragLeft);  // a notice
    gDropAction = 0;
    gDropTarget = nullptr;
  } else {
    (void)sendPlain(hover, kMessagePointerLeft);  // a notice
  }
  gHoverControl = nullptr;
}

void Control::handleMouseLeave() {
  if (gHoverControl == this) {
    if (stateFlags & kPressed) {
      // Replays the last point through the virtual mouseMove while kPressed is still set, so a
      // drag or resize catches up before the press is dropped. This branch leaves gHoverControl
      // set; the left message waits for a later sendMouseLeave.
      mouseMove(lastPointerX, lastPointerY);
      stateFlags &= ~uint32_t{kPressed};
      (void)sendPlain(this, kMessagePointerReleasedOutside);  // a notice
    } else {
      sendMouseLeave();
    }
  }
  // A point outside the rectangle makes getPointerState stop answering 2 for a control the pointer
  // has left.
  lastPointerX = static_cast<int16_t>(rect.x - 1);
  lastPointerY = static_cast<int16_t>(rect.y - 1);
}

// --- Moves -------------------------------------------------------------------------------------

bool Control::handleMouseMove(int16_t x, int16_t y) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseMove(x, y);
  const int tool = toolInForce(this);
  // Hidden controls take moves while gShowInvisibleObjects is on, and disabled ones take them in
  // tools other than browse, so both can still be edited.
  if ((!(flags & kVisible) && !gShowInvisibleObjects) || ((flags & kDisabled) && tool == kToolBrowse))
    return false;
  if (stateFlags & kDraggedByScript) {
    const Rect old = rect;
    Rect moved = rect;
    // The offsets from rememberDragOffset keep the grabbed spot under the pointer. A corner at
    // (100, 50) grabbed at (105, 58) gives offsets 5 and 8; a move to (120, 60) puts the corner at
    // (115, 52).
    moved.x = static_cast<int16_t>(x - gGrabOffsetX);
    moved.y = static_cast<int16_t>(y - gGrabOffsetY);
    lastPointerX = x;
    lastPointerY = y;
    if (moved.x != old.x || moved.y != old.y) {
      setRect(moved);
      redrawRect(unionRect(old, rect), true);
    }
    sendPointerMoved(this, x, y);
    return true;
  }
  if (stateFlags & kMovingWithSelection) {
    lastPointerX = x;
    lastPointerY = y;
    if (gObjectSelection) gObjectSelection->dragTo(x, y);
    sendPointerMoved(this, x, y);
    return true;
  }
  if (stateFlags & kResizingMask) {
    resizeByGrabber(x, y);
    sendPointerMoved(this, x, y);
    return true;
  }
  lastPointerX = x;
  lastPointerY = y;
  // A selected control also counts as hit on its grabbers, where hitTest may say no. grabberAt
  // also rewrites the grab offsets here, harmless between drags because the drag branches above
  // have returned by then.
  const bool inside =
      hitTest(Rect{x, y, 1, 1}) || ((stateFlags & kSelected) && rectContains(rect, x, y) && grabberAt() != 0);
  const bool pressed = (stateFlags & kPressed) != 0;
  if ((inside || pressed) && (gHoverControl == this || tool == kToolPointer)) sendPointerMoved(this, x, y);
  if (tool == kToolBrowse || tool == kToolHelp || tool == kToolPointer) return pressed || inside;
  if (isCreationTool(tool)) return (inside && (stateFlags & kSelected)) || pressed;
  return false;
}

// --- Edit-tool presses and releases ------------------------------------------------------------

bool Control::handleMouseDown(bool allowDrag) {
  // A handler that takes the press returns here before kPressed and the edge bits are set, so this
  // press starts no edit. An aborted script does not count as taking it, and the abort flag is
  // then reset.
  if (sendButtonNumber(this, kMessagePointerPressed, 1) == kSendHandled && !gAbortScripts) return true;
  gAbortScripts = 0;
  if (Stack* stack = getStack()) stack->bringToFront(nullptr);
  loseFocus();
  // grabberAt works on the last pointer point, so the caller must have stored the press position
  // already. Its edge bits go straight into stateFlags, where handleMouseMove finds them.
  stateFlags |= kPressed | grabberAt();
  const uint32_t edges = stateFlags & kResizingMask;
  const bool shift = gModifierKeys & kShiftKeyBit;
  if (gObjectSelection) {
    if (!(stateFlags & kSelected)) {
      if (shift) gObjectSelection->add(this);
      else gObjectSelection->replace(this);
    } else if (shift && !edges) {
      // Shift on a selected control takes it out of the selection and starts no drag; on a
      // grabber, Shift instead falls through to a resize that keeps the aspect.
      gObjectSelection->remove(this);
      return true;
    } else {
      gObjectSelection->makeFirst(this);
    }
  }
  // Handlers and selection changes above may outlast the click. If no button is down any more, the
  // motion bits are dropped so that the control does not stick to the pointer; kPressed stays for
  // the release to clear.
  if (!anyButtonHeld()) {
    stateFlags &= ~kEditMotion;
    return true;
  }
  // A creation drag stops here with its edge bits set, so it still resizes but records no undo
  // rectangle.
  if (!allowDrag) return true;
  if (edges) {
    if (gUndoRecorder) {
      gUndoRecorder->clear();
      // The record holds the rectangle from before the resize. If memory runs out, the resize goes
      // ahead without an undo.
      if (UndoRecord* record = new (std::nothrow) UndoRecord()) {
        record->kind = kUndoRect;
        record->rect = rect;
        gUndoRecorder->set(this, record);
      }
    }
    // A control 100 wide and 50 high gives 0.5; a zero width gives 1 rather than a division by
    // zero.
    gResizeAspect = rect.width ? static_cast<double>(rect.height) / rect.width : 1;
    return true;
  }
  stateFlags |= kMovingWithSelection;
  const bool control = gModifierKeys & kControlKeyBit, alt = gModifierKeys & kAltKeyBit;
  // Duplicating needs exactly one modifier: Alt in the flat look, Control in the others. Any
  // further one of the three makes it a plain move.
  const bool duplicate = lookIsFlat() ? alt && !shift && !control : control && !shift && !alt;
  if (gObjectSelection) gObjectSelection->beginDrag(lastPointerX, lastPointerY, duplicate);
  return true;
}

void Control::beginCreationDrag(int16_t x, int16_t y) {
  const int16_t left = snapToGrid(x), top = snapToGrid(y);
  setRect(Rect{left, top, gSizeUnit, gSizeUnit});
  // The last pixel of the square lies in the bottom-right grabber, so grabberAt inside
  // handleMouseDown picks the right and bottom edges. The rectangle and this point must therefore
  // be set before that call.
  lastPointerX = static_cast<int16_t>(left + gSizeUnit - 1);
  lastPointerY = static_cast<int16_t>(top + gSizeUnit - 1);
  stateFlags |= kPressed | kNewControl;
  (void)handleMouseDown(false);
  mouseMove(left, top);
}

SendStatus Control::handleMouseUp(uint16_t button) {
  stateFlags &= ~uint32_t{kDraggedByScript};
  redrawRect(rect, true);
  return sendButtonNumber(this, kMessagePointerReleased, button);
}

bool Control::finishPointerRelease() {
  // The bits are saved and cleared before any message, so handlers meet a control at rest and a
  // nested release finds nothing left to end.
  const uint32_t was = stateFlags & kEditMotion;
  stateFlags &= ~(kEditMotion | kPressed);
  if (was & kMovingWithSelection) {
    // The moved message depends on recordMove answering true.
    if (gObjectSelection && gObjectSelection->recordMove())
      (void)sendPlain(this, kMessageObjectMoved);  // a notice
  } else if (was & kNewControl) {
    // Tested before the resize bits because a new control carries those too; it reports its
    // creation and not a resize.
    sendNewMessage();
  } else if (was & kResizingMask) {
    (void)sendPlain(this, kMessageObjectResized);  // a notice
  }
  redrawRect(rect, gForceRedraw != 0);
  (void)sendButtonNumber(this, kMessagePointerReleased, 1);  // a notice
  return true;
}

bool Control::handleMouseDoubleUp(uint16_t button) {
  if (button == 1) {
    const int tool = toolInForce(this);
    if (tool == kToolBrowse) {
      (void)sendButtonNumber(this, kMessageDoubleReleased, 1);  // a notice
      return true;
    }
    // The second click of a double click may have started a move or resize, so it is ended like a
    // plain release. Scripts get the released message first, then the double-released one.
    if (tool == kToolPointer || isCreationTool(tool)) {
      (void)finishPointerRelease();
      (void)sendButtonNumber(this, kMessageDoubleReleased, 1);  // a notice
      return true;
    }
    return false;
  }
  if (button == 2 || button == 3) (void)sendButtonNumber(this, kMessageDoubleReleased, button);  // a notice
  return true;
}

void Control::rememberDragOffset() {
  // Without a press there is no drag to begin, and the last pointer point need not lie on the
  // control.
  if (!(stateFlags & kPressed)) return;
  stateFlags |= kDraggedByScript;
  gGrabOffsetX = static_cast<int16_t>(lastPointerX - rect.x);
  gGrabOffsetY = static_cast<int16_t>(lastPointerY - rect.y);
}

int Control::getPointerState() const {
  if (flags & kDisabled) return 1;
  if ((stateFlags & kPressed) && !(stateFlags & kSelected) && rectContains(rect, lastPointerX, lastPointerY))
    return 2;
  return 0;
}

// --- The idle tick -----------------------------------------------------------------------------

void Control::deliverTimedMessage(StringRef name, Parameter* parameters) {
  if (!namesEngineMessage(name, kMessageIdleTick)) {
    BaseObject::deliverTimedMessage(name, parameters);
    return;
  }
  // The tick carries nothing of use, so its parameters are freed here; for other messages the list
  // is handed on to the base.
  deleteParameterList(parameters);
  // Returning without scheduling ends the chain of ticks for a closed control or outside the
  // browse tool.
  if (!openCount || toolInForce(this) != kToolBrowse) return;
  learnHandlers(this);
  // Each failed send is reported by the send itself.
  bool sent = false;
  if ((messageCache & kHandlesPointerInside) && hitTest(Rect{lastPointerX, lastPointerY, 1, 1}))
    sent = sendPlain(this, kMessagePointerInside) != kSendError;
  // The send stands before "|| sent" so that it happens even when the inside message already
  // succeeded.
  if ((stateFlags & kPressed) && (messageCache & kHandlesPointerStillPressed))
    sent = sendPlain(this, kMessagePointerStillPressed) != kSendError || sent;
  // A control that handles the tick keeps ticking until that send fails. Without such a handler
  // the chain lasts while one of the two messages above still goes out, so it dies once the
  // pointer has left and the button is up.
  if (messageCache & kHandlesIdleTick) {
    if (sendPlain(this, kMessageIdleTick) != kSendError) {
      scheduleIdleTick(this);
      return;
    }
  }
  if (sent) scheduleIdleTick(this);
}

// --- Grabbers and resizing ---------------------------------------------------------------------

// Eight squares of side g around the rectangle (g = gGrabberSize, at most a third of the
// shorter side but at least 3), row by row without the centre: 0 top-left, 1 top, 2 top-right,
// 3 left, 4 right, 5 bottom-left, 6 bottom, 7 bottom-right.
int Control::getGrabberRects(Rect out[8]) const {
  // Signed 32-bit values, because a rectangle narrower than the minimum of 3 makes w - g negative.
  // For 100 by 40, a third is 13, so g stays 8 and the columns start at offsets 0, 46 and 92, the
  // rows at 0, 16 and 32.
  const int32_t w = rect.width, h = rect.height;
  int32_t g = gGrabberSize;
  const int32_t third = (w < h ? w : h) / 3;
  if (g > third) g = third < 3 ? 3 : third;
  const int32_t columns[3] = {rect.x, rect.x + (w - g) / 2, rect.x + w - g};
  const int32_t rows[3] = {rect.y, rect.y + (h - g) / 2, rect.y + h - g};
  int n = 0;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      if (row == 1 && column == 1) continue;
      out[n++] = Rect{static_cast<int16_t>(columns[column]), static_cast<int16_t>(rows[row]),
                      static_cast<uint16_t>(g), static_cast<uint16_t>(g)};
    }
  return n;
}

void Control::drawGrabbers(DrawContext* context) {
  if (gScriptedPointer) return;
  Rect grabbers[8];
  const int count = getGrabberRects(grabbers);
  context->setOpacity(255);
  context->setInk(kInkCopy);
  // Dimmed squares show a locked position, for which grabberAt answers 0.
  context->setFillStyle(isMovable() ? kFillSolid : kFillDimmed, nullptr, 0, 0);
  context->setForeColor(&gGrabberColor);
  context->fillRects(grabbers, static_cast<uint16_t>(count));
  // Puts the solid fill back so that the dimmed style does not leak into later drawing.
  context->setFillStyle(kFillSolid, nullptr, 0, 0);
}

uint32_t Control::grabberAt() {
  if (!isMovable()) return 0;
  Rect grabbers[8];
  // Searched backwards, so where squares overlap on a tiny control the bottom-right one wins and
  // it can still be enlarged.
  for (int n = getGrabberRects(grabbers) - 1; n >= 0; --n) {
    if (!rectContains(grabbers[n], lastPointerX, lastPointerY)) continue;
    uint32_t edges = 0;
    // The index gives the edges: 5 is bottom and left, 1 is top alone. A middle grabber sets the
    // offset of its own axis and leaves the other as it was.
    if (n <= 2) edges |= kResizeTop;
    if (n >= 5) edges |= kResizeBottom;
    if (n == 0 || n == 3 || n == 5) edges |= kResizeLeft;
    if (n == 2 || n == 4 || n == 7) edges |= kResizeRight;
    if (edges & kResizeLeft) gGrabOffsetX = static_cast<int16_t>(lastPointerX - rect.x);
    if (edges & kResizeRight) gGrabOffsetX = static_cast<int16_t>(rectRight(rect) - lastPointerX);
    if (edges & kResizeTop) gGrabOffsetY = static_cast<int16_t>(lastPointerY - rect.y);
    if (edges & kResizeBottom) gGrabOffsetY = static_cast<int16_t>(rectBottom(rect) - lastPointerY);
    return edges;
  }
  return 0;
}

void Control::resizeByGrabber(int16_t x, int16_t y) {
  const Rect old = rect;
  const int32_t X = old.x, Y = old.y, W = old.width, H = old.height, L = gSizeUnit;
  int32_t nx = X, ny = Y, nw = W, nh = H;
  // The opposite edge stays put. With X = 10, W = 100, a grab offset of 2 and the pointer at 32,
  // nx becomes 30 and nw 80, so the right edge is still at 110. The edge is snapped, not the size,
  // and the clamp keeps at least gSizeUnit.
  if (stateFlags & kResizeLeft) {
    nx = snapToGrid(x - gGrabOffsetX);
    if (nx > X + W - L) nx = X + W - L;
    nw = X + W - nx;
  } else if (stateFlags & kResizeRight) {
    nw = snapToGrid(x + gGrabOffsetX) - nx;
    if (nw < L) nw = L;
  }
  if (stateFlags & kResizeTop) {
    ny = snapToGrid(y - gGrabOffsetY);
    if (ny > Y + H - L) ny = Y + H - L;
    nh = Y + H - ny;
  } else if (stateFlags & kResizeBottom) {
    nh = snapToGrid(y + gGrabOffsetY) - ny;
    if (nh < L) nh = L;
  }
  const bool left = stateFlags & kResizeLeft, top = stateFlags & kResizeTop;
  if (gModifierKeys & kShiftKeyBit) {
    // The aspect the resize began with.
    if (nw > 0 && gResizeAspect < static_cast<double>(nh) / nw) {
      const int32_t h = static_cast<int32_t>(nw * gResizeAspect);
      if (top) ny += nh - h;
      // The test below keeps an aspect of 0, from a control without height, out of the division.
      nh = h;
    } else if (gResizeAspect > 0) {
      const int32_t w = static_cast<int32_t>(nh / gResizeAspect);
      if (left) nx += nw - w;
      nw = w;
    }
  } else if (gModifierKeys & kAltKeyBit) {
    // Alt makes a square of the shorter side: 120 by 80 dragged by the left edge becomes 80 by 80
    // with nx moved right by 40.
    if (nw > nh) {
      if (left) nx += nw - nh;
      nw = nh;
    } else if (nh > nw) {
      if (top) ny += nh - nw;
      nh = nw;
    }
  }
  lastPointerX = x;
  lastPointerY = y;
  // An edge dragged across the opposite one turns the drag around and mirrors the control.
  if ((stateFlags & kResizeRight) && x < nx) {
    stateFlags = (stateFlags & ~kResizeRight) | kResizeLeft;
    nx -= L;
    flipHorizontal();
  } else if ((stateFlags & kResizeLeft) && x > nx + nw) {
    stateFlags = (stateFlags & ~kResizeLeft) | kResizeRight;
    nx += L;
    flipHorizontal();
  }
  if ((stateFlags & kResizeBottom) && y < ny) {
    stateFlags = (stateFlags & ~kResizeBottom) | kResizeTop;
    ny -= L;
    flipVertical();
  } else if ((stateFlags & kResizeTop) && y > ny + nh) {
    stateFlags = (stateFlags & ~kResizeTop) | kResizeBottom;
    ny += L;
    flipVertical();
  }
  // The change of the dragged edge is repeated on the other side. With X = 100 and W = 50,
  // dragging the right edge to nw = 60 gives nx = 90 and nw = 70, still centred on 125.
  if (gCentredDrawing) {
    if (nx == X) nx += W - nw;
    nw += X - nx;
    if (ny == Y) ny += H - nh;
    nh += Y - ny;
  }
  // Centred shrinking can pass zero: from X = 100, W = 50, an nw of 20 gives nx = 130 and nw =
  // -10, which the unsigned cast below would turn into a huge width.
  if (nw < 0) nw = 0;
  if (nh < 0) nh = 0;
  setRect(Rect{static_cast<int16_t>(nx), static_cast<int16_t>(ny), static_cast<uint16_t>(nw),
               static_cast<uint16_t>(nh)});
  // The union covers the area the control gave up as well as its new one; without the old part,
  // stale pixels would remain.
  redrawRect(unionRect(old, rect), true);
}
