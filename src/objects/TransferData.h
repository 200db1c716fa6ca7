// The data-transfer objects: the clipboard, drag-and-drop data and the selection transfer.
#pragma once
#include <cstdint>

// Waiting: the formats and their conversions come with object pickles and the clipboard code.
class Clipboard {
 public:
  Clipboard() = default;
  ~Clipboard() = default;
};

// The data a drag carries. Waiting: what is dragged comes with the data-transfer code; until
// then no drag carries data (hasDragData answers 0) and the other operations do nothing.
class DragData {
 public:
  DragData() = default;
  ~DragData() = default;
  // The handle of the data this program's drag carries, 0 for none.
  uintptr_t hasDragData() const { return 0; }
  void setDropAccepted(uintptr_t data) { (void)data; }
  void endDrag() {}
  void resetDrag() {}
};

class SelectionTransfer {
 public:
  SelectionTransfer() = default;
  ~SelectionTransfer() = default;
};
