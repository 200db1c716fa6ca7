// Memory pixmaps and the raster-operation copies between bitmaps.
#include "platform/Pixmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "shell/Allocator.h"

namespace {

// The part of a copy that lies inside both bitmaps.
struct CopyArea {
  int sx, sy, dx, dy, width, height;
};

// Trims the rectangle on both sides together so that source and destination pixels stay paired.
// With sx = -3, width 10 and dx = 5 it becomes sx = 0, width 7 and dx = 8. False means that
// nothing is left to copy.
bool clipCopy(const Bitmap& source, const Bitmap& destination, int sx, int sy, int width, int height, int dx,
              int dy, CopyArea& area) {
  if (sx < 0) {
    dx -= sx;
    width += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    height += sy;
    sy = 0;
  }
  if (dx < 0) {
    sx -= dx;
    width += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    height += dy;
    dy = 0;
  }
  // The negative starts are already trimmed away, so only the far edges of the two bitmaps still
  // limit the size.
  width = std::min({width, source.width - sx, destination.width - dx});
  height = std::min({height, source.height - sy, destination.height - dy});
  if (width <= 0 || height <= 0) return false;
  area = {sx, sy, dx, dy, width, height};
  return true;
}

uint32_t allOnes(uint8_t bitsPerPixel) {
  // Shifting a 32-bit value by 32 is undefined, so full width is answered apart; 16 bits give
  // 0xFFFF.
  return bitsPerPixel >= 32 ? 0xFFFFFFFFu : (1u << bitsPerPixel) - 1u;
}

// Whether a source can be copied onto the destination: the same pixel size, or a 1-bit source.
bool canCombine(const Bitmap& source, const Bitmap& destination) {
  return source.bitsPerPixel == destination.bitsPerPixel || source.bitsPerPixel == 1;
}

// Reads the source through a copy when it shares its pixels with the destination, so an
// overlapping copy reads what was there before it began.
struct SourceView {
  Bitmap bitmap;
  std::vector<uint8_t> copy;
  SourceView(const Bitmap& source, const Bitmap& destination) : bitmap(source) {
    // Only equal start pointers count as sharing; otherwise the view reads the source's own pixels
    // and copies nothing.
    if (source.data != destination.data) return;
    copy.assign(source.data, source.data + static_cast<size_t>(source.bytesPerRow) * source.height);
    bitmap.data = copy.data();
  }
};

// The source pixel at (x, y) widened to the destination's size, and whether it is opaque.
uint32_t sourcePixel(const Bitmap& source, uint8_t destinationBits, int x, int y, bool& opaque) {
  uint32_t value = readBitmapPixel(source, x, y);
  if (source.bitsPerPixel == 1) {
    opaque = value != 0;
    return value ? allOnes(destinationBits) : 0;
  }
  // Only depth 32 carries alpha, so pixels of the other depths beyond 1 bit count as opaque.
  opaque = source.bitsPerPixel != 32 || source.depth != 32 || (value >> 24) != 0;
  return value;
}

uint32_t finishPixel(const Bitmap& destination, uint32_t value) {
  // A raster operation can clear the top byte, as xor of 0xFF with 0xFF does, so depth 24 gets it
  // set again.
  if (destination.bitsPerPixel == 32 && destination.depth == 24) value |= 0xFF000000u;
  // Operations that invert also set bits above a narrow pixel; the mask cuts them off.
  return value & allOnes(destination.bitsPerPixel);
}

}  // namespace

uint8_t pixelSizeForDepth(uint8_t depth) {
  switch (depth) {
    case 1: return 1;
    case 8: return 8;
    case 15:
    case 16: return 16;
    case 24:
    case 32: return 32;
    default: return 0;
  }
}

Pixmap newPixmap(uint16_t width, uint16_t height, uint8_t depth) {
  uint8_t bits = pixelSizeForDepth(depth);
  if (!bits) return nullptr;
  Bitmap* pixels = newBitmap(bits, width, height);
  if (!pixels) return nullptr;
  Pixmap pixmap = new (std::nothrow) PixmapData();
  if (!pixmap) {
    deleteBitmap(pixels);
    return nullptr;
  }
  pixmap->bits = *pixels;
  // Depth 15 is stored as 16, so callers later read back 16.
  pixmap->bits.depth = depth == 15 ? 16 : depth;
  delete pixels;  // the record only; its pixels now belong to the pixmap
  if (pixmap->bits.depth == 24) {
    auto* words = reinterpret_cast<uint32_t*>(pixmap->bits.data);
    // Counted in 32-bit words over whole rows, so any padding at a row's end is filled too.
    size_t count = static_cast<size_t>(pixmap->bits.bytesPerRow / 4) * height;
    std::fill(words, words + count, 0xFF000000u);
  }
  return pixmap;
}

void deletePixmap(Pixmap pixmap) {
  if (!pixmap) return;
  freeMemory(pixmap->bits.data);
  delete pixmap;
}

// Each of the low four bits of op switches on one pairing of source and destination bits. Op 6 is
// 2 + 4: for s = 1100 and d = 1010 these give 0100 and 0010, together 0110, the xor.
uint32_t applyRasterOp(uint8_t op, uint32_t s, uint32_t d) {
  uint32_t result = 0;
  if (op & 1) result |= s & d;
  if (op & 2) result |= s & ~d;
  if (op & 4) result |= ~s & d;
  if (op & 8) result |= ~s & ~d;
  return result;
}

bool copyBitmapArea(const Bitmap& source, Bitmap& destination, bool throughMask, int sx, int sy, int width,
                    int height, int dx, int dy, uint8_t rasterOp) {
  if (!canCombine(source, destination)) return false;
  CopyArea area;
  // An area clipped to nothing counts as success; false is kept for pixel sizes that do not fit
  // together.
  if (!clipCopy(source, destination, sx, sy, width, height, dx, dy, area)) return true;
  SourceView view(source, destination);
  uint8_t op = rasterOp & 15;
  for (int row = 0; row < area.height; ++row) {
    for (int column = 0; column < area.width; ++column) {
      bool opaque;
      uint32_t s =
          sourcePixel(view.bitmap, destination.bitsPerPixel, area.sx + column, area.sy + row, opaque);
      // Skipped before the operation, since even a zero source would change the destination under
      // a copy.
      if (throughMask && !opaque) continue;
      int x = area.dx + column, y = area.dy + row;
      uint32_t d = readBitmapPixel(destination, x, y);
      writeBitmapPixel(destination, x, y, finishPixel(destination, applyRasterOp(op, s, d)));
    }
  }
  return true;
}

bool copyBitmapAreaKeyed(const Bitmap& source, Bitmap& destination, int sx, int sy, int width, int height,
                         int dx, int dy, uint8_t mode, uint32_t value) {
  if (!canCombine(source, destination)) return false;
  CopyArea area;
  if (!clipCopy(source, destination, sx, sy, width, height, dx, dy, area)) return true;
  SourceView view(source, destination);
  // In this mode the value is the paint and no longer a key, so the loop leaves before the key
  // comparison.
  bool paintBits = source.bitsPerPixel == 1 && mode == kRasterOpOr;
  // The top byte is left out of the comparison, so 32-bit pixels match the key whatever their
  // alpha; at 16 bits the mask is 0xFFFF.
  uint32_t keyMask = source.bitsPerPixel == 1 ? 0x00FFFFFFu : allOnes(source.bitsPerPixel) & 0x00FFFFFFu;
  uint32_t paint = finishPixel(
      destination, destination.bitsPerPixel == 32 && destination.depth == 32 ? value | 0xFF000000u : value);
  for (int row = 0; row < area.height; ++row) {
    for (int column = 0; column < area.width; ++column) {
      int x = area.dx + column, y = area.dy + row;
      if (paintBits) {
        if (readBitmapPixel(view.bitmap, area.sx + column, area.sy + row))
          writeBitmapPixel(destination, x, y, paint);
        continue;
      }
      uint32_t raw = readBitmapPixel(view.bitmap, area.sx + column, area.sy + row);
      // A set bit is compared as white whatever the destination's size, while sourcePixel widens
      // it to that size for the operation.
      uint32_t colour = source.bitsPerPixel == 1 ? (raw ? 0x00FFFFFFu : 0) : raw;
      if ((colour & keyMask) == (value & keyMask)) continue;
      bool opaque;
      uint32_t s =
          sourcePixel(view.bitmap, destination.bitsPerPixel, area.sx + column, area.sy + row, opaque);
      uint32_t d = readBitmapPixel(destination, x, y);
      writeBitmapPixel(destination, x, y, finishPixel(destination, applyRasterOp(mode & 15, s, d)));
    }
  }
  return true;
}
