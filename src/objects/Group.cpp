// Groups: construction and copying, the child ring, opening, focus and keys, deletion, and the
// operations passed on to every child.
#include "objects/Group.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "controls/Scrollbar.h"
#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "objects/Visitor.h"
#include "platform/Keysyms.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"

// Copied into each group when it is constructed; changing it later does not alter groups that
// already exist.
int16_t gDefaultScrollbarWidth = 16;

namespace {

// Calls the function on each child in layer order; the next child is taken before the call so
// that the function may unlink the child.
template <typename Function>
void forEachChild(Control* children, Function&& function) {
  // The children form a closed ring, so the end is found by comparing with the last child and not
  // by a null. Both next and atEnd are settled before the call; the function may unlink the child
  // it is given, but not another one.
  if (!children) return;
  Control* child = children;
  Control* last = children->prevAs<Control>();
  for (;;) {
    Control* next = child->nextAs<Control>();
    const bool atEnd = child == last;
    function(child);
    if (atEnd) break;
    child = next;
  }
}

// Null stands both for a source without a bar and for a failed allocation, so a copied group may
// lack a bar its source had.
Scrollbar* copyBar(const Scrollbar* source, Group* owner) {
  if (!source) return nullptr;
  Scrollbar* bar = new (std::nothrow) Scrollbar(*source);
  if (!bar) return nullptr;
  bar->owner = owner;
  bar->setMessagesEnabled(false);
  bar->setFlags((owner->flags & kDisabled) != 0, kDisabled);
  return bar;
}

}  // namespace

Group::Group() : barThickness(gDefaultScrollbarWidth) {
  flags &= ~uint32_t{kDrawsBorder | kFillsBackground};
  flags |= kGroupCardOnly | kGroupExclusiveChoice | kTakesFocus;
}

Group::Group(const Group& source, bool keepIds)
    : Control(source),
      scrollX(source.scrollX),
      scrollY(source.scrollY),
      barThickness(source.barThickness),
      contentBounds(source.contentBounds) {
  if (source.title && source.titleLength) {
    // The title is a counted run of bytes with no terminator. Its length is stored after the
    // allocation succeeds, so a failed one does not record a length for missing bytes.
    title = static_cast<char*>(allocateMemory(source.titleLength));
    if (title) {
      std::memcpy(title, source.title, source.titleLength);
      titleLength = source.titleLength;
    }
  }
  forEachChild(source.children, [&](Control* child) {
    // A nested group goes through cloneInto because the ordinary clone has no way to pass keepIds
    // on and would give the inner children new ids. A child that cannot be copied is left out.
    BaseObject* copy = child->getType() == kGroupType
                           ? static_cast<Group*>(child)->cloneInto(false, 0, keepIds)
                           : child->clone(false, 0);
    if (!copy) return;
    if (keepIds) copy->id = child->id;
    copy->owner = this;
    // Appending in the source's order keeps the layer order of the children.
    static_cast<Control*>(copy)->appendTo(children);
  });
  verticalBar = copyBar(source.verticalBar, this);
  horizontalBar = copyBar(source.horizontalBar, this);
  if ((source.stateFlags & kHasFocus) && gLookCode == kLookPlain)
    rect = insetRect(rect, -int32_t{gFocusBorderWidth});
}

BaseObject* Group::cloneInto(bool sendNewMessage, int position, bool keepIds) {
  Group* copy = new (std::nothrow) Group(*this, keepIds);
  if (!copy) return nullptr;
  // Copies made inside another group's copy pass false here, so just the outermost one is placed
  // and announced, and its card is told after the placing.
  if (sendNewMessage) {
    copy->placeAfterCreation(position);
    // a notice
    if (Card* card = getCard(0))
      (void)card->sendMessage(engineMessageText(kMessageObjectCreated), nullptr, kSendSetsTarget);
  }
  return copy;
}

BaseObject* Group::clone(bool sendNewMessage, int position) {
  return cloneInto(sendNewMessage, position, false);
}

Group::~Group() {
  freeMemory(title);
  title = nullptr;
  while (children) {
    Control* child = children;
    // Unlinking moves the children pointer on to the rest of the ring or to null, which is what
    // ends the loop; the child must be out of the ring before it is deleted.
    child->removeFrom(children);
    delete child;
  }
  // The global menu pointers are cleared before the menu bar is updated, so the update cannot
  // reach the dying group. One update serves even when both pointers named it.
  bool menusChanged = false;
  if (gStackMenuGroup == this) {
    gStackMenuGroup = nullptr;
    menusChanged = true;
  }
  if (gDefaultMenuGroup == this) {
    gDefaultMenuGroup = nullptr;
    menusChanged = true;
  }
  if (menusChanged && gPlatform) gPlatform->updateMenuBar(0);
  delete verticalBar;
  delete horizontalBar;
}

// The group is visited before its children in owner-first order and after them in any other. A
// visitor's false stops the walk: forEachChild cannot break off, so goOn makes the remaining calls
// do nothing.
bool Group::acceptVisitor(int order, Visitor& visitor) {
  if (order == kVisitOwnerFirst && !visitor.visitGroup(this)) return false;
  bool goOn = true;
  forEachChild(children, [&](Control* child) {
    if (goOn) goOn = child->acceptVisitor(order, visitor);
  });
  if (!goOn) return false;
  return order == kVisitOwnerFirst ? true : visitor.visitGroup(this);
}

void Group::open() {
  // The base opens first so that the children and bars open inside an opened group; close goes the
  // other way round.
  Control::open();
  forEachChild(children, [](Control* child) { child->open(); });
  if (horizontalBar) {
    horizontalBar->open();
    // The thickness follows the opened bars. When both exist the vertical bar's width is stored
    // last and stays.
    barThickness = static_cast<int16_t>(horizontalBar->rect.height);
  }
  if (verticalBar) {
    verticalBar->open();
    barThickness = static_cast<int16_t>(verticalBar->rect.width);
  }
  // The pointer and focus references are reset, and the geometry worked out, on the first opening
  // alone; a further opening leaves a live focus undisturbed.
  if (openCount == 1) {
    pressed = 0;
    childUnderPointer = focusedChild = lastFocusedChild = busyChild = nullptr;
    recomputeGeometry(false);
    layoutScrollbars();
  }
}

void Group::close() {
  if (!openCount) return;
  forEachChild(children, [](Control* child) { child->close(); });
  if (horizontalBar) horizontalBar->close();
  if (verticalBar) verticalBar->close();
  Control::close();
}

// --- Children ---

bool Group::addChild(Control* child) {
  noteMessagePathChanged();
  // A refused child has not been touched: it keeps its owner and still belongs to the caller.
  if (!canHold(child)) return false;
  child->owner = this;
  child->appendTo(children);
  recomputeGeometry(false);
  // The child is opened until its count equals the group's, so that later closes balance: joining
  // a group with count 2, a closed child is opened twice.
  if (openCount) {
    while (child->openCount < openCount) child->open();
    redrawRect(rect, true);
  }
  return true;
}

int Group::nestingLevel() const {
  int level = 0;
  const BaseObject* object = this;
  // The group itself counts, so a group directly on a card has level 1 and a group inside that one
  // level 2.
  for (; object && object->getType() == kGroupType; object = object->owner) ++level;
  // While a group is edited in place its children lie on a card of their own; they go back
  // one level below the edited group.
  if (object && object->getType() == kCardType && object->owner && object->owner->getType() == kStackType) {
    const auto* stack = static_cast<const Stack*>(object->owner);
    if (stack->editedGroup && stack->currentCard == object) level += stack->editedGroup->nestingLevel();
  }
  return level;
}

int Group::nestedLevels() const {
  // Without recursion: the walk must not itself depend on how deep the groups go.
  int deepest = 1;
  // Each entry holds a group and its depth counted from this one. Three groups inside one another
  // are taken up at 1, 2 and 3, which gives 3; a group without inner groups gives 1.
  std::vector<std::pair<const Group*, int>> pending{{this, 1}};
  while (!pending.empty()) {
    const Group* group = pending.back().first;
    int level = pending.back().second;  // a plain variable: clang's lambdas cannot capture bindings
    pending.pop_back();
    deepest = std::max(deepest, level);
    forEachChild(group->children, [&](Control* child) {
      if (child->getType() == kGroupType) pending.emplace_back(static_cast<const Group*>(child), level + 1);
    });
  }
  return deepest;
}

bool Group::canHold(const Control* control) const {
  if (control->getType() != kGroupType) return true;
  // The levels down to this group and those the newcomer brings are added: a group at level 2
  // taking one that is 3 deep would reach 5, which must not exceed the maximum. Controls that are
  // not groups always fit.
  return nestingLevel() + static_cast<const Group*>(control)->nestedLevels() <= kMaximumGroupNesting;
}

// The child is unlinked but not deleted; it then belongs to the stack until the caller places or
// deletes it. The result is that of recomputing the geometry, not whether the child was found.
bool Group::removeChild(Control* child, bool forget) {
  noteMessagePathChanged();
  child->removeFrom(children);
  if (openCount) {
    child->close();
    if (forget) forgetChildReferences(child);
  }
  child->owner = getStack();
  return recomputeGeometry(false);
}

void Group::setChildren(Control* ring) {
  // The ring replaces the old one without freeing it, so a caller must already have dealt with
  // earlier children.
  children = ring;
  forEachChild(ring, [this](Control* child) { child->owner = this; });
}

void Group::adoptChildren(Control* ring, BaseObject* newOwner) {
  Stack* newStack = newOwner ? newOwner->getStack() : nullptr;
  // Moving to another stack needs an id from that stack. The comparison must come before the owner
  // is overwritten, while the group still belongs to its old stack.
  if (newStack && newStack != getStack()) id = newStack->newObjectId();
  owner = newOwner;
  setChildren(ring);
  recomputeGeometry(false);
  placeAfterCreation(kPlaceAsItIs);
  // On a card the group returns to placeLayer, the layer that getChildrenForLayer noted earlier.
  if (newOwner && newOwner->getType() == kCardType)
    static_cast<Card*>(newOwner)->relayerControl(this, placeLayer);
}

void Group::forgetChildReferences(Control* child) {
  if (childUnderPointer == child) {
    childUnderPointer = nullptr;
    pressed = 0;
  }
  if (lastFocusedChild == child) lastFocusedChild = nullptr;
  if (busyChild == child) busyChild = nullptr;
  // Losing a child without the focus ends here. If it was the focused one, the references above
  // are no longer right either, so the enclosing groups forget this group in turn, up to the card.
  if (focusedChild != child) return;
  focusedChild = nullptr;
  if (Group* group = getOwningGroup()) group->forgetChildReferences(this);
  else if (owner && owner->getType() == kCardType) static_cast<Card*>(owner)->forgetControlReferences(this);
}

Control* Group::getChildrenForLayer() {
  uint32_t number = 0;
  // Reading the children also records the group's current layer for adoptChildren. When the card
  // does not find the group, placeLayer keeps its earlier value.
  if (Card* card = getCard(0)) {
    if (card->getControlNumber(kAnyControlType, kAnyLayer, this, number, false))
      placeLayer = static_cast<int32_t>(number);
  }
  return children;
}

bool Group::isShown() const { return (flags & kVisible) || gShowInvisibleObjects; }

// --- Focus and keys ---

void Group::receiveFocus() {
  if (holdsFocus()) return;
  // The walk from the first child only names the child that takes the focus; it then gets it
  // like a child that had it before.
  if (!lastFocusedChild && !Group::focusNext(true)) {
    if (Card* card = getCard(0)) card->focusNext(false);
    return;
  }
  if (holdsFocus() || !lastFocusedChild) return;
  // The child and the state bit are set before the child is told, so code run by its receiveFocus
  // already sees the group as focused.
  focusedChild = lastFocusedChild;
  stateFlags |= kHasFocus;
  focusedChild->receiveFocus();
}

bool Group::focusNext(bool fromStart) {
  // A group with arrow keys refuses once it holds the focus, so a walk by the card leaves it
  // instead of stepping through its children. keyDown lifts the bit to walk inside.
  if ((holdsFocus() && (flags & kGroupArrowKeys)) || !(flags & kTakesFocus) || !isShown()) return false;
  // While a child is handling a key, a walk stays on that child.
  if (busyChild) {
    focusedChild = busyChild;
    return true;
  }
  if (!children) return false;
  // The walk begins at the focused child itself, not the one after it, so that a nested group can
  // first advance among its own children.
  Control* start = !fromStart && focusedChild ? focusedChild : children;
  Control* last = children->prevAs<Control>();
  for (Control* child = start;;) {
    if (child->focusNext(fromStart)) {
      focusMovedTo(child);
      return true;
    }
    if (child == last) break;
    child = child->nextAs<Control>();
  }
  return focusLeftTheEnd();
}

// A child took the focus in a walk: it becomes the focused child (the one that had it gives it
// up first, unless that hands the focus on by itself); with no focused child it is only
// remembered as the last one.
void Group::focusMovedTo(Control* child) {
  if (!focusedChild) {
    lastFocusedChild = child;
    return;
  }
  if (child == focusedChild) return;
  Control* old = focusedChild;
  // Cleared first so that a new value afterwards shows that losing the focus moved it somewhere
  // else; in that case the walk's choice gives way.
  focusedChild = nullptr;
  old->loseFocus();
  if (!focusedChild) {
    focusedChild = child;
    child->receiveFocus();
  }
  stateFlags |= kHasFocus;
}

// A walk found no further child: a group holding the focus lets its focused child give it up.
// True when losing it moved the focus to another child; otherwise the child keeps its place.
bool Group::focusLeftTheEnd() {
  if (!holdsFocus() || !focusedChild) return false;
  Control* old = focusedChild;
  // The same empty slot is used here to detect a move made during loseFocus.
  focusedChild = nullptr;
  old->loseFocus();
  if (focusedChild) return true;
  focusedChild = old;
  return false;
}

bool Group::focusPrevious(bool fromStart) {
  if ((holdsFocus() && (flags & kGroupArrowKeys)) || !(flags & kTakesFocus) || !isShown() || !children)
    return false;
  // The mirror of focusNext: it starts at the ring's last child and stops at the first, without
  // wrapping round.
  Control* start = !fromStart && focusedChild ? focusedChild : children->prevAs<Control>();
  for (Control* child = start;;) {
    if (child->focusPrevious(fromStart)) {
      focusMovedTo(child);
      return true;
    }
    if (child == children) break;
    child = child->prevAs<Control>();
  }
  return focusLeftTheEnd();
}

void Group::loseFocus() {
  Control* old = focusedChild;
  if (old) {
    focusedChild = nullptr;
    old->loseFocus();
    // Losing the focus led another child to take it, so the group keeps the focus bit.
    if (focusedChild) return;
  }
  stateFlags &= ~uint32_t{kHasFocus};
  // Remembered so that receiveFocus can give the focus back to the same child.
  if (old) lastFocusedChild = old;
}

// The search has side effects: the first child holding the object becomes lastFocusedChild, and
// when none holds it the group gives up its focus.
bool Group::containsObject(BaseObject* object) {
  bool found = false;
  forEachChild(children, [&](Control* child) {
    if (!found && child->containsObject(object)) {
      lastFocusedChild = child;
      found = true;
    }
  });
  if (!found) Group::loseFocus();
  return found;
}

bool Group::keyDown(const char* text, uint32_t keysym) {
  Control* child = focusedChild;
  // A group without a focused child falls back on the last one and makes it the focused child, so
  // keyUp then reaches it as well.
  if (!child && lastFocusedChild) child = focusedChild = lastFocusedChild;
  if (!child) return false;
  if (!(flags & kGroupArrowKeys)) return child->keyDown(text, keysym);
  // In a group with arrow keys, Tab moves the focus among the card's controls and Shift reverses
  // it. The key counts as used even without a card.
  if (keysym == kKeyTab) {
    if (Card* card = getCard(0)) {
      if (gModifierKeys & kShiftKeyBit) card->focusPrevious(false);
      else card->focusNext(false);
    }
    return true;
  }
  // The arrow-key walk runs as though the group did not hold the focus, so that it stays inside.
  auto walk = [this](bool forward) {
    stateFlags &= ~uint32_t{kHasFocus};
    bool moved = forward ? focusNext(false) : focusPrevious(false);
    // When the first walk runs out of children, a second one starts from the other end, which
    // makes the arrow keys wrap round.
    if (!moved) moved = forward ? focusNext(true) : focusPrevious(true);
    stateFlags |= kHasFocus;
  };
  if (keysym == kKeyLeft || keysym == kKeyUp) {
    walk(false);
    return true;
  }
  if (keysym == kKeyRight || keysym == kKeyDown) {
    walk(true);
    return true;
  }
  // Set just for the length of the call, so that a focus walk started by the key's handling stays
  // on this child.
  busyChild = child;
  const bool used = child->keyDown(text, keysym);
  if (used) unhiliteOtherRadioButtons(0, child);
  busyChild = nullptr;
  return used;
}

bool Group::keyUp(const char* text, uint32_t keysym) {
  return focusedChild ? focusedChild->keyUp(text, keysym) : false;
}

// --- Deletion and forwarding ---

bool Group::deleteObject() {
  bool busy = false;
  // A direct child with a running script blocks the deletion; the check does not go down into
  // nested groups itself.
  forEachChild(children, [&](Control* child) { busy = busy || child->runningCount != 0; });
  if ((flags & kGroupDeletionLocked) || busy) {
    if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeCantDelete, 0, 0);
    return false;
  }
  // The whole card is redrawn (children may lie outside the group's rectangle), but the group
  // keeps its own rectangle for an undo.
  const Rect own = rect;
  if (Card* card = getCard(0)) rect = card->rect;
  const bool deleted = Control::deleteObject();
  // Restored whether or not the deletion succeeded. Since it is written after the base call, that
  // call must not free the group.
  rect = own;
  return deleted;
}

void Group::afterEdits() {
  forEachChild(children, [](Control* child) { child->afterEdits(); });
}

void Group::stackBroadcastA(void* argument) {
  forEachChild(children, [&](Control* child) { child->stackBroadcastA(argument); });
}

void Group::stackBroadcastB(void* argument) {
  forEachChild(children, [&](Control* child) { child->stackBroadcastB(argument); });
}

void Group::restoreCardState(void* states, uint32_t cardId) {
  forEachChild(children, [&](Control* child) { child->restoreCardState(states, cardId); });
}

void Group::groupForwardedOperation() {
  forEachChild(children, [](Control* child) { child->groupForwardedOperation(); });
}

// The children's states are joined in layer order into one ring, which is handed to the caller;
// null means that no child had any.
void* Group::takeCardState(uint32_t cardId, bool copy) {
  CardData* ring = nullptr;
  forEachChild(children, [&](Control* child) {
    if (auto* state = static_cast<CardData*>(child->takeCardState(cardId, copy))) state->appendTo(ring);
  });
  return ring;
}

void Group::remapFontToStack(Stack* fromStack) {
  forEachChild(children, [&](Control* child) { child->remapFontToStack(fromStack); });
  Control::remapFontToStack(fromStack);
}

bool Group::resolveSharedScript() {
  if (!BaseObject::resolveSharedScript()) return false;
  bool ok = true;
  // After the first failure the remaining children are not tried.
  forEachChild(children, [&](Control* child) { ok = ok && child->resolveSharedScript(); });
  return ok;
}

// --- Nested enter and leave messages ---

int Group::sendNestedEnterMessages(int phase) {
  int ok = 1;
  forEachChild(children, [&](Control* child) {
    if (!ok || child->getType() != kGroupType) return;
    auto* group = static_cast<Group*>(child);
    int s = phase == 0
                ? group->sendCachedMessage(kHandlesGroupEntering, engineMessageText(kMessageGroupEntering))
                : group->sendCachedMessage(kHandlesGroupEntered, engineMessageText(kMessageGroupEntered));
    // The group hears the message before its inner groups do, so entering runs from the outside
    // in. An error at any depth makes the remaining groups be skipped and the whole result 0.
    if (s == kSendError || !group->sendNestedEnterMessages(phase)) ok = 0;
  });
  return ok;
}

int Group::sendNestedLeaveMessages() {
  int ok = 1;
  forEachChild(children, [&](Control* child) {
    if (!ok || child->getType() != kGroupType) return;
    auto* group = static_cast<Group*>(child);
    // Leaving runs from the inside out: the inner groups come first, and if one of them fails this
    // group gets no message.
    if (!group->sendNestedLeaveMessages() ||
        group->sendCachedMessage(kHandlesGroupLeaving, engineMessageText(kMessageGroupLeaving)) == kSendError)
      ok = 0;
  });
  return ok;
}
