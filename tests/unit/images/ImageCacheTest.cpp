// The image cache: objects that fill with one pattern image share its rendered pixmap.
#include "ImageCacheTestSupport.h"
#include "platform/NativeDrawContext.h"

namespace {

StringRef text(const char* t) { return StringRef::fromCString(t); }

// Gives each pixel of an 8 x 8 image its own colour, x in the top three bits of red and y in the
// top three of blue: stripes(3, 2) is 0x600040. A shifted or swapped pixel therefore shows up in a
// comparison.
uint32_t stripes(int x, int y) { return static_cast<uint32_t>(x * 0x200000 + y * 0x20); }

class ImageCacheTest : public ImageWorldTest {};

// The cache's size counts entries, not users: two open buttons make one entry, and it goes only
// when the second one closes.
TEST_F(ImageCacheTest, ObjectsFilledWithOneImageShareItsPixmapUntilTheLastRelease) {
  addImage(1500, 8, 8, stripes);
  Button* first = addControl(stack, card);
  Button* second = addControl(stack, card);
  ASSERT_TRUE(first->setPatternSlot(kFillSlot, text("1500")));
  ASSERT_TRUE(second->setPatternSlot(kFillSlot, text("1500")));
  EXPECT_EQ(first->patternImages[0], nullptr) << "a closed object holds no pattern image";
  first->open();
  second->open();
  ASSERT_NE(first->patternImages[0], nullptr);
  EXPECT_EQ(first->patternImages[0], second->patternImages[0]);
  EXPECT_EQ(gImageCache->size(), 1u);
  // Read from the second button, whose hold keeps the pixmap alive after the first closes. It must
  // not be read once the second has closed too.
  Pixmap shared = static_cast<Pixmap>(second->patternImages[0]);
  first->close();
  EXPECT_EQ(first->patternImages[0], nullptr);
  EXPECT_EQ(gImageCache->size(), 1u);
  EXPECT_EQ(readBitmapPixel(shared->bits, 3, 2) & 0xFFFFFF, stripes(3, 2)) << "the second user keeps it";
  second->close();
  EXPECT_EQ(gImageCache->size(), 0u);
}

TEST_F(ImageCacheTest, SettingAPatternWhileOpenSwapsTheImages) {
  addImage(1500, 8, 8, stripes);
  addImage(1501, 8, 8, [](int, int) { return 0x00FF00u; });
  Button* button = addControl(stack, card);
  button->open();
  ASSERT_TRUE(button->setPatternSlot(kFillSlot, text("1500")));
  ASSERT_TRUE(button->setPatternSlot(kFillSlot, text("1501")));
  // One entry means that the hold on 1500 was given up when 1501 took the slot; otherwise both
  // would be counted.
  ASSERT_EQ(gImageCache->size(), 1u);
  EXPECT_EQ(readBitmapPixel(static_cast<Pixmap>(button->patternImages[0])->bits, 0, 0) & 0xFFFFFF, 0x00FF00u);
  ASSERT_TRUE(button->setColorSlot(kFillSlot, text("red")));  // a colour takes the slot's place
  EXPECT_EQ(gImageCache->size(), 0u);
  ASSERT_TRUE(button->setPatternSlot(kFillSlot, text("77777")));  // no such image: kept, drawn dimmed
  EXPECT_EQ(button->patternImages[0], nullptr);
  button->close();
}

TEST_F(ImageCacheTest, UnknownIdsAndStrangePixmapsMakeNoEntry) {
  Button* button = addControl(stack, card);
  EXPECT_EQ(gImageCache->acquire(4242, button), nullptr);
  EXPECT_EQ(gImageCache->size(), 0u);
  Pixmap none = nullptr;
  gImageCache->release(none);
  Pixmap stranger = platform->createPixmap(2, 2, 0, 0);
  // The release gets a copy, so a change to it would show in the comparison, while stranger still
  // names the pixmap to destroy.
  Pixmap held = stranger;
  gImageCache->release(held);
  EXPECT_EQ(held, stranger) << "a pixmap no entry holds is left alone";
  platform->destroyPixmap(stranger);
}

TEST_F(ImageCacheTest, ADeletedImageIsForgottenWhileItsUsersKeepThePixmap) {
  Image* image = addImage(1500, 8, 8, stripes);
  Button* button = addControl(stack, card);
  // The button is never opened, so this direct hold is the only one, and the test has to release
  // it itself.
  Pixmap held = gImageCache->acquire(1500, button);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(gImageCache->hasEntryFor(image));
  // Unlinked before it is deleted, so that the stack is not left pointing at a freed object.
  stack->unlinkObject(image);
  delete image;
  EXPECT_FALSE(gImageCache->hasEntryFor(image)) << "a later image at this address is another";
  EXPECT_EQ(gImageCache->size(), 1u);
  EXPECT_EQ(readBitmapPixel(held->bits, 1, 1) & 0xFFFFFF, stripes(1, 1));
  gImageCache->release(held);
  EXPECT_EQ(gImageCache->size(), 0u);
}

TEST_F(ImageCacheTest, AnEightByEightPatternFillsTiledFromTheObjectsCorner) {
  addImage(1500, 8, 8, stripes);
  Button* button = addControl(stack, card);
  // A corner that is no multiple of 8 in either direction makes tiling from the canvas origin give
  // different pixels.
  button->rect = Rect{3, 5, 40, 40};
  ASSERT_TRUE(button->setPatternSlot(kFillSlot, text("1500")));
  button->open();
  Pixmap canvas = platform->createPixmap(24, 24, 0, 0);
  DrawContext* context = platform->createPixmapContext(canvas, 0, 0);
  button->setDrawColor(context, kFillSlot, kColorPlain);
  Rect all{0, 0, 24, 24};
  context->fillRect(&all);
  platform->releaseContext(context);
  int wrong = 0;
  // Canvas pixel (3, 5) must show pattern pixel (0, 0), and canvas pixel (0, 0) shows (5, 3),
  // since (0 - 3 + 8) % 8 is 5 and (0 - 5 + 8) % 8 is 3. Adding 8 keeps the left side from going
  // negative, where % would give a negative remainder.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if ((readBitmapPixel(canvas->bits, x, y) & 0xFFFFFF) != stripes((x - 3 + 8) % 8, (y - 5 + 8) % 8))
        ++wrong;
  EXPECT_EQ(wrong, 0);
  platform->destroyPixmap(canvas);
  button->close();
}

TEST_F(ImageCacheTest, BuiltInPatternsAreFoundAfterTheStacks) {
  Button* button = addControl(stack, card);
  ASSERT_TRUE(button->setPatternSlot(kFillSlot, text("3")));  // 139, the grey
  button->open();
  Pixmap grey = static_cast<Pixmap>(button->patternImages[0]);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(readBitmapPixel(grey->bits, 0, 0) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(readBitmapPixel(grey->bits, 1, 0) & 0xFFFFFF, 0xFFFFFFu);
  // An image of the stack with a built-in id comes first.
  addImage(139, 8, 8, [](int, int) { return 0x123456u; });
  // The first button is still open and holds the built-in 139, so the cache must tell two images
  // with the same id apart instead of handing out the pixmap it already has for that number.
  Button* other = addControl(stack, card);
  ASSERT_TRUE(other->setPatternSlot(kFillSlot, text("3")));
  other->open();
  EXPECT_EQ(readBitmapPixel(static_cast<Pixmap>(other->patternImages[0])->bits, 0, 0) & 0xFFFFFF, 0x123456u);
  other->close();
  button->close();
}

}  // namespace
