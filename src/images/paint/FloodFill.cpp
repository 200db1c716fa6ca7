// The bucket's scan-line fill, the stamp blitter, mirrored copies and clipped alpha rectangles.
#include "images/paint/FloodFill.h"

#include <cstring>
#include <new>
#include <vector>

#include "images/paint/PaintBuffers.h"

namespace {

// A run of matching pixels waiting to have its neighbouring rows scanned.
struct Span {
  uint16_t row;
  uint16_t left;
  // Both ends are inclusive: a run of one pixel has left equal to right.
  uint16_t right;
};

bool inside(const Bitmap& bitmap, int x, int y) {
  return x >= 0 && y >= 0 && x < bitmap.width && y < bitmap.height;
}

// One bit per pixel, set once a pixel belongs to a queued span.
class QueuedPixels {
 public:
  // Rows are padded to whole bytes, so a width of 10 takes 2 bytes a row. The allocation may throw
  // bad_alloc, which floodFill catches.
  QueuedPixels(uint16_t width, uint16_t height)
      : rowBytes_((width + 7u) / 8u), bits_(size_t{rowBytes_} * height, 0) {}
  // The high bit is the leftmost pixel: x = 10 is mask 0x20 of byte 1. Nothing is range-checked
  // here, so callers must pass positions inside the source.
  bool test(int x, int y) const { return bits_[size_t(y) * rowBytes_ + (x >> 3)] & (0x80u >> (x & 7)); }
  void mark(int left, int right, int y) {
    for (int x = left; x <= right; ++x) bits_[size_t(y) * rowBytes_ + (x >> 3)] |= uint8_t(0x80u >> (x & 7));
  }

 private:
  uint32_t rowBytes_;
  std::vector<uint8_t> bits_;
};

}  // namespace

bool fillPixelMatches(const Bitmap& source, uint32_t value, int x, int y) {
  if (!inside(source, x, y) || !source.data) return false;
  const uint8_t* row = source.data + size_t(y) * source.bytesPerRow;
  switch (source.bitsPerPixel) {
    case 1: {
      const int planes = source.depth > 1 ? source.depth : 1;
      const size_t planeBytes = size_t(source.height) * source.bytesPerRow;
      for (int i = 0; i < planes; ++i) {
        const uint32_t bit = (row[i * planeBytes + (x >> 3)] >> (7 - (x & 7))) & 1u;
        // The highest bit of the value belongs to plane 0: with three planes, value 5 (binary 101)
        // needs 1, 0 and 1 in planes 0, 1 and 2.
        if (bit != ((value >> (planes - 1 - i)) & 1u)) return false;
      }
      return true;
    }
    case 4: {
      const uint8_t byte = row[x >> 1];
      // The whole value is compared, not its low four bits, so a value above 15 matches no pixel.
      return uint32_t((x & 1) ? byte >> 4 : byte & 0x0F) == value;
    }
    case 8:
    case 16:
    case 32: return readBitmapPixel(source, x, y) == value;
    default: return false;
  }
}

bool findSpan(const Bitmap& source, uint32_t value, int x, int y, int& left, int& right) {
  left = right = x;
  if (!fillPixelMatches(source, value, x, y)) return false;
  while (left > 0 && fillPixelMatches(source, value, left - 1, y)) --left;
  while (right + 1 < source.width && fillPixelMatches(source, value, right + 1, y)) ++right;
  return true;
}

void setSpanBits(Bitmap& target, int left, int right, int row) {
  uint8_t* bytes = target.data + size_t(row) * target.bytesPerRow;
  const int first = left >> 3, last = right >> 3;
  // For left 3 and right 12, head is 0x1F (pixels 3 to 7 of byte 0) and tail is 0xF8 (pixels 8 to
  // 12, in byte 1).
  const uint8_t head = uint8_t(0xFFu >> (left & 7));
  const uint8_t tail = uint8_t(0xFFu << (7 - (right & 7)));
  // Within a single byte the masks must be intersected: left 2 and right 5 give 0x3F & 0xFC =
  // 0x3C, while ORing each in turn would set pixels outside the span.
  if (first == last) {
    bytes[first] |= head & tail;
    return;
  }
  bytes[first] |= head;
  if (last > first + 1) std::memset(bytes + first + 1, 0xFF, size_t(last - first - 1));
  bytes[last] |= tail;
}

bool floodFill(const Bitmap& source, uint32_t value, Bitmap& target, int x, int y) {
  int left = 0, right = 0;
  if (!findSpan(source, value, x, y, left, right)) return true;
  // An unsuitable target is left untouched and still answers true, since false is kept for running
  // out of memory.
  if (target.bitsPerPixel != 1 || target.width < source.width || target.height < source.height) return true;
  try {
    QueuedPixels queued(source.width, source.height);
    std::vector<Span> pending;
    // Pixels are marked when their span is queued, not when it is drawn, so no run is queued twice
    // and the loop ends.
    queued.mark(left, right, y);
    pending.push_back(Span{uint16_t(y), uint16_t(left), uint16_t(right)});
    while (!pending.empty()) {
      // Copied before the pop, because the pushes below may move the vector's storage.
      const Span span = pending.back();
      pending.pop_back();
      setSpanBits(target, span.left, span.right, span.row);
      // The row is promoted to int, so the row above row 0 is -1 and gets skipped instead of
      // wrapping to 65535.
      for (int next : {span.row - 1, span.row + 1}) {
        if (next < 0 || next >= source.height) continue;
        for (int at = span.left; at <= span.right; ++at) {
          // left and right are reused as outputs here; they hold a run only after findSpan
          // succeeds, while the span being scanned stays in its own copy.
          if (queued.test(at, next) || !findSpan(source, value, at, next, left, right)) continue;
          // A run holds no queued pixel unless all of it is queued: runs are maximal.
          queued.mark(left, right, next);
          pending.push_back(Span{uint16_t(next), uint16_t(left), uint16_t(right)});
          // The loop's increment then passes the pixel after the run, which cannot match. A run
          // reaching beyond span.right ends the scan of this row.
          at = right;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // Spans already taken off the stack stay drawn in the target.
    return false;
  }
  return true;
}

void stampShape(Bitmap& region, int x, int y, int clipWidth, int clipHeight, const StampShape& shape) {
  if (!shape.bits || !region.data || region.bitsPerPixel != 1) return;
  if (clipWidth > region.width) clipWidth = region.width;
  if (clipHeight > region.height) clipHeight = region.height;
  const int left = x + 1 - shape.hotX, top = y + 1 - shape.hotY;
  // Skips the shape's columns and rows that fall before 0: with left = -3 the copy starts at shape
  // column 3, which lands on region column 0.
  const int fromX = left < 0 ? -left : 0, fromY = top < 0 ? -top : 0;
  // With left 95, a shape 16 wide and a clip of 100, toX is 5. A shape wholly outside the clip
  // gets an end at or below its start, so the loops do nothing.
  const int toX = left + shape.width > clipWidth ? clipWidth - left : shape.width;
  const int toY = top + shape.height > clipHeight ? clipHeight - top : shape.height;
  for (int sy = fromY; sy < toY; ++sy) {
    const uint8_t* in = shape.bits + size_t(sy) * shape.bytesPerRow;
    uint8_t* out = region.data + size_t(top + sy) * region.bytesPerRow;
    for (int sx = fromX; sx < toX; ++sx)
      if (in[sx >> 3] & (0x80u >> (sx & 7))) {
        // Shape and region columns seldom share a bit position, so each bit is moved singly with
        // its own mask.
        const int dx = left + sx;
        out[dx >> 3] |= uint8_t(0x80u >> (dx & 7));
      }
  }
}

Bitmap* flipBitmap(const Bitmap& source, bool horizontal) {
  Bitmap* flipped = newBitmap(source.bitsPerPixel, source.width, source.height);
  if (!flipped) return nullptr;
  // newBitmap is given only the pixel size, so the depth is carried over separately.
  flipped->depth = source.depth;
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x)
      writeBitmapPixel(*flipped, horizontal ? source.width - 1 - x : x,
                       horizontal ? y : source.height - 1 - y, readBitmapPixel(source, x, y));
  return flipped;
}

void copyAlphaRect(const Bitmap& source, Bitmap& target, int sx, int sy, int width, int height, int tx,
                   int ty) {
  if (!source.data || !target.data || !inside(source, sx, sy) || !inside(target, tx, ty)) return;
  if (width > source.width - sx) width = source.width - sx;
  if (width > target.width - tx) width = target.width - tx;
  if (height > source.height - sy) height = source.height - sy;
  if (height > target.height - ty) height = target.height - ty;
  // A negative width would become a huge size_t in memcpy. Height needs no such test, as the loop
  // does not run for zero or less.
  if (width <= 0) return;
  for (int row = 0; row < height; ++row)
    std::memcpy(target.data + size_t(ty + row) * target.bytesPerRow + tx,
                source.data + size_t(sy + row) * source.bytesPerRow + sx, size_t(width));
}
