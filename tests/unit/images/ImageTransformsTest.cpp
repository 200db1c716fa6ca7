// Images shown turned and scaled: the turned size about the same centre, the pixels back exactly
// at 0, a locked rectangle keeping its size, a turn past the size limit refused, scaling to the
// rectangle and back, and a mask resampled at threshold 127.
#include <gtest/gtest.h>

#include <string>

#include "PaintWorld.h"
#include "images/ImagePixmaps.h"

namespace {

std::string boxOf(const Rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

class ImageTransformsTest : public PaintTest {
 protected:
  int set(int code, const char* text) {
    ScriptValue value;
    value.setCString(text);
    return image->setProperty(0, code, value, StringRef(), StringRef(), false);
  }
  // A picture of distinct colours, so that any moved pixel shows.
  void paintPattern() {
    for (int y = 0; y < image->pixelHeight; ++y)
      for (int x = 0; x < image->pixelWidth; ++x) {
        writeBitmapPixel(image->imagePixmap->bits, x, y,
                         0xFF000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8);
        if (image->maskPixmap) writeBitmapPixel(image->maskPixmap->bits, x, y, 1);
        if (image->maskBitmap) writeBitmapPixel(*image->maskBitmap, x, y, 1);
        if (image->alphaBitmap) writeBitmapPixel(*image->alphaBitmap, x, y, 255);
      }
  }
};

TEST_F(ImageTransformsTest, TurningAndTurningBackRestoresPixelsAndRectangle) {
  paintPattern();
  const std::string before = pixels(), maskBefore = mask();
  const Rect start = image->rect;  // 100, 50, 40 x 30
  ASSERT_EQ(set(kPropertyAngle, "30"), 1);
  // ceil(40 cos 30 + 30 sin 30) x ceil(40 sin 30 + 30 cos 30) = 50 x 46 about the same centre.
  EXPECT_EQ(image->rect.width, 50);
  EXPECT_EQ(image->rect.height, 46);
  EXPECT_EQ(image->rect.x, 95);
  EXPECT_EQ(image->rect.y, 42);
  ASSERT_TRUE(image->maskBitmap);
  EXPECT_EQ(readBitmapPixel(*image->maskBitmap, 0, 0), 0u);  // a corner the picture left
  EXPECT_EQ(readBitmapPixel(*image->maskBitmap, 25, 23), 1u);
  ASSERT_EQ(set(kPropertyAngle, "0"), 1);
  EXPECT_EQ(image->rect.x, start.x);
  EXPECT_EQ(image->rect.y, start.y);
  EXPECT_EQ(image->rect.width, start.width);
  EXPECT_EQ(image->rect.height, start.height);
  EXPECT_EQ(pixels(), before);
  EXPECT_EQ(mask(), maskBefore);
}

TEST_F(ImageTransformsTest, AQuarterTurnMovesPixelsEvenSmoothed) {
  paintPattern();
  image->scalingQuality = 2;
  const uint32_t corner = readBitmapPixel(image->imagePixmap->bits, 39, 0);
  ASSERT_EQ(set(kPropertyAngle, "90"), 1);
  EXPECT_EQ(image->rect.width, 30);
  EXPECT_EQ(image->rect.height, 40);
  // The top-right corner goes to the top-left.
  EXPECT_EQ(readBitmapPixel(image->imagePixmap->bits, 0, 0), corner);
}

TEST_F(ImageTransformsTest, ALockedRectangleKeepsItsSize) {
  paintPattern();
  image->flags |= kImageRectLocked;
  const Rect start = image->rect;
  ASSERT_EQ(set(kPropertyAngle, "30"), 1);
  EXPECT_EQ(image->rect.width, start.width);
  EXPECT_EQ(image->rect.height, start.height);
  EXPECT_EQ(image->rect.x, start.x);
  EXPECT_EQ(image->imagePixmap->bits.width, start.width);
  EXPECT_EQ(image->imagePixmap->bits.height, start.height);
}

TEST_F(ImageTransformsTest, ATurnPastTheSizeLimitLeavesTheImageAsItWas) {
  image->rect = Rect{0, 0, 12000, 1};
  image->pixelWidth = 12000;
  image->pixelHeight = 1;
  destroyImagePixmap(image->imagePixmap);
  image->imagePixmap = makeImagePixmap(12000, 1, kDecodedDepth);
  // 12000 x 1 at 45 degrees would be 8486 x 8486 pixels.
  EXPECT_EQ(set(kPropertyAngle, "45"), 1);
  ScriptValue value;
  ASSERT_EQ(image->getProperty(0, kPropertyAngle, value, StringRef(), false), 1);
  EXPECT_EQ(value.getText().view(), "0");
  EXPECT_EQ(image->rect.width, 12000);
  EXPECT_EQ(image->imagePixmap->bits.width, 12000);
}

TEST_F(ImageTransformsTest, ScalingToTheRectangleAndBackRestoresTheBuffers) {
  paintPattern();
  const std::string before = pixels();
  Pixmap original = image->imagePixmap;
  image->setRect(Rect{100, 50, 60, 45});
  EXPECT_EQ(image->imagePixmap->bits.width, 60);
  EXPECT_EQ(image->imagePixmap->bits.height, 45);
  EXPECT_EQ(image->sourceImage, original);
  image->setRect(Rect{100, 50, 40, 30});
  EXPECT_EQ(image->imagePixmap, original);
  EXPECT_EQ(image->sourceImage, nullptr);
  EXPECT_EQ(pixels(), before);
}

TEST_F(ImageTransformsTest, AMaskWithoutAlphaIsResampledAtThreshold127) {
  // A mask of one opaque column at x 1 of a 2 x 1 picture, scaled to 5 x 1 by the spline:
  // alphas 0, 64, 128, 191, 255 keep the three above 127.
  image->rect = Rect{0, 0, 2, 1};
  image->pixelWidth = 2;
  image->pixelHeight = 1;
  destroyImagePixmap(image->imagePixmap);
  destroyImagePixmap(image->maskPixmap);
  deleteBitmap(image->maskBitmap);
  image->imagePixmap = makeImagePixmap(2, 1, kDecodedDepth);
  image->maskBitmap = newBitmap(1, 2, 1);
  writeBitmapPixel(*image->maskBitmap, 1, 0, 1);
  image->maskPixmap = makeMaskPixmap(*image->maskBitmap);
  image->scalingQuality = 2;
  image->setRect(Rect{0, 0, 5, 1});
  ASSERT_TRUE(image->maskBitmap);
  std::string bits;
  for (int x = 0; x < 5; ++x) bits += readBitmapPixel(*image->maskBitmap, x, 0) ? '#' : '.';
  EXPECT_EQ(bits, "..###");
  ASSERT_TRUE(image->alphaBitmap);
  EXPECT_EQ(readBitmapPixel(*image->alphaBitmap, 1, 0), 64u);
}

// Edited pixels are stored unturned and unscaled, whatever copy is shown: the stored form
// decodes to the picture at its pixel size, the turn stays, and the shown copy comes back alike.
TEST_F(ImageTransformsTest, EditsAreStoredFromTheUnturnedUnscaledPixels) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "scaled to a locked rectangle" : "turned by 30");
    paintPattern();
    image->stateFlags |= kImageEdited;  // as a paint gesture leaves it
    const std::string picture = pixels();
    if (locked) {
      image->flags |= kImageRectLocked;
      image->setRect(Rect{100, 50, 60, 45});
    } else {
      ASSERT_EQ(set(kPropertyAngle, "30"), 1);
    }
    const Rect shownRect = image->rect;
    const std::string shownPixels(
        reinterpret_cast<const char*>(image->imagePixmap->bits.data),
        size_t(image->imagePixmap->bits.bytesPerRow) * image->imagePixmap->bits.height);
    EXPECT_EQ(pixels(), picture);  // the pixel properties read the picture, not the copy
    ScriptValue ppm;
    ASSERT_EQ(image->exportAs(nullptr, nullptr, ppm, 0), 0);
    EXPECT_EQ(ppm.getText().view().substr(0, 9), "P6\n40 30\n");
    image->commitEdits();
    EXPECT_FALSE(image->stateFlags & kImageEdited);
    EXPECT_EQ(image->rotation, locked ? 0 : 30);
    EXPECT_EQ(boxOf(image->rect), boxOf(shownRect));
    image->reload(false);
    EXPECT_EQ(image->pixelWidth, 40);
    EXPECT_EQ(boxOf(image->rect), boxOf(shownRect));
    EXPECT_EQ(pixels(), picture);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->imagePixmap->bits.data),
                          size_t(image->imagePixmap->bits.bytesPerRow) * image->imagePixmap->bits.height),
              shownPixels);
    // Back to the plain picture for the next round.
    image->flags &= ~kImageRectLocked;
    ASSERT_EQ(set(kPropertyAngle, "0"), 1);
    image->setRect(Rect{100, 50, 40, 30});
  }
}

// Painting changes the pixels as shown: the turned copy becomes the picture (its size, no turn)
// and is stored so; loading it back does not turn it again.
TEST_F(ImageTransformsTest, PaintingATurnedImagePaintsTheTurnedPixels) {
  paintPattern();
  ASSERT_EQ(set(kPropertyAngle, "90"), 1);
  const Rect turned = image->rect;
  gCurrentTool = kToolPencil;
  clickAt(2, 35);
  EXPECT_EQ(image->rotation, 0);
  EXPECT_EQ(image->sourceImage, nullptr);
  EXPECT_EQ(image->pixelWidth, 30);
  EXPECT_EQ(image->pixelHeight, 40);
  EXPECT_EQ(color(2, 35), 0u);
  image->commitEdits();
  image->reload(false);
  EXPECT_EQ(boxOf(image->rect), boxOf(turned));
  EXPECT_EQ(image->pixelWidth, 30);
  EXPECT_EQ(color(2, 35), 0u);
}

}  // namespace
