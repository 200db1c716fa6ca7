// Images: reading pixels back into a palette or true colour, the export sink, the size limit of
// the decoders, the colour cube, hit tests and when the decoded form exists.
#include <gtest/gtest.h>

#include <string>

#include "images/ByteSink.h"
#include "images/ColorCube.h"
#include "images/Image.h"
#include "images/ImagePixmaps.h"
#include "images/codecs/PictureLimits.h"
#include "script/EngineMessages.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"

namespace {

// An image showing `colors` distinct colours (then repeating the second), the first pixel
// transparent when asked.
void showColours(Image& image, uint32_t colors, bool transparentPixel) {
  const uint16_t w = 32, h = 9;
  image.pixelWidth = w, image.pixelHeight = h;
  image.rect = Rect{0, 0, w, h};
  image.imagePixmap = makeImagePixmap(w, h, kDecodedDepth);
  for (uint32_t i = 0; i < uint32_t{w} * h; ++i)
    writeBitmapPixel(image.imagePixmap->bits, static_cast<int>(i % w), static_cast<int>(i / w),
                     0xFF000000u | (i < colors ? i * 3 : 3));
  if (transparentPixel) {
    image.maskPixmap = makeImagePixmap(w, h, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) writeBitmapPixel(image.maskPixmap->bits, x, y, x + y != 0);
  }
}

TEST(ImageStorageTest, ReadingBackBuildsAPaletteOfAtMost256Colours) {
  struct Case {
    uint32_t colors;
    bool transparent;
    uint16_t entries;  // 0: true colour
  } cases[] = {{256, false, 256}, {257, false, 0}, {256, true, 0}, {255, true, 255}, {9, false, 9}};
  for (const Case& c : cases) {
    Image image;
    showColours(image, c.colors + (c.transparent ? 1 : 0), c.transparent);
    Bitmap* back = image.readBackPixels(true, true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(image.colorCount, c.entries) << c.colors;
    EXPECT_EQ((image.flags & kImageTrueColor) != 0, c.entries == 0) << c.colors;
    if (c.entries) {
      // Indices follow the order of first appearance; the transparent pixel takes index 0.
      EXPECT_EQ(readBitmapPixel(*back, 2, 0), c.transparent ? 1u : 2u);
      ASSERT_GT(image.colorCount, 2);
      EXPECT_EQ(image.colors[readBitmapPixel(*back, 2, 0)].blue, 0x0606);
    } else {
      EXPECT_EQ(readBitmapPixel(*back, 2, 0), 0xFF000006u);
    }
    deleteBitmap(back);
  }
}

TEST(ImageStorageTest, CommittedEditsStoreTheSmallestForm) {
  Image image;
  showColours(image, 9, false);
  image.openCount = 1;
  image.stateFlags |= kImageEdited;
  image.commitEdits();
  EXPECT_EQ(image.colorCount, 9);
  EXPECT_FALSE(image.flags & kImageTrueColor);
  EXPECT_NE(image.blocks[0], nullptr);
  EXPECT_FALSE(image.stateFlags & kImageEdited);
  image.openCount = 0;
}

// The export writes through a sink that grows: a 1 x 1 PPM is 14 bytes, more than a reserve
// of one row's worth would hold.
TEST(ImageStorageTest, ExportWritesWholePpmThroughAGrowingSink) {
  Image image;
  image.pixelWidth = image.pixelHeight = 1;
  image.imagePixmap = makeImagePixmap(1, 1, kDecodedDepth);
  writeBitmapPixel(image.imagePixmap->bits, 0, 0, 0xFF102030u);
  ScriptValue value;
  ASSERT_EQ(image.exportAs(nullptr, nullptr, value, 0), 0);
  const StringRef text = value.getText();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.pointer), text.length),
            std::string("P6\n1 1\n255\n\x10\x20\x30"));

  ByteSink sink;
  ASSERT_TRUE(sink.reserve(4));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(sink.write("abcdefghijklmn", 14));
  EXPECT_EQ(sink.size(), 1400u);
  EXPECT_GE(sink.capacity(), sink.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sink.data()) + 1386, 14), "abcdefghijklmn");
}

TEST(ImageStorageTest, DecodersRefusePicturesPastTheSizeLimit) {
  EXPECT_TRUE(isPictureSizeAllowed(65535, 1024));
  EXPECT_TRUE(isPictureSizeAllowed(8192, 8192));
  EXPECT_FALSE(isPictureSizeAllowed(65536, 1));
  EXPECT_FALSE(isPictureSizeAllowed(8193, 8192));
  EXPECT_FALSE(isPictureSizeAllowed(0, 5));
  // A true-colour image claiming 65,535 x 65,535 pixels fails without taking their memory.
  Image image;
  image.flags |= kImageTrueColor;
  image.pixelWidth = image.pixelHeight = 65535;
  image.blocks[0] = nullptr;
  uint8_t packed[] = {0x81, 0, 0, 0, 0};
  image.blocks[0] = packed;
  image.blockSizes[0] = sizeof packed;
  EXPECT_FALSE(image.decode());
  EXPECT_EQ(image.imagePixmap, nullptr);
  image.blocks[0] = nullptr;
  image.blockSizes[0] = 0;
}

TEST(ImageStorageTest, QuantisingToTheCubeDithersUnlessAskedNotTo) {
  CubeError plain, dithered;
  std::string flat, diffused;
  for (int i = 0; i < 6; ++i) {
    flat += std::to_string(ColorCube::quantise(0x808080, plain, true)) + " ";
    diffused += std::to_string(ColorCube::quantise(0x808080, dithered, false)) + " ";
  }
  // Level 3 in every channel is index 129; level 2 is 86.
  EXPECT_EQ(flat, "129 129 129 129 129 129 ");
  EXPECT_EQ(diffused, "129 86 129 86 129 86 ");
  CubeError none;
  EXPECT_EQ(ColorCube::quantise(0xFFFFFF, none, false), 215);
  EXPECT_EQ(ColorCube::quantise(0x000000, none, false), 0);
  ASSERT_TRUE(gColorCube.addUser());
  EXPECT_EQ(gColorCube.entryValue(215, CubeTarget{}) & 0xFFFFFF, 0xFFFFFFu);
  gColorCube.removeUser(nullptr);
  EXPECT_EQ(gColorCube.userCount(), 0u);
}

// A single point misses a transparent pixel; anything larger hits the rectangle.
TEST(ImageStorageTest, HitTestsFollowTheMaskForOnePointOnly) {
  Image image;
  image.rect = Rect{10, 10, 4, 4};
  image.maskBitmap = newBitmap(1, 4, 4);
  writeBitmapPixel(*image.maskBitmap, 1, 1, 1);
  EXPECT_FALSE(image.hitTest(Rect{10, 10, 1, 1}));
  EXPECT_TRUE(image.hitTest(Rect{11, 11, 1, 1}));
  EXPECT_TRUE(image.hitTest(Rect{10, 10, 2, 2}));
  EXPECT_FALSE(image.hitTest(Rect{20, 20, 2, 2}));
  image.stateFlags |= kSelected;
  EXPECT_TRUE(image.hitTest(Rect{10, 10, 1, 1}));
}

// Images hold no pixmap until something needs their pixels, and none after their last close
// unless they keep their decoded form (then they decode when opened).
TEST(ImageStorageTest, DecodedFormExistsOnlyWhileNeeded) {
  for (bool keep : {false, true}) {
    Image image;
    image.flags |= kImageTrueColor | (keep ? kImageKeepDecoded : 0);
    image.pixelWidth = image.pixelHeight = 2;
    image.rect = Rect{0, 0, 2, 2};
    Bitmap* words = newBitmap(32, 2, 2);
    ASSERT_TRUE(image.compress(*words, false, false));
    deleteBitmap(words);
    image.open();
    EXPECT_EQ(image.isDecoded(), keep);
    Pixmap pixels = nullptr, mask = nullptr;
    const Bitmap *maskBits = nullptr, *alpha = nullptr;
    EXPECT_TRUE(image.getDecodedPicture(pixels, mask, maskBits, alpha));
    EXPECT_TRUE(image.isDecoded());
    image.close();
    EXPECT_FALSE(image.isDecoded());
  }
}

}  // namespace

namespace {

// Four frames stepped by the timer: palindrome frames turn round at either end, others wrap;
// a positive repeat count stops the animation where it runs out.
std::string stepFrames(bool palindrome, int16_t repeats, int steps) {
  Image image;
  image.frames = static_cast<ImageFrame*>(allocateMemory(4 * sizeof(ImageFrame)));
  for (int i = 0; i < 4; ++i) image.frames[i] = ImageFrame();
  image.frameCount = 4;
  image.repeatsLeft = repeats;
  if (palindrome) image.flags |= kImagePalindrome;
  std::string shown = std::to_string(image.currentFrame);
  for (int i = 0; i < steps; ++i) {
    image.deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
    shown += " " + std::to_string(image.currentFrame);
  }
  return shown;
}

TEST(ImageStorageTest, AnimationsStepForwardTurnRoundAndStop) {
  EXPECT_EQ(stepFrames(true, -1, 9), "0 1 2 3 2 1 0 1 2 3");
  EXPECT_EQ(stepFrames(false, -1, 6), "0 1 2 3 0 1 2");
  EXPECT_EQ(stepFrames(false, 2, 9), "0 1 2 3 0 1 2 3 3 3");
  EXPECT_EQ(stepFrames(false, 0, 2), "0 0 0");
  // The frame property counts from 1 and shows that frame.
  Image image;
  image.frames = static_cast<ImageFrame*>(allocateMemory(3 * sizeof(ImageFrame)));
  for (int i = 0; i < 3; ++i) image.frames[i] = ImageFrame();
  image.frameCount = 3;
  ScriptValue value;
  value.setCString("3");
  EXPECT_EQ(image.setProperty(0, kPropertyCurrentFrame, value, StringRef(), StringRef(), false), 1);
  EXPECT_EQ(image.currentFrame, 2);
}

}  // namespace

namespace {

// Decoding into outputs (for cursors and stamps) gives a 1-bit picture, set where the pixel is
// opaque and not black, and leaves the image's own decoded form alone.
TEST(ImageStorageTest, DecodingIntoOutputsGivesAOneBitPicture) {
  Image image;
  image.flags |= kImageTrueColor;
  image.pixelWidth = 3, image.pixelHeight = 1;
  image.rect = Rect{0, 0, 3, 1};
  Bitmap* words = newBitmap(32, 3, 1);
  writeBitmapPixel(*words, 1, 0, 0xFFFFFFFFu);
  writeBitmapPixel(*words, 2, 0, 0xFF808080u);
  image.maskBitmap = newBitmap(1, 3, 1);
  writeBitmapPixel(*image.maskBitmap, 0, 0, 1);
  writeBitmapPixel(*image.maskBitmap, 1, 0, 1);
  ASSERT_TRUE(image.compress(*words, false, false));
  deleteBitmap(words);
  deleteBitmap(image.maskBitmap);
  image.maskBitmap = nullptr;
  Pixmap mask = nullptr, picture = nullptr;
  Bitmap* maskBits = nullptr;
  ASSERT_TRUE(image.decode(&mask, &picture, &maskBits));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->bits.depth, 1);
  EXPECT_EQ(readBitmapPixel(picture->bits, 0, 0), 0u);  // black
  EXPECT_EQ(readBitmapPixel(picture->bits, 1, 0), 1u);  // white
  EXPECT_EQ(readBitmapPixel(picture->bits, 2, 0), 0u);  // transparent
  ASSERT_NE(maskBits, nullptr);
  EXPECT_EQ(readBitmapPixel(*maskBits, 2, 0), 0u);
  EXPECT_FALSE(image.isDecoded());
  EXPECT_EQ(image.maskBitmap, nullptr);
  destroyImagePixmap(mask);
  destroyImagePixmap(picture);
  deleteBitmap(maskBits);
}

}  // namespace
