// Text fields.
#pragma once
#include "objects/Control.h"

// Waiting: only the default object exists yet (start-up makes the template with it).
class Field : public Control {
 public:
  Field() = default;
  ~Field() override = default;
  ObjectType getType() const override { return kFieldType; }
  const char* getTypeName() const override { return "field"; }

  // Text drag and drop. Waiting: text comes with the field's own work; no offset is found, no
  // text moves, and the selection is empty.
  uint32_t findOffsetAtPoint(int16_t, int16_t) { return 0; }
  bool insertDroppedText(uint32_t) { return false; }
  void selectRange(uint32_t, uint32_t) {}
  bool pasteDragData() { return false; }
  void deleteRange(uint32_t, uint32_t) {}
  void getSelection(uint32_t& start, uint32_t& end) { start = end = 0; }
  void selectInsertedText() {}
  void refreshCursors() {}
};

// State bits of a field during a text drag: the drop caret shows; the press landed in the
// selected text.
inline constexpr uint32_t kFieldShowsDropCaret = 0x100000;
inline constexpr uint32_t kFieldDragSelection = 0x200000;
