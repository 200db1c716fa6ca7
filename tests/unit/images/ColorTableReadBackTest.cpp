// Reading an image's pixels back into its palette, or into true colour when they do not fit.
#include "ImageCacheTestSupport.h"

namespace {

class ColorTableReadBackTest : public ImageWorldTest {};

// Distinct greyish colours, one a pixel, on rows of 16.
uint32_t distinct(int x, int y) { return static_cast<uint32_t>((y * 16 + x) * 0x010101); }

TEST_F(ColorTableReadBackTest, TwoHundredFiftySixColoursKeepAPaletteAndMoreGiveTrueColour) {
  struct Case {
    uint16_t height;  // rows of 16 distinct colours, plus one extra colour on an extra row
    bool extra;
    bool transparentPixel;
    uint16_t palette;  // 0: true colour
  } cases[] = {
      {16, false, false, 256},
      {16, true, false, 0},
      {16, false, true, 0},  // 256 colours and a transparent pixel: one place short
      {15, false, true, 240},
  };
  uint32_t id = 3000;
  for (const Case& c : cases) {
    const uint16_t rows = static_cast<uint16_t>(c.height + (c.extra || c.transparentPixel ? 1 : 0));
    std::vector<std::string> mask;
    if (c.transparentPixel) {
      mask.assign(rows, std::string(16, '#'));
      mask.back()[0] = '.';
    }
    Image* image = addImage(
        id++, 16, rows,
        [&](int x, int y) { return y < c.height ? distinct(x, y) : (c.extra ? 0xFF0000u : 0u); }, mask);
    Bitmap* result = image->readBackPixels(true, true);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(image->colorCount, c.palette) << c.height << c.extra << c.transparentPixel;
    EXPECT_EQ((image->flags & kImageTrueColor) != 0, c.palette == 0);
    if (c.palette) {
      EXPECT_EQ(image->colorNames[c.palette - 1], nullptr);
      EXPECT_EQ(image->colors[c.palette].pixel, 0u) << "the extra record past the count";
      EXPECT_EQ(readBitmapPixel(*result, 5, 2), 2u * 16 + 5);
      EXPECT_EQ(image->colors[37].red, (37 * 0x01) * 257);
    } else {
      EXPECT_EQ(readBitmapPixel(*result, 5, 2) & 0xFFFFFF, distinct(5, 2));
    }
    platform->destroyBitmap(result);
  }
}

TEST_F(ColorTableReadBackTest, WithoutIndicesATrueColourScreenBuildsNoTable) {
  Image* image = addImage(3000, 2, 2, distinct);
  EXPECT_EQ(image->readBackPixels(false, false), nullptr);
  EXPECT_EQ(image->colorCount, 0);
  EXPECT_TRUE(image->hasNoBlackColor());
  Bitmap* indices = image->readBackPixels(true, false);
  ASSERT_NE(indices, nullptr);
  EXPECT_EQ(image->colorCount, 4);
  EXPECT_FALSE(image->hasNoBlackColor()) << "pixel (0, 0) is black";
  platform->destroyBitmap(indices);
}

}  // namespace
