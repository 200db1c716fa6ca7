// Pointer events of a group: passed to the child under the pointer, to the group's own
// scrollbars, or, under the pointer tool, handled by the group as one control.
#include "controls/Scrollbar.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "script/EngineMessages.h"
#include "shell/Application.h"

int Group::effectiveTool() {
  Stack* stack = getStack();
  return stack ? stack->getEffectiveTool(this) : gCurrentTool;
}

// Under any tool but the pointer, events go to the children. The pointer tool reaches them only
// when grouped controls may be selected singly and this group isn't marked to be selected as a
// whole.
bool Group::childrenGetEvents(int tool) const {
  return tool != kToolPointer || (gSelectGroupedControls && !(flags & kGroupSelectedAsWhole));
}

bool Group::mouseMove(int16_t x, int16_t y) {
  const int tool = effectiveTool();
  // A disabled group refuses the move only under the browse tool, so the other tools can still
  // work on it.
  if (!isShown() || ((flags & kDisabled) && tool == kToolBrowse)) return false;
  if (stateFlags & kTrackingMenu) return BaseObject::mouseMove(x, y);
  // While the group itself is being moved, or under a tool other than browse, help and pointer, it
  // acts as one control and no child sees the move.
  if ((stateFlags & (kMovingWithSelection | kDraggedByScript)) ||
      (tool != kToolBrowse && tool != kToolHelp && tool != kToolPointer))
    return handleMouseMove(x, y);
  lastPointerX = x;
  lastPointerY = y;
  // While the button is down, the pressed child gets the move first and can keep it. If it
  // refuses, the press is dropped and the normal search below runs.
  if (pressed && childUnderPointer && childUnderPointer->mouseMove(x, y)) return true;
  pressed = 0;
  if (forwardMouseMoveToScrollbars(x, y, horizontalBar, verticalBar)) {
    if (childUnderPointer) childUnderPointer->mouseLeave();
    return true;
  }
  // The group's own move handling says whether the pointer is over it at all.
  if (!handleMouseMove(x, y)) {
    if (Control* child = childUnderPointer) {
      // Cleared before the call, so that anything mouseLeave sets off no longer finds this child
      // under the pointer.
      childUnderPointer = nullptr;
      child->mouseLeave();
    }
    return false;
  }
  // From the top child down; the first that takes the move is the child under the pointer.
  if (children) {
    // The children form a ring, so the one before the first is the last, which is the top layer.
    Control* child = children->prevAs<Control>();
    for (;;) {
      Control* below = child == children ? nullptr : child->prevAs<Control>();
      if (child->mouseMove(x, y)) {
        if (child != childUnderPointer) {
          // The new child is stored before the old one is told to leave. A nested group gets no
          // enter message or second move here, because its own mouseMove has already done that for
          // its children.
          Control* previous = childUnderPointer;
          childUnderPointer = child;
          if (previous) previous->mouseLeave();
          if (child->getType() != kGroupType) {
            child->sendMouseEnter();
            child->mouseMove(x, y);
          }
        }
        return true;
      }
      if (child == childUnderPointer) {
        childUnderPointer = nullptr;
        child->mouseLeave();
      }
      if (!below) break;
      child = below;
    }
  }
  // Over the group but over no child, the move counts as taken only if the group is selected.
  return (stateFlags & kSelected) != 0;
}

// The leave travels down through nested groups, and a group with no child under the pointer sends
// the message itself. The press and any scrollbar capture end here too.
void Group::mouseLeave() {
  pressed = 0;
  Control* child = childUnderPointer;
  childUnderPointer = nullptr;
  if (child) child->mouseLeave();
  else (void)sendMessage(engineMessageText(kMessagePointerLeft), nullptr, kSendSetsTarget);  // a notice
  stateFlags &= ~(uint32_t{kPressed} | kScrollbarCapturedMask);
}

bool Group::mouseDown(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseDown(button);
  if (forwardMouseDownToScrollbar(button, horizontalBar, verticalBar)) return true;
  const int tool = effectiveTool();
  if (tool != kToolPointer || (childUnderPointer && childrenGetEvents(tool))) {
    if (!childUnderPointer) return false;
    // The press is marked before the child is called and undone if the child refuses it.
    stateFlags |= kPressed;
    pressed = 1;
    if (!childUnderPointer->mouseDown(button)) {
      stateFlags &= ~uint32_t{kPressed};
      pressed = 0;
    }
    // Read again instead of returning true, because a mouseLeave or mouseUp on this group during
    // the child's call resets it.
    return pressed != 0;
  }
  if (button == 1) return (stateFlags & kPressed) ? false : handleMouseDown(true);
  if (button == 2 || button == 3) {
    (void)sendMessageWithNumber(engineMessageText(kMessagePointerPressed), button);  // a notice
    return true;
  }
  return false;
}

bool Group::mouseUp(uint16_t button) {
  if (stateFlags & kTrackingMenu) return BaseObject::mouseUp(button);
  if (stateFlags & kDraggedByScript) {
    // A release ends a drag by script. The child is first given the last stored pointer position,
    // so that it handles the release at the right place.
    stateFlags &= ~(kDraggedByScript | uint32_t{kPressed});
    pressed = 0;
    if (!childUnderPointer) return false;
    childUnderPointer->mouseMove(lastPointerX, lastPointerY);
    return childUnderPointer->mouseUp(button);
  }
  if (forwardMouseUpToScrollbars(button, horizontalBar, verticalBar)) return true;
  const int tool = effectiveTool();
  if (childrenGetEvents(tool)) {
    stateFlags &= ~uint32_t{kPressed};
    // The local copy keeps both radio button passes on the same child, even if childUnderPointer
    // changes while the release runs.
    Control* child = childUnderPointer;
    busyChild = child;
    if (tool != kToolPointer && child) unhiliteOtherRadioButtons(0, child);
    pressed = 0;
    // With no child under the pointer, the release still counts as used, whereas mouseDown returns
    // false in that case.
    bool used = true;
    if (child) used = child->mouseUp(button);
    if (tool != kToolPointer && child) unhiliteOtherRadioButtons(0, child);
    busyChild = nullptr;
    return used;
  }
  if (button == 1) return (stateFlags & kPressed) ? finishPointerRelease() : false;
  if (button == 2 || button == 3) {
    (void)sendMessageWithNumber(engineMessageText(kMessagePointerReleased), button);  // a notice
    return true;
  }
  return false;
}

bool Group::mouseDoubleDown(uint16_t button) {
  const int tool = effectiveTool();
  if (!childrenGetEvents(tool)) return Control::mouseDoubleDown(button);
  if (forwardDoubleDownToScrollbar(button, horizontalBar, verticalBar)) return true;
  if (!childUnderPointer) return false;
  stateFlags |= kPressed;
  pressed = 1;
  if (!childUnderPointer->mouseDoubleDown(button)) {
    stateFlags &= ~uint32_t{kPressed};
    pressed = 0;
  }
  return pressed != 0;
}

bool Group::mouseDoubleUp(uint16_t button) {
  const int tool = effectiveTool();
  if (!childrenGetEvents(tool)) return Control::mouseDoubleUp(button);
  if (forwardDoubleUpToScrollbars(button, horizontalBar, verticalBar)) return true;
  stateFlags &= ~uint32_t{kPressed};
  pressed = 0;
  return childUnderPointer ? childUnderPointer->mouseDoubleUp(button) : false;
}

bool Group::dragDetected() {
  // A drag starts only from a press that a child accepted under the browse tool, not from one held
  // by a scrollbar.
  if (!pressed || (stateFlags & kScrollbarCapturedMask) || effectiveTool() != kToolBrowse) return false;
  if (childUnderPointer) return childUnderPointer->dragDetected();
  return BaseObject::dragDetected();
}
