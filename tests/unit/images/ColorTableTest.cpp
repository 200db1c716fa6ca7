// The colour-cube quantiser and the colour-table scan.
#include <gtest/gtest.h>

#include <vector>

#include "images/ColorCube.h"
#include "images/paint/ColorTable.h"
#include "platform/HeadlessPlatform.h"
#include "shell/Allocator.h"

namespace {

// A palette screen: colours get serial pixel values, and every allocation and release is counted.
class CountingPlatform : public HeadlessPlatform {
 public:
  explicit CountingPlatform(uint16_t depth) { setScreenDepth(depth); }
  void allocColor(Color& color, int) override { color.pixel = 1000 + allocated++; }
  void freeColor(Color&) override { ++freed; }
  // Pixel values p stand for the grey of level p.
  void queryColor(Color& color, int) override {
    color.red = color.green = color.blue = static_cast<uint16_t>((color.pixel & 0xFF) * 257);
  }
  int allocated = 0, freed = 0;
};

constexpr uint8_t kMidGrey = (3 * 6 + 3) * 6 + 3;  // levels 3, 3, 3
constexpr uint8_t kLowGrey = (2 * 6 + 2) * 6 + 2;  // levels 2, 2, 2

struct ColorCubeTest : ::testing::Test {
  ~ColorCubeTest() override {
    while (cube.userCount()) cube.removeUser(nullptr);
  }
  ColorCube cube;
};

// The cube entries' values are the indices themselves, through a palette that is the cube.
std::vector<Color> cubePalette() {
  std::vector<Color> palette(216);
  for (int i = 0; i < 216; ++i) {
    palette[i].red = static_cast<uint16_t>(i / 36 * 51 * 257);
    palette[i].green = static_cast<uint16_t>(i / 6 % 6 * 51 * 257);
    palette[i].blue = static_cast<uint16_t>(i % 6 * 51 * 257);
  }
  return palette;
}

TEST_F(ColorCubeTest, MidGreyAlternatesLevelsOnlyWhenDithered) {
  ASSERT_TRUE(cube.addUser());
  std::vector<Color> palette = cubePalette();
  CubeTarget target{nullptr, 24, palette.data(), 216};
  const std::vector<uint32_t> row(6, 0x808080);
  uint8_t out[6];
  ASSERT_TRUE(cube.quantiseRow(row.data(), 6, 0, true, 8, out, target));
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), std::vector<uint8_t>(6, kMidGrey));
  ASSERT_TRUE(cube.quantiseRow(row.data(), 6, 0, false, 8, out, target));
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6),
            (std::vector<uint8_t>{kMidGrey, kLowGrey, kMidGrey, kLowGrey, kMidGrey, kLowGrey}));
  // Odd rows run from the right, so the undithered choice is the last pixel's.
  ASSERT_TRUE(cube.quantiseRow(row.data(), 6, 1, false, 8, out, target));
  EXPECT_EQ(out[5], kMidGrey);
  EXPECT_EQ(out[4], kLowGrey);
  // Without dithering odd rows keep their order, which for one colour changes nothing.
  ASSERT_TRUE(cube.quantiseRow(row.data(), 6, 1, true, 8, out, target));
  EXPECT_EQ(out[0], kMidGrey);
}

TEST_F(ColorCubeTest, DeepScreensTakeTheNearestPaletteIndexPackedInNibbles) {
  ASSERT_TRUE(cube.addUser());
  Color palette[3];
  palette[1].red = palette[1].green = palette[1].blue = 0xFFFF;  // 0 black, 1 white, 2 black again
  CubeTarget target{nullptr, 24, palette, 3};
  const uint32_t row[3] = {0x000000, 0xFFFFFF, 0xF0F0F0};
  uint8_t out[2] = {0xEE, 0xEE};
  ASSERT_TRUE(cube.quantiseRow(row, 3, 0, true, 4, out, target));
  EXPECT_EQ(out[0], 0x01);  // first pixel in the high nibble
  EXPECT_EQ(out[1], 0x10);  // the odd row's last pixel in the high nibble of its last byte
  uint8_t wide[3];
  EXPECT_FALSE(cube.quantiseRow(row, 3, 0, true, 16, wide, target));
}

TEST_F(ColorCubeTest, ShallowScreensAllocateOnlyUsedEntriesUntilTheLastUserLeaves) {
  CountingPlatform platform(8);
  CubeTarget target{&platform, 8, nullptr, 0};
  uint8_t out[4];
  const uint32_t row[4] = {0x000000, 0x000000, 0xFFFFFF, 0x000000};
  EXPECT_FALSE(cube.quantiseRow(row, 4, 0, true, 8, out, target));  // no tables without users
  ASSERT_TRUE(cube.addUser());
  ASSERT_TRUE(cube.addUser());
  ASSERT_TRUE(cube.quantiseRow(row, 4, 0, true, 8, out, target));
  EXPECT_EQ(platform.allocated, 2);
  EXPECT_EQ(out[0], out[1]);
  EXPECT_NE(out[0], out[2]);
  cube.removeUser(&platform);
  EXPECT_EQ(platform.freed, 0);
  EXPECT_EQ(cube.entryValue(0, target), 1000u);  // still filled
  cube.removeUser(&platform);
  EXPECT_EQ(platform.freed, 2);
  EXPECT_EQ(cube.entryValue(0, target), 0u);
}

TEST(ColorCubeQuantise, LevelsRoundAndClampWithTheCarriedError) {
  struct Case {
    uint32_t rgb;
    int16_t carried;
    uint8_t index;
    int16_t left;
  } cases[] = {
      {0x000000, 0, 0, 0},     {0xFFFFFF, 0, 215, 0},   {0x1A0000, 0, 36, -25},
      {0x000000, -40, 0, -40}, {0xFFFFFF, 60, 215, 60}, {0x808080, -26, kLowGrey, 0},
  };
  for (const Case& c : cases) {
    CubeError error{c.carried, c.carried, c.carried};
    EXPECT_EQ(ColorCube::quantise(c.rgb, error, false), c.index) << std::hex << c.rgb;
    EXPECT_EQ(error.red, c.left) << std::hex << c.rgb;
  }
}

// --- The colour-table scan ---

struct ColorTableScan : ::testing::Test {
  ~ColorTableScan() override {
    for (Bitmap* b : owned) platform.destroyBitmap(b);
  }
  Bitmap* bitmap(uint8_t bits, uint16_t width, uint16_t height) {
    owned.push_back(platform.createBitmap(bits, width, height));
    return owned.back();
  }
  HeadlessPlatform platform;
  std::vector<Bitmap*> owned;
};

TEST_F(ColorTableScan, TwoHundredFiftySixColoursFitAndOneMoreOverflows) {
  Bitmap* colors = bitmap(32, 257, 1);
  for (int x = 0; x < 257; ++x)
    writeBitmapPixel(*colors, x, 0, 0xFF000000u | static_cast<uint32_t>(x * 0x010101));
  ColorScanInput input{colors, nullptr, 256, 1, true, true, 256};
  ColorScanResult fit = scanColorTable(&platform, input);
  ASSERT_FALSE(fit.overflow);
  ASSERT_EQ(fit.count, 256);
  owned.push_back(fit.bitmap);
  EXPECT_EQ(fit.palette[255].pixel, 0xFFFFFFu);  // the alpha byte is not part of the colour
  EXPECT_EQ(fit.palette[255].red, 0xFFFF);
  EXPECT_EQ(fit.palette[256].pixel, 0u);  // the extra record
  EXPECT_EQ(readBitmapPixel(*fit.bitmap, 200, 0), 200u);
  freeMemory(fit.palette);

  input.width = 257;
  ColorScanResult over = scanColorTable(&platform, input);
  EXPECT_TRUE(over.overflow);
  EXPECT_EQ(over.palette, nullptr);
  EXPECT_EQ(over.bitmap, colors);  // the true-colour pixels are the input itself

  input.width = 256;
  input.limit = 255;  // an image with transparent pixels keeps a place for them
  EXPECT_TRUE(scanColorTable(&platform, input).overflow);
}

TEST_F(ColorTableScan, TransparentPixelsTakeIndexZeroAndAreNotCounted) {
  Bitmap* colors = bitmap(32, 3, 1);
  Bitmap* mask = bitmap(1, 3, 1);
  writeBitmapPixel(*colors, 0, 0, 0x112233);
  writeBitmapPixel(*colors, 1, 0, 0x445566);
  writeBitmapPixel(*colors, 2, 0, 0x778899);
  writeBitmapPixel(*mask, 0, 0, 1);
  writeBitmapPixel(*mask, 2, 0, 1);
  ColorScanResult result = scanColorTable(&platform, {colors, mask, 3, 1, true, true, 256});
  ASSERT_EQ(result.count, 2);
  owned.push_back(result.bitmap);
  EXPECT_EQ(result.palette[1].pixel, 0x778899u);
  EXPECT_EQ(readBitmapPixel(*result.bitmap, 1, 0), 0u);
  EXPECT_EQ(readBitmapPixel(*result.bitmap, 2, 0), 1u);
  freeMemory(result.palette);
}

TEST_F(ColorTableScan, PixelValuesAreQueriedAndOverflowBelowTrueColourConvertsThem) {
  CountingPlatform palette(8);
  Bitmap* colors = bitmap(8, 3, 1);
  colors->data[0] = 10;
  colors->data[1] = 20;
  colors->data[2] = 10;
  ColorScanResult fit = scanColorTable(&palette, {colors, nullptr, 3, 1, false, false, 256});
  ASSERT_EQ(fit.count, 2);
  EXPECT_EQ(fit.bitmap, nullptr);  // no index bitmap asked for
  EXPECT_EQ(fit.palette[1].red, 20 * 257);
  freeMemory(fit.palette);

  ColorScanResult over = scanColorTable(&palette, {colors, nullptr, 3, 1, false, true, 1});
  ASSERT_TRUE(over.overflow);
  ASSERT_NE(over.bitmap, colors);
  owned.push_back(over.bitmap);
  EXPECT_EQ(readBitmapPixel(*over.bitmap, 1, 0), 0x141414u);
  EXPECT_EQ(scanColorTable(&palette, {colors, nullptr, 3, 1, false, false, 1}).bitmap, nullptr);
}

TEST(ColorPixels, FourBitRowsHoldAnEvenPixelInTheLowNibble) {
  uint8_t byte = 0x21;
  Bitmap bits;
  bits.width = 2;
  bits.height = 1;
  bits.bitsPerPixel = 4;
  bits.bytesPerRow = 4;
  bits.data = &byte;
  EXPECT_EQ(readColorPixel(bits, 0, 0), 1u);
  EXPECT_EQ(readColorPixel(bits, 1, 0), 2u);
}

}  // namespace
