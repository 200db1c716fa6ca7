// The reader of BMP pictures (uncompressed, with the core or the information header) in memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"

// What a BMP file gives besides its pixels: the hot spot of its two reserved header words.
struct BmpHotSpot {
  int16_t x = 0;
  int16_t y = 0;
  bool read = false;  // the file header was there to read them from
};

// Decodes a BMP file: a 12-byte core header or a 40-byte information header; 1, 4, 8 and 16 bits
// are indices into the colour table (an index past the table gives black), 24 and 32 bits are
// blue, green, red (and an ignored byte). Rows are stored bottom-up, or top-down when the height
// is negative. Answers a 32-bit bitmap of 0x00RRGGBB words, which the caller deletes. Null for
// another header size, planes other than 1, another depth, any compression, a data offset other
// than the end of the colour table, a size that isPictureSizeAllowed refuses, or data shorter
// than the rows; all of it checked before the bitmap is made.
Bitmap* readBmp(const uint8_t* bytes, size_t size, BmpHotSpot& hotSpot);
