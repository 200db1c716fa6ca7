// The edit-mode selection: adding, removing and clearing selected objects, and dragging them.
#include "objects/Selection.h"

#include <new>

#include "objects/BaseObject.h"
#include "objects/Control.h"
#include "objects/Stack.h"
#include "objects/UndoRecord.h"
#include "objects/UndoRecorder.h"
#include "script/EngineMessages.h"
#include "shell/ShellGlobals.h"

namespace {

void notifyChange(BaseObject* object) {
  // a notice
  (void)object->sendMessage(engineMessageText(kMessageObjectSelectionChanged), nullptr, kSendSetsTarget);
}

}  // namespace

SelectionEntry::SelectionEntry(BaseObject* selected) : object(selected) {
  if (object) object->select();
}

SelectionEntry::~SelectionEntry() {
  if (object) object->deselect();
}

SelectionEntry* Selection::find(const BaseObject* object) const {
  if (!head_ || !object) return nullptr;
  SelectionEntry* e = head_;
  do {
    if (e->object == object) return e;
    e = e->nextAs<SelectionEntry>();
  } while (e != head_);
  return nullptr;
}

void Selection::add(BaseObject* object) {
  if (!object || find(object)) return;
  if (BaseObject* anchor = first()) {
    if (anchor->getStack() != object->getStack() || anchor->getType() < kGroupType) {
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
  entry->removeFrom(head_);
  notifyChange(object);
  delete entry;
}

void Selection::forget(BaseObject* object) {
  SelectionEntry* entry = find(object);
  if (!entry) return;
  entry->removeFrom(head_);
  entry->object = nullptr;
  delete entry;
}

void Selection::makeFirst(BaseObject* object) {
  if (SelectionEntry* entry = find(object)) entry->moveToFront(head_);
}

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

void Selection::reset() {
  while (head_) {
    SelectionEntry* entry = head_;
    entry->removeFrom(head_);
    delete entry;
  }
}

void Selection::replace(BaseObject* object) {
  if (busy) return;
  clear(0);
  add(object);
}

void Selection::beginDrag(int16_t x, int16_t y, bool duplicate) {
  if (!head_) return;
  duplicateOnDrag_ = duplicate ? 1 : 0;
  dragStartX_ = head_->object->rect.x;
  dragStartY_ = head_->object->rect.y;
  SelectionEntry* e = head_;
  do {
    e->dx = static_cast<int16_t>(x - e->object->rect.x);
    e->dy = static_cast<int16_t>(y - e->object->rect.y);
    e = e->nextAs<SelectionEntry>();
  } while (e != head_);
}

void Selection::dragTo(int16_t x, int16_t y) {
  if (!head_) return;
  BaseObject* anchor = head_->object;
  Rect area = anchor->rect;
  const int16_t anchorX = snapToGrid(x - head_->dx);
  const int16_t anchorY = snapToGrid(y - head_->dy);
  // Waiting: a drag that duplicates copies the selection on its first move once objects can be
  // duplicated (with the pickles); until then the objects themselves move.
  duplicateOnDrag_ = 0;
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
