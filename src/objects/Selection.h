// The edit-mode selection of objects.
#pragma once

// Waiting: selecting, moving and cutting objects come with the edit-mode selection code; with
// nothing selectable yet, clearing has nothing to do.
class Selection {
 public:
  Selection() = default;
  ~Selection() = default;
  int clear(int notify) { (void)notify; return 0; }
};
