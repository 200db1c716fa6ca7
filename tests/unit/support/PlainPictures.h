// Reading the files of the picture fixtures, and the plain PNM pictures that other programs wrote
// as their reading of them.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Bitmap.h"

inline std::string readFixtureFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pixels of a plain P1, P2 or P3 picture of maximum 255: bits for P1, 0x00RRGGBB words for
// the others. Empty when the file is of another kind.
inline std::vector<uint32_t> readPlainPicture(const std::string& path, int& width, int& height) {
  std::istringstream in(readFixtureFile(path));
  std::string kind;
  in >> kind >> width >> height;
  std::vector<uint32_t> pixels;
  if (kind == "P1") {
    char bit;
    while (in >> bit) pixels.push_back(bit == '1');
    return pixels;
  }
  int maximum = 0;
  in >> maximum;
  if (maximum != 255 || (kind != "P2" && kind != "P3")) return pixels;
  uint32_t r, g, b;
  while (in >> r) {
    if (kind == "P2") g = b = r;
    else in >> g >> b;
    pixels.push_back(r << 16 | g << 8 | b);
  }
  return pixels;
}

// A bitmap's pixels row by row.
inline std::vector<uint32_t> bitmapPixels(const Bitmap& bitmap) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x) pixels.push_back(readBitmapPixel(bitmap, x, y));
  return pixels;
}

// Expects the bitmap to hold the plain picture of the file at `expectedPath` (P1 as bits), with
// black as 1 instead when `blackIsSet` is given (a bitmap compared with a colour reading). The
// bitmap is deleted.
inline void expectPlainPicture(Bitmap* bitmap, const std::string& expectedPath, bool blackIsSet = false) {
  int width = 0, height = 0;
  std::vector<uint32_t> expected = readPlainPicture(expectedPath, width, height);
  if (blackIsSet)
    for (uint32_t& p : expected) p = p == 0;
  const std::vector<uint32_t> got = bitmap ? bitmapPixels(*bitmap) : std::vector<uint32_t>();
  EXPECT_EQ(expected.size(), size_t(width) * size_t(height)) << expectedPath;
  EXPECT_TRUE(bitmap && bitmap->width == width && bitmap->height == height) << expectedPath;
  EXPECT_EQ(got, expected) << expectedPath;
  deleteBitmap(bitmap);
}
