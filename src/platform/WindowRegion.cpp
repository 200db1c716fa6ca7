// Building window regions from masks.
#include "platform/WindowRegion.h"

#include <algorithm>
#include <new>

// Turns a bitmap's opaque pixels into a list of rectangles and answers point and extent questions
// about such a list. makeRegionFromBitmap scans row by row, tests each pixel through isOpaque, and
// lets a run of pixels continue the rectangle above it when both have the same edges. contains and
// bounds only read the finished list; a rectangle's right and bottom edges lie outside it.
bool WindowRegion::contains(int x, int y) const {
  for (const Rect& r : rects)
    if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return true;
  return false;
}

Rect WindowRegion::bounds() const {
  if (rects.empty()) return Rect();
  // The edges are kept as int because x + width can exceed the 16-bit range of a coordinate.
  int left = rects[0].x, top = rects[0].y;
  int right = left + rects[0].width, bottom = top + rects[0].height;
  for (const Rect& r : rects) {
    left = std::min(left, static_cast<int>(r.x));
    top = std::min(top, static_cast<int>(r.y));
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  return Rect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<uint16_t>(right - left),
              static_cast<uint16_t>(bottom - top)};
}

namespace {
bool isOpaque(const Bitmap& bitmap, int x, int y) {
  uint32_t value = readBitmapPixel(bitmap, x, y);
  switch (bitmap.bitsPerPixel) {
    case 1:
    case 8: return value != 0;
    case 32: return bitmap.depth == 24 || (value >> 24) != 0;
    default: return false;
  }
}
}  // namespace

WindowRegion* makeRegionFromBitmap(const Bitmap& bitmap) {
  if (bitmap.bitsPerPixel == 16 || !isBitmapPixelSize(bitmap.bitsPerPixel)) return nullptr;
  WindowRegion* region = new (std::nothrow) WindowRegion();
  if (!region) return nullptr;
  // Indices of the rectangles that reach down to the previous row, for merging equal runs.
  std::vector<size_t> open, next;
  for (int y = 0; y < bitmap.height; ++y) {
    next.clear();
    size_t search = 0;
    for (int x = 0; x < bitmap.width;) {
      if (!isOpaque(bitmap, x, y)) {
        ++x;
        continue;
      }
      int start = x;
      while (x < bitmap.width && isOpaque(bitmap, x, y)) ++x;
      bool merged = false;
      // open and search both run left to right, so a row is matched in one pass. Columns 2 to 4 on
      // two successive rows give one rectangle of width 3 and height 2; a run from 2 to 5 below it
      // has width 4 and starts its own.
      for (; search < open.size(); ++search) {
        Rect& above = region->rects[open[search]];
        if (above.x > start) break;
        if (above.x == start && above.width == x - start) {
          ++above.height;
          next.push_back(open[search++]);
          merged = true;
          break;
        }
      }
      if (!merged) {
        region->rects.push_back(
            Rect{static_cast<int16_t>(start), static_cast<int16_t>(y), static_cast<uint16_t>(x - start), 1});
        next.push_back(region->rects.size() - 1);
      }
    }
    // A rectangle not continued on this row drops out here, so it cannot grow across a gap.
    open.swap(next);
  }
  return region;
}
