// Window regions: the area that shapes a window or that an alpha mask leaves opaque.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// A set of non-overlapping rectangles, in bands from top to bottom.
struct WindowRegion {
  std::vector<Rect> rects;

  bool isEmpty() const { return rects.empty(); }
  bool contains(int x, int y) const;
  // The smallest rectangle holding the whole region (empty for an empty region).
  Rect bounds() const;
};

// The region of a bitmap's opaque pixels: set bits of a 1-bit bitmap, non-zero bytes of an
// 8-bit alpha plane, non-zero alpha of 32-bit pixels (every pixel of a depth-24 bitmap).
// Runs of equal extent on neighbouring rows share one rectangle. Null when memory runs out or
// the pixel size is 16.
WindowRegion* makeRegionFromBitmap(const Bitmap& bitmap);
