// Off-screen drawables of the window-system layer, kept in client memory, and the copies
// between them.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"

// A memory pixmap: its pixels and the number the layer knows it by. The depth (bits.depth) is
// 1 (a mask: 1 = opaque), 8, 16, 24 (32-bit pixels, always opaque) or 32 (premultiplied alpha).
struct PixmapData {
  Bitmap bits;
  uint32_t number = 0;
};
// The handle callers keep; null is no pixmap.
using Pixmap = PixmapData*;

// The bits per pixel that stores a depth (1, 8, 16 or 32); 0 for a depth the layer cannot make.
uint8_t pixelSizeForDepth(uint8_t depth);

// A new zero-filled pixmap (transparent black at depth 32, black at 24). Null for a zero size,
// an unknown depth, or when memory runs out.
Pixmap newPixmap(uint16_t width, uint16_t height, uint8_t depth);
// Frees a pixmap from newPixmap; null does nothing.
void deletePixmap(Pixmap pixmap);

// The raster operations the layer names (the X Window System's numbering, as the inks 0-15).
inline constexpr uint8_t kRasterOpCopy = 3;
inline constexpr uint8_t kRasterOpOr = 7;

// The X Window System raster operation `op` (0 clear, 1 and, 3 copy, 6 xor, 7 or, 10 invert,
// ... 15 set) applied bit by bit to a source and a destination word.
uint32_t applyRasterOp(uint8_t op, uint32_t source, uint32_t destination);

// Copies the rectangle (sx, sy, width, height) of `source` to (dx, dy) of `destination`,
// combining each pixel with the raster operation. The rectangle is clipped to both bitmaps.
// Sources of the destination's pixel size copy as they are; a 1-bit source stands for all
// ones where its bit is set and 0 elsewhere. With throughMask, transparent source pixels
// (alpha 0 at depth 32, a clear bit at depth 1) are skipped. Destinations of depth 24 stay
// opaque. False (nothing copied) when the pixel sizes cannot be combined.
bool copyBitmapArea(const Bitmap& source, Bitmap& destination, bool throughMask, int sx, int sy, int width,
                    int height, int dx, int dy, uint8_t rasterOp);

// Copies like copyBitmapArea with the raster operation `mode`, but skips every source pixel
// whose colour (its low 24 bits; a set bit of a 1-bit source counts as 0xFFFFFF) equals the key
// `value`. kRasterOpOr with a 1-bit source instead paints the set pixels in the pixel value
// `value` (opaque at depth 32) and leaves the others. False when the pixel sizes cannot be
// combined.
bool copyBitmapAreaKeyed(const Bitmap& source, Bitmap& destination, int sx, int sy, int width, int height,
                         int dx, int dy, uint8_t mode, uint32_t value);
