// JPEG encoding: exact byte counts through the piece buffer, quality with baseline tables,
// palette colours, and failed writes.
#include "images/codecs/JpegEncoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "images/codecs/CodecBlocks.h"
#include "images/codecs/JpegDecoder.h"
#include "stackfile/FileStream.h"

namespace {

// Encodes generated bitmaps through a ByteSink, in memory or over a FileStream, and compares the
// returned count with the bytes that arrived. Results are decoded again to check their size and
// colours. An Owned deletes its source bitmap at the end of the scope, while the bitmaps of a
// DecodedBlock are deleted by hand. gJpegQuality belongs to the whole program, so the test that
// changes it puts it back.
struct Owned {
  Bitmap* bitmap;
  explicit Owned(Bitmap* b) : bitmap(b) {}
  ~Owned() { deleteBitmap(bitmap); }
};

// A picture of seeded noise, which compresses little.
Bitmap* noise(uint16_t width, uint16_t height) {
  Bitmap* b = newBitmap(32, width, height);
  uint32_t state = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The multiplication wraps modulo 2^32 and the seed is fixed, so each run gets the same
      // picture. The lowest bits of such a generator repeat quickly, which is why the pixel takes
      // state >> 8.
      state = state * 1103515245u + 12345u;
      writeBitmapPixel(*b, x, y, 0xFF000000u | (state >> 8));
    }
  return b;
}

bool hasMarker(const ByteSink& sink, uint8_t marker) {
  // Comparing i + 1 keeps an empty sink from wrapping, as size() - 1 would. In coded picture data
  // FF is followed by 00 or a restart marker, so C0 and C1 don't match there.
  for (uint32_t i = 0; i + 1 < sink.size(); ++i)
    if (sink.data()[i] == 0xFF && sink.data()[i + 1] == marker) return true;
  return false;
}

TEST(JpegEncoderTest, CountsExactlyTheBytesWritten) {
  Owned pixels(noise(64, 64));
  ByteSink sink;
  const uint32_t count = encodeJpeg(*pixels.bitmap, nullptr, 0, 90, sink);
  // More than one 4096-byte piece and not a whole number of them.
  ASSERT_GT(count, 4096u);
  EXPECT_NE(count % 4096, 0u);
  EXPECT_EQ(count, sink.size());
  EXPECT_EQ(sink.data()[0], 0xFF);
  EXPECT_EQ(sink.data()[1], 0xD8);
  // The end marker in the last two counted bytes shows that the final, partly filled piece was
  // written too.
  EXPECT_EQ(sink.data()[count - 2], 0xFF);
  EXPECT_EQ(sink.data()[count - 1], 0xD9);
  DecodedBlock back;
  ASSERT_TRUE(decodeJpeg(sink.data(), count, back));
  EXPECT_EQ(back.pixels->width, 64);
  deleteBitmap(back.pixels);

  // A file receives the same count.
  std::unique_ptr<FileStream> file(FileStream::openMemoryWriter());
  ByteSink fileSink(file.get());
  EXPECT_EQ(encodeJpeg(*pixels.bitmap, nullptr, 0, 90, fileSink), count);
  EXPECT_EQ(file->size(), count);
}

TEST(JpegEncoderTest, QualityRunsFromZeroToHundredWithBaselineTables) {
  Owned pixels(noise(16, 16));
  const uint16_t kept = gJpegQuality;
  uint32_t sizes[2] = {};
  for (int i = 0; i < 2; ++i) {
    gJpegQuality = i == 0 ? 0 : 100;
    ByteSink sink;
    sizes[i] = encodeCodecBlock(CodecKind::Jpeg, *pixels.bitmap, nullptr, 0, nullptr, nullptr, sink);
    ASSERT_NE(sizes[i], 0u) << gJpegQuality;
    EXPECT_TRUE(hasMarker(sink, 0xC0)) << gJpegQuality;   // baseline frame
    // At quality 0 the scaled quantiser steps would pass 255 unless they are clamped, and 16-bit
    // tables need the extended frame.
    EXPECT_FALSE(hasMarker(sink, 0xC1)) << gJpegQuality;  // never the extended one
  }
  gJpegQuality = kept;
  EXPECT_GT(sizes[1], sizes[0]);
}

TEST(JpegEncoderTest, PaletteImagesAreWrittenInTheirEntriesColours) {
  Color palette[2];
  // Palette channels are 16 bits wide and the file's are 8: 0x20FF has to come back near 0x20. The
  // tolerance of 2 leaves room for colour conversion and rounding.
  palette[1].red = 0x20FF, palette[1].green = 0x80FF, palette[1].blue = 0xC000;
  Owned indices(newBitmap(32, 16, 16));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) writeBitmapPixel(*indices.bitmap, x, y, 1);
  ByteSink sink;
  ASSERT_NE(encodeJpeg(*indices.bitmap, palette, 2, 100, sink), 0u);
  DecodedBlock back;
  ASSERT_TRUE(decodeJpeg(sink.data(), sink.size(), back));
  const uint32_t p = readBitmapPixel(*back.pixels, 8, 8);
  EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), 0x20, 2);
  EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), 0x80, 2);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 2);
  deleteBitmap(back.pixels);
}

// A nonzero answer refuses the write. A JPEG's tables alone pass 100 bytes, so the encoding is
// certain to meet a refusal.
int refuseAfter100(uint64_t sizeAfterWrite) { return sizeAfterWrite > 100 ? 28 : 0; }

TEST(JpegEncoderTest, AFailedWriteAnswersZero) {
  Owned pixels(noise(64, 64));
  const std::string path = testing::TempDir() + "jpeg-encoder-failing.jpg";
  std::unique_ptr<FileStream> file(FileStream::open(path.c_str(), "wb"));
  ASSERT_NE(file, nullptr);
  file->setWriteCheck(refuseAfter100);
  ByteSink sink(file.get());
  EXPECT_EQ(encodeJpeg(*pixels.bitmap, nullptr, 0, 75, sink), 0u);
  // Closes the file before it is removed, which some platforms require.
  file.reset();
  std::remove(path.c_str());
}

}  // namespace
