// The scan-line fill against a plain 4-connected reference fill on seeded random bitmaps of every
// source kind, regions that keep many spans pending, stamps, mirrored copies and alpha rectangles.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "images/paint/FloodFill.h"
#include "images/paint/PaintBuffers.h"

namespace {

// A bitmap over its own bytes, of any pixel size the fill reads (1 with planes, 4, 8, 16, 32).
struct TestBitmap {
  TestBitmap(uint8_t bitsPerPixel, uint16_t width, uint16_t height, uint8_t planes = 1) {
    bits.width = width;
    bits.height = height;
    bits.bitsPerPixel = bitsPerPixel;
    bits.depth = bitsPerPixel == 1 ? planes : bitsPerPixel;
    bits.bytesPerRow = (uint32_t(width) * bitsPerPixel + 31) / 32 * 4;
    bytes.assign(size_t(bits.bytesPerRow) * height * planes, 0);
    bits.data = bytes.data();
  }
  // Stores a value the way the fill's source convention reads it, written out per kind here.
  void set(int x, int y, uint32_t value) {
    uint8_t* row = bytes.data() + size_t(y) * bits.bytesPerRow;
    switch (bits.bitsPerPixel) {
      case 1:
        for (int i = 0; i < bits.depth; ++i) {
          uint8_t& byte = row[size_t(i) * bits.height * bits.bytesPerRow + x / 8];
          const uint8_t bit = uint8_t(0x80 >> (x % 8));
          if ((value >> (bits.depth - 1 - i)) & 1) byte |= bit;
          else byte &= uint8_t(~bit);
        }
        break;
      case 4:
        row[x / 2] =
            x % 2 ? uint8_t((row[x / 2] & 0x0F) | (value << 4)) : uint8_t((row[x / 2] & 0xF0) | value);
        break;
      case 8: row[x] = uint8_t(value); break;
      case 16:
        row[2 * x] = uint8_t(value);
        row[2 * x + 1] = uint8_t(value >> 8);
        break;
      default:
        for (int b = 0; b < 4; ++b) row[4 * x + b] = uint8_t(value >> (8 * b));
    }
  }
  Bitmap bits;
  std::vector<uint8_t> bytes;
};

bool isSet(const Bitmap& target, int x, int y) { return readBitmapPixel(target, x, y) != 0; }

// The plain reference: a breadth-first walk over the four neighbours of a cell grid.
std::vector<uint8_t> referenceFill(const std::vector<uint32_t>& cells, int w, int h, uint32_t value, int x,
                                   int y) {
  std::vector<uint8_t> filled(size_t(w) * h, 0);
  if (x < 0 || y < 0 || x >= w || y >= h || cells[size_t(y) * w + x] != value) return filled;
  std::deque<std::pair<int, int>> queue{{x, y}};
  filled[size_t(y) * w + x] = 1;
  while (!queue.empty()) {
    auto [cx, cy] = queue.front();
    queue.pop_front();
    const int next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
    for (auto& n : next) {
      if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
      const size_t at = size_t(n[1]) * w + n[0];
      if (filled[at] || cells[at] != value) continue;
      filled[at] = 1;
      queue.push_back({n[0], n[1]});
    }
  }
  return filled;
}

TEST(FloodFillTest, EqualsAReferenceFillOnRandomBitmapsOfEveryKind) {
  struct Kind {
    uint8_t bitsPerPixel, planes;
    uint32_t valueRange;
  } kinds[] = {{1, 1, 2}, {1, 3, 8}, {4, 1, 16}, {8, 1, 256}, {16, 1, 65536}, {32, 1, 0}};
  const double densities[] = {0.3, 0.5, 0.6, 0.75, 0.9};
  std::mt19937 random(45);
  for (const Kind& kind : kinds) {
    for (int n = 0; n < 1000; ++n) {
      const int w = 1 + int(random() % 48), h = 1 + int(random() % 32);
      const double density = densities[n % 5];
      const uint32_t value = kind.valueRange ? random() % kind.valueRange : random();
      TestBitmap source(kind.bitsPerPixel, uint16_t(w), uint16_t(h), kind.planes);
      std::vector<uint32_t> cells(size_t(w) * h);
      std::bernoulli_distribution same(density);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          uint32_t v = value;
          while (!same(random) && v == value) v = kind.valueRange ? random() % kind.valueRange : random();
          cells[size_t(y) * w + x] = v;
          source.set(x, y, v);
        }
      // Now and then the seed lies outside the bitmap.
      const int sx = int(random() % uint32_t(w + 2)) - 1, sy = int(random() % uint32_t(h + 2)) - 1;
      Bitmap* target = newBitmap(1, uint16_t(w), uint16_t(h));
      ASSERT_TRUE(floodFill(source.bits, value, *target, sx, sy));
      const std::vector<uint8_t> expected = referenceFill(cells, w, h, value, sx, sy);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(isSet(*target, x, y), expected[size_t(y) * w + x] != 0)
              << int(kind.bitsPerPixel) << "-bit x" << int(kind.planes) << " bitmap " << n << " at " << x
              << "," << y;
      deleteBitmap(target);
    }
  }
}

// Fills the region of value 1 of a 1-bit source from the seed and answers how many pixels of
// that region stayed unfilled.
int unfilledAfterFill(TestBitmap& source, int x, int y) {
  std::vector<uint32_t> cells(size_t(source.bits.width) * source.bits.height);
  for (int cy = 0; cy < source.bits.height; ++cy)
    for (int cx = 0; cx < source.bits.width; ++cx)
      cells[size_t(cy) * source.bits.width + cx] = readBitmapPixel(source.bits, cx, cy);
  Bitmap* target = newBitmap(1, source.bits.width, source.bits.height);
  EXPECT_TRUE(floodFill(source.bits, 1, *target, x, y));
  const std::vector<uint8_t> expected = referenceFill(cells, source.bits.width, source.bits.height, 1, x, y);
  int missing = 0;
  for (int cy = 0; cy < source.bits.height; ++cy)
    for (int cx = 0; cx < source.bits.width; ++cx)
      missing += expected[size_t(cy) * source.bits.width + cx] != isSet(*target, cx, cy);
  deleteBitmap(target);
  return missing;
}

TEST(FloodFillTest, RegionsThatKeepThousandsOfSpansPendingFillCompletely) {
  // A comb: a spine along the top with 5,000 teeth hanging from it, every tooth a pending span.
  TestBitmap comb(1, 10000, 8);
  for (int x = 0; x < 10000; ++x) comb.set(x, 0, 1);
  for (int x = 0; x < 10000; x += 2)
    for (int y = 1; y < 8; ++y) comb.set(x, y, 1);
  EXPECT_EQ(unfilledAfterFill(comb, 0, 0), 0);
  EXPECT_EQ(unfilledAfterFill(comb, 9998, 7), 0);

  // A square spiral corridor one pixel wide with walls one pixel wide, filled from its centre.
  const int side = 401;
  TestBitmap spiral(1, side, side);
  int x = 0, y = 0, length = side - 1;
  const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int leg = 0; length > 0; ++leg) {
    for (int i = 0; i < length; ++i) {
      spiral.set(x, y, 1);
      x += steps[leg % 4][0];
      y += steps[leg % 4][1];
    }
    if (leg % 2 == 1) length -= 2;
  }
  spiral.set(x, y, 1);
  EXPECT_EQ(unfilledAfterFill(spiral, x, y), 0);
  // Many rows of a serpentine: every other column open in alternate rows (the spans of a row
  // wait while its neighbours are scanned).
  TestBitmap lattice(1, 8191, 64);
  for (int ly = 0; ly < 64; ++ly)
    for (int lx = 0; lx < 8191; ++lx)
      if (ly % 2 == 0 || lx % 2 == 0) lattice.set(lx, ly, 1);
  EXPECT_EQ(unfilledAfterFill(lattice, 4000, 33), 0);
}

TEST(FloodFillTest, DiagonalNeighboursStayApartAndTurnsAroundReachBothArms) {
  // Two squares touching at a corner, and a U whose arms meet only at the bottom.
  TestBitmap source(8, 9, 6);
  const char* rows[] = {"AA.B.B...", "AA.B.B...", "..CB.B...", "...BBB...", "........A", ".......A."};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x) source.set(x, y, uint32_t(rows[y][x]));
  Bitmap* target = newBitmap(1, 9, 6);
  ASSERT_TRUE(floodFill(source.bits, 'A', *target, 8, 4));
  EXPECT_TRUE(isSet(*target, 8, 4));
  EXPECT_FALSE(isSet(*target, 7, 5)) << "a diagonal neighbour is not joined";
  ASSERT_TRUE(floodFill(source.bits, 'B', *target, 3, 0));
  EXPECT_TRUE(isSet(*target, 5, 0)) << "the other arm of the U";
  EXPECT_FALSE(isSet(*target, 2, 2));
  ASSERT_TRUE(floodFill(source.bits, 'A', *target, 2, 2)) << "a seed of another value fills nothing";
  EXPECT_FALSE(isSet(*target, 0, 0));
  deleteBitmap(target);
}

TEST(FloodFillTest, SpanBitsCoverTheirEndsInOneByteAndAcrossBytes) {
  Bitmap* row = newBitmap(1, 40, 1);
  setSpanBits(*row, 2, 5, 0);
  EXPECT_EQ(row->data[0], 0x3C);
  setSpanBits(*row, 7, 25, 0);
  EXPECT_EQ(row->data[0], 0x3D);
  EXPECT_EQ(row->data[1], 0xFF);
  EXPECT_EQ(row->data[2], 0xFF);
  EXPECT_EQ(row->data[3], 0xC0);
  deleteBitmap(row);
}

TEST(FloodFillTest, StampsPutTheirHotSpotAtThePointAndAreClipped) {
  uint8_t bits[] = {0xC0, 0, 0, 0, 0x80, 0, 0, 0};  // 2 x 2: the top row and the bottom-left pixel
  StampShape shape;
  shape.bits = bits;
  shape.width = 2;
  shape.height = 2;
  shape.bytesPerRow = 4;
  Bitmap* region = newBitmap(1, 10, 10);
  stampShape(*region, 0, 0, 10, 10, shape);  // hot spot (1, 1): the top-left pixel lands at (0, 0)
  EXPECT_TRUE(isSet(*region, 0, 0));
  EXPECT_TRUE(isSet(*region, 1, 0));
  EXPECT_TRUE(isSet(*region, 0, 1));
  EXPECT_FALSE(isSet(*region, 1, 1));
  shape.hotX = 2;
  shape.hotY = 2;
  stampShape(*region, 0, 0, 10, 10, shape);  // only the bottom-right pixel stays inside
  stampShape(*region, 9, 9, 9, 10, shape);   // the column at the clip width is cut
  EXPECT_TRUE(isSet(*region, 8, 8));
  EXPECT_FALSE(isSet(*region, 9, 8));
  EXPECT_TRUE(isSet(*region, 8, 9));
  stampShape(*region, 40, 40, 10, 10, shape);  // entirely outside
  int count = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) count += isSet(*region, x, y);
  EXPECT_EQ(count, 5);
  deleteBitmap(region);
}

TEST(FloodFillTest, FlippedCopiesMirrorEveryPixelExactly) {
  for (uint8_t size : {1, 8, 16, 32}) {
    Bitmap* source = newBitmap(size, 13, 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) writeBitmapPixel(*source, x, y, uint32_t(x * 31 + y * 7 + x * y));
    for (bool horizontal : {true, false}) {
      Bitmap* flipped = flipBitmap(*source, horizontal);
      ASSERT_NE(flipped, nullptr);
      EXPECT_EQ(flipped->depth, source->depth);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
          ASSERT_EQ(readBitmapPixel(*flipped, horizontal ? 12 - x : x, horizontal ? y : 6 - y),
                    readBitmapPixel(*source, x, y))
              << int(size) << "-bit at " << x << "," << y;
      deleteBitmap(flipped);
    }
    deleteBitmap(source);
  }
}

TEST(FloodFillTest, AlphaRectanglesAreClippedToBothBitmaps) {
  Bitmap* source = newBitmap(8, 6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) writeBitmapPixel(*source, x, y, uint32_t(10 * y + x + 1));
  Bitmap* target = newBitmap(8, 5, 5);
  copyAlphaRect(*source, *target, 4, 1, 10, 2, 0, 0);  // reaches past the source's right edge
  EXPECT_EQ(readBitmapPixel(*target, 0, 0), 15u);
  EXPECT_EQ(readBitmapPixel(*target, 1, 1), 26u);
  EXPECT_EQ(readBitmapPixel(*target, 2, 0), 0u) << "only the part inside the source";
  copyAlphaRect(*source, *target, 0, 0, 6, 4, 3, 3);  // past the target's corner
  EXPECT_EQ(readBitmapPixel(*target, 4, 4), 12u);
  copyAlphaRect(*source, *target, 6, 0, 1, 1, 0, 4);  // a source position outside: nothing
  copyAlphaRect(*source, *target, 0, 0, 1, 1, -1, 4);
  EXPECT_EQ(readBitmapPixel(*target, 0, 4), 0u);
  deleteBitmap(source);
  deleteBitmap(target);
}

}  // namespace
