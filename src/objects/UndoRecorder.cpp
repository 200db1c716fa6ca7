// The undo recorder: keeping, applying and dropping the records of the last edit.
#include "objects/UndoRecorder.h"

#include "objects/BaseObject.h"
#include "objects/UndoRecord.h"
#include "shell/ShellGlobals.h"

namespace {

// Whether the object is the owner, or owned by it through any chain of owners.
bool ownedBy(const BaseObject* object, const BaseObject* owner) {
  for (const BaseObject* o = object; o; o = o->owner)
    if (o == owner) return true;
  return false;
}

}  // namespace

void UndoRecorder::drop(Step& step) {
  if (step.record && step.record->kind == kUndoDeleted && step.object) {
    // A deleted control is linked nowhere; its owner may be going, so it keeps none.
    step.object->owner = nullptr;
    step.object->appendTo(gDeferredDeletions);
  }
  delete step.record;
  step.record = nullptr;
}

UndoRecorder::~UndoRecorder() {
  std::vector<Step> old;
  old.swap(steps_);
  for (Step& step : old) {
    if (step.record && step.record->kind == kUndoDeleted && step.object) {
      step.object->owner = nullptr;
      delete step.object;
    }
    delete step.record;
  }
}

void UndoRecorder::clear() {
  if (applying_) return;
  std::vector<Step> old;
  old.swap(steps_);
  for (Step& step : old) drop(step);
}

void UndoRecorder::set(BaseObject* object, UndoRecord* record) {
  if (!record) return;
  steps_.push_back(Step{object, record});
}

bool UndoRecorder::undo() {
  if (steps_.empty()) return false;
  applying_ = true;
  for (size_t i = 0; i < steps_.size(); ++i)
    if (steps_[i].object) steps_[i].object->applyUndo(steps_[i].record);
  applying_ = false;
  return true;
}

void UndoRecorder::forget(BaseObject* object) {
  for (size_t i = steps_.size(); i-- > 0;) {
    if (!ownedBy(steps_[i].object, object)) continue;
    Step step = steps_[i];
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(i));
    // The object itself is being destroyed already: only its record goes.
    if (step.object == object) step.object = nullptr;
    drop(step);
  }
}
