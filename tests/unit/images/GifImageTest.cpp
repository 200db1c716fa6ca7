// GIF images: every frame decoded into the image with its delay, the palette as colour records,
// the repeat count, the first frame's mask, palindrome playing and the animation's size limit.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "GifTestBytes.h"
#include "images/Image.h"
#include "images/codecs/GifDecoder.h"
#include "script/EngineMessages.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"
#include "values/StringRef.h"

namespace {

using namespace gif_test;

const std::string kSuite = XK_SOURCE_DIR "/tests/fixtures/images/gif/suite/";

void store(Image& image, const Bytes& bytes) {
  ASSERT_TRUE(image.setStoredBytes(StringRef(bytes.data(), static_cast<uint32_t>(bytes.size()))));
  ASSERT_EQ(image.flags & kImageStorageMask, kImageGif);
}

// Which of the suite's four animation pictures (animation.N.rgba) the image shows; -1 for none.
int shownPicture(const Image& image) {
  for (int n = 0; n < 4; ++n) {
    const Bytes rgba = readFile(kSuite + "animation." + std::to_string(n) + ".rgba");
    bool same = rgba.size() == 16;
    for (int i = 0; same && i < 4; ++i)
      same = (readBitmapPixel(image.imagePixmap->bits, i % 2, i / 2) & 0xFFFFFF) ==
             (uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2]);
    if (same) return n;
  }
  return -1;
}

TEST(GifImageTest, EveryFrameIsDecodedWithItsDelayAndThePalette) {
  Image image;
  store(image, readFile(kSuite + "animation.gif"));
  image.decompress();
  ASSERT_EQ(image.frameCount, 4);
  EXPECT_EQ(image.pixelWidth, 2);
  EXPECT_EQ(image.rect.width, 2);
  EXPECT_EQ(image.repeatCount, -1);
  EXPECT_EQ(image.imagePixmap, image.frames[0].image);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(image.frames[i].delay, 50);
    EXPECT_NE(image.frames[i].image, nullptr);
    EXPECT_EQ(image.frames[i].maskBits, nullptr);
  }
  // The global table (black, white) as colour records of components x 257.
  ASSERT_EQ(image.colorCount, 2);
  EXPECT_EQ(image.colors[0].red, 0);
  EXPECT_EQ(image.colors[1].green, 0xFFFF);
  // Released, the frames and the palette go; a count that was set stays through a decode.
  image.releaseDecoded();
  EXPECT_EQ(image.frames, nullptr);
  EXPECT_EQ(image.colorCount, 0);
  image.flags |= kImageRepeatSaved;
  image.repeatCount = 3;
  image.decompress();
  EXPECT_EQ(image.repeatCount, 3);
  EXPECT_EQ(image.repeatsLeft, 3);
}

// The suite's four-frame animation steps by the timer; with palindromeFrames it turns round.
TEST(GifImageTest, PalindromeAnimationPlaysForwardAndBack) {
  for (bool palindrome : {true, false}) {
    Image image;
    store(image, readFile(kSuite + "animation.gif"));
    if (palindrome) image.flags |= kImagePalindrome;
    image.decompress();
    std::string shown = std::to_string(shownPicture(image));
    for (int i = 0; i < 6; ++i) {
      image.deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
      shown += " " + std::to_string(shownPicture(image));
    }
    EXPECT_EQ(shown, palindrome ? "0 1 2 3 2 1 0" : "0 1 2 3 0 1 2");
  }
}

// The image's firstFrameMask reaches the decoder: the second frame takes the first's shape.
TEST(GifImageTest, FirstFrameMaskComesFromTheImage) {
  const Bytes b = crossedMasks();
  for (bool first : {false, true}) {
    Image picture;
    if (first) picture.flags |= kImageFirstFrameMask;
    store(picture, b);
    picture.decompress();
    ASSERT_EQ(picture.frameCount, 2);
    ASSERT_NE(picture.frames[1].maskBits, nullptr);
    EXPECT_EQ(readBitmapPixel(*picture.frames[1].maskBits, 0, 0), first ? 1u : 0u);
    picture.nextFrame(1);
    EXPECT_EQ(picture.maskBitmap, picture.frames[1].maskBits);
  }
}

// Frames stop once they would hold more pixels than the limit, or past 32767 frames; the frames
// before stay.
TEST(GifImageTest, AnimationsStopAtTheirLimits) {
  const Bytes four = readFile(kSuite + "animation.gif");  // 2 x 2, four frames
  GifPicture p;
  ASSERT_TRUE(decodeGif(four.data(), four.size(), p, false, 12));
  EXPECT_EQ(p.frames.size(), 3u);
  EXPECT_FALSE(decodeGif(four.data(), four.size(), p, false, 3));
  EXPECT_TRUE(p.frames.empty());
  Bytes many = header(1, 1);
  for (size_t i = 0; i < kMaxGifFrames + 3; ++i) image(many, 0, 0, 1, 1, {1});
  many.push_back(0x3B);
  ASSERT_TRUE(decodeGif(many.data(), many.size(), p));
  EXPECT_EQ(p.frames.size(), kMaxGifFrames);
}

// A new mask for an animation makes the frame shown a still picture with that mask: the other
// frames go, and none keeps a pixmap or mask the image has freed.
TEST(GifImageTest, NewMaskMakesTheShownFrameStill) {
  Image image;
  store(image, readFile(kSuite + "animation.gif"));
  image.decompress();
  image.nextFrame(2);
  ScriptValue value;
  const uint8_t mask[] = {0, 255, 255, 255};
  value.setText(mask, sizeof mask);
  EXPECT_EQ(image.setProperty(0, kPropertyMaskData, value, StringRef(), StringRef(), false), 1);
  EXPECT_EQ(image.frameCount, 0);
  image.decompress();
  ASSERT_NE(image.maskBitmap, nullptr);
  EXPECT_EQ(readBitmapPixel(*image.maskBitmap, 0, 0), 0u);
  EXPECT_EQ(readBitmapPixel(*image.maskBitmap, 1, 1), 1u);
  // Frame 2's opaque pixels: black, black, white.
  EXPECT_EQ(readBitmapPixel(image.imagePixmap->bits, 1, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(readBitmapPixel(image.imagePixmap->bits, 0, 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(readBitmapPixel(image.imagePixmap->bits, 1, 1) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
