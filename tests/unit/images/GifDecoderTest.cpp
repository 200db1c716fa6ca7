// The GIF decoder: a giflib-made file, interlacing, compositing, transparency and damaged files.
#include "images/codecs/GifDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "GifTestBytes.h"
#include "images/codecs/CodecBlocks.h"

namespace {

using namespace gif_test;

uint32_t rgb(const GifFrame& f, int x, int y) { return readBitmapPixel(f.pixels->bits, x, y) & 0xFFFFFF; }

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

TEST(GifDecoderTest, GiflibFileMatchesItsDump) {
  std::ifstream in(XK_SOURCE_DIR "/src/controls/radio-marks/on.gif", std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
  GifPicture p;
  ASSERT_TRUE(decodeGif(bytes.data(), bytes.size(), p));
  // Rows and colours as giflib's gifbuild -d prints them; index 0 is transparent.
  const char* rows[] = {"0000111110000", "0011222221100", "0122222222210", "0122222222210", "1222233322221",
                        "1222333332221", "1222333332221", "1222333332221", "1222233322221", "0122222222210",
                        "0122222222210", "0011222221100", "0000111110000"};
  const uint32_t colours[] = {0xFFFFFF, 0x606060, 0xFFFFFF, 0x000000};
  ASSERT_EQ(p.width, 13);
  ASSERT_EQ(p.frames.size(), 1u);
  const GifFrame& f = p.frames[0];
  ASSERT_NE(f.mask, nullptr);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      const int index = rows[y][x] - '0';
      EXPECT_EQ(readBitmapPixel(*f.mask, x, y), index != 0 ? 1u : 0u) << x << "," << y;
      if (index) {
        EXPECT_EQ(rgb(f, x, y), colours[index]) << x << "," << y;
      }
    }
  EXPECT_EQ(p.palette.size(), 4u);
}

TEST(GifDecoderTest, GiflibNoiseFillsTheCodeTable) {
  // noise.txt is the text that giflib's gifbuild made noise.gif from: a map, then the rows.
  const std::string dir = XK_SOURCE_DIR "/tests/fixtures/images/gif/";
  std::ifstream gif(dir + "noise.gif", std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(gif), {}};
  GifPicture p;
  ASSERT_TRUE(decodeGif(bytes.data(), bytes.size(), p));
  std::ifstream text(dir + "noise.txt");
  std::map<char, uint32_t> colours;
  std::string line;
  while (std::getline(text, line) && line.rfind("image bits", 0) != 0) {
    unsigned r, g, b;
    char c;
    if (std::sscanf(line.c_str(), " rgb %u %u %u is %c", &r, &g, &b, &c) == 4)
      colours[c] = r << 16 | g << 8 | b;
  }
  ASSERT_EQ(colours.size(), 64u);
  ASSERT_EQ(p.width, 128);
  ASSERT_EQ(p.frames.size(), 1u);
  int y = 0, wrong = 0;
  for (; std::getline(text, line) && y < 64; ++y)
    for (int x = 0; x < 128; ++x) wrong += rgb(p.frames[0], x, y) != colours[line[size_t(x)]];
  EXPECT_EQ(y, 64);
  EXPECT_EQ(wrong, 0);
}

TEST(GifDecoderTest, InterlacedRowsArriveInPassOrder) {
  Bytes b = header(1, 10);
  // Rows in arrival order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 carry the row number's colour index.
  const int order[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  Bytes indices;
  for (int r : order) indices.push_back(uint8_t(r % 4));
  image(b, 0, 0, 1, 10, indices, true);
  b.push_back(0x3B);
  GifPicture p;
  ASSERT_TRUE(decodeGif(b.data(), b.size(), p));
  const uint32_t colours[] = {0, kRed, kGreen, kBlue};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(rgb(p.frames[0], 0, y), colours[y % 4]) << y;
}

TEST(GifDecoderTest, DisposalsCompositeFrames) {
  // Frame 1 red 2x1, frame 2 blue at (0,0) disposed to background, frame 3 transparent-only.
  Bytes b = header(2, 1);
  control(b, 0, 7, -1);
  image(b, 0, 0, 2, 1, {1, 1});
  control(b, 8, 0, -1);
  image(b, 0, 0, 1, 1, {3});
  control(b, 0, 5, 0);
  image(b, 1, 0, 1, 1, {0});
  b.push_back(0x3B);
  GifPicture p;
  ASSERT_TRUE(decodeGif(b.data(), b.size(), p));
  ASSERT_EQ(p.frames.size(), 3u);
  EXPECT_EQ(p.frames[0].delay, 7);
  EXPECT_EQ(p.frames[1].delay, 1);  // a zero delay counts as 1
  EXPECT_EQ(rgb(p.frames[1], 0, 0), kBlue);
  EXPECT_EQ(rgb(p.frames[1], 1, 0), kRed);
  EXPECT_EQ(p.frames[1].mask, nullptr);
  EXPECT_EQ(rgb(p.frames[2], 0, 0), 0u);  // the blue was cleared to the background
  // The first transparent image starts a clear mask: only its opaque pixels are set, and the
  // pixels left out turn black.
  ASSERT_NE(p.frames[2].mask, nullptr);
  EXPECT_EQ(readBitmapPixel(*p.frames[2].mask, 0, 0), 0u);
  EXPECT_EQ(readBitmapPixel(*p.frames[2].mask, 1, 0), 0u);
  EXPECT_EQ(rgb(p.frames[2], 1, 0), 0u);
}

TEST(GifDecoderTest, FirstFrameMaskShapesLaterFrames) {
  const Bytes b = crossedMasks();
  for (bool first : {false, true}) {
    GifPicture p;
    ASSERT_TRUE(decodeGif(b.data(), b.size(), p, first));
    ASSERT_EQ(p.frames.size(), 2u);
    EXPECT_EQ(readBitmapPixel(*p.frames[1].mask, 0, 0), first ? 1u : 0u);
    EXPECT_EQ(readBitmapPixel(*p.frames[1].mask, 1, 0), first ? 0u : 1u);
  }
}

TEST(GifDecoderTest, TrailingTransparencyRemovesOnlyAPaletteEntry) {
  for (int index : {1, 200}) {
    Bytes b = header(1, 1);
    image(b, 0, 0, 1, 1, {2});
    control(b, 0, 0, index);
    b.push_back(0x3B);
    GifPicture p;
    ASSERT_TRUE(decodeGif(b.data(), b.size(), p));
    if (index == 1) {
      EXPECT_EQ(p.palette, (std::vector<uint32_t>{0, kGreen, kBlue}));
    } else {
      EXPECT_EQ(p.palette.size(), 4u);  // past the palette: nothing removed
    }
  }
}

TEST(GifDecoderTest, DamageEndsDecodingKeepingEarlierFrames) {
  Bytes good = header(2, 1);
  image(good, 0, 0, 2, 1, {1, 1});
  // An image past the screen's edge ends decoding after the first frame.
  Bytes past = good;
  image(past, 1, 0, 2, 1, {2, 2});
  image(past, 0, 0, 2, 1, {2, 2});
  // Data running out mid-image keeps what was decoded.
  Bytes cut = header(4, 1);
  image(cut, 0, 0, 4, 1, {1, 2, 3, 1}, false, true);
  cut.resize(cut.size() - 1);
  GifPicture p;
  ASSERT_TRUE(decodeGif(past.data(), past.size(), p));
  EXPECT_EQ(p.frames.size(), 1u);
  ASSERT_TRUE(decodeGif(cut.data(), cut.size(), p));
  EXPECT_EQ(rgb(p.frames[0], 0, 0), kRed);
  EXPECT_EQ(rgb(p.frames[0], 3, 0), 0u);
  // Too short, a zero or oversized screen, and no image at all give nothing.
  Bytes zero = header(0, 1), huge = header(65535, 65535), none = header(2, 2);
  none.push_back(0x3B);
  for (const Bytes* bad : {&zero, &huge, &none}) EXPECT_FALSE(decodeGif(bad->data(), bad->size(), p));
  EXPECT_FALSE(decodeGif(good.data(), 12, p));
  EXPECT_TRUE(p.frames.empty());
}

TEST(GifDecoderTest, CodecBlockGivesTheFirstFrame) {
  Bytes b = header(2, 1);
  image(b, 0, 0, 2, 1, {3, 2});
  DecodedBlock out;
  ASSERT_TRUE(decodeCodecBlock(CodecKind::Gif, b.data(), uint32_t(b.size()), out));
  EXPECT_EQ(readBitmapPixel(*out.pixels, 0, 0) & 0xFFFFFF, kBlue);
  EXPECT_EQ(out.mask, nullptr);
  deleteBitmap(out.pixels);
}

}  // namespace
