// The magnifier driven through the pointer: the magnifier stack's size and region, the view's
// enlarged picture, painting and picking colours in the view, the ways it closes, the frame on
// the card and dragging it, and the view's record in stacks and groups.
#include "../support/StackFileFolder.h"
#include "PaintWorld.h"
#include "images/paint/Magnifier.h"
#include "images/paint/MagnifierView.h"
#include "script/EngineMessages.h"

namespace {

// Drives the magnifier from outside: a test places an image, opens the magnifier on one of its
// points, sends pointer events to the card or to the view's window, and checks the region, the
// pixels and what is open. coloured has to come before open, which works on the fixture's current
// image. A view coordinate is eight times a region coordinate, so a click at 8 * n + r, with r
// below 8, lands on the region's pixel n. The last test uses a file fixture instead and saves,
// reloads and saves view objects again.
class MagnifierTest : public PaintTest {
 protected:
  void TearDown() override {
    // Uses made and not shown, because a closed magnifier stack can still be found and may still
    // hold the test's window.
    if (Stack* magnifier = made()) {
      magnifier->close();
      delete static_cast<NativeWindow*>(magnifier->window);
      // Cleared so that nothing in the base teardown reaches the deleted window. Deleting null is
      // harmless when there was no window.
      magnifier->window = nullptr;
    }
    PaintTest::TearDown();
  }

  // An open image of the size at (10, 10) whose pixels are each a colour of its own.
  Image* coloured(uint16_t width, uint16_t height) {
    Image* made = place<Image>(Rect{10, 10, width, height});
    made->open();
    made->ensurePixmaps();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Red is twice x and green twice y, so a colour tells its position: (37, 39) is 4A4E00.
        // This holds while both coordinates are below 128.
        writeBitmapPixel(made->imagePixmap->bits, x, y,
                         0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8);
        writeBitmapPixel(made->maskPixmap->bits, x, y, 1);
      }
    // The mask was written straight into its pixmap, so the image has to read it back.
    made->readBackMask();
    image = made;
    return made;
  }
  // The magnifier stack while it is open.
  Stack* made() { return gApplication->findOpenStackByName(StringRef::fromCString(kMagnifierStackName)); }
  // The magnifier stack while it is open.
  Stack* shown() {
    Stack* found = made();
    // A stack found by name may have been closed, and then openCount is zero.
    return found && found->openCount ? found : nullptr;
  }
  // Opens the magnifier on the image at the point. The windowless binding makes no windows: the
  // stack gets one of the test's (which the binding frees when the stack makes its window anew).
  Stack* open(int16_t x, int16_t y) {
    // EXPECT is used because ASSERT can't return from a function that has a result; callers check
    // the stack for null.
    EXPECT_TRUE(image->openMagnifier(x, y));
    Stack* magnifier = shown();
    EXPECT_NE(magnifier, nullptr);
    if (magnifier && !magnifier->window) magnifier->window = new NativeWindow();
    return magnifier;
  }
  NativeWindow* viewWindow() { return static_cast<NativeWindow*>(made()->window); }
  // Pointer events in the view (its card coordinates).
  void viewMove(int16_t x, int16_t y) { gApplication->onMouseMove(viewWindow(), x, y); }
  void viewClick(int16_t x, int16_t y, uint16_t button = 1) {
    // The button calls carry no position, so the move decides where the press lands.
    viewMove(x, y);
    // Button n is bit n - 1 of the held buttons: button 2 gives 2. Passing gModifierKeys on keeps
    // a control key the test has pressed.
    hold(1u << (button - 1), gModifierKeys);
    (void)gApplication->onMouseDown(viewWindow(), button);
    hold(0, gModifierKeys);
    (void)gApplication->onMouseUp(viewWindow(), button);
  }
  uint32_t shownPixel(Pixmap picture, int x, int y) {
    return readBitmapPixel(picture->bits, x, y) & 0xFFFFFF;
  }
};

TEST_F(MagnifierTest, TheStackTakesTheImageSizeTimesTheZoomUpTo32PixelsAndTheRegionFollows) {
  struct Case {
    uint16_t width, height;
    int16_t x, y;
    Rect region;
  } cases[] = {
      {10, 5, 5, 2, Rect{0, 0, 10, 5}},
      {100, 100, 50, 50, Rect{34, 34, 32, 32}},
      {100, 100, 2, 98, Rect{0, 68, 32, 32}},  // kept on the image
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // Nothing closes the magnifier between the cases, so opening it also has to move it from the
    // previous image to the new one.
    coloured(c.width, c.height);
    Stack* magnifier = open(c.x, c.y);
    ASSERT_NE(magnifier, nullptr);
    // The window stops at 32 pixels a side, so 100 gives 256 and 10 gives 80. maxWidth follows the
    // whole image: 800 for 100.
    EXPECT_EQ(magnifier->rect.width, std::min<int>(c.width, 32) * 8);
    EXPECT_EQ(magnifier->rect.height, std::min<int>(c.height, 32) * 8);
    EXPECT_EQ(magnifier->maxWidth, c.width * 8);
    // The region starts 16 before the point and is then kept on the image: 50 gives 34, 2 gives
    // -14 and so 0, and 98 gives 82 and so 100 - 32 = 68.
    EXPECT_TRUE(sameRect(gMagnifiedRegion, c.region));
    EXPECT_EQ(gMagnifiedImage, image);
    EXPECT_TRUE(image->stateFlags & kImageMagnified);
    EXPECT_GE(magnifier->rect.x, stack->rect.x + stack->rect.width) << "beside the image's stack";
    EXPECT_NE(gMagnifierView, nullptr);
  }
}

TEST_F(MagnifierTest, TheViewShowsEachCardPixelOfTheRegionAsAnEightByEightBlock) {
  coloured(100, 100);
  Stack* magnifier = open(50, 50);
  ASSERT_NE(magnifier, nullptr);
  // Card coordinates: the image lies at (10, 10) and the region starts at 34 inside it.
  const Rect region{int16_t(10 + 34), int16_t(10 + 34), 32, 32};
  Pixmap card = platform->createPixmap(32, 32, 0, 0);
  Pixmap view = platform->createPixmap(256, 256, 0, 0);
  ASSERT_EQ(stack->paintCardInto(card, region), 1);
  ASSERT_EQ(magnifier->paintCardInto(view, Rect{0, 0, 256, 256}), 1);
  int differ = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) differ += shownPixel(view, x, y) != shownPixel(card, x / 8, y / 8);
  EXPECT_EQ(differ, 0);
  // Region pixel (3, 5) is image pixel (37, 39). This ties the view to the image's own colours,
  // where the loop only compares two paintings.
  EXPECT_EQ(shownPixel(view, 8 * 3, 8 * 5), uint32_t(37 * 2) << 16 | uint32_t(39 * 2) << 8);
  platform->destroyPixmap(card);
  platform->destroyPixmap(view);
}

TEST_F(MagnifierTest, APencilPressInTheViewPaintsThePixelUnderItAndButtonTwoPaintsNothing) {
  coloured(100, 100);
  ASSERT_NE(open(50, 50), nullptr);
  gCurrentTool = kToolPencil;
  const std::string before = pixels() + mask();
  viewClick(8 * 5 + 3, 8 * 7 + 7, 2);
  EXPECT_EQ(pixels() + mask(), before);
  // View point (43, 63) lies in the last row of block (5, 7), so rounding down has to give image
  // pixel (39, 41) and leave its neighbour alone.
  viewClick(8 * 5 + 3, 8 * 7 + 7);
  EXPECT_EQ(color(34 + 5, 34 + 7), 0u);
  EXPECT_EQ(color(34 + 6, 34 + 7), uint32_t(40 * 2) << 16 | uint32_t(41 * 2) << 8);
  // A single undo has to bring back both the pixels and the mask.
  ASSERT_TRUE(gUndoRecorder->undo());
  EXPECT_EQ(pixels() + mask(), before);
}

TEST_F(MagnifierTest, TheEyedropperInTheViewSendsTheColourItsWindowShows) {
  coloured(100, 100);
  Stack* magnifier = open(50, 50);
  // The eyedropper reads the window's picture, so the view has to be painted before the click.
  ASSERT_EQ(magnifier->paint(magnifier->currentCard->rect), 1);  // the windowless screen's picture
  setScript(card, "on colorChanged c\n  put c\nend colorChanged\n");
  gCurrentTool = kToolDropper;
  // Block (2, 3) is image pixel (36, 37), which coloured gave red 72 and green 74.
  EXPECT_EQ(output([&] { viewClick(8 * 2 + 5, 8 * 3 + 1); }), "72,74,0\n");
}

TEST_F(MagnifierTest, ControlClicksAndTheButtonToolsTickCloseIt) {
  coloured(100, 100);
  gCurrentTool = kToolPencil;
  const std::string before = pixels() + mask();
  // Control-click with the pencil on the image opens it there and closes it again.
  hold(0, kControlKeyBit);
  clickAt(20, 20);
  ASSERT_EQ(gMagnifiedImage, image);
  // Centred on 20, the region starts at 20 - 16 = 4.
  EXPECT_EQ(gMagnifiedRegion.x, 4);
  Stack* magnifier = shown();
  ASSERT_NE(magnifier, nullptr);
  // This magnifier was opened by a click and not through open, so the test's window has to be
  // supplied here.
  if (!magnifier->window) magnifier->window = new NativeWindow();
  clickAt(20, 20);
  EXPECT_EQ(gMagnifiedImage, nullptr);
  EXPECT_FALSE(image->stateFlags & kImageMagnified);
  EXPECT_EQ(shown(), nullptr) << "its stack closed";
  // A control-click in the view closes it.
  magnifier = open(50, 50);
  // Control is still held from above, and viewClick passes it on.
  viewClick(10, 10);
  EXPECT_EQ(gMagnifiedImage, nullptr);
  EXPECT_EQ(shown(), nullptr);
  hold(0, 0);
  EXPECT_EQ(pixels() + mask(), before) << "nothing was painted";
  // The tick steps the frame under a paint tool and closes the magnifier under the button tool.
  open(50, 50);
  const uint8_t phase = gMarqueePhase;
  image->deliverTimedMessage(engineMessageText(kMessageRepeatTick), nullptr);
  // The phase runs from 0 to 7 and wraps, so 7 is followed by 0.
  EXPECT_EQ(gMarqueePhase, (phase + 1) % 8);
  EXPECT_EQ(gMagnifiedImage, image);
  gCurrentTool = kToolButton;
  image->deliverTimedMessage(engineMessageText(kMessageRepeatTick), nullptr);
  EXPECT_EQ(gMagnifiedImage, nullptr);
  EXPECT_EQ(shown(), nullptr);
  // The magnify property opens and closes it too.
  ASSERT_EQ(image->setPropertyFromText(kPropertyMagnify, StringRef::fromCString("true")), 1);
  // The property gives no point, and the region is centred on the image: 50 - 16 = 34.
  EXPECT_TRUE(sameRect(gMagnifiedRegion, Rect{34, 34, 32, 32}));
  ASSERT_EQ(image->setPropertyFromText(kPropertyMagnify, StringRef::fromCString("false")), 1);
  EXPECT_EQ(gMagnifiedImage, nullptr);
}

TEST_F(MagnifierTest, TheFrameRoundTheRegionIsStripedByThePhaseAndDraggingItMovesTheRegion) {
  coloured(100, 100);
  ASSERT_NE(open(50, 50), nullptr);
  gMarqueePhase = 0;
  Pixmap picture = platform->createPixmap(20, 1, 0, 0);
  // A strip one pixel high that starts 10 left of the region, so ring n is at x = 10 - n. Image
  // row 40 is within the region's height.
  ASSERT_EQ(stack->paintCardInto(picture, Rect{int16_t(10 + 34 - 10), int16_t(10 + 40), 20, 1}), 1);
  // Rings 1-8 out from the region, two black, two white, ...
  std::string rings;
  for (int grow = 8; grow >= 1; --grow) rings += shownPixel(picture, 10 - grow, 0) == 0 ? 'b' : 'w';
  // Read from ring 8 inwards: rings 1 and 2 are black at phase 0, then the colours change every
  // two rings.
  EXPECT_EQ(rings, "wwbbwwbb");
  platform->destroyPixmap(picture);

  gCurrentTool = kToolPencil;
  const std::string before = pixels() + mask();
  // x = 31 is three pixels left of the region, on its frame. The drag by (6, 2) takes the region
  // from (34, 34) to (40, 36).
  drag({{34 - 3, 40}, {34 - 3 + 6, 40 + 2}});
  EXPECT_TRUE(sameRect(gMagnifiedRegion, Rect{40, 36, 32, 32}));
  EXPECT_EQ(pixels() + mask(), before) << "the frame's press paints nothing";
  // Pressed three pixels left of the new edge at 40, so the frame has to have moved with the
  // region.
  drag({{40 - 3, 40}, {-50, -50}});
  EXPECT_TRUE(sameRect(gMagnifiedRegion, Rect{0, 0, 32, 32})) << "kept on the image";
}

TEST_F(MagnifierTest, APolygonDrawnInTheViewEndsOnItsFirstPointOrByADoubleRelease) {
  coloured(100, 100);
  ASSERT_NE(open(50, 50), nullptr);
  gCurrentTool = kToolPolygon;
  for (bool byDouble : {false, true}) {
    SCOPED_TRACE(byDouble);
    // Vertices at the blocks (2, 2), (12, 2) and (12, 12): image pixels (36, 36), (46, 36), (46, 46).
    viewClick(8 * 2 + 1, 8 * 2 + 1);
    EXPECT_TRUE(image->stateFlags & kImagePolygonDrawn) << "a release does not end it";
    viewClick(8 * 12 + 1, 8 * 2 + 1);
    viewClick(8 * 12 + 1, 8 * 12 + 1);
    EXPECT_TRUE(image->stateFlags & kImagePolygonDrawn);
    if (byDouble) {
      // Block (20, 20) is far from the first vertex, so only the double release can end the
      // polygon.
      viewMove(8 * 20, 8 * 20);
      hold(1);
      (void)gApplication->onMouseDoubleDown(viewWindow(), 1);
      EXPECT_TRUE(image->stateFlags & kImagePolygonDrawn) << "the double press is swallowed";
      hold(0);
      (void)gApplication->onMouseDoubleUp(viewWindow(), 1);
    } else {
      viewClick(8 * 2 + 1, 8 * 2 + 1);
    }
    EXPECT_FALSE(image->stateFlags & kImagePolygonDrawn);
    EXPECT_EQ(color(41, 36), 0u) << "the first side";
    EXPECT_EQ(color(46, 41), 0u) << "the second side";
    // (41, 41) is on the diagonal from (46, 46) back to (36, 36), which a double release leaves
    // undrawn.
    EXPECT_EQ(color(41, 41) == 0, !byDouble) << "the closing side only on the first point";
    image->crop(nullptr);
    // A fresh image for the second pass, so that the first pass's black lines can't satisfy its
    // checks.
    coloured(100, 100);
    ASSERT_NE(open(50, 50), nullptr);
  }
}

// --- The record ---

using MagnifierFileTest = StackFileFolderTest;

TEST_F(MagnifierFileTest, AViewOnACardAndInAGroupLoadsBackAndSavesAgainIdentically) {
  Stack* stack = new Stack();
  stack->setName(StringRef::fromCString("Views"));
  stack->owner = gApplication;
  gApplication->addStack(stack);
  Card* card = new Card();
  card->id = stack->newObjectId();
  card->owner = stack;
  card->rect = Rect{0, 0, 320, 240};
  card->appendTo(stack->cards);
  stack->currentCard = card;
  MagnifierView* view = new MagnifierView();
  view->id = stack->newObjectId();
  view->setName(StringRef::fromCString("zoomed"));
  view->rect = Rect{4, 6, 128, 96};
  view->setScript(StringRef::fromCString("on mouseUp\nend mouseUp"));
  view->owner = card;
  stack->registerObject(view);
  card->addControl(view, false);
  Group* group = new Group();
  group->id = stack->newObjectId();
  group->owner = card;
  stack->registerObject(group);
  card->addControl(group, false);
  MagnifierView* inner = new MagnifierView();
  inner->id = stack->newObjectId();
  inner->rect = Rect{200, 10, 64, 64};
  group->addChild(inner);

  const std::string first = path("views.xk"), second = path("again.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(first.c_str())), 0) << result();
  // From here on only the file carries the objects over; stack, card, view and the others must not
  // be used again.
  delete gApplication;
  gApplication = new Application();
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(first.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  // The view was added to the card before the group, so it heads the list.
  Control* read = loaded->controls;
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->getType(), kMagnifierViewType);
  EXPECT_STREQ(read->name, "zoomed");
  EXPECT_TRUE(sameRect(read->rect, Rect{4, 6, 128, 96}));
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(second.c_str())), 0) << result();
  // Comparing the whole files also covers what isn't checked one by one: the script, the group and
  // the view inside it.
  EXPECT_EQ(readWholeTestFile(second), readWholeTestFile(first));
}

}  // namespace
