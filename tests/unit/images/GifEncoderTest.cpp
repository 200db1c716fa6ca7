// The GIF encoder: the bytes of the smallest file, transparency by colour count, and files that
// giflib's DGifSlurp (where installed) and our decoder read back as written.
#include "images/codecs/GifEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "images/codecs/GifDecoder.h"
#include "stackfile/FileStream.h"

#ifdef XK_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const ByteSink& sink) { return Bytes(sink.data(), sink.data() + sink.size()); }

// A palette of `count` distinct colours.
std::vector<Color> palette(uint32_t count) {
  std::vector<Color> colors(count);
  for (uint32_t i = 0; i < count; ++i) {
    colors[i].red = uint16_t(i * 257);
    colors[i].green = uint16_t((255 - i) * 257);
    colors[i].blue = uint16_t((i * 7 & 0xFF) * 257);
  }
  return colors;
}

// A w x h bitmap of indices from a seeded generator, in runs so that strings repeat.
Bitmap* noiseIndices(uint16_t w, uint16_t h, uint32_t count) {
  Bitmap* b = newBitmap(32, w, h);
  uint32_t state = 7, index = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      state = state * 1103515245u + 12345u;
      if ((state >> 16) % 3 == 0) index = (state >> 8) % count;
      writeBitmapPixel(*b, x, y, index);
    }
  return b;
}

TEST(GifEncoderTest, OnePixelFileIsTheSmallestGif87a) {
  Bitmap* pixels = newBitmap(32, 1, 1);
  const std::vector<Color> colors = palette(1);
  ByteSink sink;
  const uint32_t written = encodeGif(*pixels, colors.data(), 1, nullptr, false, sink);
  // Packed 0x80 with a 2-entry table; minimum code size 2; codes 4, 0, 5 in 3 bits: 0x44 0x01.
  const Bytes expected = {'G', 'I',  'F', '8', '7', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,    255,  0, 0,   0,
                          0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0, 0x3B};
  EXPECT_EQ(bytesOf(sink), expected);
  EXPECT_EQ(written, expected.size());
  deleteBitmap(pixels);
}

TEST(GifEncoderTest, MaskAddsATransparentIndexBelow256Colours) {
  struct Case {
    uint16_t colors;
    bool transparent;
  } cases[] = {{255, true}, {256, false}, {3, true}};
  for (const Case& c : cases) {
    Bitmap* pixels = noiseIndices(16, 16, c.colors);
    Bitmap* mask = newBitmap(1, 16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) writeBitmapPixel(*mask, x, y, x != y);
    const std::vector<Color> colors = palette(c.colors);
    ByteSink sink;
    ASSERT_NE(encodeGif(*pixels, colors.data(), c.colors, mask, false, sink), 0u);
    const Bytes b = bytesOf(sink);
    EXPECT_EQ(b[4], c.transparent ? '9' : '7') << c.colors;
    const int bits = c.colors == 3 ? 2 : 8;
    EXPECT_EQ(b[10], 0x80 | (bits - 1) << 5 | (bits - 1)) << c.colors;
    GifPicture decoded;
    ASSERT_TRUE(decodeGif(b.data(), b.size(), decoded));
    const GifFrame& f = decoded.frames[0];
    EXPECT_EQ(f.mask != nullptr, c.transparent) << c.colors;
    if (c.transparent) {
      // The extension names index `colors`, which the masked-out diagonal takes.
      const size_t extension = 13 + 3 * (size_t{1} << bits);
      EXPECT_EQ(b[extension + 6], c.colors);
      EXPECT_EQ(readBitmapPixel(*f.mask, 5, 5), 0u);
      EXPECT_EQ(readBitmapPixel(*f.mask, 4, 5), 1u);
    }
    const uint32_t index = readBitmapPixel(*pixels, 4, 5);
    const Color& color = colors[index];
    EXPECT_EQ(readBitmapPixel(f.pixels->bits, 4, 5) & 0xFFFFFF,
              uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8));
    deleteBitmap(pixels);
    deleteBitmap(mask);
  }
}

// True colour goes through the colour cube: cube colours come back exactly; with noDither a
// mid grey (128) is level 3 (153) throughout, with diffusion it mixes levels 2 and 3.
TEST(GifEncoderTest, TrueColourIsQuantisedToTheCube) {
  Bitmap* pixels = newBitmap(32, 8, 2);
  for (int x = 0; x < 8; ++x) {
    writeBitmapPixel(*pixels, x, 0, 0xFF000000u | uint32_t(x % 6 * 51) << 16 | 0x33);
    writeBitmapPixel(*pixels, x, 1, 0xFF808080u);
  }
  for (bool noDither : {true, false}) {
    ByteSink sink;
    ASSERT_NE(encodeGif(*pixels, nullptr, 0, nullptr, noDither, sink), 0u);
    GifPicture decoded;
    ASSERT_TRUE(decodeGif(sink.data(), sink.size(), decoded));
    EXPECT_EQ(decoded.palette.size(), 256u);  // 255 colours at 8 bits
    const GifFrame& f = decoded.frames[0];
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(readBitmapPixel(f.pixels->bits, x, 0), readBitmapPixel(*pixels, x, 0));
    int levels[2] = {0, 0};
    for (int x = 0; x < 8; ++x) ++levels[(readBitmapPixel(f.pixels->bits, x, 1) & 0xFF) == 0x99];
    if (noDither) EXPECT_EQ(levels[1], 8);
    else EXPECT_GT(levels[0] * levels[1], 0);
  }
  deleteBitmap(pixels);
}

TEST(GifEncoderTest, FailedWriteAnswersZero) {
  const uint8_t none = 0;
  FileStream* readOnly = FileStream::openMemory(&none, 1);
  Bitmap* pixels = noiseIndices(64, 64, 16);
  const std::vector<Color> colors = palette(16);
  ByteSink sink(readOnly);
  EXPECT_EQ(encodeGif(*pixels, colors.data(), 16, nullptr, false, sink), 0u);
  deleteBitmap(pixels);
  delete readOnly;
}

#ifdef XK_HAVE_GIFLIB
struct Reader {
  const Bytes* bytes;
  size_t at = 0;
};

int readGif(GifFileType* file, GifByteType* out, int length) {
  auto* r = static_cast<Reader*>(file->UserData);
  const size_t n = std::min<size_t>(size_t(length), r->bytes->size() - r->at);
  std::memcpy(out, r->bytes->data() + r->at, n);
  r->at += n;
  return int(n);
}
#endif

// Large pictures fill the code table and go on at 12 bits without a clear code; giflib and our
// decoder read every pixel back.
TEST(GifEncoderTest, LargePicturesReadBackInGiflibAndOurs) {
  struct Case {
    uint16_t w, h, colors;
  } cases[] = {{512, 300, 256}, {333, 77, 5}, {1, 1, 2}, {2000, 3, 128}};
  for (const Case& c : cases) {
    Bitmap* pixels = noiseIndices(c.w, c.h, c.colors);
    const std::vector<Color> colors = palette(c.colors);
    ByteSink sink;
    ASSERT_NE(encodeGif(*pixels, colors.data(), c.colors, nullptr, false, sink), 0u);
    const Bytes b = bytesOf(sink);
    GifPicture ours;
    ASSERT_TRUE(decodeGif(b.data(), b.size(), ours));
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const Color& color = colors[readBitmapPixel(*pixels, x, y)];
        wrong += (readBitmapPixel(ours.frames[0].pixels->bits, x, y) & 0xFF) != uint32_t(color.blue >> 8);
      }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h;
#ifdef XK_HAVE_GIFLIB
    Reader reader{&b};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, readGif, &error);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(DGifSlurp(file), GIF_OK) << c.w << "x" << c.h;
    ASSERT_EQ(file->ImageCount, 1);
    const GifByteType* raster = file->SavedImages[0].RasterBits;
    wrong = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) wrong += raster[y * c.w + x] != readBitmapPixel(*pixels, x, y);
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h;
    EXPECT_EQ(file->SColorMap->ColorCount, c.colors <= 2 ? 2 : c.colors <= 8 ? 8 : c.colors);
    DGifCloseFile(file, &error);
#endif
    deleteBitmap(pixels);
  }
}

}  // namespace
