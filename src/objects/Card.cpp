// Cards: construction and destruction, control entries and their maintenance, layers,
// opening and closing, keyboard focus and key routing.
#include "objects/Card.h"

#include <new>

#include "controls/Button.h"
#include "objects/CardData.h"
#include "objects/Control.h"
#include "objects/ControlEntry.h"
#include "objects/MessageState.h"
#include "objects/RecentCards.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "objects/Tooltip.h"
#include "objects/Visitor.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"

// Keeps a card's controls as a ring of entries, each holding a control's id and a cached pointer
// resolved from it. The focus and pointer references name entries, not controls, so they are
// cleared before an entry is deleted. Opening and closing the card pass through the entries to the
// controls, and the last close drops the cached pointers. Focus moves tell controls while the
// references are changing, so the code reads those again after each call that may run a handler.
// Relayering takes a control out, finds its new place by number and gives its new entry the
// references set aside.
uint8_t gRelayerIntoGroups = 0;

namespace {

// The references a removal without forgetting set aside for relayerControl: which of the
// card's three references named the removed entry. They are cleared at the removal, so no
// reference ever names a freed entry; only a new entry of the same card gets them back.
struct RemovedEntryReferences {
  Card* card = nullptr;
  Control* control = nullptr;
  bool focused = false;
  bool lastFocused = false;
  bool underPointer = false;
  // Copied only when the removed entry was the one under the pointer, since the card's pressed
  // state belongs to that entry.
  uint8_t pressed = 0;
};
// There is a single slot, reset at the start of each removal. relayerControl therefore copies and
// clears it straight after its own removal.
RemovedEntryReferences gRemovedEntry;

// The entry after `entry` in the ring that starts at `head`, or null at the end.
ControlEntry* following(ControlEntry* head, ControlEntry* entry) {
  // The ring has no null end. With a ring of one, the next entry is the head itself, so the walk
  // stops after one step.
  ControlEntry* next = entry->nextAs<ControlEntry>();
  return next == head ? nullptr : next;
}

template <class T>
void destroyRing(T*& head) {
  // The loop ends because removeFrom moves the head on and leaves it null once the last node is
  // out.
  while (head) {
    T* node = head;
    node->removeFrom(head);
    delete node;
  }
}

bool browsing(Card* card) {
  Stack* stack = card->getStack();
  return stack && stack->getEffectiveTool(card) == kToolBrowse;
}

}  // namespace

bool isBackgroundGroup(const BaseObject* object) {
  return object && object->getType() == kGroupType && !(object->flags & kGroupCardOnly);
}

Card::Card() { flags &= ~uint32_t{kDrawsBorder}; }

// The copy starts without the states that tie the original to a window or the pointer. Its entries
// carry only the ids, so each finds its control when first asked under its new owner. If memory
// runs out, the copy keeps the entries made so far.
Card::Card(const Card& other) : BaseObject(other) {
  stateFlags &= ~uint32_t{kCardDetached | kCardPointerInside | kCardSelectionDrag | kHasFocus | kPressed};
  if (ControlEntry* first = other.entries) {
    for (ControlEntry* e = first; e; e = following(first, e)) {
      ControlEntry* copy = new (std::nothrow) ControlEntry();
      if (!copy) break;
      copy->setId(e->getId());
      copy->setOwner(this);
      copy->appendTo(entries);
    }
  }
}

void Card::dropEntryOf(uint32_t id) {
  for (ControlEntry* e = entries; e; e = following(entries, e))
    if (e->getId() == id) {
      if (focused == e) focused = nullptr;
      if (lastFocused == e) lastFocused = nullptr;
      if (underPointer == e) underPointer = nullptr;
      e->removeFrom(entries);
      delete e;
      return;
    }
}

Card::~Card() {
  while (openCount > 0) close();
  // The slot is matched by card address, so it must not outlive the card: a new card could get the
  // same address.
  if (gRemovedEntry.card == this) gRemovedEntry = RemovedEntryReferences();
  if (isDetached() && entries) {
    // A detached card owns its card-only controls; shared background groups stay the stack's.
    for (ControlEntry* e = entries; e; e = following(entries, e)) {
      // Only the cached pointer is used, as resolving an id during destruction could bring in a
      // control this card does not own.
      Control* control = e->getCachedControl();
      if (!control || isBackgroundGroup(control)) continue;
      // The entry lets go of its pointer first, because the entries themselves are destroyed only
      // after the controls.
      e->forgetControl();
      // Its controls left the stack's object list when it was deleted (or never joined it).
      if (control->isAlone()) delete control;
    }
  }
  focused = lastFocused = underPointer = nullptr;
  destroyRing(entries);
  destroyRing(savedStates);
  // A destroyed card must not be reached by going back or popping.
  if (gRecentCards) gRecentCards->removeCard(this);
  if (gPushedCards) gPushedCards->removeCard(this);
}

BaseObject* Card::clone(bool, int) { return new (std::nothrow) Card(*this); }

// The card is visited before or after its controls, depending on the order. A visitor that returns
// false ends the walk at once, and the caller gets that false.
bool Card::acceptVisitor(int order, Visitor& visitor) {
  if (order == kVisitOwnerFirst && !visitor.visitCard(this)) return false;
  if (ControlEntry* first = entries) {
    for (ControlEntry* e = first; e; e = following(first, e))
      if (!e->acceptVisitor(order, visitor)) return false;
  }
  return order == kVisitOwnerFirst ? true : visitor.visitCard(this);
}

BaseObject* Card::findByName(int type, StringRef key) {
  return type == kCardType && nameEquals(key) ? this : nullptr;
}

BaseObject* Card::findById(int type, uint32_t key, bool alsoAlternate) {
  if (type != kCardType) return nullptr;
  // An alternate id of zero means there is none, so it never matches a key of zero.
  return id == key || (alsoAlternate && alternateId && alternateId == key) ? this : nullptr;
}

// --- Entries ---

ControlEntry* Card::findEntry(const Control* control) {
  if (!control || !entries) return nullptr;
  // The first pass compares cached pointers and resolves nothing. The second resolves an entry
  // only when its id already fits.
  for (ControlEntry* e = entries; e; e = following(entries, e))
    if (e->getCachedControl() == control) return e;
  // Entries that are not resolved yet are matched by id.
  for (ControlEntry* e = entries; e; e = following(entries, e))
    if (!e->getCachedControl() && e->getId() == control->id && e->getControl() == control) return e;
  return nullptr;
}

uint32_t Card::countEntries() const {
  uint32_t n = 0;
  if (entries)
    for (ControlEntry* e = entries; e; e = following(entries, e)) ++n;
  return n;
}

ControlEntry* Card::addControl(Control* control, bool redraw) {
  noteMessagePathChanged();
  ControlEntry* entry = new (std::nothrow) ControlEntry();
  if (!entry) return nullptr;
  // A closed card leaves the control's owner and open state alone; open sets both when the card is
  // shown.
  if (openCount) {
    control->owner = this;
    control->open();
  }
  entry->setOwner(this);
  entry->setControl(control);
  entry->appendTo(entries);
  if (redraw) redrawRect(rect, false);
  return entry;
}

void Card::forgetEntryReferences(ControlEntry* entry) {
  if (focused == entry) focused = nullptr;
  if (lastFocused == entry) lastFocused = nullptr;
  if (underPointer == entry) {
    underPointer = nullptr;
    // The pressed state describes the entry under the pointer and has no meaning once that entry
    // is gone.
    pressed = 0;
  }
}

bool Card::removeControl(Control* control, bool redraw, bool forget) {
  noteMessagePathChanged();
  gRemovedEntry = RemovedEntryReferences();
  ControlEntry* entry = findEntry(control);
  if (!entry) return false;
  // Without forgetting, the references are noted in the slot before they are cleared, so
  // relayerControl can hand them to the new entry. Either way none of them names the entry by the
  // time it is deleted.
  if (!forget) {
    gRemovedEntry.card = this;
    gRemovedEntry.control = control;
    gRemovedEntry.focused = focused == entry;
    gRemovedEntry.lastFocused = lastFocused == entry;
    gRemovedEntry.underPointer = underPointer == entry;
    if (focused == entry) focused = nullptr;
    if (lastFocused == entry) lastFocused = nullptr;
    if (underPointer == entry) {
      gRemovedEntry.pressed = pressed;
      underPointer = nullptr;
      pressed = 0;
    }
  } else {
    forgetEntryReferences(entry);
  }
  entry->removeFrom(entries);
  delete entry;
  // On an open card the removal undoes what addControl did: it closes the control once and gives
  // it back to the stack.
  if (openCount) {
    control->close();
    control->owner = getStack();
  }
  if (redraw) redrawRect(rect, false);
  return true;
}

void Card::replaceControl(Control* oldControl, Control* newControl) {
  if (!entries || !oldControl || !newControl) return;
  for (ControlEntry* e = entries; e; e = following(entries, e)) {
    if (e->getId() == oldControl->id) {
      // Only the id changes. The entry keeps its place in the ring, and references to it stay
      // valid.
      e->setId(newControl->id);
      return;
    }
  }
}

bool Card::hasControlId(uint32_t controlId) const {
  if (!entries) return false;
  // Comparing ids avoids resolving the controls, so this also works for entries whose control has
  // not been looked up.
  for (ControlEntry* e = entries; e; e = following(entries, e))
    if (e->getId() == controlId) return true;
  return false;
}

bool Card::matchesFilter(uint32_t controlId, bool markedOnly) const {
  if (markedOnly && !isMarked()) return false;
  // An id of zero stands for no restriction by control.
  return controlId == 0 || hasControlId(controlId);
}

ControlEntry* Card::refreshEntryCaches() {
  if (entries)
    for (ControlEntry* e = entries; e; e = following(entries, e)) {
      e->forgetControl();
      e->getControl();
    }
  return entries;
}

void Card::dropEntryCaches() {
  // A detached card keeps its cached pointers because its destructor finds the controls it owns
  // through them.
  if (isDetached() || !entries) return;
  for (ControlEntry* e = entries; e; e = following(entries, e)) e->forgetControl();
}

void Card::purgeUnresolvedEntries() {
  if (!entries || isDetached()) return;
  // The mark records the state under which the entries were last checked. While the controls, the
  // message path and the stack are the same, another walk would find nothing new.
  const PurgeMark now{gControlsVersion, gMessagePathGeneration, getStack()};
  if (purged == now) return;
  ControlEntry* e = entries;
  while (e) {
    // The successor is read before the entry may be deleted. Removing the head moves the head on:
    // in a ring A, B without A, the walk goes on at B and ends there.
    ControlEntry* next = following(entries, e);
    if (!e->getControl()) {
      forgetEntryReferences(e);
      e->removeFrom(entries);
      delete e;
    }
    e = next;
  }
  purged = now;
}

void Card::replaceEntryReferences(ControlEntry* oldEntry, ControlEntry* newEntry) {
  if (focused == oldEntry) focused = newEntry;
  if (lastFocused == oldEntry) lastFocused = newEntry;
  if (underPointer == oldEntry) {
    underPointer = newEntry;
    if (!newEntry) pressed = 0;
  }
}

void Card::forgetControlReferences(Control* control) {
  if (ControlEntry* entry = findEntry(control)) forgetEntryReferences(entry);
}

void Card::forgetDefaultButton(Button* button) {
  if (focusedDefaultButton == button) focusedDefaultButton = nullptr;
  if (defaultButton == button) defaultButton = nullptr;
}

// Finds the group relayerControl would put the control into, before anything is removed, so that a
// group unable to hold it can refuse while the card is still intact.
Group* Card::groupTakingRelayered(Control* control, int layer) {
  if (!gRelayerIntoGroups || layer < 2 || !entries) return nullptr;
  // relayerControl numbers the controls once this one is out of the way; with it still in
  // place, the numbers from its own on are larger by the controls it stands for.
  uint32_t position = 0;
  uint32_t size = 0;
  if (!getControlNumber(kAnyControlType, kAnyLayer, control, position, false)) return nullptr;
  control->countUpTo(kAnyControlType, nullptr, size);
  // Take a single control at number 3 and layer 5: wanted is 3, and 3 + 1 >= 3 adds the size 1,
  // giving 4. Counted from zero that is control number 5, which becomes number 4 after the
  // removal. The sum is kept in 64 bits so that it cannot wrap before the range check.
  uint64_t wanted = static_cast<uint64_t>(layer - 2);
  if (wanted + 1 >= position) wanted += size;
  if (wanted > UINT32_MAX) return nullptr;
  uint32_t counter = static_cast<uint32_t>(wanted);
  BaseObject* reference = nullptr;
  // The counter is carried from one entry to the next, so controls inside groups use up numbers as
  // well.
  for (ControlEntry* e = entries; e && !reference; e = following(entries, e))
    if (Control* c = e->getControl()) reference = c->findByNumber(kAnyControlType, counter);
  if (!reference) return nullptr;
  if (reference->getType() == kGroupType) return static_cast<Group*>(reference);
  BaseObject* holder = reference->owner;
  return holder && holder->getType() == kGroupType ? static_cast<Group*>(holder) : nullptr;
}

int Card::relayerControl(Control* control, int layer) {
  noteMessagePathChanged();
  if (!openCount || !control) return 0;
  BaseObject* from = control->owner;
  bool inGroup = from && from->getType() == kGroupType;
  if (inGroup && !gRelayerIntoGroups) return 0;
  // A control owned by another card is refused; one owned by the stack passes if this card has an
  // entry for it.
  if (from && from->getType() == kCardType && from != this) return 0;
  ControlEntry* oldEntry = findEntry(control);
  if (!inGroup && !oldEntry) return 0;
  if (control->getType() == kGroupType)
    if (Group* into = groupTakingRelayered(control, layer); into && !into->canHold(control)) return 0;

  // Window updates are held back while the control is neither in its old place nor in its new one.
  ++gWindowUpdateLock;
  control->open();  // once more, so that it survives the removal
  Stack* stack = getStack();
  Group* fromGroup = inGroup ? static_cast<Group*>(from) : nullptr;
  RemovedEntryReferences moved;
  if (fromGroup) {
    fromGroup->removeChild(control, false);
  } else {
    removeControl(control, false, false);
    // The noted references move into a local at once, leaving the shared slot empty for any later
    // removal.
    moved = gRemovedEntry;
    gRemovedEntry = RemovedEntryReferences();
    if (stack) stack->unlinkObject(control);
  }
  --gWindowUpdateLock;

  // The reference control is the one at number layer - 1 once the control is out of the way,
  // counted over every control, those inside groups included.
  ControlEntry* referenceEntry = nullptr;
  Control* reference = nullptr;
  // Layer 5 gives wanted 3, the fourth control counted from zero. Layers below 2 have no control
  // before them and so no reference.
  if (layer >= 2 && entries) {
    uint32_t wanted = static_cast<uint32_t>(layer - 2);
    for (ControlEntry* e = entries; e && !reference; e = following(entries, e))
      if (Control* c = e->getControl())
        if (BaseObject* found = c->findByNumber(kAnyControlType, wanted)) {
          reference = static_cast<Control*>(found);
          referenceEntry = e;
        }
  }
  Group* intoGroup = nullptr;
  if (gRelayerIntoGroups && reference) {
    if (reference->getType() == kGroupType) intoGroup = static_cast<Group*>(reference);
    else if (reference->owner && reference->owner->getType() == kGroupType)
      intoGroup = static_cast<Group*>(reference->owner);
  }
  if (intoGroup) {
    control->owner = intoGroup;
    // When the reference is the group itself, the control becomes its first child; when it is a
    // child, the control follows that child.
    if (reference == intoGroup) control->prependTo(intoGroup->children);
    else reference->insertAfter(control);
    while (control->openCount < intoGroup->openCount) control->open();
    // The group's bounds depend on its children, so they are computed again once the control is
    // in.
    intoGroup->recomputeGeometry(false);
  } else {
    ControlEntry* entry = new (std::nothrow) ControlEntry();
    if (!entry) {
      if (stack) stack->registerObject(control);
      control->owner = this;
      return 0;
    }
    entry->setOwner(this);
    entry->setControl(control);
    control->owner = this;
    if (stack) stack->registerObject(control);
    if (referenceEntry && reference != referenceEntry->getControl()) {
      // The reference lies inside a group: the new entry goes after the group's entry, or before
      // it when the layer asked for falls inside the group.
      uint32_t upToGroup = 0;
      // Take a group at number 2 with children 3 and 4 and the next entry at 5. Layer 4 finds
      // child 3, and 4 < 5 puts the new entry before the group; layer 5 finds child 4 and puts it
      // after.
      ControlEntry* after = following(entries, referenceEntry);
      if (after) getControlNumber(kAnyControlType, kAnyLayer, after->getControl(), upToGroup, false);
      if (!after || static_cast<uint32_t>(layer) < upToGroup) {
        if (referenceEntry == entries) entry->prependTo(entries);
        else referenceEntry->prevAs<ControlEntry>()->insertAfter(entry);
      } else {
        referenceEntry->insertAfter(entry);
      }
    } else if (referenceEntry) {
      referenceEntry->insertAfter(entry);
    } else if (layer <= 1 && layer != kTopLayer) {
      entry->prependTo(entries);
    } else {
      // Reached for the top layer and for layers past the last control, where no reference was
      // found.
      entry->appendTo(entries);
    }
    if (!entries) entries = entry;
    // Both card and control must match, so an entry gets back only what its own control had. A
    // control that went into a group gets nothing here, as it has no entry of its own on the card.
    if (moved.card == this && moved.control == control) {
      if (moved.focused) focused = entry;
      if (moved.lastFocused) lastFocused = entry;
      if (moved.underPointer) {
        underPointer = entry;
        pressed = moved.pressed;
      }
    }
  }
  if (fromGroup && fromGroup != intoGroup) fromGroup->forgetChildReferences(control);
  // The control may have come to lie above or below others at the pointer, so a mouse move at the
  // same position updates what is under it. The right and bottom edges are outside.
  const Rect& r = control->rect;
  if (stack && stack == gPointerStack && gMouseX >= r.x && gMouseY >= r.y && gMouseX < r.x + r.width &&
      gMouseY < r.y + r.height)
    mouseMove(gMouseX, gMouseY);
  return 1;
}

void Card::notifyControls() {
  if (!entries) return;
  for (ControlEntry* e = entries; e; e = following(entries, e))
    if (Control* c = e->getControl()) c->afterEdits();
}

void Card::broadcastToControlsA(void* argument) {
  // Entries whose control no longer exists go first, so the walk passes over live controls.
  purgeUnresolvedEntries();
  if (entries)
    for (ControlEntry* e = entries; e; e = following(entries, e))
      if (Control* c = e->getControl()) c->stackBroadcastA(argument);
}

void Card::broadcastToControlsB(void* argument) {
  purgeUnresolvedEntries();
  if (entries)
    for (ControlEntry* e = entries; e; e = following(entries, e))
      if (Control* c = e->getControl()) c->stackBroadcastB(argument);
}

// --- Opening and closing ---

void Card::open() {
  purgeUnresolvedEntries();
  BaseObject::open();
  if (entries)
    for (ControlEntry* e = entries; e; e = following(entries, e))
      if (Control* c = e->getControl()) {
        // A background group is shared by several cards, so its owner is set to whichever card is
        // being opened.
        c->owner = this;
        c->open();
      }
  pressed = 0;
  focused = lastFocused = underPointer = nullptr;
  defaultButton = focusedDefaultButton;
}

void Card::close() {
  // A close without a matching open does nothing, so the count cannot fall below zero.
  if (!openCount) return;
  Stack* stack = getStack();
  // The focus is given up while the card and its controls are still open, so handlers run by it
  // find them usable. Popup windows skip this.
  if (stack && stack->windowMode < kFirstPopupWindowMode) loseFocus();
  BaseObject::close();
  if (entries)
    for (ControlEntry* e = entries; e; e = following(entries, e))
      if (Control* c = e->getControl()) c->close();
  // A card opened more than once keeps its caches and references until the last close.
  if (!openCount) {
    dropEntryCaches();
    focused = lastFocused = underPointer = nullptr;
    pressed = 0;
  }
  focusedDefaultButton = defaultButton = nullptr;
  if (gTooltip) gTooltip->forgetCard(this);
}

// --- Focus ---

SendStatus Card::sendOwnMessage(int message, Parameter* parameters) {
  return sendMessage(engineMessageText(static_cast<EngineMessage>(message)), parameters, kSendSetsTarget);
}

void Card::updateDefaultButtonLook(Control* newlyFocused) {
  // Nothing changes without a default button, when that button already has the focus or when it is
  // just receiving it.
  if (!defaultButton || defaultButton == focusedDefaultButton) return;
  if (newlyFocused && static_cast<BaseObject*>(newlyFocused) == static_cast<BaseObject*>(defaultButton))
    return;
  // The default button shows its ring while no other push button holds it.
  defaultButton->setDefaultRing(focusedDefaultButton == nullptr);
}

// Walks the entries from the start (or the focused entry) in the direction until a control takes
// the focus; the one that had it loses it. With no taker the focused control is asked once more
// from its own start; moving forward, the card is then told it has the focus.
bool Card::moveFocus(FocusDirection direction, bool fromStart) {
  if (!openCount) return false;
  if (!entries) {
    focused = lastFocused = nullptr;
    return false;
  }
  const bool forward = direction == FocusDirection::kNext;
  auto controlTakesFocus = [forward](Control* control, bool fromItsStart) {
    return forward ? control->focusNext(fromItsStart) : control->focusPrevious(fromItsStart);
  };
  ControlEntry* first = forward ? entries : entries->prevAs<ControlEntry>();
  // The walk begins at the focused entry itself, not after it, so that a group can first move the
  // focus among its own children.
  ControlEntry* start = (fromStart || !focused) ? first : focused;
  focusedDefaultButton = nullptr;
  ControlEntry* e = start;
  do {
    Control* c = e->getControl();
    if (c && controlTakesFocus(c, fromStart)) {
      if (e != focused) {
        ControlEntry* old = focused;
        // The old entry is remembered before its control is told. Since it is not null, finding
        // lastFocused null afterwards shows that a handler changed the focus state.
        lastFocused = old;
        focused = nullptr;
        if (old) {
          if (Control* oc = old->getControl()) {
            // The field that holds the text cursor stops editing when the walk leaves it.
            if (static_cast<BaseObject*>(oc) == gFocusedField && !gFocusedField->isListMode())
              gFocusedField->removeFocus(false, true);
            oc->loseFocus();
          }
          if (!lastFocused) return false;  // a handler took the focus elsewhere
        }
        // A handler may already have chosen another entry while the old control lost the focus,
        // and that choice is kept.
        if (!focused) focused = e;
      }
      if (Control* fc = focused ? focused->getControl() : nullptr) fc->receiveFocus();
      updateDefaultButtonLook(nullptr);
      return true;
    }
    e = forward ? e->nextAs<ControlEntry>() : e->prevAs<ControlEntry>();
  } while (e != start && entries);
  Control* current = focused ? focused->getControl() : nullptr;
  // No other control took the focus, so the current one starts over. In a card with a single
  // group, this wraps the focus from its last child to its first.
  if (current && controlTakesFocus(current, true)) {
    updateDefaultButtonLook(nullptr);
    return true;
  }
  if (forward) (void)sendOwnMessage(kMessageFocusGained, nullptr);  // a notice
  return true;
}

bool Card::focusNext(bool fromStart) { return moveFocus(FocusDirection::kNext, fromStart); }

bool Card::focusPrevious(bool fromStart) { return moveFocus(FocusDirection::kPrevious, fromStart); }

void Card::receiveFocus() {
  // The entry remembered by loseFocus is preferred, so a window that comes back returns to the
  // same control. Without one, the first taker from the start gets the focus.
  if (!focused && lastFocused) {
    focused = lastFocused;
    if (Control* c = focused->getControl()) c->receiveFocus();
  }
  if (!focused) focusNext(true);
}

void Card::loseFocus() {
  if (focused) {
    ControlEntry* old = focused;
    lastFocused = old;
    // The reference is cleared before the control is told, so a handler asking for the focused
    // control meanwhile finds none.
    focused = nullptr;
    if (Control* c = old->getControl()) c->loseFocus();
    return;
  }
  (void)sendOwnMessage(kMessageFocusLost, nullptr);  // a notice
  lastFocused = nullptr;
}

int Card::setFocusTo(BaseObject* object) {
  if (!entries) return 0;
  if (focused) {
    Control* current = focused->getControl();
    // The control that already has the focus is not told again, so no focus messages are sent for
    // it.
    if (current == object) return 1;
    focused = nullptr;
    if (current) current->loseFocus();
  }
  focusedDefaultButton = nullptr;
  Control* found = nullptr;
  // The ring is tested at each step because the handler run by the loss of focus, or resolving an
  // entry, may have emptied it.
  for (ControlEntry* e = entries; e && entries; e = following(entries, e)) {
    Control* c = e->getControl();
    // An object inside a group matches the group's entry, since the card's ring holds only its
    // direct controls.
    if (c && c->containsObject(object)) {
      focused = e;
      found = c;
      break;
    }
  }
  if (found) found->receiveFocus();
  updateDefaultButtonLook(found);
  return found ? 1 : 0;
}

// Both descend through groups to the group's own focused child or child under the pointer,
// down to a control that is not a group; a group without one gives none.
Control* Card::getFocusedControl() {
  Control* control = focused ? focused->getControl() : nullptr;
  while (control && control->getType() == kGroupType)
    control = static_cast<Group*>(control)->getFocusedChild();
  return control;
}

Control* Card::getControlUnderPointer() {
  Control* control = underPointer ? underPointer->getControl() : nullptr;
  while (control && control->getType() == kGroupType)
    control = static_cast<Group*>(control)->getChildUnderPointer();
  return control;
}

bool Card::keyDown(const char* text, uint32_t keysym) {
  if (gTooltip) gTooltip->cancel();
  Control* c = focused ? focused->getControl() : nullptr;
  // Keys reach the focused control only with the browse tool and while no menu is tracked;
  // otherwise the card handles them itself.
  if (c && browsing(this) && !(stateFlags & kTrackingMenu)) return c->keyDown(text, keysym);
  return BaseObject::keyDown(text, keysym);
}

bool Card::keyUp(const char* text, uint32_t keysym) {
  Control* c = focused ? focused->getControl() : nullptr;
  // Releases go to the focused control even while a menu is tracked, unlike presses.
  if (c && browsing(this)) return c->keyUp(text, keysym);
  return BaseObject::keyUp(text, keysym);
}
