// The record of the last undoable edit: one step of records, each with its object.
#pragma once
#include <vector>

class BaseObject;
struct UndoRecord;

// One undo step: the records set since the last clear, each applied to its object by undo.
// The recorder owns the records (made with new by the caller), and the controls whose records
// say they are deleted: dropping such a record parks its control for deletion between events.
// Waiting: the records of fields (kinds 4, 6, 7) come with fields; the step holds whatever
// records they set.
class UndoRecorder {
 public:
  UndoRecorder() = default;
  // Frees the step's records and destroys the controls they hold deleted.
  ~UndoRecorder();
  UndoRecorder(const UndoRecorder&) = delete;
  UndoRecorder& operator=(const UndoRecorder&) = delete;

  // Drops every record of the step; nothing while the step is being applied (an undo that
  // selects or deletes keeps its own step, so that it can be undone again).
  void clear();
  // Takes the record into the step with its object; a null record is ignored.
  void set(BaseObject* object, UndoRecord* record);
  // The object and the record of the step's first record; null when the step is empty.
  BaseObject* object() const { return steps_.empty() ? nullptr : steps_.front().object; }
  UndoRecord* record() const { return steps_.empty() ? nullptr : steps_.front().record; }
  // Applies each record through its object's applyUndo. False when the step is empty. The
  // records stay, so that a second undo applies them again (each record reverses itself).
  bool undo();
  // Drops the records of an object being destroyed, and those of the objects it owns (a stack
  // or card going takes its deleted controls with it).
  void forget(BaseObject* object);

 private:
  struct Step {
    BaseObject* object;
    UndoRecord* record;
  };
  // Frees the step's record; a control the record holds deleted is parked for deletion.
  static void drop(Step& step);
  std::vector<Step> steps_;
  bool applying_ = false;
};
