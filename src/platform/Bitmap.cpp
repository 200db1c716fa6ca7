// Allocation and pixel access of in-memory bitmaps.
#include "platform/Bitmap.h"

#include <cstring>
#include <new>

#include "shell/Allocator.h"

uint32_t bitmapRowBytes(uint8_t bitsPerPixel, uint16_t width) {
  uint32_t bits = static_cast<uint32_t>(width) * bitsPerPixel;
  // Rounds up to whole 32-bit words: 33 pixels of 1 bit need 33 bits, (33 + 31) / 32 = 2 words, so
  // 8 bytes.
  return (bits + 31) / 32 * 4;
}

bool isBitmapPixelSize(uint8_t bitsPerPixel) {
  return bitsPerPixel == 1 || bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 32;
}

Bitmap* newBitmap(uint8_t bitsPerPixel, uint16_t width, uint16_t height) {
  if (!isBitmapPixelSize(bitsPerPixel) || width == 0 || height == 0) return nullptr;
  uint32_t rowBytes = bitmapRowBytes(bitsPerPixel, width);
  // Computed in 64 bits because the largest 32-bit bitmap, 65535 by 65535, needs about 17 billion
  // bytes, while the allocator takes a 32-bit size.
  uint64_t size = static_cast<uint64_t>(rowBytes) * height;
  if (size > 0xFFFFFFFFull) return nullptr;
  Bitmap* bitmap = new (std::nothrow) Bitmap();
  if (!bitmap) return nullptr;
  bitmap->data = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(size)));
  if (!bitmap->data) {
    // Without pixels the record is given back too, so a failure leaves nothing allocated.
    delete bitmap;
    return nullptr;
  }
  std::memset(bitmap->data, 0, static_cast<size_t>(size));
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bitsPerPixel = bitsPerPixel;
  bitmap->depth = bitsPerPixel;
  bitmap->bytesPerRow = rowBytes;
  return bitmap;
}

void deleteBitmap(Bitmap* bitmap) {
  if (!bitmap) return;
  freeMemory(bitmap->data);
  delete bitmap;
}

uint32_t readBitmapPixel(const Bitmap& bitmap, int x, int y) {
  if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height || !bitmap.data) return 0;
  const uint8_t* row = bitmap.data + static_cast<size_t>(y) * bitmap.bytesPerRow;
  switch (bitmap.bitsPerPixel) {
    // The leftmost pixel is the high bit: x = 10 lies in byte 1, shifted right by 5.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 8: return row[x];
    case 16: {
      uint16_t value;
      // Copying the bytes avoids reading the byte buffer through a pointer of another type.
      std::memcpy(&value, row + 2 * x, 2);
      return value;
    }
    case 32: {
      uint32_t value;
      std::memcpy(&value, row + 4 * x, 4);
      return value;
    }
    default: return 0;
  }
}

void writeBitmapPixel(Bitmap& bitmap, int x, int y, uint32_t value) {
  if (x < 0 || y < 0 || x >= bitmap.width || y >= bitmap.height || !bitmap.data) return;
  uint8_t* row = bitmap.data + static_cast<size_t>(y) * bitmap.bytesPerRow;
  switch (bitmap.bitsPerPixel) {
    case 1: {
      // For x = 10 the mask is 0x80 >> 2 = 0x20 in byte 1. Only the lowest bit of the value
      // counts, and the other seven pixels of the byte keep theirs.
      uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
      if (value & 1u) row[x >> 3] |= bit;
      else row[x >> 3] &= static_cast<uint8_t>(~bit);
      break;
    }
    case 8: row[x] = static_cast<uint8_t>(value); break;
    case 16: {
      uint16_t word = static_cast<uint16_t>(value);
      std::memcpy(row + 2 * x, &word, 2);
      break;
    }
    case 32: std::memcpy(row + 4 * x, &value, 4); break;
    default: break;
  }
}
