// Tests of the pixel arithmetic: exact division by 255, the lane operations, saturated addition,
// unpremultiplying, the truncating helpers and the table square root.
#include "graphics/PixelMath.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Fixed expected values and plain per-channel arithmetic check the packed helpers, with no state
// passed between tests. Here (2x + 255) / 510 is x / 255 rounded to nearest in integers: 127 gives
// 509 / 510 = 0 and 128 gives 511 / 510 = 1. Since 255 is odd, no x falls exactly halfway.
TEST(PixelMath, Div255RoundsToNearestOverTheWholeRange) {
  for (uint32_t x = 0; x <= 65535; ++x) ASSERT_EQ(div255(x), (2 * x + 255) / 510) << x;
  EXPECT_EQ(div255(127), 0u);
  EXPECT_EQ(div255(128), 1u);
  EXPECT_EQ(div255(382), 1u);
  EXPECT_EQ(div255(383), 2u);
  EXPECT_EQ(div255(65025), 255u);
}

TEST(PixelMath, LaneOperationsActOnEveryChannelAlone) {
  const uint32_t pixels[] = {0x00000000, 0xFFFFFFFF, 0x80402010, 0xFF102030, 0x7F7F007F, 0xC0C08040};
  for (uint32_t p : pixels) {
    EXPECT_EQ(scalePixel(p, 255), p);
    EXPECT_EQ(scalePixel(p, 0), 0u);
    // The weights are crossed: the second argument scales the last pixel and the fourth scales the
    // first, so 0 and 255 return p.
    EXPECT_EQ(mixPixels(p, 0, 0x12345678, 255), p);
    for (uint32_t q : pixels) {
      uint32_t mul = 0, mix = 0;
      for (int i = 0; i < 32; i += 8) {
        uint32_t a = (p >> i) & 0xFF, b = (q >> i) & 0xFF;
        mul |= div255(a * b) << i;
        // The weights 100 and 155 sum to 255, so the sum stays at or below 65025, inside div255's
        // tested range.
        mix |= div255(a * 100 + b * 155) << i;
      }
      EXPECT_EQ(mulPixels(p, q), mul);
      EXPECT_EQ(mixPixels(p, 155, q, 100), mix);
      EXPECT_EQ(packDiv255(mulBlueRedLanes(p, q), mulGreenAlphaLanes(p, q)), mul);
    }
  }
  EXPECT_EQ(blueRedLanes(0x11223344), 0x00220044u);
  EXPECT_EQ(greenAlphaLanes(0x11223344), 0x00110033u);
  // Alpha is 255 * 128 / 255 = 128, plus 1 = 0x81; the colours are 16384 / 255 = 64, plus 1 =
  // 0x41.
  EXPECT_EQ(scalePixelAdd(0xFF808080, 128, 0x01010101), 0x81414141u);
  EXPECT_EQ(pixelAlpha(0x80123456), 0x80u);
  EXPECT_EQ(pixelInverseAlpha(0x80123456), 0x7Fu);
  EXPECT_EQ(invertPixel(0x80123456), 0x7FEDCBA9u);
}

TEST(PixelMath, AddPixelsSaturatedPinsEachChannel) {
  EXPECT_EQ(addPixelsSaturated(0xFF808080, 0x01808080), 0xFFFFFFFFu);
  EXPECT_EQ(addPixelsSaturated(0x10203040, 0x01020304), 0x11223344u);
  // Red overflows and is pinned, yet alpha stays 0: no carry may reach the next channel.
  EXPECT_EQ(addPixelsSaturated(0x00FF0001, 0x0001FFFF), 0x00FFFFFFu);
  EXPECT_EQ(addPixels(0x10203040, 0x01020304), 0x11223344u);
}

TEST(PixelMath, UnpremultiplyTruncatesAndWrapsEachChannel) {
  // 64 * 255 / 128 = 127.5 is cut to 0x7F, and the result's alpha byte is 0.
  EXPECT_EQ(unpremultiplyPixel(0x80404040, 128), 0x007F7F7Fu);
  EXPECT_EQ(unpremultiplyPixel(0xFF102030, 255), 0x00102030u);
  EXPECT_EQ(unpremultiplyPixel(0x01010101, 1), 0x00FFFFFFu);
  // A channel above its alpha: 0x20 * 255 / 0x10 = 510, kept modulo 256 in its own byte.
  EXPECT_EQ(unpremultiplyPixel(0x10200000, 0x10), 0x00FE0000u);
  EXPECT_EQ(unpremultiplyPixel(0x10203040, 0), 0u);
}

TEST(PixelMath, TruncatingHelpers) {
  EXPECT_EQ(mulDivByte(1000, 200, 0), 0u);
  EXPECT_EQ(mulDivByte(1000, 200, 100), 2000u);
  EXPECT_EQ(mulDivWord(200, 1000, 0), 0u);
  EXPECT_EQ(mulDivWord(200, 1000, 7), 28571u);
  EXPECT_EQ(mulDivWord(255, 0x80000000u, 1), 0u);  // the product wraps at 2^32, the quotient keeps 16 bits
  EXPECT_EQ(byteTimes255(0x1FF), 65025u);
  EXPECT_EQ(wordTimes255(0x10001), 255u);
  // Only the low 16 bits, 0xFE01 = 65025, are divided; the whole value would give 512.
  EXPECT_EQ(div255Word(0x1FE01), 255u);
}

TEST(PixelMath, Sqrt16FollowsTheTable) {
  EXPECT_EQ(gSqrtTable[1023], 65504u);
  EXPECT_EQ(sqrt16(0), 0u);
  EXPECT_EQ(sqrt16(1023), 31u);
  EXPECT_EQ(sqrt16(1024), 32u);
  EXPECT_EQ(sqrt16(65025), 254u);
  EXPECT_EQ(sqrt16(25500), 159u);
  // The bound exceeds 1 because results may fall short of an exact root: 65025 is 255 squared but
  // gives 254.
  for (uint32_t x = 0; x <= 65535; ++x)
    ASSERT_LE(std::fabs(double(sqrt16(x)) - std::sqrt(double(x))), 1.25) << x;
}

}  // namespace
