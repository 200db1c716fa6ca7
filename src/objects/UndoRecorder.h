// The record of the last undoable edit.
#pragma once

// Waiting: undo records come with the edit-mode selection code.
class UndoRecorder {
 public:
  UndoRecorder() = default;
  ~UndoRecorder() = default;
};
