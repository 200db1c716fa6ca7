// The colour-table scan over a bitmap, with its colour hash of 719 buckets.
#include "images/paint/ColorTable.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/Platform.h"
#include "shell/Allocator.h"

namespace {

constexpr uint32_t kBuckets = 719;
constexpr uint16_t kNoEntry = 0xFFFF;

// The colours seen so far: a chain per bucket (pixel value mod 719), newest first. Entries are
// indices into `pixels`, so the whole hash is freed with its vectors.
class ColorHash {
 public:
  bool reserve(uint16_t limit) {
    try {
      heads_.assign(kBuckets, kNoEntry);
      next_.reserve(limit);
      pixels_.reserve(limit);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  // The index of the pixel value, or kNoEntry.
  uint16_t find(uint32_t pixel) const {
    for (uint16_t e = heads_[pixel % kBuckets]; e != kNoEntry; e = next_[e])
      if (pixels_[e] == pixel) return e;
    return kNoEntry;
  }
  // Adds the pixel value under the next index (room was reserved for the limit).
  uint16_t add(uint32_t pixel) {
    const uint16_t index = static_cast<uint16_t>(pixels_.size());
    uint16_t& head = heads_[pixel % kBuckets];
    next_.push_back(head);
    pixels_.push_back(pixel);
    head = index;
    return index;
  }

 private:
  std::vector<uint16_t> heads_, next_;
  std::vector<uint32_t> pixels_;
};

bool maskOpaque(const Bitmap* mask, int x, int y) {
  return !mask || (x < mask->width && y < mask->height && readBitmapPixel(*mask, x, y));
}

// The overflowed scan's true-colour form of bitmap pixel values, as a new 32-bit bitmap.
Bitmap* convertToDirectColor(Platform& platform, const ColorScanInput& input) {
  Bitmap* out = newBitmap(32, input.width, input.height);
  if (!out) return nullptr;
  for (uint16_t y = 0; y < input.height; ++y) {
    for (uint16_t x = 0; x < input.width; ++x) {
      Color color;
      color.pixel = readColorPixel(*input.colors, x, y);
      platform.queryColor(color, 0);
      writeBitmapPixel(*out, x, y,
                       static_cast<uint32_t>(color.red >> 8) << 16 |
                           static_cast<uint32_t>(color.green >> 8) << 8 | (color.blue >> 8));
    }
  }
  return out;
}

}  // namespace

uint32_t readColorPixel(const Bitmap& bitmap, int x, int y) {
  if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height || !bitmap.data) return 0;
  const uint8_t* row = bitmap.data + static_cast<size_t>(y) * bitmap.bytesPerRow;
  switch (bitmap.bitsPerPixel) {
    case 4: return (x & 1) ? row[x / 2] >> 4 : row[x / 2] & 0x0Fu;
    case 32: return readBitmapPixel(bitmap, x, y) & 0x00FFFFFFu;
    case 1:
    case 8:
    case 16: return readBitmapPixel(bitmap, x, y);
    default: return 0;
  }
}

ColorScanResult scanColorTable(Platform* platform, const ColorScanInput& input) {
  ColorScanResult result;
  if (!input.colors) {
    result.failed = true;
    return result;
  }
  const uint16_t width = input.width < input.colors->width ? input.width : input.colors->width;
  const uint16_t height = input.height < input.colors->height ? input.height : input.colors->height;
  const uint16_t limit = input.limit > 256 ? 256 : input.limit;
  ColorHash hash;
  Bitmap* indices = input.makeIndexBitmap ? newBitmap(32, width, height) : nullptr;
  Color* palette = static_cast<Color*>(allocateMemory(257 * sizeof(Color)));
  if ((input.makeIndexBitmap && !indices) || !palette || !hash.reserve(limit)) {
    deleteBitmap(indices);
    freeMemory(palette);
    result.failed = true;
    return result;
  }
  uint16_t count = 0;
  for (uint16_t y = 0; y < height; ++y) {
    for (uint16_t x = 0; x < width; ++x) {
      if (!maskOpaque(input.mask, x, y)) continue;  // index 0, not counted
      const uint32_t pixel = readColorPixel(*input.colors, x, y);
      uint16_t index = hash.find(pixel);
      if (index == kNoEntry) {
        if (count >= limit) {
          // More colours than a table holds: the pixels are kept as true colour.
          freeMemory(palette);
          deleteBitmap(indices);
          result.overflow = true;
          if (!input.directColor && platform && platform->getScreenDepth() < 24) {
            if (input.makeIndexBitmap) {
              ColorScanInput clipped = input;
              clipped.width = width;
              clipped.height = height;
              result.bitmap = convertToDirectColor(*platform, clipped);
              result.failed = !result.bitmap;
            }
            return result;
          }
          if (!input.directColor && platform) platform->bitmapToDirectColor(input.colors);
          result.bitmap = input.colors;
          return result;
        }
        index = hash.add(pixel);
        Color& color = palette[count++] = Color();
        color.pixel = pixel;
        if (input.directColor) {
          color.red = static_cast<uint16_t>(((pixel >> 16) & 0xFF) * 257u);
          color.green = static_cast<uint16_t>(((pixel >> 8) & 0xFF) * 257u);
          color.blue = static_cast<uint16_t>((pixel & 0xFF) * 257u);
        } else if (platform) {
          platform->queryColor(color, 0);
        }
      }
      if (indices) writeBitmapPixel(*indices, x, y, index);
    }
  }
  palette[count] = Color();  // the extra record past the count, pixel value 0
  result.palette = palette;
  result.count = count;
  result.bitmap = indices;
  return result;
}
