// PNG files of 32-bit pixels for the tests: writing a bitmap, reading one back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

// Pixels read from a PNG file: premultiplied 0xAARRGGBB words, row after row.
struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Writes a 32-bit bitmap (premultiplied; depth 24 counts as opaque) as an 8-bit RGBA PNG with
// straight alpha. False when the bitmap is not 32 bits per pixel or the file cannot be written.
bool writePngFile(const std::string& path, const Bitmap& bitmap);

// Reads any PNG into premultiplied pixels; false when the file is missing or not a PNG.
bool readPngFile(const std::string& path, PngPixels& out);
