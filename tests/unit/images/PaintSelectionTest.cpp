// The paint selection driven through the pointer and its operations: marquees, lifting, moving
// and duplicating, the earlier tool after select-all and paste, pasted images, flip, crop,
// delete, cut and copy, turning and where a turned selection goes, and the marquee and floating selection
// drawn.
#include "../support/CardGolden.h"
#include "PaintWorld.h"
#include "images/codecs/PngDecoder.h"
#include "images/paint/Rotation.h"
#include "objects/DataTransfer.h"
#include "script/EngineMessages.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF;

class PaintSelectionTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    // A red square from (2, 2) to (8, 8) with a blue pixel at its top-left corner.
    for (int y = 2; y <= 8; ++y)
      for (int x = 2; x <= 8; ++x) paint(x, y, x == 2 && y == 2 ? 0x0000FFu : kRed);
    gCurrentTool = kToolSelect;
  }
  void paint(int x, int y, uint32_t rgb, Image* of = nullptr) {
    of = of ? of : image;
    writeBitmapPixel(of->imagePixmap->bits, x, y, 0xFF000000u | rgb);
    writeBitmapPixel(of->maskPixmap->bits, x, y, 1);
    of->readBackMask();
  }
  bool holdsSelection() const {
    return gImageWithSelection == image && (image->stateFlags & kImageHasSelection);
  }
  bool floating() const { return image->stateFlags & kImageSelectionHasPixels; }
};

TEST_F(PaintSelectionTest, AMarqueeNarrowerThanThreePixelsVanishesAtTheRelease) {
  drag({{5, 5}, {7, 15}});
  EXPECT_FALSE(holdsSelection());
  EXPECT_EQ(gImageWithSelection, nullptr);
  drag({{1, 1}, {10, 10}});
  EXPECT_TRUE(holdsSelection());
  EXPECT_EQ(gPaintSelection.x, 1);
  EXPECT_EQ(gPaintSelection.width, 9);
  EXPECT_FALSE(floating());
  // A marquee dragged past the image stops at its edge.
  drag({{30, 20}, {60, 90}});
  EXPECT_EQ(gPaintSelection.width, 10);
  EXPECT_EQ(gPaintSelection.height, 10);
}

TEST_F(PaintSelectionTest, ADragLiftsThePixelsAndLeavesTransparentWhite) {
  drag({{1, 1}, {10, 10}});
  drag({{5, 5}, {25, 15}});
  EXPECT_TRUE(floating());
  EXPECT_FALSE(opaque(5, 5));
  EXPECT_EQ(color(5, 5), kWhite);
  EXPECT_EQ(gPaintSelection.x, 21);
  EXPECT_EQ(gPaintSelection.y, 11);
  image->dropSelection();
  EXPECT_FALSE(holdsSelection());
  EXPECT_EQ(color(22, 12), 0x0000FFu);
  EXPECT_EQ(color(28, 18), kRed);
  EXPECT_FALSE(opaque(21, 11)) << "a transparent pixel of the selection stays transparent";
  // The selection is kept inside the image while it moves.
  drag({{20, 10}, {30, 20}});
  drag({{25, 15}, {80, 90}});
  EXPECT_EQ(gPaintSelection.x + gPaintSelection.width, 40);
  EXPECT_EQ(gPaintSelection.y + gPaintSelection.height, 30);
}

TEST_F(PaintSelectionTest, AControlDragLeavesThePixelsOrAStampedCopy) {
  drag({{1, 1}, {10, 10}});
  hold(0, kControlKeyBit);
  drag({{5, 5}, {15, 5}});
  hold(0, 0);
  EXPECT_TRUE(floating());
  EXPECT_EQ(color(5, 5), kRed) << "a control-drag of a selection that does not float leaves the pixels";
  EXPECT_TRUE(opaque(5, 5));
  EXPECT_FALSE(opaque(12, 8)) << "the floating copy is not in the image yet";
  // Now floating: a control-drag stamps a copy where it was and moves on.
  hold(0, kControlKeyBit);
  drag({{15, 5}, {25, 5}});
  hold(0, 0);
  EXPECT_EQ(color(12, 8), kRed);
  EXPECT_FALSE(opaque(22, 8));
  image->dropSelection();
  EXPECT_EQ(color(22, 8), kRed);
  EXPECT_EQ(color(5, 5), kRed);
}

TEST_F(PaintSelectionTest, AClickOutsideAPasteRestoresTheEarlierToolAndStartsNoMarquee) {
  Image* small = place<Image>(Rect{10, 10, 4, 4});
  small->open();
  small->ensurePixmaps();
  paint(1, 1, 0x00FF00, small);
  gCurrentTool = kToolPencil;
  ASSERT_TRUE(image->pasteAsSelection(*small));
  EXPECT_EQ(gCurrentTool, kToolSelect);
  EXPECT_TRUE(floating());
  EXPECT_EQ(gPaintSelection.x, 18);
  EXPECT_EQ(gPaintSelection.y, 13);
  clickAt(2, 2);
  EXPECT_EQ(gCurrentTool, kToolPencil);
  EXPECT_FALSE(holdsSelection());
  EXPECT_EQ(color(19, 14), 0x00FF00u) << "dropped into the image";

  // Select-all selects the whole image without floating, with an undo step, and remembers the
  // tool it replaced.
  gUndoRecorder->clear();
  image->selectAll();
  EXPECT_EQ(gCurrentTool, kToolSelect);
  EXPECT_EQ(gToolBeforeSelect, kToolPencil);
  EXPECT_EQ(gPaintSelection.width, 40);
  EXPECT_FALSE(floating());
  EXPECT_NE(gUndoRecorder->record(), nullptr);
}

TEST_F(PaintSelectionTest, APastedImageLargerThanTheTargetIsCentredAndFloats) {
  Image* large = place<Image>(Rect{0, 200, 60, 50});
  large->open();
  large->ensurePixmaps();
  paint(10, 10, 0x123456, large);
  paint(49, 39, 0x654321, large);
  ASSERT_TRUE(image->pasteAsSelection(*large));
  EXPECT_EQ(gPaintSelection.x, -10);
  EXPECT_EQ(gPaintSelection.y, -10);
  EXPECT_EQ(gPaintSelection.width, 60);
  EXPECT_TRUE(floating());
  image->dropSelection();
  EXPECT_EQ(color(0, 0), 0x123456u);
  EXPECT_EQ(color(39, 29), 0x654321u);
  EXPECT_EQ(color(5, 5), kRed) << "transparent pasted pixels leave the image's own";
}

TEST_F(PaintSelectionTest, FlipMirrorsTheSelectionExactly) {
  for (bool floatingFirst : {false, true}) {
    SCOPED_TRACE(floatingFirst);
    const std::string before = pixels() + mask();
    drag({{2, 2}, {9, 5}});  // rows 2-4 of the square, blue at its left end
    if (floatingFirst) image->liftSelection(true);
    image->flipSelection(true);
    image->dropSelection();
    EXPECT_EQ(color(8, 2), 0x0000FFu);
    EXPECT_EQ(color(2, 2), kRed);
    EXPECT_TRUE(opaque(2, 4));
    EXPECT_FALSE(opaque(1, 2));
    drag({{2, 2}, {9, 5}});
    image->flipSelection(true);
    image->dropSelection();
    EXPECT_EQ(pixels() + mask(), before) << "flipped twice";
  }
  drag({{0, 0}, {40, 30}});
  image->flipSelection(false);
  image->dropSelection();
  EXPECT_EQ(color(2, 27), 0x0000FFu) << "top to bottom";
  EXPECT_TRUE(opaque(8, 21));
  EXPECT_FALSE(opaque(8, 20));
}

TEST_F(PaintSelectionTest, CropKeepsTheOverlappingPixelsAndMovesTheImage) {
  const Rect area{102, 52, 40, 10};  // card coordinates, past the right edge
  ASSERT_TRUE(image->crop(&area));
  EXPECT_EQ(image->rect.x, 102);
  EXPECT_EQ(image->pixelWidth, 40);
  EXPECT_EQ(image->pixelHeight, 10);
  EXPECT_EQ(color(0, 0), 0x0000FFu);
  EXPECT_EQ(color(6, 6), kRed);
  EXPECT_FALSE(opaque(39, 9)) << "past the old pixels: transparent";
  EXPECT_EQ(color(39, 9), kWhite);
  const Rect before{90, 40, 20, 20};  // above and left: the old pixels move in
  ASSERT_TRUE(image->crop(&before));
  EXPECT_EQ(color(12, 12), 0x0000FFu);
  EXPECT_FALSE(opaque(0, 0));
}

TEST_F(PaintSelectionTest, CroppingToTheContentKeepsTheBoxOfTheOpaqueOrAlphaPixels) {
  paint(30, 20, 0x00FF00);
  const Rect box = image->getContentBounds(0);
  EXPECT_EQ(std::vector<int>({box.x, box.y, box.width, box.height}), std::vector<int>({102, 52, 29, 19}));
  image->alphaBitmap = newBitmap(8, 40, 30);
  writeBitmapPixel(*image->alphaBitmap, 5, 6, 200);
  writeBitmapPixel(*image->alphaBitmap, 9, 8, 100);
  const Rect alphaBox = image->getContentBounds(127);
  EXPECT_EQ(std::vector<int>({alphaBox.x, alphaBox.y, alphaBox.width, alphaBox.height}),
            std::vector<int>({105, 56, 1, 1}));
  ASSERT_TRUE(image->cropToContent());
  EXPECT_EQ(image->rect.x, 105);
  EXPECT_EQ(image->pixelWidth, 5);
  EXPECT_EQ(image->pixelHeight, 3);
  EXPECT_EQ(color(3, 2), kRed) << "old (8, 8)";
  EXPECT_EQ(color(4, 2), kWhite) << "old (9, 8), beside the square";
}

TEST_F(PaintSelectionTest, DeleteAndCutLeaveTransparentWhiteAndCopyPutsThePngOfTheSelection) {
  DataTransfer clipboard(DataTransfer::kClipboard);
  gClipboard = &clipboard;
  drag({{2, 2}, {5, 6}});
  EXPECT_TRUE(image->copySelection());
  std::string png;
  ASSERT_TRUE(clipboard.open());
  EXPECT_TRUE(clipboard.getData(kTransferImage, png));
  clipboard.close();
  DecodedBlock decoded;
  ASSERT_TRUE(decodePng(reinterpret_cast<const uint8_t*>(png.data()), uint32_t(png.size()), 2.2, decoded));
  EXPECT_EQ(decoded.pixels->width, 3);
  EXPECT_EQ(decoded.pixels->height, 4);
  EXPECT_EQ(readBitmapPixel(*decoded.pixels, 0, 0) & 0xFFFFFF, 0x0000FFu);
  deleteBitmap(decoded.pixels);
  deleteBitmap(decoded.mask);
  deleteBitmap(decoded.alpha);
  EXPECT_TRUE(opaque(2, 2)) << "copy leaves the pixels";

  EXPECT_TRUE(image->cutSelection());
  EXPECT_FALSE(opaque(2, 2));
  EXPECT_EQ(color(4, 5), kWhite);
  EXPECT_TRUE(opaque(5, 5));
  drag({{6, 6}, {9, 9}});
  image->liftSelection(true);
  EXPECT_TRUE(image->deleteSelection());
  image->dropSelection();
  EXPECT_FALSE(opaque(7, 7));
  EXPECT_TRUE(opaque(6, 2));
  EXPECT_FALSE(image->deleteSelection()) << "nothing selected";
  gClipboard = nullptr;
}

TEST_F(PaintSelectionTest, APasteUnderAPaintToolFloatsTheClipboardsImageInThePaintedImage) {
  DataTransfer clipboard(DataTransfer::kClipboard);
  gClipboard = &clipboard;
  drag({{2, 2}, {5, 6}});
  ASSERT_TRUE(image->copySelection());
  image->dropSelection();
  gCurrentTool = kToolBrush;
  BaseObject* pasted = nullptr;
  ASSERT_TRUE(gApplication->paste(pasted, false));
  EXPECT_EQ(pasted, image);
  EXPECT_TRUE(holdsSelection());
  EXPECT_TRUE(floating());
  EXPECT_EQ(gPaintSelection.x, 18);
  EXPECT_EQ(gPaintSelection.width, 3);
  EXPECT_EQ(gCurrentTool, kToolSelect);
  EXPECT_EQ(gToolBeforeSelect, kToolBrush);
  image->dropSelection();
  EXPECT_EQ(color(18, 13), 0x0000FFu);
  gClipboard = nullptr;
}

// The whole picture opaque: rows of distinct colours.
void paintAll(Image& image) {
  for (int y = 0; y < image.pixelHeight; ++y)
    for (int x = 0; x < image.pixelWidth; ++x) {
      writeBitmapPixel(image.imagePixmap->bits, x, y,
                       0xFF000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8);
      writeBitmapPixel(image.maskPixmap->bits, x, y, 1);
    }
  image.readBackMask();
}

TEST_F(PaintSelectionTest, TurningASelectAllGrowsAnUnlockedImageUpAndLeftAndKeepsALockedOnesSize) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    const Rect home{100, 50, 40, 30};
    ASSERT_TRUE(image->crop(&home));
    if (locked) image->flags |= kImageRectLocked;
    paintAll(*image);
    const uint32_t centre = color(20, 15);
    image->selectAll();
    ASSERT_TRUE(image->rotateSelection(45));
    EXPECT_EQ(image->pixelWidth, image->rect.width);
    EXPECT_EQ(image->pixelHeight, image->rect.height);
    if (locked) {
      EXPECT_EQ(std::vector<int>({image->rect.x, image->rect.y, image->rect.width, image->rect.height}),
                std::vector<int>({100, 50, 40, 30}));
      EXPECT_EQ(color(20, 15), centre);
    } else {
      // 40 x 30 turned by 45 degrees is 50 x 50 about the same centre: 5 more on the left, 10 on top,
      // less what the cut to the opaque pixels takes off the turned corners.
      EXPECT_LT(image->rect.x, 100);
      EXPECT_GE(image->rect.x, 95);
      EXPECT_LT(image->rect.y, 50);
      EXPECT_GE(image->rect.y, 40);
      EXPECT_GE(image->rect.width, 48);
      EXPECT_GE(image->rect.height, 48);
      EXPECT_EQ(color(120 - image->rect.x, 65 - image->rect.y), centre);
      EXPECT_FALSE(opaque(0, 0));  // a corner the turned picture leaves
    }
    image->dropSelection();
  }
}

// A turned part of the picture leaves the pixels around it as they were.
TEST_F(PaintSelectionTest, TurningAPartKeepsItsSurroundings) {
  paintAll(*image);
  const uint32_t around = color(8, 8);
  drag({{10, 10}, {20, 20}});
  ASSERT_TRUE(image->rotateSelection(45));
  EXPECT_EQ(image->rect.width, 40);
  // The turned 10 x 10 square is 15 x 15 from (8, 8); its corners keep the picture.
  EXPECT_EQ(gPaintSelection.x, 8);
  EXPECT_EQ(gPaintSelection.width, 15);
  EXPECT_TRUE(opaque(8, 8));
  EXPECT_EQ(color(8, 8), around);
}

// A floating selection turns in its own buffers, and its image is not cut to the rest: the red
// square lifted and turned a quarter is still 7 x 7 opaque pixels when it is dropped.
TEST_F(PaintSelectionTest, AFloatingSelectionTurnsInItsOwnBuffers) {
  drag({{1, 1}, {10, 10}});
  drag({{5, 5}, {25, 15}});
  ASSERT_TRUE(floating());
  ASSERT_TRUE(image->rotateSelection(90));
  EXPECT_TRUE(floating());
  EXPECT_EQ(image->rect.width, 40);
  EXPECT_EQ(opaqueCount(), 0);
  image->dropSelection();
  EXPECT_EQ(opaqueCount(), 49);
}

TEST_F(PaintSelectionTest, ATurnedSelectionsPlacementKeepsToTheLimits) {
  struct Case {
    Rect image;
    bool keepSize;
    Rect selection;
    uint16_t width, height;
    bool placed;
    Rect grownImage, placedSelection;
  } cases[] = {
      // Locked or floating: the centre stays and the size is cut to the image.
      {{100, 50, 40, 30}, true, {10, 10, 10, 10}, 14, 14, true, {100, 50, 40, 30}, {8, 8, 14, 14}},
      {{100, 50, 40, 30}, true, {30, 20, 10, 10}, 14, 14, true, {100, 50, 40, 30}, {28, 18, 12, 12}},
      // Growing up and to the left: the image moves by the growth.
      {{100, 50, 40, 30}, false, {0, 0, 10, 10}, 14, 14, true, {98, 48, 42, 32}, {0, 0, 14, 14}},
      // Inside the image: no growth.
      {{100, 50, 40, 30}, false, {10, 10, 10, 10}, 14, 14, true, {100, 50, 40, 30}, {8, 8, 14, 14}},
      // Past 16-bit coordinates, and past the picture size limit: refused.
      {{32700, 0, 60, 30}, false, {0, 0, 60, 30}, 200, 30, false, {}, {}},
      {{0, 0, 30000, 30000}, false, {0, 0, 30000, 30000}, 40000, 40000, false, {}, {}},
  };
  for (const Case& c : cases) {
    Rect grownImage, placedSelection;
    ASSERT_EQ(rotatedSelectionPlace(c.image, c.keepSize, c.selection, c.width, c.height, grownImage,
                                    placedSelection),
              c.placed);
    if (!c.placed) continue;
    EXPECT_EQ(std::vector<int>({grownImage.x, grownImage.y, grownImage.width, grownImage.height}),
              std::vector<int>({c.grownImage.x, c.grownImage.y, c.grownImage.width, c.grownImage.height}));
    EXPECT_EQ(std::vector<int>(
                  {placedSelection.x, placedSelection.y, placedSelection.width, placedSelection.height}),
              std::vector<int>({c.placedSelection.x, c.placedSelection.y, c.placedSelection.width,
                                c.placedSelection.height}));
  }
}

TEST_F(PaintSelectionTest, AnyOtherToolMovingOverTheImageDropsTheSelection) {
  drag({{1, 1}, {10, 10}});
  drag({{5, 5}, {15, 5}});
  ASSERT_TRUE(floating());
  gCurrentTool = kToolPencil;
  move(image->rect.x + 30, image->rect.y + 20);
  EXPECT_FALSE(holdsSelection());
  EXPECT_EQ(color(12, 8), kRed);
}

TEST_F(PaintSelectionTest, TheMarqueeAtTwoPhasesAndAFloatingSelectionOverItsImage) {
  stack->rect = Rect{0, 0, 160, 100};
  card->rect = Rect{0, 0, 160, 100};
  card->setSize(160, 100);
  image->rect = Rect{20, 20, 40, 30};
  drag({{1, 1}, {12, 12}});
  EXPECT_TRUE(cardMatchesGolden(stack, "paint-marquee-phase0"));
  image->deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
  image->deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
  image->deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
  EXPECT_EQ(gMarqueePhase, 3);
  EXPECT_TRUE(cardMatchesGolden(stack, "paint-marquee-phase3"));
  drag({{5, 5}, {25, 15}});
  EXPECT_TRUE(cardMatchesGolden(stack, "paint-floating-selection"));
}

TEST_F(PaintSelectionTest, TheSelectedImageNamesTheImageThatHoldsTheSelection) {
  place<Image>(Rect{300, 200, 20, 20});
  setScript(card,
            "on tellImage\n  put the selectedImage\nend tellImage\non tellWidth\n  put the width of the "
            "selectedImage\nend tellWidth\n");
  EXPECT_EQ(output([&] { sendTo(card, "tellImage", kSendHandled); }), "");
  drag({{1, 1}, {10, 10}});
  ASSERT_TRUE(holdsSelection());
  EXPECT_EQ(output([&] { sendTo(card, "tellImage", kSendHandled); }), "image 1\n");
  EXPECT_EQ(output([&] { sendTo(card, "tellWidth", kSendHandled); }), "40\n");
}

}  // namespace
