// The undo recorder: keeping, applying and dropping the records of the last edit.
#include "objects/UndoRecorder.h"

#include "objects/BaseObject.h"
#include "objects/UndoRecord.h"

void UndoRecorder::clear() {
  if (applying_) return;
  std::vector<Step> old;
  old.swap(steps_);
  for (Step& step : old) delete step.record;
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
    if (steps_[i].object != object) continue;
    delete steps_[i].record;
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
