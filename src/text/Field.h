// Text fields.
#pragma once
#include "objects/Control.h"

class ScriptValue;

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

  // --- Text as the script references read and write it (FieldText.cpp) ---
  // Offsets count bytes of the field's plain text on the card (0: the current card); each
  // answers 1 on success. Waiting: text comes with the field's own work; until then a field
  // holds no text, and each operation answers 0 (getTotalLength 0).
  int getPlainText(uint32_t cardId, ScriptValue& value);
  int getTextRange(uint32_t cardId, uint32_t start, uint32_t end, ScriptValue& value);
  // Replaces the bytes start..end by the text, keeping the styles around them.
  int replaceRange(uint32_t cardId, uint32_t start, uint32_t end, StringRef text);
  int getChunkProperty(uint32_t cardId, int code, ScriptValue& value, bool effective, uint32_t start,
                       uint32_t end);
  int setChunkProperty(uint32_t cardId, int code, StringRef text, uint32_t start, uint32_t end);
  // Selects the range, taking the keyboard focus when asked; noScroll keeps the scroll.
  int selectTextRange(uint32_t start, uint32_t end, bool takeFocus, bool noScroll);
  uint32_t getTotalLength();
};

// State bits of a field during a text drag: the drop caret shows; the press landed in the
// selected text.
inline constexpr uint32_t kFieldShowsDropCaret = 0x100000;
inline constexpr uint32_t kFieldDragSelection = 0x200000;
