// Images store committed pixels as PNG or JPEG by the paint encoding, and decode them back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "images/Image.h"
#include "images/ImagePixmaps.h"

namespace {

// Compresses one small gradient under different values of the global gPaintEncoding, releases the
// decoded form, decodes again and measures how far the colours moved. The guard saves the global
// before its constructor body overwrites it and puts it back at the end of each loop pass, so
// later tests see the old value. The source picture stays with the test, which compares against it
// after decoding and then deletes it.
struct PaintEncoding {
  uint8_t kept = gPaintEncoding;
  explicit PaintEncoding(uint8_t encoding) { gPaintEncoding = encoding; }
  ~PaintEncoding() { gPaintEncoding = kept; }
};

// Green rises by 4 per column to 60 and blue by 8 per row to 56, a smooth slope that the JPEG case
// must bring back within 8 levels.
Bitmap* picture() {
  Bitmap* b = newBitmap(32, 16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      writeBitmapPixel(*b, x, y, 0xFF000000u | static_cast<uint32_t>(x * 4 << 8 | y * 8));
  return b;
}

TEST(PngJpegImageTest, PaintEncodingChoosesTheStoredCodec) {
  struct Case {
    uint8_t encoding;
    bool withAlpha;
    uint32_t storage;
    int tolerance;
  };
  for (const Case& c :
       {Case{7, false, kImagePng, 0}, Case{5, false, kImageJpeg, 8}, Case{5, true, kImagePng, 0}}) {
    // The trace number is 7, 5 or 105, which tells the two cases of encoding 5 apart.
    SCOPED_TRACE(c.encoding + (c.withAlpha ? 100 : 0));
    PaintEncoding encoding(c.encoding);
    Image image;
    if (c.withAlpha) {
      image.alphaBitmap = newBitmap(8, 16, 8);
      for (int x = 0; x < 16; ++x) writeBitmapPixel(*image.alphaBitmap, x, 0, 0x80);
    }
    Bitmap* pixels = picture();
    ASSERT_TRUE(image.compress(*pixels, true, false));
    EXPECT_EQ(image.flags & kImageStorageMask, c.storage);
    image.releaseDecoded();
    ASSERT_TRUE(image.decode(nullptr, nullptr, nullptr));
    ASSERT_NE(image.imagePixmap, nullptr);
    EXPECT_EQ(image.pixelWidth, 16);
    int worst = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint32_t got = readBitmapPixel(image.imagePixmap->bits, x, y);
        const uint32_t want = readBitmapPixel(*pixels, x, y);
        for (int shift : {0, 8, 16}) {
          const int d =
              std::abs(static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF));
          worst = d > worst ? d : worst;
        }
      }
    EXPECT_LE(worst, c.tolerance);
    // Alpha stored in the PNG comes back as the alpha bitmap.
    EXPECT_EQ(image.alphaBitmap != nullptr, c.withAlpha);
    if (c.withAlpha) {
      EXPECT_EQ(readBitmapPixel(*image.alphaBitmap, 3, 0), 0x80u);
    }
    deleteBitmap(pixels);
  }
}

}  // namespace
