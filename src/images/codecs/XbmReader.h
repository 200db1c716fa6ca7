// The reader of XBM bitmaps (C source of a bit array) in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Bitmap.h"

// What an XBM file gives besides its bits: the name before _width and the hot spot (half the
// size unless the file defines x_hot and y_hot; -1 leaves it so).
struct XbmInfo {
  std::string name;
  int16_t hotSpotX = 0;
  int16_t hotSpotY = 0;
};

// Decodes an XBM file: #define lines give the width, height and hot spot, and the array after
// them holds (width + 7) / 8 hexadecimal bytes a row, first pixel in each byte's low bit. Answers
// a 1-bit bitmap whose set bits are the file's 1 bits (first pixel in the high bit), which the
// caller deletes. Null when a line before the width is no definition, the size is not allowed
// (isPictureSizeAllowed) or the rest of the file is too short to hold its bytes (both checked
// before the bitmap is made), a byte cannot be read or is above 0xFF, or there is no array.
Bitmap* readXbm(const uint8_t* bytes, size_t size, XbmInfo& info);
