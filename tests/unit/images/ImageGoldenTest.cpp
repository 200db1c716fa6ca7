// Images painted headless and compared with golden images: a masked image at copy and at blend
// level 50, an image with an alpha plane, the grey placeholder of an unreadable linked image,
// a selected image drawn centred as an icon (no grabbers, no border), and one picture turned by
// 30 degrees plainly and smoothed and scaled to 1.5 and 0.6 times by each quality.
#include <vector>

#include "../objects/MessageWorld.h"
#include "../support/CardGolden.h"
#include "graphics/DrawContext.h"
#include "images/Image.h"
#include "images/ImagePixmaps.h"
#include "shell/Allocator.h"

namespace {

constexpr uint16_t kSide = 24;

// A true-colour picture of red across and blue down, every pixel of a diagonal band transparent.
void storePicture(Image& image) {
  image.flags |= kImageTrueColor;
  image.pixelWidth = image.pixelHeight = kSide;
  image.rect.width = image.rect.height = kSide;
  Bitmap* words = newBitmap(32, kSide, kSide);
  image.maskBitmap = newBitmap(1, kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      writeBitmapPixel(*words, x, y,
                       0xFF000000u | static_cast<uint32_t>(x * 10) << 16 | static_cast<uint32_t>(y * 10));
      writeBitmapPixel(*image.maskBitmap, x, y, (x + y) % 8 >= 2);
    }
  ASSERT_TRUE(image.compress(*words, false, false));
  deleteBitmap(words);
  deleteBitmap(image.maskBitmap);
  image.maskBitmap = nullptr;
}

class ImageGoldenTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Images");
    stack->rect = Rect{0, 0, 170, 40};
    card = addCard(stack);
    card->setSize(170, 40);
    ASSERT_TRUE(card->setColorSlot(1, StringRef::fromCString("255,255,160")));
  }
  void TearDown() override {
    card->close();
    MessageTest::TearDown();
  }
  Image* addImage(int16_t x) {
    Image* image = addControl<Image>(stack, card);
    image->rect = Rect{x, 8, kSide, kSide};
    card->addControl(image, false);
    return image;
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
};

TEST_F(ImageGoldenTest, MaskedBlendedAlphaAndPlaceholderImages) {
  Image* copy = addImage(8);
  storePicture(*copy);
  Image* blended = addImage(40);
  storePicture(*blended);
  blended->blendLevel = 50;
  Image* alpha = addImage(72);
  storePicture(*alpha);
  Image* linked = addImage(104);
  linked->flags |= kImageLinked;
  linked->sourcePath = static_cast<char*>(allocateMemory(12));
  std::memcpy(linked->sourcePath, "missing.png", 12);
  card->open();
  // The alpha plane fades the picture from left to right.
  ASSERT_TRUE(alpha->decode());
  alpha->alphaBitmap = newBitmap(8, kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      writeBitmapPixel(*alpha->alphaBitmap, x, y, static_cast<uint32_t>(255 - x * 10));
  EXPECT_TRUE(cardMatchesGolden(stack, "image-kinds"));
  EXPECT_TRUE(linked->stateFlags & kImageLinkUnreadable);
}

TEST_F(ImageGoldenTest, SelectedImageDrawnAsAnIconShowsNoGrabbers) {
  Image* icon = addImage(8);
  storePicture(*icon);
  icon->flags |= kDrawsBorder;
  card->open();
  icon->select();
  DrawContext* context = gPlatform->createOffscreenContext(40, 40, 0, 0);
  ASSERT_NE(context, nullptr);
  Color white;
  white.red = white.green = white.blue = 0xFFFF;
  context->setForeColor(&white);
  const Rect all{0, 0, 40, 40};
  context->fillRect(&all);
  icon->drawCentredAt(context, 20, 20, true);
  EXPECT_TRUE(icon->stateFlags & kSelected);
  EXPECT_TRUE(icon->flags & kDrawsBorder);
  Bitmap* drawn = context->lockBitmap();
  ASSERT_NE(drawn, nullptr);
  EXPECT_TRUE(matchesGolden(*drawn, "image-icon"));
  context->unlockBitmap(drawn);
  gPlatform->releaseContext(context);
  icon->deselect();
}

TEST_F(ImageGoldenTest, TurnedAndScaledPictures) {
  stack->rect = Rect{0, 0, 200, 104};
  card->setSize(200, 104);
  std::vector<Image*> images;
  // Top row: turned plainly and smoothed, then 0.6 times by nearest, bilinear and spline.
  for (uint8_t quality : {0, 2}) {
    Image* turned = addImage(int16_t(8 + 40 * quality / 2));
    storePicture(*turned);
    turned->scalingQuality = quality;
    turned->rotation = 30;
    turned->flags |= kImageRotationSaved;
    images.push_back(turned);
  }
  for (uint8_t quality : {0, 1, 2}) {
    Image* small = addImage(int16_t(96 + 24 * quality));
    storePicture(*small);
    small->rect = Rect{small->rect.x, 12, 14, 14};
    small->flags |= kImageRectLocked;
    small->scalingQuality = quality;
    images.push_back(small);
  }
  // Bottom row: 1.5 times by each quality.
  for (uint8_t quality : {0, 1, 2}) {
    Image* large = addImage(int16_t(8 + 44 * quality));
    storePicture(*large);
    large->rect = Rect{large->rect.x, 56, 36, 36};
    large->flags |= kImageRectLocked;
    large->scalingQuality = quality;
    images.push_back(large);
  }
  card->open();
  for (Image* image : images) image->decompress();
  EXPECT_EQ(images[0]->rect.width, 33);  // ceil(24 cos 30 + 24 sin 30)
  EXPECT_EQ(images[2]->imagePixmap->bits.width, 14);
  EXPECT_EQ(images[5]->imagePixmap->bits.width, 36);
  EXPECT_TRUE(cardMatchesGolden(stack, "image-transforms"));
}

}  // namespace
