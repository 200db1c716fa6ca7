// The window-event entry points the window-system layer calls on the Application, and the
// program's drag-and-drop protocol that runs across them.
#include "controls/Button.h"
#include "images/Image.h"
#include "images/paint/Magnifier.h"
#include "objects/Card.h"
#include "objects/DataTransfer.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "objects/Tooltip.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"

// Routes window events to the stack found for the window, except that an event grabber, when set,
// takes key, button and onMouseMove events first. The variables below carry the pointer position,
// modifier keys and drag state from one call to the next. A drag of the program's own runs inside
// onDragDetected, which marks it active, calls the platform's startDrag and then finishDragDrop. A
// drop on one of the program's windows arrives at onDrop, which also calls finishDragDrop;
// dropNoticeSent keeps the second call from reporting an end the first has already reported.
int16_t gMouseX = 0;
int16_t gMouseY = 0;
uint16_t gModifierKeys = 0;
// Modifiers as onPointerMotion last saw them, so a key pressed or released over a resting pointer
// still counts as a change there.
uint32_t gLastModifierKeys = 0;
// The candidate for a drag. onDragDetected copies it to gActiveDragSource once there is data to
// drag, and clears both when it ends.
BaseObject* gDragSource = nullptr;
BaseObject* gActiveDragSource = nullptr;
BaseObject* gDropTarget = nullptr;
Field* gDropField = nullptr;
uint32_t gDropOffset = 0;
uint32_t gDragActions = 2;
// Zero means that no drop is accepted: onDrop then skips finishDragDrop, and the source is told
// only that the drag ended.
uint32_t gDropAction = 0;
uint32_t gDragImageId = 0;
Point gDragImageOffset;

namespace {

constexpr uint16_t kControlModifier = 0x2;
// The one action that takes the text out of the field it came from; with another nonzero action
// the source keeps its text.
constexpr uint32_t kMoveAction = 1;

bool isField(BaseObject* object) { return object && object->getType() == kFieldType; }

// The card an object lies on (through its groups), or null.
Card* cardOf(BaseObject* object) {
  // The walk starts at the owner, so a card passed in does not answer itself.
  for (BaseObject* o = object ? object->owner : nullptr; o; o = o->owner)
    if (o->getType() == kCardType) return static_cast<Card*>(o);
  return nullptr;
}

// A null object counts as one without a handler, so callers can pass a source or target that may
// be missing and go on with the default behaviour.
SendStatus sendNotice(BaseObject* object, EngineMessage message) {
  return object ? object->sendMessage(engineMessageText(message), nullptr, kSendSetsTarget) : kSendNotHandled;
}

void endDropCaret(Field* field) {
  if (!field) return;
  field->endDropTarget();
  if (Stack* stack = field->getStack()) stack->updateCursor(false);
}

}  // namespace

void Application::onCloseRequest(NativeWindow* window) {
  Stack* stack = findStackByWindow(window);
  if (!stack) return;
  // A stack without a current card has nobody to ask and closes straight away. Passing the message
  // on counts as consent, just like having no handler.
  int r = stack->currentCard ? sendNotice(stack->currentCard, kMessageCloseRequested) : kSendNotHandled;
  if (r != kSendNotHandled && r != kSendPassed) return;  // a handler keeps the window open
  stack->loseFocus();
  stack->close();
  stack->releaseIfUnused();
}

void Application::onFocusIn(NativeWindow* window) {
  if (Stack* stack = findStackByWindow(window)) stack->receiveFocus();
}

void Application::onFocusOut(NativeWindow* window) {
  if (Stack* stack = findStackByWindow(window)) stack->loseFocus();
}

bool Application::onKeyDown(NativeWindow* window, const char* text, uint32_t keysym) {
  if (eventGrabber) return eventGrabber->keyDown(text, keysym);
  Stack* stack = findStackByWindow(window);
  if (!stack) return false;
  // The stack has the first claim on the key. Only a key it leaves unused, pressed with Control
  // and carrying text, is looked up as a menu shortcut, starting from gOpenStacks.
  if (stack->keyDown(text, keysym)) return true;
  if (!(gModifierKeys & kControlModifier) || !text || !text[0] || !gOpenStacks) return false;
  // The cast to an unsigned byte keeps characters above 127 from turning negative. Folding the
  // case lets the shortcut match with or without Shift.
  Button* button = gOpenStacks->findMenuShortcut(foldCaseChar(static_cast<uint8_t>(text[0])));
  if (!button) return false;
  button->activate(1, keysym);
  return true;
}

bool Application::onKeyUp(NativeWindow* window, const char* text, uint32_t keysym) {
  if (eventGrabber) return eventGrabber->keyUp(text, keysym);
  Stack* stack = findStackByWindow(window);
  return stack && stack->keyUp(text, keysym);
}

void Application::onCompositionChanged(NativeWindow* window) {
  Stack* stack = findStackByWindow(window);
  // Composition text is taken only when the focused field lies in the stack of this window; a
  // focused field in another stack is left alone.
  if (stack && gFocusedField && gFocusedField->getStack() == stack)
    gFocusedField->takeCompositionFromPlatform();
}

bool Application::onMouseMove(NativeWindow* window, int16_t x, int16_t y) {
  // The position is stored before the grabber is asked, because onMouseDown and finishDragDrop
  // read it from here and get no coordinates of their own.
  gMouseX = x;
  gMouseY = y;
  // The stack under the pointer follows it from window to window.
  Stack* stack = findStackByWindow(window);
  if (stack) gPointerStack = stack;
  if (eventGrabber) return eventGrabber->mouseMove(x, y);
  return stack && stack->mouseMove(x, y);
}

void Application::onMouseLeave(NativeWindow* window) {
  if (Stack* stack = findStackByWindow(window)) stack->mouseLeave();
}

bool Application::onMouseDown(NativeWindow* window, uint16_t button) {
  if (eventGrabber) return eventGrabber->mouseDown(button);
  // A fresh press clears what the previous drag left behind. During a drag these values are in
  // use, so they stay.
  if (!dragDropActive) {
    gDragActions = 2;
    gDropAction = 0;
    gDragImageId = 0;
    gDragImageOffset = Point();
    if (gDragData) gDragData->resetDrag();
  }
  Stack* stack = findStackByWindow(window);
  // Click stack and location are recorded before the stack sees the press, so code run by
  // mouseDown reads the current click. A grabbed press records neither.
  gClickStack = stack;
  gClickLocation = Point{gMouseX, gMouseY};
  return stack && stack->mouseDown(button);
}

bool Application::onMouseUp(NativeWindow* window, uint16_t button) {
  if (eventGrabber) return eventGrabber->mouseUp(button);
  Stack* stack = findStackByWindow(window);
  return stack && stack->mouseUp(button);
}

bool Application::onMouseDoubleDown(NativeWindow* window, uint16_t button) {
  if (eventGrabber) return eventGrabber->mouseDoubleDown(button);
  Stack* stack = findStackByWindow(window);
  return stack && stack->mouseDoubleDown(button);
}

bool Application::onMouseDoubleUp(NativeWindow* window, uint16_t button) {
  if (eventGrabber) return eventGrabber->mouseDoubleUp(button);
  Stack* stack = findStackByWindow(window);
  return stack && stack->mouseDoubleUp(button);
}

void Application::onActivate(NativeWindow* window) {
  if (Stack* stack = findStackByWindow(window)) stack->bringToFront(nullptr);
}

void Application::onPointerEnter(NativeWindow* window, uintptr_t dragData) {
  pointerInWindow = 1;
  // For the program's own drag the data comes from gDragData; for a drag from elsewhere it is what
  // the window system passed in.
  if (gDragData) gDragData->setDropAccepted(dragDropActive ? gDragData->hasDragData() : dragData);
  Stack* stack = findStackByWindow(window);
  // The stack left behind is told before gPointerStack changes, since the window system may report
  // entry to the new window without a leave for the old one.
  if (gPointerStack && gPointerStack != stack) gPointerStack->mouseLeave();
  gPointerStack = stack;
}

uint32_t Application::onPointerMotion(NativeWindow* window, int16_t x, int16_t y) {
  // Repeated reports of the same position and modifiers are not sent on to the stack, but they are
  // still answered with the current action.
  if (x != gMouseX || y != gMouseY || gModifierKeys != gLastModifierKeys) {
    gMouseX = x;
    gMouseY = y;
    gLastModifierKeys = gModifierKeys;
    if (Stack* stack = findStackByWindow(window)) stack->mouseMove(x, y);
  }
  // Read after mouseMove, so an action chosen while handling this motion is reported at once.
  return gDropAction;
}

void Application::onPointerLeave(NativeWindow* window) {
  Stack* stack = findStackByWindow(window);
  // If the pointer has already entered another window, gPointerStack names that stack and must not
  // be cleared by this late leave.
  if (stack && stack == gPointerStack) {
    stack->mouseLeave();
    gPointerStack = nullptr;
  }
  if (gDragData) gDragData->endDrag();
  pointerInWindow = 0;
}

uint32_t Application::onDrop(NativeWindow*) {
  // finishDragDrop has to run before endDrag below, because it may paste from the drag data.
  if (gDropAction != 0) finishDragDrop(false);
  gPointerStack = nullptr;
  if (gDragData) gDragData->endDrag();
  pointerInWindow = 0;
  return gDropAction;
}

void Application::onWindowMoved(NativeWindow* window) {
  if (Stack* stack = findStackByWindow(window)) stack->syncRectWithWindow(true);
}

void Application::onWindowStateChanged(NativeWindow* window) {
  Stack* stack = findStackByWindow(window);
  if (!stack) return;
  if (window->iconified) stack->iconify();
  else stack->uniconify();
}

void Application::onExpose(NativeWindow* window, const Rect& area) {
  if (Stack* stack = findStackByWindow(window)) {
    stack->redrawRect(area);
    if (gMagnifiedImage && gMagnifiedImage->getStack() == stack) gMagnifiedImage->refreshMagnifier(area);
    return;
  }
  // A window without a stack of its own is tried as the tooltip first, and only then as a
  // secondary window.
  if (gTooltip && gTooltip->ownsWindow(window)) {
    gTooltip->redraw();
    return;
  }
  // A secondary window: the stack that owns it redraws what it shows.
  if (Stack* stack = findStackOwningChildWindow(window)) (void)stack->redrawSecondaryWindow(window, area);
}

void Application::onDragDetected(NativeWindow* window) {
  // startDrag can deliver events while it runs, so a second detection during a drag must not start
  // another or reach the clean-up below.
  if (dragDropActive) return;
  Stack* stack = findStackByWindow(window);
  if (stack) stack->dragDetected();
  // Asked after dragDetected, which gives the stack the chance to supply the data. Without data, a
  // source and a platform no drag starts, and only the clean-up runs.
  uintptr_t data = gDragData ? gDragData->hasDragData() : 0;
  if (data && gDragSource && gPlatform) {
    dragDropActive = 1;
    dropNoticeSent = 0;
    // The drag image is open (and so decoded) for the length of the drag.
    Image* dragImage = gDragImageId ? gDragSource->findImageById(gDragImageId) : nullptr;
    Pixmap image = nullptr;
    if (dragImage) {
      dragImage->open();
      Pixmap mask = nullptr;
      const Bitmap *maskBits = nullptr, *alpha = nullptr;
      (void)dragImage->getDecodedPicture(image, mask, maskBits, alpha);
    }
    // Set before startDrag, since a drop on the program's own window reaches finishDragDrop from
    // within that call.
    gActiveDragSource = gDragSource;
    // For objects whose type comes after the card, the pointer is taken off the object and its
    // card's pressed state is cleared before the drag takes over the mouse.
    if (gDragSource->getType() > kCardType) {
      gDragSource->mouseLeave();
      if (Card* card = cardOf(gDragSource)) card->pressed = 0;
    }
    if (Stack* sourceStack = gDragSource->getStack()) {
      sourceStack->updateCursor(false);
      sourceStack->mouseLeave();
    }
    // The returned action replaces whatever the motion events had set, and finishDragDrop(true)
    // judges the drag by it.
    gDropAction = static_cast<uint32_t>(
        gPlatform->startDrag(data, gDragActions, image, gDragImageId ? &gDragImageOffset : nullptr));
    if (dragImage) dragImage->close();
    // Must come before the pointers are cleared below, as it reads the source and the target from
    // them.
    finishDragDrop(true);
  }
  if (gDragData) gDragData->resetDrag();
  gActiveDragSource = nullptr;
  gDropTarget = nullptr;
  gDropField = nullptr;
  gDragSource = nullptr;
  dragDropActive = 0;
}

void Application::finishDragDrop(bool afterDrag) {
  // The failed or outside drag: without a target or an action the source hears only that the drag
  // ended, and no text is inserted or deleted here.
  if (!dropNoticeSent && gActiveDragSource && (!gDropTarget || gDropAction == 0)) {
    dropNoticeSent = 1;
    BaseObject* source = gActiveDragSource;
    (void)sendNotice(source, kMessageDragEnded);  // a notice
    if (isField(source)) endDropCaret(static_cast<Field*>(source));
    return;
  }
  // After startDrag nothing more is to be done; inserting and deleting text belongs to the call
  // from onDrop.
  if (afterDrag) return;

  gDropField = nullptr;
  gDropOffset = 0;
  if (isField(gDropTarget)) {
    gDropField = static_cast<Field*>(gDropTarget);
    // The offset stays 0 for a field that shows no drop caret; such a field gets the drop message
    // but no automatic paste below.
    if (gDropField->stateFlags & kFieldShowsDropCaret)
      gDropOffset = gDropField->findOffsetAtPoint(gMouseX, gMouseY);
  }
  BaseObject* source = gActiveDragSource;
  Field* textSource =
      isField(source) && (source->stateFlags & kFieldDragSelection) ? static_cast<Field*>(source) : nullptr;

  if (textSource && gDropField == textSource) {
    uint32_t start = 0, end = 0;
    textSource->getSelection(start, end);
    // Both ends count as inside. With a selection from 5 to 9, offsets 5 and 9 change nothing,
    // while offset 10 goes on to move or copy the text.
    if (gDropOffset >= start && gDropOffset <= end) {
      (void)sendNotice(textSource, kMessageDragDropped);  // a notice: a drop onto its own selection
      (void)sendNotice(textSource, kMessageDragEnded);    // a notice
      dropNoticeSent = 1;
    } else if (sendNotice(textSource, kMessageDragDropped) != kSendHandled) {
      if (gDropAction == kMoveAction) {
        // A move within one field goes through a single call on that field, so no separate
        // deletion follows as it does between two objects.
        if (textSource->insertDroppedText(gDropOffset)) textSource->selectInsertedText();
      } else {
        textSource->selectRange(gDropOffset, gDropOffset);
        textSource->pasteDragData();
      }
    }
    endDropCaret(textSource);
    return;
  }

  uint32_t start = 0, end = 0;
  // The selection is remembered before handlers and the paste run, since either may change it. If
  // 3 to 8 was dragged, 3 to 8 is what the last line deletes.
  if (textSource) textSource->getSelection(start, end);
  if (gDropTarget) {
    int r = sendNotice(gDropTarget, kMessageDragDropped);
    if (gDropField && (gDropField->stateFlags & kFieldShowsDropCaret) && r != kSendHandled) {
      gDropField->selectRange(gDropOffset, gDropOffset);
      gDropField->pasteDragData();
    }
  }
  endDropCaret(gDropField);
  dropNoticeSent = 1;
  int r = sendNotice(source, kMessageDragEnded);
  // The source's handler can keep the text by handling the end message. A drag from elsewhere has
  // no textSource, so nothing is deleted.
  if (textSource && r != kSendHandled && gDropAction == kMoveAction) textSource->deleteRange(start, end);
}
