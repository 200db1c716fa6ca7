// PNG encoding: colour types, the palette's transparent entry, alpha from its three sources,
// gAMA, and failed writes; read back through libpng itself.
#include "images/codecs/PngEncoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "images/codecs/PngDecoder.h"
#include "stackfile/FileStream.h"

namespace {

// What libpng finds in the bytes: the header and chunks as written, and the pixels as RGBA
// words 0xAARRGGBB.
struct ReadBack {
  bool ok = false;
  int colorType = -1;
  int paletteEntries = 0;
  int transparencyEntries = 0;
  double gamma = 0;
  uint32_t width = 0;
  std::vector<uint32_t> pixels;
};

struct Source {
  const std::vector<uint8_t>* bytes;
  size_t offset;
};

void readSource(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->offset + length > source->bytes->size()) png_error(png, "short");
  std::memcpy(data, source->bytes->data() + source->offset, length);
  source->offset += length;
}

ReadBack readBack(const std::vector<uint8_t>& bytes) {
  ReadBack r;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Source source{&bytes, 0};
  std::vector<png_byte> data;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadBack();
  }
  png_set_read_fn(png, &source, readSource);
  png_read_info(png, info);
  r.colorType = png_get_color_type(png, info);
  r.width = png_get_image_width(png, info);
  const uint32_t height = png_get_image_height(png, info);
  png_colorp palette = nullptr;
  if (png_get_PLTE(png, info, &palette, &r.paletteEntries) == 0) r.paletteEntries = 0;
  png_bytep alphas = nullptr;
  png_color_16p key = nullptr;
  if (png_get_tRNS(png, info, &alphas, &r.transparencyEntries, &key) == 0) r.transparencyEntries = 0;
  png_get_gAMA(png, info, &r.gamma);
  png_set_expand(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  data.resize(size_t{r.width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) rows.push_back(data.data() + size_t{r.width} * 4 * y);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  for (size_t i = 0; i < data.size(); i += 4)
    r.pixels.push_back(uint32_t{data[i + 3]} << 24 | uint32_t{data[i]} << 16 | uint32_t{data[i + 1]} << 8 |
                       data[i + 2]);
  r.ok = true;
  return r;
}

struct Owned {
  Bitmap* bitmap;
  explicit Owned(Bitmap* b) : bitmap(b) {}
  ~Owned() { deleteBitmap(bitmap); }
};

// A one-row 32-bit bitmap of the words.
Bitmap* row(std::initializer_list<uint32_t> words) {
  Bitmap* b = newBitmap(32, static_cast<uint16_t>(words.size()), 1);
  int x = 0;
  for (uint32_t w : words) writeBitmapPixel(*b, x++, 0, w);
  return b;
}

// A one-row 1-bit mask (1 = opaque) or 8-bit alpha bitmap of the values.
Bitmap* maskRow(int bits, std::initializer_list<uint32_t> values) {
  Bitmap* b = newBitmap(static_cast<uint8_t>(bits), static_cast<uint16_t>(values.size()), 1);
  int x = 0;
  for (uint32_t v : values) writeBitmapPixel(*b, x++, 0, v);
  return b;
}

std::vector<Color> greys(int count) {
  std::vector<Color> palette(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto level = static_cast<uint16_t>((i % 256) * 0x101);
    palette[static_cast<size_t>(i)].red = palette[static_cast<size_t>(i)].green = level;
    palette[static_cast<size_t>(i)].blue = level;
  }
  return palette;
}

std::vector<uint8_t> bytesOf(const ByteSink& sink) { return {sink.data(), sink.data() + sink.size()}; }

TEST(PngEncoderTest, PaletteImagesKeepTheirPaletteAndOneTransparentEntry) {
  // In memory, 16 colours get 17 entries and a 17-entry tRNS chunk, even with no mask.
  const std::vector<Color> palette16 = greys(16);
  Owned pixels(row({3, 15, 0}));
  ByteSink memory;
  const uint32_t count = encodePng(*pixels.bitmap, palette16.data(), 16, nullptr, nullptr, false, memory);
  ASSERT_EQ(count, memory.size());
  ReadBack r = readBack(bytesOf(memory));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.colorType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(r.paletteEntries, 17);
  EXPECT_EQ(r.transparencyEntries, 17);
  EXPECT_EQ(r.pixels, (std::vector<uint32_t>{0xFF030303, 0xFF0F0F0F, 0xFF000000}));

  // A masked pixel takes the transparent entry; an index past the palette is entry 0.
  Owned masked(row({3, 15, 40}));
  Owned mask(maskRow(1, {1, 0, 1}));
  ByteSink withMask;
  encodePng(*masked.bitmap, palette16.data(), 16, mask.bitmap, nullptr, false, withMask);
  r = readBack(bytesOf(withMask));
  EXPECT_EQ(r.pixels, (std::vector<uint32_t>{0xFF030303, 0x00FFFFFF, 0xFF000000}));

  // A full palette has no room for the transparent entry: tRNS never outgrows PLTE. Without
  // transparent pixels it is written without tRNS, with them as RGBA.
  const std::vector<Color> palette256 = greys(256);
  Owned full(row({255, 7, 0}));
  ByteSink opaque256;
  encodePng(*full.bitmap, palette256.data(), 256, nullptr, nullptr, false, opaque256);
  r = readBack(bytesOf(opaque256));
  EXPECT_EQ(r.colorType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(r.paletteEntries, 256);
  EXPECT_EQ(r.transparencyEntries, 0);
  ByteSink masked256;
  encodePng(*full.bitmap, palette256.data(), 256, mask.bitmap, nullptr, false, masked256);
  r = readBack(bytesOf(masked256));
  EXPECT_EQ(r.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(r.pixels, (std::vector<uint32_t>{0xFFFFFFFF, 0x00070707, 0xFF000000}));
}

TEST(PngEncoderTest, TrueColourTakesAlphaFromPixelsAlphaBitmapOrMask) {
  struct Case {
    const char* name;
    std::initializer_list<uint32_t> words;
    int maskBits;  // 0: none, 1: the mask, 8: the alpha bitmap
    std::initializer_list<uint32_t> maskValues;
    bool premultiplied;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      // Premultiplied channels come back as channel x 255 / alpha rounded: 100 at alpha 200 is
      // 127.5, so 128 (not 100, as x (255 / 200) would give); alpha 0 is all 0.
      {"premultiplied", {0xC8643200, 0x00FFFFFF, 0xFF102030}, 0, {}, true, {0xC8804000, 0, 0xFF102030}},
      {"alpha bitmap", {0x00102030, 0xFF405060}, 8, {0x80, 0}, false, {0x80102030, 0x00405060}},
      {"mask", {0x00102030, 0x12405060}, 1, {0, 1}, false, {0x00102030, 0xFF405060}},
      {"opaque", {0x00102030, 0x12405060}, 0, {}, false, {0xFF102030, 0xFF405060}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owned pixels(row(c.words));
    Owned extra(c.maskBits ? maskRow(c.maskBits, c.maskValues) : nullptr);
    ByteSink sink;
    ASSERT_NE(encodePng(*pixels.bitmap, nullptr, 0, c.maskBits == 1 ? extra.bitmap : nullptr,
                        c.maskBits == 8 ? extra.bitmap : nullptr, c.premultiplied, sink),
              0u);
    const ReadBack r = readBack(bytesOf(sink));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.colorType, PNG_COLOR_TYPE_RGB_ALPHA);  // in memory: always with alpha
    EXPECT_EQ(r.pixels, c.expected);
  }
}

// A write check that refuses every write once the file would pass this many bytes.
uint64_t gFailPast = 0;
int failPast(uint64_t sizeAfterWrite) { return sizeAfterWrite > gFailPast ? 28 : 0; }

TEST(PngEncoderTest, FilesAreWrittenOpaqueAsRgbAndFailedWritesAnswerZero) {
  Owned pixels(row({0xFF102030, 0xFF405060}));
  std::unique_ptr<FileStream> file(FileStream::openMemoryWriter());
  ByteSink sink(file.get());
  const uint32_t count = encodePng(*pixels.bitmap, nullptr, 0, nullptr, nullptr, false, sink);
  ASSERT_NE(count, 0u);
  const std::vector<uint8_t> written(file->bytes(), file->bytes() + file->size());
  ASSERT_EQ(written.size(), count);
  ReadBack r = readBack(written);
  EXPECT_EQ(r.colorType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(r.pixels, (std::vector<uint32_t>{0xFF102030, 0xFF405060}));
  EXPECT_NEAR(r.gamma, 1 / gScreenGamma, 1e-5);

  // A file with a transparent pixel keeps its alpha.
  Owned mask(maskRow(1, {1, 0}));
  std::unique_ptr<FileStream> masked(FileStream::openMemoryWriter());
  ByteSink maskedSink(masked.get());
  encodePng(*pixels.bitmap, nullptr, 0, mask.bitmap, nullptr, false, maskedSink);
  EXPECT_EQ(readBack({masked->bytes(), masked->bytes() + masked->size()}).colorType,
            PNG_COLOR_TYPE_RGB_ALPHA);

  for (uint64_t limit : {uint64_t{0}, uint64_t{40}, uint64_t{count - 1}}) {
    gFailPast = limit;
    const std::string path = testing::TempDir() + "png-encoder-failing.png";
    std::unique_ptr<FileStream> failing(FileStream::open(path.c_str(), "wb"));
    ASSERT_NE(failing, nullptr);
    failing->setWriteCheck(failPast);
    ByteSink failingSink(failing.get());
    EXPECT_EQ(encodePng(*pixels.bitmap, nullptr, 0, nullptr, nullptr, false, failingSink), 0u) << limit;
    failing.reset();
    std::remove(path.c_str());
  }
}

}  // namespace
