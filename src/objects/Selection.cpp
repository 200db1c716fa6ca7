// The edit-mode selection: adding, removing and clearing selected objects, ordering them by
// layer, dragging and duplicating them, deleting them with undo, grouping them, and copying and
// cutting them to the clipboard.
#include "objects/Selection.h"

#include <algorithm>
#include <new>
#include <vector>

#include "objects/BaseObject.h"
#include "objects/Card.h"
#include "objects/Control.h"
#include "objects/Group.h"
#include "objects/ObjectTransfer.h"
#include "objects/Stack.h"
#include "objects/Templates.h"
#include "objects/UndoRecord.h"
#include "objects/UndoRecorder.h"
#include "script/EngineMessages.h"
#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "stackfile/StreamIO.h"
#include "values/ScriptValue.h"
#include "values/SortItems.h"
#include "values/Variable.h"

namespace {

constexpr char kMixedOwnersText[] =
    "can't group: the selected objects are not all on one card or in one group";
constexpr char kNoGroupText[] = "can't group: no group could be made";

// The answer of the handlers is ignored. Callers change the ring before they call this, so a
// handler that looks at the selection sees its new state.
void notifyChange(BaseObject* object) {
  // a notice
  (void)object->sendMessage(engineMessageText(kMessageObjectSelectionChanged), nullptr, kSendSetsTarget);
}

// The object's layer among every control of the card (those inside groups included), 0 when
// the card does not show it.
uint32_t layerOn(Card* card, BaseObject* object) {
  uint32_t layer = 0;
  if (!card || !card->getControlNumber(kAnyControlType, kAnyLayer, object, layer, false)) return 0;
  return layer;
}

// This is the card its stack currently stands on, which need not be the card that holds the
// object. Null for no object or an object without a stack.
Card* currentCardOf(BaseObject* object) {
  Stack* stack = object ? object->getStack() : nullptr;
  return stack ? stack->currentCard : nullptr;
}

void setResultText(const char* text) {
  if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(text));
}

}  // namespace

// An entry's lifetime carries the selected state: making it selects the object, destroying it
// deselects. Code that swaps or nulls `object` in a live entry must therefore make those calls
// itself or mean to leave them out.
SelectionEntry::SelectionEntry(BaseObject* selected) : object(selected) {
  if (object) object->select();
}

SelectionEntry::~SelectionEntry() {
  if (object) object->deselect();
}

// The ring has no null end, so the walk stops on coming back to the head. Only pointers are
// compared, so a pointer to an object that is already gone can be looked up.
SelectionEntry* Selection::find(const BaseObject* object) const {
  if (!head_ || !object) return nullptr;
  SelectionEntry* e = head_;
  do {
    if (e->object == object) return e;
    e = e->nextAs<SelectionEntry>();
  } while (e != head_);
  return nullptr;
}

// Moves the entries to a ring of the caller's and leaves the selection empty. No entry is
// destroyed, so the objects stay selected until the caller deletes or re-appends the entries.
SelectionEntry* Selection::detachAll() {
  SelectionEntry* ring = nullptr;
  while (head_) {
    SelectionEntry* entry = head_;
    entry->removeFrom(head_);
    entry->appendTo(ring);
  }
  return ring;
}

void Selection::add(BaseObject* object) {
  if (!object || find(object)) return;
  if (BaseObject* anchor = first()) {
    // Only objects of one stack are selected together, and a first object of a type below
    // kGroupType does not share the selection. In either case the new object replaces what was
    // there.
    if (anchor->getStack() != object->getStack() || anchor->getType() < kGroupType) {
      // clear() does nothing while busy is set, so the lock is lifted for this one call and put
      // back after it.
      const uint8_t wasBusy = busy;
      busy = 0;
      clear(0);
      busy = wasBusy;
    }
  }
  // Waiting: a field holding the text cursor stops editing here once fields edit text.
  SelectionEntry* entry = new (std::nothrow) SelectionEntry(object);
  if (!entry) return;
  entry->appendTo(head_);
  notifyChange(object);
}

void Selection::remove(BaseObject* object) {
  SelectionEntry* entry = find(object);
  if (!entry) return;
  // The entry leaves the ring before the message goes out, so a handler that changes the selection
  // cannot destroy it a second time. The object is deselected only by the delete at the end.
  entry->removeFrom(head_);
  notifyChange(object);
  delete entry;
}

void Selection::forget(BaseObject* object) {
  SelectionEntry* entry = find(object);
  if (!entry) return;
  entry->removeFrom(head_);
  // With no object the destructor skips deselect(), so unlike remove() this calls nothing on the
  // object and sends no message.
  entry->object = nullptr;
  delete entry;
}

void Selection::makeFirst(BaseObject* object) {
  if (SelectionEntry* entry = find(object)) entry->moveToFront(head_);
}

// Does nothing while busy. However many objects are dropped, at most one message is sent, to the
// last of them and after the ring is empty. The undo records go even when nothing was selected.
int Selection::clear(int notify) {
  if (busy) return 0;
  BaseObject* last = nullptr;
  while (head_) {
    SelectionEntry* entry = head_;
    entry->removeFrom(head_);
    last = entry->object;
    delete entry;
  }
  if (gUndoRecorder) gUndoRecorder->clear();
  if (notify && last) notifyChange(last);
  return 0;
}

// Unlike clear(), this ignores busy, sends no message and leaves the undo records alone; the
// objects are still deselected.
void Selection::reset() {
  while (head_) {
    SelectionEntry* entry = head_;
    entry->removeFrom(head_);
    delete entry;
  }
}

void Selection::replace(BaseObject* object) {
  // Without this test clear() would refuse and add() would extend the selection instead of
  // replacing it.
  if (busy) return;
  clear(0);
  add(object);
}

// --- Order and copies --------------------------------------------------------------------------

void Selection::sortByLayer() {
  if (!head_ || head_->isAlone()) return;
  Card* card = currentCardOf(head_->object);
  std::vector<SelectionEntry*> entries;
  std::vector<SortRecord> records;
  SelectionEntry* e = head_;
  do {
    SortRecord record;
    // An object the card does not show gets 0 and so sorts before the others. Layers 5, 0, 2 give
    // the records (5, index 0), (0, index 1), (2, index 2), and sorting puts the entries in the
    // order 1, 2, 0.
    record.number = layerOn(card, e->object);
    record.index = static_cast<uint32_t>(entries.size());
    records.push_back(record);
    entries.push_back(e);
    e = e->nextAs<SelectionEntry>();
  } while (e != head_);
  sortItems(records.data(), records.size(), kSortAscending, kSortNumeric);
  // Emptying head_ first lets the loop rebuild the ring by appending in sorted order. Only links
  // change, so the pointers in `entries` stay valid and nothing is deselected.
  SelectionEntry* ring = detachAll();
  for (const SortRecord& record : records) {
    SelectionEntry* entry = entries[record.index];
    entry->removeFrom(ring);
    entry->appendTo(head_);
  }
}

BaseObject* Selection::duplicate(BaseObject* anchor) {
  sortByLayer();
  if (!head_) return nullptr;
  // The new-object messages may change the selection: the sources are taken first, and each
  // copy goes into the entry its source still has.
  std::vector<BaseObject*> sources;
  SelectionEntry* e = head_;
  do {
    sources.push_back(e->object);
    e = e->nextAs<SelectionEntry>();
  } while (e != head_);
  const uint8_t wasBusy = busy;
  // While this is set, clear() and replace() do nothing, so a message sent during cloning cannot
  // empty the selection through them. Single entries can still go, hence the lookups around each
  // clone.
  busy = 1;
  BaseObject* anchorCopy = nullptr;
  for (BaseObject* source : sources) {
    if (!find(source)) continue;
    BaseObject* copy = source->clone(true, kPlaceAsItIs);
    // Looked up again because cloning may have removed the entry. A copy whose source has no entry
    // left stays unselected.
    SelectionEntry* entry = find(source);
    if (!copy || !entry) continue;
    // The entry is reused, so neither its constructor nor its destructor runs and both states are
    // changed by hand. Its dx and dy stay, which lets the copy take over the drag at the source's
    // offset from the pointer.
    copy->select();
    source->deselect();
    entry->object = copy;
    if (source == anchor) anchorCopy = copy;
  }
  busy = wasBusy;
  // Other objects may have been copied even when the anchor was not; null speaks only of the
  // anchor.
  if (!anchorCopy) return nullptr;
  // The anchor's copy leads the drag that goes on from the anchor's drag start.
  makeFirst(anchorCopy);
  notifyChange(anchorCopy);
  return anchorCopy;
}

// --- Dragging ----------------------------------------------------------------------------------

void Selection::beginDrag(int16_t x, int16_t y, bool duplicate) {
  if (!head_) return;
  duplicateOnDrag_ = duplicate ? 1 : 0;
  // Only the head's start is kept. recordMove() later measures the move of the whole selection
  // from it.
  dragStartX_ = head_->object->rect.x;
  dragStartY_ = head_->object->rect.y;
  SelectionEntry* e = head_;
  do {
    // Keeps how far the pointer is from each object's corner: with the pointer at x 110, an object
    // at 100 gets dx 10 and one at 150 gets -40.
    e->dx = static_cast<int16_t>(x - e->object->rect.x);
    e->dy = static_cast<int16_t>(y - e->object->rect.y);
    e = e->nextAs<SelectionEntry>();
  } while (e != head_);
}

void Selection::dragTo(int16_t x, int16_t y) {
  if (!head_) return;
  BaseObject* anchor = head_->object;
  Rect area = anchor->rect;
  // Snapping applies to the head's corner, not to the pointer. With dx 10 and the pointer at 133
  // the corner would be 123; if that snaps to 120, pointerX becomes 130 and an entry with dx -40
  // lands on 170, keeping its distance of 50.
  const int16_t anchorX = snapToGrid(x - head_->dx);
  const int16_t anchorY = snapToGrid(y - head_->dy);
  // The snapped position is compared, so pointer movement that leaves the anchor on the same grid
  // position makes no copies.
  if (duplicateOnDrag_ && (anchorX != anchor->rect.x || anchorY != anchor->rect.y)) {
    // The first move off the start copies the selection; the copies go on with the drag.
    duplicateOnDrag_ = 0;
    if (BaseObject* copy = duplicate(anchor)) {
      // A locked object is skipped by the move loop, so the lock is taken off the copy that leads
      // the drag. The pressed and moving states pass from the original to it.
      copy->flags &= ~uint32_t{kPositionLocked};
      if (copy->owner) copy->owner->setChildUnderPointer(copy);
      anchor->stateFlags &= ~uint32_t{kMovingWithSelection | kPressed};
      copy->stateFlags |= kMovingWithSelection | kPressed;
    }
    // Starts over because the head and its rectangle may now be those of a copy. duplicateOnDrag_
    // is already 0, so the second call goes on to the moving.
    dragTo(x, y);
    return;
  }
  // The snapped anchor fixes the pointer for every entry, so all move by the same amount.
  const int32_t pointerX = anchorX + head_->dx, pointerY = anchorY + head_->dy;
  SelectionEntry* e = head_;
  do {
    BaseObject* object = e->object;
    if (!(object->flags & kPositionLocked)) {
      Rect moved = object->rect;
      moved.x = static_cast<int16_t>(pointerX - e->dx);
      moved.y = static_cast<int16_t>(pointerY - e->dy);
      if (moved.x != object->rect.x || moved.y != object->rect.y) {
        // The old rectangle must be added before setRect() replaces it, and the new one after, so
        // that the single redraw at the end covers both places.
        area = unionRect(area, object->rect);
        object->setRect(moved);
        object->updateOwningGroup();
        area = unionRect(area, object->rect);
      }
    }
    e = e->nextAs<SelectionEntry>();
  } while (head_ && e != head_);
  if (Stack* stack = anchor->getStack()) stack->redrawRect(area);
}

bool Selection::recordMove() {
  if (!head_) return false;
  BaseObject* anchor = head_->object;
  const int16_t dx = static_cast<int16_t>(anchor->rect.x - dragStartX_);
  const int16_t dy = static_cast<int16_t>(anchor->rect.y - dragStartY_);
  // An anchor back at its start counts as no move, and the earlier undo records are then kept.
  if (dx == 0 && dy == 0) return false;
  if (!gUndoRecorder) return true;
  gUndoRecorder->clear();
  SelectionEntry* e = head_;
  do {
    if (UndoRecord* record = new (std::nothrow) UndoRecord()) {
      record->kind = kUndoMove;
      record->move.dx = dx;
      record->move.dy = dy;
      gUndoRecorder->set(e->object, record);
    }
    e = e->nextAs<SelectionEntry>();
  } while (e != head_);
  return true;
}

// --- Deleting and grouping ---------------------------------------------------------------------

bool Selection::deleteObjects() {
  if (gUndoRecorder) gUndoRecorder->clear();
  if (!head_) return false;
  Stack* stack = head_->object->getStack();
  // Every layer is taken before any control goes, and the records follow the layers upwards,
  // so that undo, putting each back in record order, finds the layers below it filled.
  sortByLayer();
  Card* card = currentCardOf(head_->object);
  std::vector<uint32_t> layers;
  // The selection is empty while the objects are deleted, so whatever deletion sets off cannot
  // reach the entries being worked through.
  SelectionEntry* ring = detachAll();
  SelectionEntry* e = ring;
  do {
    layers.push_back(layerOn(card, e->object));
    e = e->nextAs<SelectionEntry>();
  } while (e != ring);
  // There is one layer for each entry, in ring order, so taking the front entry each time keeps
  // the two in step. With layers 2, 3 and 5, deleting the first would shift the others to 2 and 4,
  // but the records still hold 2, 3 and 5.
  for (uint32_t layer : layers) {
    SelectionEntry* entry = ring;
    entry->removeFrom(ring);
    BaseObject* object = entry->object;
    if (object->getType() >= kGroupType && object->deleteObject()) {
      UndoRecord* record = new (std::nothrow) UndoRecord();
      if (record) {
        record->kind = kUndoDeleted;
        record->layer = layer;
      }
      if (gUndoRecorder && record) {
        gUndoRecorder->set(object, record);
      } else {
        // Nothing can bring it back: it goes between events.
        delete record;
        object->appendTo(gDeferredDeletions);
      }
      // The object now belongs to the undo recorder or the deferred list, so the entry must not
      // deselect it. An object that was not deleted keeps its entry's pointer and is simply
      // deselected.
      entry->object = nullptr;
    }
    delete entry;
  }
  if (stack) notifyChange(stack);
  return true;
}

void Selection::groupObjects() {
  if (gResultVariable) gResultVariable->clear();
  BaseObject* anchor = first();
  if (!anchor || anchor->getType() > kFieldType || anchor->getType() < kGroupType) return;
  BaseObject* common = anchor->owner;
  const bool onCard = common && common->getType() == kCardType;
  if (!onCard && !(common && common->getType() == kGroupType)) return setResultText(kMixedOwnersText);
  SelectionEntry* e = head_;
  do {
    // Every object must have the same direct owner; a control inside a group and one directly on
    // the card do not qualify together.
    if (e->object->owner != common) return setResultText(kMixedOwnersText);
    e = e->nextAs<SelectionEntry>();
  } while (e != head_);
  // The group is found before anything moves, so that a failure leaves the controls in place.
  Stack* stack = anchor->getStack();
  // An ungrouped group the stack still has is used before a new one is cloned from the template.
  // `reformed` remembers which, for the way back when no child is gathered.
  Group* group = stack ? stack->takeUngroupedGroup() : nullptr;
  const bool reformed = group != nullptr;
  if (!group && gTemplateGroup) group = static_cast<Group*>(gTemplateGroup->clone(false, kPlaceAsItIs));
  if (!group) return setResultText(kNoGroupText);

  // Layer order here becomes the order of the children, since they are appended one by one below.
  sortByLayer();
  Control* children = nullptr;
  SelectionEntry* ring = detachAll();
  while (SelectionEntry* entry = ring) {
    entry->removeFrom(ring);
    Control* control = static_cast<Control*>(entry->object);
    delete entry;
    if (onCard) {
      // A control the card does not give up is left out of the group; its entry is already gone,
      // so it ends up deselected.
      if (!static_cast<Card*>(common)->removeControl(control, false, true)) continue;
      if (stack) stack->unlinkObject(control);
    } else {
      static_cast<Group*>(common)->removeChild(control, true);
    }
    control->appendTo(children);
  }
  if (!children) {
    // Nothing could be moved: a reused group returns to the list of ungrouped groups, and a fresh
    // clone is destroyed.
    if (reformed) group->prependTo(gUngroupedGroups);
    else delete group;
    return;
  }
  // The selection was emptied by detachAll(), so the new group becomes its only object.
  group->adoptChildren(children, common);
  add(group);
}

// --- The clipboard -----------------------------------------------------------------------------

bool Selection::transferToClipboard(bool cut) {
  if (!head_) return false;
  std::vector<TransferredObject> copied;
  SelectionEntry* e = head_;
  do {
    Stack* stack = e->object->getStack();
    // An object whose stack fails this test is left out with a reason in the result, while the
    // rest are still copied.
    if (stack && stack->hasFlags2Bit20()) {
      copied.push_back({e->object, stack->currentCard ? stack->currentCard->id : 0});
    } else {
      setResultText(kCopyRefusedText);
    }
    e = e->nextAs<SelectionEntry>();
  } while (e != head_);
  if (!putObjectsOnClipboard(copied)) return false;
  if (!cut) return true;

  Stack* anchorStack = head_->object->getStack();
  // All entries go before the objects are parked, which deselects them first. Objects refused
  // above are deselected too but stay where they are, because only `copied` is parked.
  SelectionEntry* ring = detachAll();
  while (SelectionEntry* entry = ring) {
    entry->removeFrom(ring);
    delete entry;
  }
  const std::vector<BaseObject*> parked = parkCutObjects(copied);
  // The stack itself may be among the objects cut, and then it gets no message.
  if (anchorStack && std::find(parked.begin(), parked.end(), anchorStack) == parked.end())
    notifyChange(anchorStack);
  return true;
}

// --- Names and drawing -------------------------------------------------------------------------

void Selection::getNames(ScriptValue& value) {
  value.setText(StringRef());
  if (!head_) return;
  bool firstLine = true;
  SelectionEntry* e = head_;
  do {
    ScriptValue line;
    if (e->object->getProperty(0, kPropertyLongId, line, StringRef(), false)) {
      line.ensureText();
      // firstLine changes only once a name has been added, so an object that gives no long id
      // leaves no empty line, even at the start.
      value.appendText(line.text, kAppendLineFeed, firstLine);
      firstLine = false;
    }
    e = e->nextAs<SelectionEntry>();
  } while (e != head_);
}

void Selection::redraw() {
  // Redraws the whole area of the current card, not just the selected objects; without a selection
  // or a card nothing happens.
  Card* card = head_ ? currentCardOf(head_->object) : nullptr;
  if (card) card->getStack()->redrawRect(card->rect);
}
