// The edit-mode selection of objects.
#pragma once

class BaseObject;

// Waiting: selecting, moving and cutting objects come with the edit-mode selection code; with
// nothing selectable yet, clearing has nothing to do.
class Selection {
 public:
  Selection() = default;
  ~Selection() = default;
  int clear(int notify) {
    (void)notify;
    return 0;
  }
  // Takes an object out of the selection.
  void remove(BaseObject* object) { (void)object; }
  // Adds an object to the selection. Waiting: nothing can be selected yet.
  void add(BaseObject* object) { (void)object; }
  // The editing keys on the selected objects: delete, cut and copy. Waiting: with nothing
  // selectable each answers false.
  bool deleteObjects() { return false; }
  bool cutToClipboard() { return false; }
  bool copyToClipboard() { return false; }
};
