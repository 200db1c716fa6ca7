// PNG decoding: colour types, every kind of transparency, gamma, limits and damaged data.
#include "images/codecs/PngDecoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A PNG written by libpng from 8- or 16-bit sample rows, with an optional palette, tRNS chunk
// (palette alphas, or one grey or RGB key) and gAMA.
struct PngSpec {
  uint32_t width = 2;
  uint32_t height = 1;
  int bitDepth = 8;
  int colorType = PNG_COLOR_TYPE_RGB;
  std::vector<uint8_t> samples;  // packed rows as libpng takes them
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlphas;
  bool hasKey = false;
  png_color_16 key{};
  double gamma = 0;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

std::vector<uint8_t> writePng(const PngSpec& spec) {
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, appendBytes, nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty())
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.paletteAlphas.empty())
    png_set_tRNS(png, info, spec.paletteAlphas.data(), static_cast<int>(spec.paletteAlphas.size()), nullptr);
  if (spec.hasKey) png_set_tRNS(png, info, nullptr, 0, &spec.key);
  if (spec.gamma > 0) png_set_gAMA(png, info, spec.gamma);
  png_write_info(png, info);
  const size_t rowBytes = spec.samples.size() / spec.height;
  for (uint32_t y = 0; y < spec.height; ++y)
    png_write_row(png, const_cast<png_bytep>(spec.samples.data() + rowBytes * y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

struct Decoded {
  bool ok = false;
  DecodedBlock block;
  explicit Decoded(const std::vector<uint8_t>& bytes, double gamma = kDefaultScreenGamma) {
    ok = decodePng(bytes.data(), static_cast<uint32_t>(bytes.size()), gamma, block);
  }
  ~Decoded() {
    deleteBitmap(block.pixels);
    deleteBitmap(block.mask);
    deleteBitmap(block.alpha);
  }
  uint32_t pixel(int x, int y = 0) const { return readBitmapPixel(*block.pixels, x, y); }
};

TEST(PngDecoderTest, ColourTypesBecomeArgbWords) {
  struct Case {
    const char* name;
    PngSpec spec;
    uint32_t first, second;
  };
  PngSpec rgb;
  rgb.samples = {0x10, 0x20, 0x30, 0xF0, 0xE0, 0xD0};
  PngSpec rgb16 = rgb;
  rgb16.bitDepth = 16;
  rgb16.samples = {0x10, 0x99, 0x20, 0x99, 0x30, 0x99, 0xF0, 0x01, 0xE0, 0x01, 0xD0, 0x01};
  PngSpec grey16;  // 16-bit grey becomes RGB of the high byte
  grey16.colorType = PNG_COLOR_TYPE_GRAY;
  grey16.bitDepth = 16;
  grey16.samples = {0x40, 0xFF, 0xC0, 0x00};
  PngSpec grey2;
  grey2.colorType = PNG_COLOR_TYPE_GRAY;
  grey2.bitDepth = 2;
  grey2.samples = {0x70};  // levels 1 and 3
  PngSpec palette;
  palette.colorType = PNG_COLOR_TYPE_PALETTE;
  palette.palette = {{1, 2, 3}, {200, 100, 50}};
  palette.samples = {1, 0};
  for (const Case& c :
       {Case{"rgb", rgb, 0xFF102030, 0xFFF0E0D0}, Case{"rgb16", rgb16, 0xFF102030, 0xFFF0E0D0},
        Case{"grey16", grey16, 0xFF404040, 0xFFC0C0C0}, Case{"grey2", grey2, 0xFF555555, 0xFFFFFFFF},
        Case{"palette", palette, 0xFFC86432, 0xFF010203}}) {
    SCOPED_TRACE(c.name);
    Decoded d(writePng(c.spec));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.block.pixels->width, 2);
    EXPECT_EQ(d.pixel(0), c.first);
    EXPECT_EQ(d.pixel(1), c.second);
    EXPECT_EQ(d.block.mask, nullptr);
    EXPECT_EQ(d.block.alpha, nullptr);
  }
}

TEST(PngDecoderTest, EveryTransparencyEntryCounts) {
  // A palette with two transparent entries and one partial: each gives its own alpha.
  PngSpec palette;
  palette.width = 4;
  palette.colorType = PNG_COLOR_TYPE_PALETTE;
  palette.palette = {{10, 10, 10}, {20, 20, 20}, {30, 30, 30}, {40, 40, 40}};
  palette.paletteAlphas = {0, 128, 0};  // entry 3 has no alpha: opaque
  palette.samples = {0, 1, 2, 3};
  Decoded d(writePng(palette));
  ASSERT_TRUE(d.ok);
  ASSERT_NE(d.block.mask, nullptr);
  ASSERT_NE(d.block.alpha, nullptr);
  const uint32_t expectedMask[] = {0, 1, 0, 1};
  const uint32_t expectedAlpha[] = {0, 128, 0, 255};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(readBitmapPixel(*d.block.mask, x, 0), expectedMask[x]) << x;
    EXPECT_EQ(readBitmapPixel(*d.block.alpha, x, 0), expectedAlpha[x]) << x;
  }
  EXPECT_EQ(d.pixel(1), 0x80141414u);  // colour kept, not premultiplied

  // Grey and RGB keys make exactly the matching pixels transparent; alpha only 0 and 255 drops
  // the alpha bitmap and keeps the mask.
  PngSpec grey;
  grey.colorType = PNG_COLOR_TYPE_GRAY;
  grey.samples = {7, 8};
  grey.hasKey = true;
  grey.key.gray = 8;
  PngSpec rgb;
  rgb.samples = {1, 2, 3, 4, 5, 6};
  rgb.hasKey = true;
  rgb.key.red = 1;
  rgb.key.green = 2;
  rgb.key.blue = 3;
  PngSpec rgba;
  rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  rgba.samples = {9, 9, 9, 255, 9, 9, 9, 0};
  for (const auto& [spec, transparentX] : {std::pair{grey, 1}, std::pair{rgb, 0}, std::pair{rgba, 1}}) {
    Decoded k(writePng(spec));
    ASSERT_TRUE(k.ok);
    ASSERT_NE(k.block.mask, nullptr);
    EXPECT_EQ(k.block.alpha, nullptr);
    for (int x = 0; x < 2; ++x) EXPECT_EQ(readBitmapPixel(*k.block.mask, x, 0), x == transparentX ? 0u : 1u);
  }
}

TEST(PngDecoderTest, GammaCorrectsOnlyFilesThatGiveOne) {
  // The test set's 8-bit grey image has gAMA 1.0; its stored 64 at (0, 2) shows as 136 at 2.2.
  std::ifstream in(XK_SOURCE_DIR "/tests/fixtures/images/png/basn0g08.png", std::ios::binary);
  const std::vector<uint8_t> suite{std::istreambuf_iterator<char>(in), {}};
  Decoded d(suite);
  ASSERT_TRUE(d.ok);
  EXPECT_NEAR(static_cast<int>(d.pixel(0, 2) & 0xFF), 136, 1);
  EXPECT_EQ(d.pixel(0, 2) >> 8 & 0xFFFF, (d.pixel(0, 2) & 0xFF) * 0x101);

  PngSpec plain;
  plain.colorType = PNG_COLOR_TYPE_GRAY;
  plain.samples = {64, 200};
  Decoded uncorrected(writePng(plain));
  ASSERT_TRUE(uncorrected.ok);
  EXPECT_EQ(uncorrected.pixel(0), 0xFF404040u);
  for (double bad : {0.0, -1.0}) {
    Decoded refused(suite, bad);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.block.pixels, nullptr);
  }
}

// The bytes with IHDR's width and height replaced (and its CRC made right again).
std::vector<uint8_t> withSize(std::vector<uint8_t> bytes, uint32_t width, uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  const uLong crc = crc32(0, bytes.data() + 12, 17);
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return bytes;
}

TEST(PngDecoderTest, DamagedAndOversizedFilesAreRefused) {
  PngSpec rgb;
  rgb.samples = {1, 2, 3, 4, 5, 6};
  const std::vector<uint8_t> good = writePng(rgb);
  std::vector<uint8_t> badCrc = good;
  badCrc[40] ^= 0xFF;  // inside IDAT
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c :
       {Case{"empty", {}}, Case{"signature only", {good.begin(), good.begin() + 8}},
        Case{"truncated", {good.begin(), good.end() - 20}}, Case{"damaged", badCrc},
        Case{"65536 wide", withSize(good, 65536, 1)}, Case{"65535 square", withSize(good, 65535, 65535)},
        Case{"zero high", withSize(good, 2, 0)}}) {
    SCOPED_TRACE(c.name);
    Decoded d(c.bytes);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.block.pixels, nullptr);
    EXPECT_EQ(d.block.mask, nullptr);
  }
  // A size within the limits but without its rows fails in reading, after the header.
  Decoded large(withSize(good, 4000, 4000));
  EXPECT_FALSE(large.ok);
}

}  // namespace
