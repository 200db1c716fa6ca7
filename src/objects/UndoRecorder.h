// The record of the last undoable edit.
#pragma once

class BaseObject;

// Waiting: undo records come with the edit-mode selection code; with no records, forgetting an
// object has nothing to drop.
class UndoRecorder {
 public:
  UndoRecorder() = default;
  ~UndoRecorder() = default;
  void forget(BaseObject* object) { (void)object; }
  // Undoes the last edit; false when there is none (always, until edits are recorded).
  bool undo() { return false; }
};
