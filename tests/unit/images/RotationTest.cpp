// Rotation of bitmaps: sizes of every per-depth rotator, exact quarter turns, soft edges, the
// direction of a turn, the three-shear rotator and the size limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

#include "images/paint/Rotation.h"

namespace {

// Ties each bitmap to deleteBitmap, so a failed ASSERT, which returns from the test at once, still
// frees what was made. unique_ptr skips the deleter for null, so a refused rotation can be held
// too.
struct BitmapDeleter {
  void operator()(Bitmap* bitmap) const { deleteBitmap(bitmap); }
};
using BitmapPtr = std::unique_ptr<Bitmap, BitmapDeleter>;

// The same seed gives the same pixels on every run, so a failure can be repeated. The full 32-bit
// number is passed at each depth, leaving writeBitmapPixel to fit it to the pixel.
BitmapPtr randomBitmap(uint8_t bits, uint16_t width, uint16_t height, uint32_t seed) {
  BitmapPtr bitmap(newBitmap(bits, width, height));
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) writeBitmapPixel(*bitmap, x, y, uint32_t(random()));
  return bitmap;
}

BitmapPtr filled(uint16_t width, uint16_t height, uint32_t value) {
  BitmapPtr bitmap(newBitmap(32, width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) writeBitmapPixel(*bitmap, x, y, value);
  return bitmap;
}

// The box around the turned picture is rounded up: 10 cos 30 + 20 sin 30 = 18.66 gives 19, and 10
// sin 30 + 20 cos 30 = 22.32 gives 23.
TEST(RotationTest, EveryRotatorTurnsTenByTwentyByThirtyDegreesIntoNineteenByTwentyThree) {
  for (uint8_t bits : {1, 8, 32})
    for (bool smooth : {false, true}) {
      BitmapPtr source = randomBitmap(bits, 10, 20, 1);
      BitmapPtr rotated(rotateAnyAngle(*source, 30, smooth, 0));
      ASSERT_TRUE(rotated) << int(bits);
      EXPECT_EQ(rotated->width, 19) << int(bits) << smooth;
      EXPECT_EQ(rotated->height, 23) << int(bits) << smooth;
      EXPECT_EQ(rotated->bitsPerPixel, bits);
    }
}

TEST(RotationTest, QuarterTurnsMovePixelsExactlyAtEveryDepthAndQuality) {
  struct Case {
    double angle;
    int quarters;
  };
  // Angles outside 0 to 360 must wrap: -90 acts as three quarter turns and 450 as one.
  const Case cases[] = {{90, 1}, {180, 2}, {270, 3}, {-90, 3}, {450, 1}, {-180, 2}};
  for (uint8_t bits : {1, 8, 32})
    for (uint8_t quality : {0, 2})
      for (const Case& c : cases) {
        // Unequal sides make a missing swap of width and height show.
        const int w = 5, h = 3;
        BitmapPtr source = randomBitmap(bits, w, h, 2);
        BitmapPtr turned(rotateBitmap(*source, c.angle, quality));
        ASSERT_TRUE(turned);
        const bool across = c.quarters != 2;
        ASSERT_EQ(turned->width, across ? h : w);
        ASSERT_EQ(turned->height, across ? w : h);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // One quarter is counter-clockwise: the top right pixel (4, 0) goes to (0, 0). Three
            // quarters send the top left pixel (0, 0) to (2, 0), the new top right.
            const int tx = c.quarters == 1 ? y : c.quarters == 2 ? w - 1 - x : h - 1 - y;
            const int ty = c.quarters == 1 ? w - 1 - x : c.quarters == 2 ? h - 1 - y : x;
            ASSERT_EQ(readBitmapPixel(*turned, tx, ty), readBitmapPixel(*source, x, y))
                << c.angle << " bits " << int(bits) << " quality " << int(quality);
          }
      }
}

TEST(RotationTest, SmoothedEdgesBlendIntoTransparencyPlainOnesDoNot) {
  BitmapPtr source = filled(20, 20, 0xFFFFFFFF);
  for (uint8_t quality : {0, 1}) {
    BitmapPtr rotated(rotateBitmap(*source, 30, quality));
    ASSERT_TRUE(rotated);
    int partial = 0;
    for (int y = 0; y < rotated->height; ++y)
      for (int x = 0; x < rotated->width; ++x) {
        const uint32_t alpha = readBitmapPixel(*rotated, x, y) >> 24;
        // The source is wholly opaque, so an alpha strictly between 0 and 255 can only come from
        // blending at an edge.
        if (alpha != 0 && alpha != 255) ++partial;
      }
    if (quality) EXPECT_GT(partial, 20);
    else EXPECT_EQ(partial, 0);
  }
}

// Where the red weight of a 3 x 3 marker right of the centre lands, relative to the centre.
void markerOffset(const Bitmap& bitmap, double& dx, double& dy) {
  // A centroid weighted by red: black adds nothing, so only the marker counts. With no red at all
  // the division gives NaN, which fails the EXPECT_NEAR checks of the caller.
  double sum = 0, sx = 0, sy = 0;
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x) {
      const double red = (readBitmapPixel(bitmap, x, y) >> 16) & 0xFF;
      sum += red;
      sx += red * x;
      sy += red * y;
    }
  dx = sx / sum - (bitmap.width - 1) / 2.0;
  dy = sy / sum - (bitmap.height - 1) / 2.0;
}

TEST(RotationTest, PositiveAnglesTurnCounterClockwiseOnTheScreen) {
  BitmapPtr source = filled(31, 31, 0xFF000000);
  // The marker is centred on (25, 15) and the picture on (15, 15), so it starts 10 pixels right of
  // the centre.
  for (int y = 14; y <= 16; ++y)
    for (int x = 24; x <= 26; ++x) writeBitmapPixel(*source, x, y, 0xFFFF0000);
  const double radians = 30 * M_PI / 180;
  BitmapPtr plain(rotateAnyAngle(*source, 30, false, 0)), smooth(rotateAnyAngle(*source, 30, true, 0)),
      sheared(rotateByShears(*source, 30, 0));
  for (const Bitmap* rotated : {plain.get(), smooth.get(), sheared.get()}) {
    ASSERT_TRUE(rotated);
    double dx, dy;
    markerOffset(*rotated, dx, dy);
    EXPECT_NEAR(dx, 10 * std::cos(radians), 1.5);
    // Rows grow downwards, so up is negative: about (8.66, -5) is expected. A clockwise turn would
    // give +5, far outside the tolerance.
    EXPECT_NEAR(dy, -10 * std::sin(radians), 1.5);
  }
}

TEST(RotationTest, ThreeShearsCopyAtZeroAndGiveTheRotatedSizes) {
  BitmapPtr source = randomBitmap(32, 10, 20, 3);
  BitmapPtr same(rotateByShears(*source, 0, 0));
  ASSERT_TRUE(same);
  ASSERT_EQ(same->width, 10);
  ASSERT_EQ(same->height, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(readBitmapPixel(*same, x, y), readBitmapPixel(*source, x, y));
  BitmapPtr rotated(rotateByShears(*source, 30, 0));
  ASSERT_TRUE(rotated);
  EXPECT_EQ(rotated->width, 19);
  EXPECT_EQ(rotated->height, 23);
  // A uniform picture keeps its colour inside.
  BitmapPtr grey = filled(10, 20, 0xFF808080);
  BitmapPtr turned(rotateByShears(*grey, 30, 0));
  // (9, 11) is the centre of the 19 x 23 result, away from the blended edges, so the three passes
  // must leave the grey exact.
  EXPECT_EQ(readBitmapPixel(*turned, 9, 11), 0xFF808080u);
}

TEST(RotationTest, AResultPastThePictureSizeLimitIsRefused) {
  // Turned by 30 degrees this needs about 56756 x 32769 pixels. Each side still fits 16 bits; it
  // is the total of some 1.86 billion pixels that is too large.
  BitmapPtr wide(newBitmap(32, 65535, 1));
  EXPECT_EQ(rotateBitmap(*wide, 30, 0), nullptr);
  EXPECT_EQ(rotateByShears(*wide, 30, 0), nullptr);
  // This one is tiny, so the refusal comes from its depth of 16 bits, not its size.
  BitmapPtr deep16(newBitmap(16, 4, 4));
  EXPECT_EQ(rotateBitmap(*deep16, 30, 0), nullptr);
}

}  // namespace
