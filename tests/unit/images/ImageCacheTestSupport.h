// What the image cache, read-back and cursor tests share: the message world with an image cache
// and the built-in images, and images whose decoded picture is set directly.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "../objects/MessageWorld.h"
#include "images/BuiltInImages.h"
#include "images/Image.h"
#include "images/ImageCache.h"

class ImageWorldTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    gImageCache = new ImageCache();
    ASSERT_TRUE(makeBuiltInImageStack(*platform));
    stack = addMainStack("Pictures");
    card = addCard(stack);
  }
  void TearDown() override {
    delete gApplication;  // before the cache, as at shutdown
    gApplication = nullptr;
    delete gImageCache;
    gImageCache = nullptr;
    freeBuiltInImageStack();
    MessageTest::TearDown();
  }

  // An image of the stack with that id, decoded: pixel(x, y) gives 0x00RRGGBB; mask rows (one
  // text per row, '#' opaque) give it a mask.
  Image* addImage(uint32_t imageId, uint16_t width, uint16_t height,
                  const std::function<uint32_t(int, int)>& pixel,
                  const std::vector<std::string>& maskRows = {}) {
    Image* image = addControl<Image>(stack, card);
    image->id = imageId;
    image->rect = Rect{0, 0, width, height};
    image->pixelWidth = width;
    image->pixelHeight = height;
    Bitmap* bits = platform->createBitmap(32, width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) writeBitmapPixel(*bits, x, y, 0xFF000000u | pixel(x, y));
    image->imagePixmap = platform->createPixmap(width, height, 0, 0);
    EXPECT_TRUE(platform->putBitmap(image->imagePixmap, bits, 0, 0, 0, 0, width, height));
    platform->destroyBitmap(bits);
    if (!maskRows.empty()) {
      image->maskBitmap = platform->createBitmap(1, width, height);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (maskRows[y][x] == '#') writeBitmapPixel(*image->maskBitmap, x, y, 1);
      image->maskPixmap = platform->createPixmap(width, height, 1, 0);
      EXPECT_TRUE(platform->putBitmap(image->maskPixmap, image->maskBitmap, 0, 0, 0, 0, width, height));
    }
    return image;
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
};
