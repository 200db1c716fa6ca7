// One record of an undoable edit: a 32-bit kind followed by the kind's data, and the text a
// field's record keeps.
#pragma once
#include <cstdint>

#include "objects/ListNode.h"
#include "platform/Geometry.h"

enum UndoKind : uint32_t {
  kUndoMove = 0,     // moved by (dx, dy)
  kUndoRect = 1,     // the rectangle before the change
  kUndoDeleted = 2,  // deleted from the given layer
  kUndoReinserted = 3,
  // The kinds of fields' text edits (the text member holds their paragraphs).
  kUndoTextDeleted = 4,   // the text was deleted at start (without text: a paragraph join)
  kUndoTextRestored = 5,  // the deleted text was put back at start
  kUndoTextTyped = 6,     // length bytes typed or pasted at start over the text
  kUndoTextMoved = 7,     // length bytes dropped at start, moved from source
  kUndoPaintPixels = 8,   // an image's pixels, mask and alpha before a paint action (in the undo copies)
};

struct UndoRecord {
  uint32_t kind = kUndoMove;
  union {
    struct {
      int16_t dx, dy;
    } move;
    Rect rect;
    uint32_t layer;
    struct {
      int32_t start;   // character offset of the change
      int32_t source;  // kind 7: where the moved text came from
      int32_t length;  // kinds 6 and 7: the inserted length
      uint8_t joinedParagraphs;
    } edit;
    uint8_t bytes[20];
  };
  // Fields' kinds: a ring of paragraphs (closed, owned by the record), or null.
  ListNode* text = nullptr;
  UndoRecord() : bytes{} {}
  UndoRecord(const UndoRecord&) = delete;
  UndoRecord& operator=(const UndoRecord&) = delete;
  ~UndoRecord() { deleteText(); }
  // Frees the text's ring.
  void deleteText() {
    while (text) {
      ListNode* node = text;
      node->removeFrom(text);
      delete node;
    }
  }
};
static_assert(sizeof(UndoRecord) == 32, "undo records are 32 bytes");
