// The pixels the paint tools work on: a new image's white canvas and transparent mask, the part of
// the pixels a resized image shows, centred copies and the listeners.
#include "ImageCacheTestSupport.h"

namespace {

// Checks the buffers an image prepares for painting: what ensurePixmaps fills them with, which
// part of them shows when the rectangle and the pixels differ in size, and where a centred copy
// lands. It also checks how the list of listeners treats repeated entries. A new image takes its
// pixel size from its rectangle, while one made by addImage keeps the pixels of its picture.
class PaintBuffersTest : public ImageWorldTest {};

TEST_F(PaintBuffersTest, ANewImageGetsAWhiteCanvasAndATransparentMask) {
  Image* fresh = addControl<Image>(stack, card);
  fresh->rect = Rect{4, 4, 5, 3};
  fresh->ensurePixmaps();
  ASSERT_NE(fresh->imagePixmap, nullptr);
  ASSERT_NE(fresh->maskPixmap, nullptr);
  ASSERT_NE(fresh->maskBitmap, nullptr);
  EXPECT_EQ(fresh->pixelWidth, 5);
  EXPECT_EQ(fresh->pixelHeight, 3);
  // (4, 2) is the last pixel of 5 x 3, so the fill has to reach the far corner. The canvas is
  // white even where the mask is 0.
  EXPECT_EQ(readBitmapPixel(fresh->imagePixmap->bits, 4, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(readBitmapPixel(fresh->maskPixmap->bits, 4, 2), 0u);
  EXPECT_EQ(readBitmapPixel(*fresh->maskBitmap, 0, 0), 0u);

  Image* painted = addImage(3000, 2, 2, [](int, int) { return 0x123456u; });
  painted->ensurePixmaps();
  ASSERT_NE(painted->maskPixmap, nullptr);
  EXPECT_EQ(readBitmapPixel(painted->maskPixmap->bits, 1, 1), 1u) << "a picture without a mask is opaque";
  EXPECT_EQ(readBitmapPixel(painted->imagePixmap->bits, 1, 1) & 0xFFFFFF, 0x123456u);
}

TEST_F(PaintBuffersTest, AResizedImageShowsThePartItsDraggedEdgeKeeps) {
  struct Case {
    uint16_t width, height;  // the rectangle's size; the pixels are 20 x 10
    uint32_t edges;
    Rect shown;
    int16_t sourceX, sourceY;
  } cases[] = {
      {20, 10, 0, {100, 50, 20, 10}, 0, 0},
      {30, 10, 0, {100, 50, 20, 10}, 0, 0},            // wider: the picture keeps the left
      {30, 10, kResizeLeft, {110, 50, 20, 10}, 0, 0},  // the left edge dragged out
      {12, 10, kResizeLeft, {100, 50, 12, 10}, 8, 0},  // dragged in: the right part shows
      {20, 4, kResizeTop, {100, 50, 20, 4}, 0, 6},
      {20, 16, kResizeTop | kResizeLeft, {100, 56, 20, 10}, 0, 0},
  };
  Image* image = addImage(3000, 20, 10, [](int, int) { return 0u; });
  for (const Case& c : cases) {
    image->rect = Rect{100, 50, c.width, c.height};
    // The previous case's edges are cleared first, or a left drag would carry over into the top
    // case.
    image->stateFlags = (image->stateFlags & ~kResizingMask) | c.edges;
    Rect shown;
    // No case expects -1, so a value that getVisiblePart leaves unset fails.
    int16_t sx = -1, sy = -1;
    // With the left edge dragged, a width of 12 starts at source 20 - 12 = 8, and a width of 30
    // shows the picture 30 - 20 = 10 further right. Top and height work alike.
    image->getVisiblePart(shown, sx, sy);
    const auto corners = [](const Rect& r) { return std::vector<int>{r.x, r.y, r.width, r.height}; };
    EXPECT_EQ(corners(shown), corners(c.shown)) << c.width << "x" << c.height << " edges " << c.edges;
    EXPECT_EQ(sx, c.sourceX);
    EXPECT_EQ(sy, c.sourceY);
  }
  image->stateFlags &= ~kResizingMask;
}

TEST_F(PaintBuffersTest, CentredCopiesAndListeners) {
  Image* image =
      addImage(3000, 2, 2, [](int x, int y) { return static_cast<uint32_t>(0x10 * (x + 2 * y + 1)); });
  Pixmap target = platform->createPixmap(6, 6, 0, 0);
  // (6 - 2) / 2 = 2, so the picture covers (2, 2) to (3, 3), and its last pixel is 0x10 * 4 =
  // 0x40. (1, 1) lies just outside.
  image->copyCentredInto(target, nullptr, Rect{0, 0, 6, 6});
  EXPECT_EQ(readBitmapPixel(target->bits, 2, 2) & 0xFFFFFF, 0x10u);
  EXPECT_EQ(readBitmapPixel(target->bits, 3, 3) & 0xFFFFFF, 0x40u);
  EXPECT_EQ(readBitmapPixel(target->bits, 1, 1) & 0xFFFFFF, 0u);
  platform->destroyPixmap(target);

  Button* a = addControl(stack, card);
  Button* b = addControl(stack, card);
  ASSERT_TRUE(image->addListener(a));
  ASSERT_TRUE(image->addListener(b));
  // A repeated listener gets a second entry. One removal takes the first entry only, so a, b, a
  // becomes b, a.
  ASSERT_TRUE(image->addListener(a));
  EXPECT_FALSE(image->removeListener(card)) << "an object that is not listed";
  EXPECT_EQ(image->listenerCount, 3);
  EXPECT_TRUE(image->removeListener(a));
  ASSERT_EQ(image->listenerCount, 2);
  EXPECT_EQ(image->listeners[0], b);
  EXPECT_EQ(image->listeners[1], a);
}

}  // namespace
