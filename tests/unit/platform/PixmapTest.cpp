// Memory pixmaps and bitmaps: round trips in every depth, raster-operation and keyed copies,
// bitmap helpers and mask regions.
#include <gtest/gtest.h>

#include "platform/HeadlessPlatform.h"

namespace {

class PixmapTest : public ::testing::Test {
 protected:
  // A bitmap whose pixel (x, y) holds a value derived from its position.
  Bitmap* patterned(uint8_t bits, uint16_t width, uint16_t height) {
    Bitmap* bitmap = platform.createBitmap(bits, width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) platform.setPixel(bitmap, x, y, valueAt(bits, x, y));
    return bitmap;
  }
  static uint32_t valueAt(uint8_t bits, int x, int y) {
    uint32_t v = static_cast<uint32_t>(x * 7 + y * 13 + 1) * 0x9E3779B1u;
    return bits == 32 ? v : v & ((1u << bits) - 1);
  }
  HeadlessPlatform platform;
};

TEST_F(PixmapTest, PutAndGetRoundTripInEachDepth) {
  struct Case {
    uint8_t depth, bits;
  };
  for (Case c : {Case{1, 1}, Case{8, 8}, Case{16, 16}, Case{32, 32}}) {
    SCOPED_TRACE(c.depth);
    Pixmap pixmap = platform.createPixmap(37, 5, c.depth, 0);  // an odd width: partial words
    ASSERT_NE(pixmap, nullptr);
    uint16_t width, height, depth;
    platform.getPixmapInfo(pixmap, width, height, depth);
    EXPECT_EQ(width, 37);
    EXPECT_EQ(height, 5);
    EXPECT_EQ(depth, c.depth);
    Bitmap* source = patterned(c.bits, 37, 5);
    ASSERT_TRUE(platform.putBitmap(pixmap, source, 0, 0, 0, 0, 37, 5));
    Bitmap* back = platform.getBitmap(pixmap, 0, 0, 37, 5, 0);
    ASSERT_NE(back, nullptr);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 37; ++x) ASSERT_EQ(platform.getPixel(back, x, y), valueAt(c.bits, x, y));
    // A part read back from an offset holds the pixels of that part.
    Bitmap* part = platform.getBitmap(pixmap, 9, 2, 20, 3, 0);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(platform.getPixel(part, 0, 0), valueAt(c.bits, 9, 2));
    EXPECT_EQ(platform.getPixel(part, 19, 2), valueAt(c.bits, 28, 4));
    EXPECT_EQ(platform.getBitmap(pixmap, 30, 0, 8, 1, 0), nullptr);  // not inside the pixmap
    platform.destroyBitmap(part);
    platform.destroyBitmap(back);
    platform.destroyBitmap(source);
    platform.destroyPixmap(pixmap);
    EXPECT_EQ(pixmap, nullptr);
  }
}

TEST_F(PixmapTest, DepthZeroIsTheScreensAndBadRequestsFail) {
  Pixmap pixmap = platform.createPixmap(4, 4, 0, 0);
  ASSERT_NE(pixmap, nullptr);
  EXPECT_EQ(pixmap->bits.depth, 24);
  uint32_t opaque = 0;
  std::memcpy(&opaque, pixmap->bits.data, 4);
  EXPECT_EQ(opaque, 0xFF000000u);  // a depth-24 pixmap starts opaque black
  EXPECT_EQ(platform.createPixmap(0, 4, 32, 0), nullptr);
  EXPECT_EQ(platform.createPixmap(4, 4, 12, 0), nullptr);
  Bitmap* wrongSize = platform.createBitmap(8, 4, 4);
  EXPECT_FALSE(platform.putBitmap(pixmap, wrongSize, 0, 0, 0, 0, 4, 4));
  EXPECT_EQ(platform.createBitmap(24, 4, 4), nullptr);
  Bitmap* filled = platform.createBitmap(1, 9, 2, true, 255);
  EXPECT_EQ(filled->data[0], 0xFF);
  EXPECT_EQ(platform.getPixel(filled, 8, 1), 1u);
  platform.destroyBitmap(filled);
  platform.destroyBitmap(wrongSize);
  platform.destroyPixmap(pixmap);
}

TEST_F(PixmapTest, PixmapNumbersFindTheirPixmaps) {
  Pixmap a = platform.createPixmap(2, 2, 32, 0), b = platform.createPixmap(2, 2, 32, 0);
  uint32_t number = platform.getPixmapNumber(b);
  Pixmap found = nullptr;
  ASSERT_TRUE(platform.adoptPixmapNumber(number, found));
  EXPECT_EQ(found, b);
  platform.destroyPixmap(b);
  EXPECT_FALSE(platform.adoptPixmapNumber(number, found));
  platform.destroyPixmap(a);
}

TEST_F(PixmapTest, RasterOperationsCombineSourceAndDestination) {
  struct Case {
    uint8_t op;
    uint32_t expected;
  };
  const uint32_t s = 0xFF00FF00u, d = 0xFF0F0F0Fu;
  for (Case c : {Case{0, 0}, Case{1, s & d}, Case{3, s}, Case{6, s ^ d}, Case{7, s | d}, Case{10, ~d},
                 Case{4, ~s & d}, Case{15, 0xFFFFFFFFu}})
    EXPECT_EQ(applyRasterOp(c.op, s, d), c.expected) << int(c.op);
}

TEST_F(PixmapTest, CopyAreaClipsOverlapsAndKeepsDepth24Opaque) {
  Pixmap pixmap = platform.createPixmap(4, 1, 24, 0);
  uint32_t* row = reinterpret_cast<uint32_t*>(pixmap->bits.data);
  for (int i = 0; i < 4; ++i) row[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
  // Shift right by one within the same pixmap: reads what was there before the copy began.
  ASSERT_TRUE(platform.copyArea(pixmap, pixmap, false, 0, 0, 4, 1, 1, 0, 3));
  EXPECT_EQ(row[0], 0xFF000001u);
  EXPECT_EQ(row[1], 0xFF000001u);
  EXPECT_EQ(row[2], 0xFF000002u);
  EXPECT_EQ(row[3], 0xFF000003u);
  // Invert keeps the opaque alpha of a depth-24 destination.
  ASSERT_TRUE(platform.copyArea(pixmap, pixmap, false, 0, 0, 1, 1, 0, 0, 10));
  EXPECT_EQ(row[0], 0xFFFFFFFEu);
  // Entirely outside: nothing to do, and nothing is touched.
  EXPECT_TRUE(platform.copyArea(pixmap, pixmap, false, 0, 0, 4, 1, 9, 9, 0));
  EXPECT_EQ(row[3], 0xFF000003u);
  Pixmap other = platform.createPixmap(4, 1, 8, 0);
  EXPECT_FALSE(platform.copyArea(other, pixmap, false, 0, 0, 4, 1, 0, 0, 3));  // 8 onto 32
  platform.destroyPixmap(other);
  platform.destroyPixmap(pixmap);
}

TEST_F(PixmapTest, CopyThroughMaskSkipsTransparentPixels) {
  Pixmap source = platform.createPixmap(2, 1, 32, 0), target = platform.createPixmap(2, 1, 32, 0);
  uint32_t* s = reinterpret_cast<uint32_t*>(source->bits.data);
  uint32_t* t = reinterpret_cast<uint32_t*>(target->bits.data);
  s[0] = 0x00000000u;
  s[1] = 0x80402010u;
  t[0] = t[1] = 0xFFFFFFFFu;
  ASSERT_TRUE(platform.copyArea(source, target, true, 0, 0, 2, 1, 0, 0, 3));
  EXPECT_EQ(t[0], 0xFFFFFFFFu);
  EXPECT_EQ(t[1], 0x80402010u);
  platform.destroyPixmap(source);
  platform.destroyPixmap(target);
}

TEST_F(PixmapTest, KeyedCopyLeavesDestinationUnderKeyPixels) {
  Pixmap source = platform.createPixmap(3, 1, 24, 0), target = platform.createPixmap(3, 1, 24, 0);
  uint32_t* s = reinterpret_cast<uint32_t*>(source->bits.data);
  uint32_t* t = reinterpret_cast<uint32_t*>(target->bits.data);
  s[0] = 0xFFFFFFFFu;  // white: the key
  s[1] = 0xFF123456u;
  s[2] = 0xFFFFFFFFu;
  t[0] = t[1] = t[2] = 0xFF0000AAu;
  ASSERT_TRUE(platform.copyAreaKeyed(source, target, 0, 0, 3, 1, 0, 0, 3, 0xFFFFFF));
  EXPECT_EQ(t[0], 0xFF0000AAu);
  EXPECT_EQ(t[1], 0xFF123456u);
  EXPECT_EQ(t[2], 0xFF0000AAu);
  platform.destroyPixmap(source);
  platform.destroyPixmap(target);
}

TEST_F(PixmapTest, MaskCombinesIntoImageAndPlanesPaintTheirColour) {
  Pixmap mask = platform.createPixmap(2, 1, 1, 0), image = platform.createPixmap(2, 1, 32, 0);
  Bitmap* bits = platform.createBitmap(1, 2, 1);
  platform.setPixel(bits, 0, 0, 1);  // the first pixel opaque, the second not
  ASSERT_TRUE(platform.putBitmap(mask, bits, 0, 0, 0, 0, 2, 1));
  uint32_t* pixels = reinterpret_cast<uint32_t*>(image->bits.data);
  pixels[0] = pixels[1] = 0xFF336699u;
  // Mode 1 with the white key: opaque mask pixels keep the image, the others clear it.
  ASSERT_TRUE(platform.copyAreaKeyed(mask, image, 0, 0, 2, 1, 0, 0, 1, 0xFFFFFF));
  EXPECT_EQ(pixels[0], 0xFF336699u);
  EXPECT_EQ(pixels[1], 0u);
  // Mode 7 paints the set pixels of a 1-bit plane in the pixel value, opaque.
  ASSERT_TRUE(platform.copyAreaKeyed(mask, image, 0, 0, 2, 1, 0, 0, 7, 0x00ABCDEF));
  EXPECT_EQ(pixels[0], 0xFFABCDEFu);
  EXPECT_EQ(pixels[1], 0u);
  platform.destroyBitmap(bits);
  platform.destroyPixmap(mask);
  platform.destroyPixmap(image);
}

TEST_F(PixmapTest, BitmapHelpers) {
  Bitmap* small = patterned(8, 2, 2);
  Bitmap* large = platform.createBitmap(8, 6, 4);
  ASSERT_TRUE(platform.scaleBitmap(small, large));  // three times as wide, twice as high
  EXPECT_EQ(platform.getPixel(large, 2, 1), platform.getPixel(small, 0, 0));
  EXPECT_EQ(platform.getPixel(large, 3, 2), platform.getPixel(small, 1, 1));
  EXPECT_FALSE(platform.scaleBitmap(large, small));

  Bitmap* inverted = platform.copyBitmap(small, true);
  EXPECT_EQ(platform.getPixel(inverted, 1, 0), ~platform.getPixel(small, 1, 0) & 0xFFu);

  Bitmap* bits = platform.createBitmap(1, 8, 1);
  bits->data[0] = 0x01;  // XBM order: the first pixel in the low bit
  platform.reverseBitOrder(bits, 1, 1);
  EXPECT_EQ(bits->data[0], 0x80);
  EXPECT_EQ(platform.getPixel(bits, 0, 0), 1u);

  Bitmap* colour = platform.createBitmap(32, 1, 1);
  platform.setPixel(colour, 0, 0, 0xFF102030u);
  ASSERT_TRUE(platform.bitmapToDirectColor(colour));
  EXPECT_EQ(platform.getPixel(colour, 0, 0), 0x00102030u);
  EXPECT_FALSE(platform.bitmapToDirectColor(small));
  for (Bitmap* b : {small, large, inverted, bits, colour}) platform.destroyBitmap(b);
}

TEST_F(PixmapTest, MaskRegionCoversExactlyTheOpaquePixels) {
  // . X X .
  // . X X .
  // X X . .
  Bitmap* mask = platform.createBitmap(1, 4, 3);
  const char* rows[] = {".XX.", ".XX.", "XX.."};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) platform.setPixel(mask, x, y, rows[y][x] == 'X');
  WindowRegion* region = platform.makeMaskRegion(mask);
  ASSERT_NE(region, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(region->contains(x, y), rows[y][x] == 'X') << x << "," << y;
  EXPECT_EQ(region->rects.size(), 2u);  // the two equal runs above share one rectangle
  Rect bounds = region->bounds();
  EXPECT_EQ(bounds.width, 3);
  EXPECT_EQ(bounds.height, 3);
  platform.destroyRegion(region);
  platform.destroyBitmap(mask);
}

}  // namespace
