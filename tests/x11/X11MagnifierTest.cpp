// The magnifier under Xvfb: its stack's window opens beside the painted image's stack window and
// shows the view's picture, also after it is exposed; the eyedropper reads that window.
#include <string>

#include "X11MessageWorld.h"
#include "images/Image.h"
#include "images/paint/Magnifier.h"
#include "objects/Templates.h"
#include "objects/Tools.h"

namespace x11test {
namespace {

// Checks the magnifier from the painted image to the screen. SetUp paints an image whose colours
// tell each pixel's place; the test opens the magnifier on it, paints the magnifier's card into a
// picture and waits until the real window equals that picture. TearDown closes the magnifier
// before the stack it looks at.
class X11MagnifierTest : public X11MessageTest {
 protected:
  void SetUp() override {
    X11MessageTest::SetUp();
    if (!ready()) return;
    stack = addMainStack("Painted");
    stack->rect = Rect{40, 60, 240, 200};
    card = addCard(stack);
    card->setSize(240, 200);
    image = addControl<Image>(stack, card);
    image->rect = Rect{20, 30, 100, 100};
    card->addControl(image, false);
    image->open();
    image->ensurePixmaps();
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        // Red is twice x and green twice y, so a colour read back names its pixel. The largest
        // value is 99 * 2 = 198, which fits a byte.
        writeBitmapPixel(image->imagePixmap->bits, x, y,
                         0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8);
        writeBitmapPixel(image->maskPixmap->bits, x, y, 1);
      }
    // The mask was written straight into the pixmap's bits, so the image has to read it back from
    // there.
    image->readBackMask();
  }
  void TearDown() override {
    // x11 stays null when SetUp was skipped, and then there is nothing to close.
    if (!x11) return;
    if (Stack* magnifier = gApplication->findOpenStackByName(StringRef::fromCString(kMagnifierStackName)))
      magnifier->close();
    if (stack->window) stack->close();
    MessageTest::TearDown();
  }
  bool pumpUntil(const std::function<bool()>& done) {
    // Waits up to about 5 seconds, in steps of 20 ms, and ends as soon as the condition holds.
    for (int i = 0; i < 250 && !done(); ++i) (void)x11->pumpEvents(0.02, 1, 1);
    return done();
  }
  Stack* stack = nullptr;
  Card* card = nullptr;
  Image* image = nullptr;
};

TEST_F(X11MagnifierTest, TheWindowOpensBesideTheStackAndShowsTheViewsPicture) {
  ASSERT_EQ(stack->openWindow(stack->rect, 16, nullptr, 0, 0), 1);
  pump(0.3);
  ASSERT_TRUE(image->openMagnifier(50, 50));
  Stack* magnifier = gApplication->findOpenStackByName(StringRef::fromCString(kMagnifierStackName));
  ASSERT_NE(magnifier, nullptr);
  NativeWindow* window = static_cast<NativeWindow*>(magnifier->window);
  ASSERT_NE(window, nullptr);
  pump(0.5);
  Rect shown = magnifier->rect;
  x11->getWindowRect(window, shown);
  EXPECT_EQ(shown.width, 256);
  EXPECT_EQ(shown.height, 256);
  EXPECT_GE(shown.x, stack->rect.x + stack->rect.width) << "beside the image's stack";

  Pixmap picture = x11->createPixmap(256, 256, 24, 0);
  ASSERT_EQ(magnifier->paintCardInto(picture, Rect{0, 0, 256, 256}), 1);
  // The view shows 256 / 8 = 32 pixels each way, from 50 - 16 = 34 on. Picture point 24,40 lies in
  // cell 3,5, which is image pixel 37,39.
  EXPECT_EQ(readBitmapPixel(picture->bits, 8 * 3, 8 * 5) & 0xFFFFFF, uint32_t(37 * 2) << 16 | uint32_t(39 * 2)
                                                                                                  << 8);
  EXPECT_TRUE(pumpUntil([&] { return differingPixels(x11, window, picture) == 0; }));
  // Spoiled behind the program's back and exposed: the view draws it again.
  XFillRectangle(x11->display(), X11Platform::xidOf(window), DefaultGC(x11->display(), 0), 0, 0, 40, 40);
  // Zero width and height reach to the window's edges, and True asks the server for an expose
  // event, which brings the redraw.
  XClearArea(x11->display(), X11Platform::xidOf(window), 0, 0, 0, 0, True);
  EXPECT_TRUE(pumpUntil([&] { return differingPixels(x11, window, picture) == 0; }));

  // The eyedropper in the view reads the window's pixel (one pixel of XGetImage).
  Color picked;
  // The added 3 lands inside an 8 x 8 cell, not on its edge: 19,27 is cell 2,3, so image pixel
  // 36,37. Colour parts have 16 bits, hence the shifts by 8 below.
  ASSERT_TRUE(x11->pickPixelColor(window, 8 * 2 + 3, 8 * 3 + 3, &picked));
  EXPECT_EQ(picked.red >> 8, 36 * 2);
  EXPECT_EQ(picked.green >> 8, 37 * 2);
  x11->destroyPixmap(picture);
}

}  // namespace
}  // namespace x11test
