// Text fields.
#pragma once
#include <vector>

#include "objects/Control.h"

class SortKeyMaker;

class DrawContext;
class ScriptValue;

// How a field lays its text out, as the paragraph layer asks it. Waiting: the field control
// sets these from its properties; until then they keep these defaults.
struct FieldTextLayout {
  std::vector<uint16_t> tabStops;  // ascending; empty: every 8 spaces
  int16_t textIndent = 0;          // first-line indent
  bool noWrap = false;             // one line per paragraph
  bool tableMode = false;          // tabs end at the stops by their count (columnLines)
  bool listMode = false;           // selections reach across the whole width
  bool hiliteFollowsPointer = false;
  bool bevelledHilite = false;
};

// Waiting: only the default object exists yet (start-up makes the template with it).
class Field : public Control {
 public:
  Field() = default;
  ~Field() override = default;
  ObjectType getType() const override { return kFieldType; }
  const char* getTypeName() const override { return "field"; }
  BaseObject* clone(bool sendNewMessage, int position) override {
    return cloneControl(*this, sendNewMessage, position);
  }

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
  // Sorts the lines (chunk kind 61) or items (62) of the field's text on the card by the keys
  // the maker gives, keeping the paragraphs' styles with their lines; 1 when sorted.
  int sortChunks(uint32_t cardId, uint32_t chunkKind, uint32_t direction, uint32_t sortKind,
                 SortKeyMaker& keys);

  // --- What the paragraph layer asks ---
  // Waiting: the field control's metrics (scrollbars, borders, the focus border) replace these
  // answers; until then they come from the rectangle and the margins.
  // The width of the text area.
  int32_t getAvailableTextWidth() const { return rect.width; }
  int32_t getHorizontalMargins() const { return int32_t{leftMargin} + rightMargin; }
  // The first-line indent (0 without wrapping).
  int32_t getWrapIndent() const { return textLayout.noWrap ? 0 : textLayout.textIndent; }
  // The tab stops (none: every 8 spaces); answers whether tabs are in table mode.
  bool getTabStops(const uint16_t*& stops, uint16_t& count) const {
    stops = textLayout.tabStops.empty() ? nullptr : textLayout.tabStops.data();
    count = static_cast<uint16_t>(textLayout.tabStops.size());
    return textLayout.tableMode;
  }
  // The frame around a selection highlight: bevelled when the field asks for it.
  void drawHiliteFrame(DrawContext* context, const Rect& area);

  FieldTextLayout textLayout;
};

// State bits of a field during a text drag: the drop caret shows; the press landed in the
// selected text.
inline constexpr uint32_t kFieldShowsDropCaret = 0x100000;
inline constexpr uint32_t kFieldDragSelection = 0x200000;
