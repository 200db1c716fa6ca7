// In-memory bitmaps: the pixel buffers that images, masks and the window-system layer exchange.
#pragma once
#include <cstdint>

// A bitmap of 1, 8, 16 or 32 bits per pixel. Rows are bytesPerRow apart (a multiple of 4);
// 1-bit rows start at the high bit of their first byte; 16-bit pixels are RGB 5-6-5; 32-bit
// pixels are premultiplied 0xAARRGGBB words in host order. depth is the depth in use: 24 for
// 32-bit pixels that are always opaque, else the bits per pixel.
struct Bitmap {
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t* data = nullptr;  // owned by bitmaps made with newBitmap
  uint8_t depth = 0;
  uint8_t bitsPerPixel = 0;
  uint32_t bytesPerRow = 0;
};

// Bytes per row for a width at a pixel size: whole 32-bit words.
uint32_t bitmapRowBytes(uint8_t bitsPerPixel, uint16_t width);
// Whether a pixel size is one of 1, 8, 16 and 32.
bool isBitmapPixelSize(uint8_t bitsPerPixel);

// A new zero-filled bitmap. Null for a pixel size other than 1, 8, 16 or 32, a zero width or
// height, or when memory runs out. depth starts equal to the pixel size.
Bitmap* newBitmap(uint8_t bitsPerPixel, uint16_t width, uint16_t height);
// Frees a bitmap made by newBitmap and its pixels; null does nothing.
void deleteBitmap(Bitmap* bitmap);

// The pixel value at (x, y): a bit, a byte, a 5-6-5 word or a 32-bit word. 0 outside the bitmap.
uint32_t readBitmapPixel(const Bitmap& bitmap, int x, int y);
// Stores a pixel value (cut to the pixel size); outside the bitmap nothing happens.
void writeBitmapPixel(Bitmap& bitmap, int x, int y, uint32_t value);
