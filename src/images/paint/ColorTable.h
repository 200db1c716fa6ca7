// The colour-table scan: the distinct colours of a bitmap, as a palette and a bitmap of indices.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"
#include "platform/Color.h"

class Platform;

// What the scan is given: the colour bitmap (1, 4, 8, 16 or 32 bits a pixel), the optional
// 1-bit mask (a clear bit is a transparent pixel, which takes index 0 and is not counted), the
// area scanned (clipped to the bitmap), and whether the pixels are direct colour (0x00RRGGBB in
// the low 24 bits) or the window system's pixel values.
struct ColorScanInput {
  Bitmap* colors = nullptr;
  const Bitmap* mask = nullptr;
  uint16_t width = 0;
  uint16_t height = 0;
  bool directColor = true;
  bool makeIndexBitmap = false;
  uint16_t limit = 256;  // the most colours the table may hold
};

// What the scan found. Without overflow: `palette` holds `count` colours and one extra record
// of pixel value 0 past them (allocateMemory; the caller frees it with freeMemory), and `bitmap`
// is the 32-bit bitmap of indices (null unless asked for). With overflow (more colours than the
// limit): no palette; `bitmap` is the pixels as true colour, either a new 32-bit bitmap (platform
// pixel values below a 24-bit screen, only when an index bitmap was asked for) or the input's
// colour bitmap itself, turned into direct colour when it held pixel values. `failed` is set when
// memory ran out (nothing else is set then).
struct ColorScanResult {
  Color* palette = nullptr;
  uint16_t count = 0;
  bool overflow = false;
  bool failed = false;
  Bitmap* bitmap = nullptr;
};

// Scans the pixels row by row, giving each new colour the next index. The platform fills the
// components of pixel values and tells the screen depth; without one, pixel values keep zero
// components and the screen counts as true colour.
ColorScanResult scanColorTable(Platform* platform, const ColorScanInput& input);

// The pixel of (x, y) of a bitmap of 1, 4 (an even x in the low nibble), 8, 16 or 32 bits (the
// low 24 bits); 0 for other sizes.
uint32_t readColorPixel(const Bitmap& bitmap, int x, int y);
