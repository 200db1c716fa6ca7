// The data-transfer objects: the clipboard, drag-and-drop data and the selection transfer.
#pragma once

// Waiting: the formats and their conversions come with object pickles and the clipboard code.
class Clipboard {
 public:
  Clipboard() = default;
  ~Clipboard() = default;
};

class DragData {
 public:
  DragData() = default;
  ~DragData() = default;
};

class SelectionTransfer {
 public:
  SelectionTransfer() = default;
  ~SelectionTransfer() = default;
};
