// One record of an undoable edit: a 32-bit kind followed by the kind's data, 24 bytes in all.
#pragma once
#include <cstdint>

#include "platform/Geometry.h"

enum UndoKind : uint32_t {
  kUndoMove = 0,     // moved by (dx, dy)
  kUndoRect = 1,     // the rectangle before the change
  kUndoDeleted = 2,  // deleted from the given layer
  kUndoReinserted = 3,
  kUndoPaintPixels = 8,  // an image's pixels, mask and alpha before a paint action (in the undo copies)
};

struct UndoRecord {
  uint32_t kind = kUndoMove;
  union {
    struct {
      int16_t dx, dy;
    } move;
    Rect rect;
    uint32_t layer;
    uint8_t bytes[20];
  };
  UndoRecord() : bytes{} {}
};
static_assert(sizeof(UndoRecord) == 24, "undo records are 24 bytes");
