// Pointer routing of cards: the control under the pointer, presses and releases over controls
// and over the empty card under each tool (creation tools, the selection rectangle, colour
// picking), and the card's idle and still-pressed messages.
#include <cstdio>
#include <new>
#include <vector>

#include "controls/Button.h"
#include "controls/Graphic.h"
#include "controls/Scrollbar.h"
#include "images/Image.h"
#include "media/Player.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"
#include "objects/MessageState.h"
#include "objects/Selection.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "objects/Tools.h"
#include "objects/Tooltip.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"

// This holds the state of one selection drag: mouseDown sets the start point and a rectangle of
// one pixel, dragSelectionRect rewrites the rectangle on each move, and mouseUp redraws the area
// it last covered.
SelectionMarquee gSelectionRect;

namespace {

// Without a platform the answer is false, which playEarlyRelease takes to mean that the button has
// come up.
bool anyButtonHeld() { return gPlatform && gPlatform->isMouseButtonDown(0, nullptr); }

// For these tool codes a press on the empty card makes an image to paint on. mouseDown asks this
// only after isCreationTool has said no.
bool isPaintTool(int tool) {
  switch (tool) {
    case 2:
    case 3:
    case 5:
    case 13:
    case 14:
    case 15:
    case 17:
    case 18:
    case 19:
    case 20:
    case 25:
    case 26: return true;
    default: return false;
  }
}

SendStatus sendNumbered(BaseObject* object, EngineMessage message, uint16_t number) {
  // Eight bytes are enough for the largest 16-bit number, 65535, and its closing zero.
  char text[8];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(number));
  return object->sendMessageWithText(engineMessageText(message), StringRef::fromCString(text));
}

// A new control of the creation tool, copied from its template; null for another tool or when
// memory ran out.
Control* copyTemplateFor(int tool) {
  switch (tool) {
    // A template that is not set gives null just as failed memory does, so the caller has a single
    // result to test.
    case kToolButton: return gTemplateButton ? new (std::nothrow) Button(*gTemplateButton) : nullptr;
    case kToolField: return gTemplateField ? new (std::nothrow) Field(*gTemplateField) : nullptr;
    case kToolGraphic: return gTemplateGraphic ? new (std::nothrow) Graphic(*gTemplateGraphic) : nullptr;
    case kToolImage: return gTemplateImage ? new (std::nothrow) Image(*gTemplateImage) : nullptr;
    case kToolScrollbar:
      return gTemplateScrollbar ? new (std::nothrow) Scrollbar(*gTemplateScrollbar) : nullptr;
    case kToolPlayer: return gTemplatePlayer ? new (std::nothrow) Player(*gTemplatePlayer) : nullptr;
    default: return nullptr;
  }
}

// Shared edges count as inside, so a rectangle lies inside itself.
bool rectInsideRect(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && rectRight(inner) <= rectRight(outer) &&
         rectBottom(inner) <= rectBottom(outer);
}

}  // namespace

Control* findControlUnderPointer() {
  Card* card = gPointerStack ? gPointerStack->currentCard : nullptr;
  if (!card) return nullptr;
  if (Control* under = card->getControlUnderPointer()) return under;
  // When the card reports nothing, the hover control is used, but only if it belongs to this same
  // card and not to one shown before or elsewhere.
  return gHoverControl && gHoverControl->getOwningCard() == card ? gHoverControl : nullptr;
}

Control* Card::controlOf(ControlEntry* entry) { return entry ? entry->getControl() : nullptr; }

SendStatus Card::sendPointerMessage(int message, int16_t x, int16_t y) {
  // The drag forms replace the plain ones while a drag is over the program's windows.
  const bool dragOver = gApplication && gApplication->isPointerInWindow();
  EngineMessage name = static_cast<EngineMessage>(message);
  if (dragOver && message == kMessagePointerMoved) name = kMessageDragMoved;
  if (dragOver && message == kMessagePointerLeft) name = kMessageDragLeft;
  // The leave message carries no position. The test looks at the message asked for, not at the
  // name chosen above, so the drag form takes this way too.
  if (message == kMessagePointerLeft) return sendMessage(engineMessageText(name), nullptr, kSendSetsTarget);
  return sendMessageWithTwoNumbers(engineMessageText(name), x, y);
}

// --- Moves -------------------------------------------------------------------------------------

bool Card::mouseMove(int16_t x, int16_t y) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseMove(x, y);
  if (!pressed && gTooltip) gTooltip->trackPointer(x, y, this);
  // While a button is held the card counts as holding the pointer even outside its rectangle.
  // mouseUp needs this, as it ignores a release without this bit or a selection drag.
  setFlags2(pressed || rectContains(rect, x, y), kCardPointerInside);
  if (!entries) {
    (void)sendPointerMessage(kMessagePointerMoved, x, y);  // a notice
    underPointer = nullptr;
    return false;
  }
  // During a press the pointer belongs to whatever was pressed: a held control gets the moves
  // directly, without a new search, and otherwise the card itself deals with them.
  if (pressed) {
    Control* held = controlOf(underPointer);
    if (held) {
      if (held->mouseMove(x, y)) return true;
      // The pressed control let the pointer go: it hears the move once more and the card is
      // no longer pressed.
      held->mouseMove(x, y);
      // With the press over, control falls through to the search below, which finds the control
      // now under the pointer.
      pressed = 0;
    } else {
      if (stateFlags & kCardSelectionDrag) dragSelectionRect(x, y);
      (void)sendPointerMessage(kMessagePointerMoved, x, y);  // a notice
      return true;
    }
  }
  // From the top entry down. Handlers may remove controls as they run: the controls are taken
  // first, and each entry is looked up again after every call.
  std::vector<Control*> controls;
  // The entry before the head is the last in the ring, which is the topmost. The loop leaves only
  // after the head itself has been taken.
  for (ControlEntry* e = entries->prevAs<ControlEntry>();; e = e->prevAs<ControlEntry>()) {
    if (Control* c = e->getControl()) controls.push_back(c);
    if (e == entries) break;
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    Control* c = controls[i];
    // A control that lost its entry in an earlier handler is skipped, and its pointer is not used
    // for a call.
    ControlEntry* entry = findEntry(c);
    if (!entry) continue;
    if (c->mouseMove(x, y)) {
      // The move just sent may have removed the control, so the entry is looked up again before it
      // is stored.
      entry = findEntry(c);
      if (entry && entry != underPointer) {
        Control* previous = controlOf(underPointer);
        // The new entry is stored before the old control hears that the pointer left, so a handler
        // running then already finds the new state.
        underPointer = entry;
        if (previous) previous->mouseLeave();
        if (c->getType() != kGroupType) {
          c->sendMouseEnter();
          // The first move only found out that the control takes the pointer. It gets the move
          // again so that one follows its enter message.
          c->mouseMove(x, y);
        }
      }
      return true;
    }
    // The control that had the pointer no longer takes it. It is told so, and the search starts
    // over because its handler may have changed what lies under the pointer.
    if (entry == underPointer && findEntry(c) == entry) {
      underPointer = nullptr;
      if (c->getType() != kGroupType) c->mouseLeave();
      // The loop's increment wraps this value to 0. The branch does not repeat by itself, since
      // underPointer is now null while entry is not.
      i = static_cast<size_t>(-1);  // once more from the top
    }
  }
  if (gTooltip) gTooltip->setText(nullptr);
  (void)sendPointerMessage(kMessagePointerMoved, x, y);  // a notice
  return false;
}

void Card::dragSelectionRect(int16_t x, int16_t y) {
  const Rect old = gSelectionRect.rect;
  // The start point and the pointer may lie either way round, so the smaller values become left
  // and top. The 1 added makes the far pixel part of the rectangle: start 10 and pointer 4 span
  // the edges 4 to 11, a width of 7.
  const Rect spanned = rectFromEdges(x < gSelectionRect.startX ? x : gSelectionRect.startX,
                                     y < gSelectionRect.startY ? y : gSelectionRect.startY,
                                     (x > gSelectionRect.startX ? x : gSelectionRect.startX) + 1,
                                     (y > gSelectionRect.startY ? y : gSelectionRect.startY) + 1);
  gSelectionRect.rect = spanned;
  // Old and new area are redrawn together, so that the former outline disappears. Controls whose
  // selection changes enlarge this area further.
  Rect redraw = unionRect(old, spanned);
  std::vector<Control*> controls;
  if (entries)
    for (ControlEntry* e = entries;; e = e->nextAs<ControlEntry>()) {
      if (Control* c = e->getControl()) controls.push_back(c);
      if (e->next == entries) break;
    }
  for (Control* c : controls) selectByRubberBand(c, old, spanned, redraw);
  redrawRect(redraw, true);
}

void Card::selectByRubberBand(Control* control, const Rect& oldRect, const Rect& newRect, Rect& redraw) {
  const bool group = control->getType() == kGroupType;
  if (!control->isEditLocked(false) && !(group && gSelectGroupedControls)) return;
  if (group && gSelectGroupedControls) {
    Group* g = static_cast<Group*>(control);
    // An open view into the group: if it is visible, has children and is not selected as a whole,
    // its children are tested one by one and the group itself is left alone.
    if ((g->flags & kVisible) && !(g->flags & kGroupSelectedAsWhole) && g->children) {
      Control* child = g->children;
      do {
        // The next child is read before the call, and the loop condition looks at the list again
        // in case it has become empty.
        Control* next = child->nextAs<Control>();
        selectByRubberBand(child, oldRect, newRect, redraw);
        child = next;
      } while (g->children && child != g->children);
      return;
    }
  }
  // Depending on the setting, a control is caught when the rectangle touches it or only when it
  // lies wholly inside.
  const bool before =
      gSelectByIntersection ? control->hitTest(oldRect) : rectInsideRect(control->rect, oldRect);
  const bool after =
      gSelectByIntersection ? control->hitTest(newRect) : rectInsideRect(control->rect, newRect);
  // Only a change between the old and the new rectangle acts on the selection. Controls that were
  // selected beforehand and never reached by the rectangle therefore stay selected.
  if (before == after || !gObjectSelection) return;
  if (after) gObjectSelection->add(control);
  else gObjectSelection->remove(control);
  redraw = unionRect(redraw, control->rect);
}

void Card::setChildUnderPointer(BaseObject* child) {
  Control* control = child && child->getType() > kCardType ? static_cast<Control*>(child) : nullptr;
  ControlEntry* entry = findEntry(control);
  // A child without an entry on this card cannot hold the pointer; the card then just gives up the
  // one it had.
  if (!entry) {
    mouseLeave();
    return;
  }
  if (entry != underPointer) {
    // This has to come before the new entry is stored, because mouseLeave clears underPointer.
    mouseLeave();
    underPointer = entry;
  }
  // The control gets the present pointer position at once and does not have to wait for the next
  // real move.
  control->mouseMove(gMouseX, gMouseY);
}

void Card::mouseLeave() {
  if (gTooltip) gTooltip->setText(nullptr);
  stateFlags &= ~uint32_t{kCardPointerInside};
  Control* under = controlOf(underPointer);
  // With no control under the pointer, or during a press, the card itself hears the message. In a
  // press underPointer is kept, so the release still reaches the pressed control.
  if (!under || pressed) {
    (void)sendPointerMessage(kMessagePointerLeft, 0, 0);  // a notice
    return;
  }
  // Cleared before the call, so a handler of the control does not find it still recorded as under
  // the pointer.
  underPointer = nullptr;
  under->mouseLeave();
}

bool Card::dragDetected() {
  Stack* stack = getStack();
  // Drags start only from a press on this card while the browse tool is in effect; the control
  // under the pointer is asked before the card's own handling.
  if (!pressed || !stack || stack->getEffectiveTool(this) != kToolBrowse) return false;
  if (Control* under = controlOf(underPointer)) return under->dragDetected();
  return BaseObject::dragDetected();
}

// --- Presses and releases ----------------------------------------------------------------------

void Card::playEarlyRelease(uint16_t button, bool doubleClick) {
  if (anyButtonHeld()) return;
  // The button came up while the press was handled: the release is played now, with messages
  // locked, so that no handler runs twice.
  const uint8_t locked = gMessagesLocked;
  gMessagesLocked = 1;
  // The control is noted beforehand because the release may change underPointer. If the release
  // was not taken and the control still has its entry, it gets the release directly.
  Control* under = controlOf(underPointer);
  if (!(doubleClick ? mouseDoubleUp(button) : mouseUp(button)) && under && findEntry(under))
    (void)(doubleClick ? under->mouseDoubleUp(button) : under->mouseUp(button));
  gMessagesLocked = locked;
}

bool Card::mouseDown(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseDown(button);
  if (gTooltip) gTooltip->cancel();
  // Waiting: the field the last press landed in is forgotten here once fields take presses.
  pressed = 1;
  Stack* stack = getStack();
  // A card without a stack falls back to the tool chosen globally.
  const int tool = stack ? stack->getEffectiveTool(this) : gCurrentTool;
  if (Control* under = controlOf(underPointer)) {
    // A control that does not take the press leaves it to the card, but only with the browse tool.
    // The call reports true either way.
    if (!under->mouseDown(button) && tool == kToolBrowse)
      (void)sendNumbered(this, kMessagePointerPressed, 1);  // a notice
    playEarlyRelease(button, false);
    return true;
  }
  if (button == 2 || button == 3) {
    (void)sendNumbered(this, kMessagePointerPressed, button);  // a notice
    return false;
  }
  if (button != 1) return false;
  // Creation and paint tools are dealt with before the switch, which handles only the remaining
  // tools.
  if (isCreationTool(tool)) return createControlByTool(tool);
  if (isPaintTool(tool)) return createPaintImage();
  switch (tool) {
    case kToolBrowse:
      if (stack) stack->bringToFront(nullptr);
      if (focused) loseFocus();
      (void)sendNumbered(this, kMessagePointerPressed, 1);  // a notice
      playEarlyRelease(button, false);
      return true;
    case kToolPointer:
      // Holding Shift keeps the present selection, so the new rectangle adds to it.
      if (!(gModifierKeys & kShiftKeyBit) && gObjectSelection) gObjectSelection->clear(1);
      stateFlags |= kCardSelectionDrag;
      gSelectionRect.startX = gMouseX;
      gSelectionRect.startY = gMouseY;
      // One pixel at the pointer matches what dragSelectionRect computes for a pointer that has
      // not moved.
      gSelectionRect.rect = Rect{gMouseX, gMouseY, 1, 1};
      return true;
    case kToolDropper:
      return pickColorAt(stack ? static_cast<NativeWindow*>(stack->window) : nullptr, gMouseX, gMouseY);
    case kToolHelp: return true;
    default: return false;
  }
}

bool Card::createControlByTool(int tool) {
  Stack* stack = getStack();
  Control* control = copyTemplateFor(tool);
  // Either part may be missing. Deleting null does nothing, so this one branch also frees a copy
  // that has no stack to go to.
  if (!control || !stack) {
    delete control;
    return false;
  }
  control->owner = this;
  control->id = stack->newObjectId();
  stack->registerObject(control);
  ControlEntry* entry = addControl(control, false);
  if (!entry) {
    // The control was registered before it was added, so it has to be unlinked from the stack
    // before it is deleted.
    stack->unlinkObject(control);
    delete control;
    return false;
  }
  // The card is already marked as pressed, so with this entry stored the following moves go to the
  // new control and the drag sets its size.
  underPointer = entry;
  control->beginCreationDrag(gMouseX, gMouseY);
  return true;
}

bool Card::createPaintImage() {
  Stack* stack = getStack();
  if (!gTemplateImage || !stack) return false;
  // The template takes the card's rectangle for the copy, and keeps its own.
  const Rect kept = gTemplateImage->rect;
  gTemplateImage->rect = rect;
  Image* image = new (std::nothrow) Image(*gTemplateImage);
  gTemplateImage->rect = kept;
  if (!image) return false;
  image->owner = this;
  image->id = stack->newObjectId();
  stack->registerObject(image);
  // The image is opened only on an open card, and the failure path below closes it under the same
  // condition.
  if (openCount) image->open();
  ControlEntry* entry = addControl(image, false);
  if (!entry) {
    if (openCount) image->close();
    stack->unlinkObject(image);
    delete image;
    return false;
  }
  // The new image takes the pointer, then gets a move and the press itself, so the press that
  // created it also reaches it as a press of its own.
  underPointer = entry;
  (void)image->mouseMove(gMouseX, gMouseY);
  return image->mouseDown(1);
}

bool Card::pickColorAt(NativeWindow* window, int16_t x, int16_t y) {
  Color color;
  if (!gPlatform || !gPlatform->pickPixelColor(window, x, y, &color)) return false;
  char text[32];
  // Each part is reduced from 16 to 8 bits: 65535 becomes 255 and 32768 becomes 128.
  std::snprintf(text, sizeof text, "%u,%u,%u", color.red >> 8, color.green >> 8, color.blue >> 8);
  // a notice
  (void)sendMessageWithText(engineMessageText(kMessageColorPicked), StringRef::fromCString(text));
  return true;
}

bool Card::mouseUp(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseUp(button);
  if (Control* under = controlOf(underPointer)) {
    // The press is ended before the control is called, so its handlers already find the card
    // released.
    pressed = 0;
    return under->mouseUp(button);
  }
  // A release that belongs neither to a pointer inside the card nor to a selection drag sends
  // nothing.
  if (!(stateFlags & (kCardPointerInside | kCardSelectionDrag))) {
    pressed = 0;
    return false;
  }
  if (button == 1) {
    if (stateFlags & kCardSelectionDrag) {
      // From here on, moves no longer stretch the rectangle; the area it covered is then redrawn.
      stateFlags &= ~uint32_t{kCardSelectionDrag};
      redrawRect(gSelectionRect.rect, true);
    }
    Stack* stack = getStack();
    const int tool = stack ? stack->getEffectiveTool(this) : gCurrentTool;
    if (tool == kToolBrowse) (void)sendNumbered(this, kMessagePointerReleased, 1);  // a notice
    else if (tool == kToolHelp) (void)sendHelpMessage();                            // a notice
  } else if (button == 2 || button == 3) {
    (void)sendNumbered(this, kMessagePointerReleased, button);  // a notice
  }
  pressed = 0;
  return true;
}

bool Card::mouseDoubleDown(uint16_t button) {
  Stack* stack = getStack();
  const int tool = stack ? stack->getEffectiveTool(this) : gCurrentTool;
  if (Control* under = controlOf(underPointer)) {
    pressed = 1;
    // As in mouseDown, the card hears a press that the control did not take, with the browse tool
    // only. The result is false here even when the control took it.
    if (!under->mouseDoubleDown(button) && tool == kToolBrowse)
      (void)sendNumbered(this, kMessageDoublePressed, 1);  // a notice
    playEarlyRelease(button, true);
    return false;
  }
  if (button == 2 || button == 3) (void)sendNumbered(this, kMessageDoublePressed, button);  // a notice
  else if (button == 1 && (tool == kToolBrowse || tool == kToolPointer))
    (void)sendNumbered(this, kMessageDoublePressed, 1);  // a notice
  return false;
}

bool Card::mouseDoubleUp(uint16_t button) {
  if (Control* under = controlOf(underPointer)) {
    pressed = 0;
    return under->mouseDoubleUp(button);
  }
  if (button == 2 || button == 3) {
    (void)sendNumbered(this, kMessageDoubleReleased, button);  // a notice
    return false;
  }
  if (button != 1) return false;
  Stack* stack = getStack();
  const int tool = stack ? stack->getEffectiveTool(this) : gCurrentTool;
  if (tool == kToolBrowse) {
    (void)sendNumbered(this, kMessageDoubleReleased, 1);  // a notice
  } else if (tool == kToolPointer) {
    if (stack) stack->bringToFront(nullptr);
    // With Alt held the card's id is sent and the selection stays as it is; without it, the card
    // itself becomes the selection.
    if (gModifierKeys & kAltKeyBit) {
      (void)sendIdToCurrentCard();  // a notice
      return false;
    }
    if (gObjectSelection) gObjectSelection->replace(this);
    (void)sendNumbered(this, kMessageDoubleReleased, 1);  // a notice
  }
  return false;
}

// --- Timed messages ----------------------------------------------------------------------------

void Card::deliverTimedMessage(StringRef name, Parameter* parameters) {
  if (!namesEngineMessage(name, kMessageIdleTick)) {
    BaseObject::deliverTimedMessage(name, parameters);
    return;
  }
  // The idle message is sent without parameters, so the list is deleted here. For other messages
  // it is handed on to BaseObject instead.
  deleteParameterList(parameters);
  Stack* stack = getStack();
  // Returning here schedules nothing, so the ticks end when the card is closed or another tool is
  // in effect.
  if (!openCount || !stack || stack->getEffectiveTool(this) != kToolBrowse) return;
  bool again = false;
  // The still-pressed message is sent only for a press on the empty card, not for one over a
  // control.
  if (!controlOf(underPointer) && anyButtonHeld()) {
    const SendStatus r = sendMessage(engineMessageText(kMessagePointerStillPressed), nullptr,
                                     kSendSetsTarget | kSendCallerHandles);
    // The send flags leave errors to the caller, so they are reported here. A failed message does
    // not ask for another tick.
    if (r == kSendError) reportFailedMessage();
    else again = true;
  }
  // The handler bits tested next depend on a compiled script, so one that is not yet compiled is
  // parsed first. A script that failed before is not tried again.
  if (script && !compiledScript && !(messageCache & kScriptFailedToCompile))
    (void)parseScript(kParseWhenNeeded);
  if (messageCache & kHandlesIdleTick) {
    const SendStatus r =
        sendMessage(engineMessageText(kMessageIdleTick), nullptr, kSendSetsTarget | kSendCallerHandles);
    if (r == kSendError) reportFailedMessage();
    else again = true;
  }
  // One message sent without an error is enough to schedule the next tick. With no button held and
  // no idle handler nothing is sent, and the chain ends.
  if (again && gPlatform)
    gPlatform->scheduleMessage(this, engineMessageText(kMessageIdleTick), gMessageRepeatInterval);
}
