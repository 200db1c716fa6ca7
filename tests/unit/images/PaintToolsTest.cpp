// The paint tools driven through the pointer: constrained and centred shapes, outlines, fills,
// arcs, rounded rectangles, regular polygons, curves and polygons, dashes and round ends,
// patterns, brush, eraser, spray and pencil strokes, bucket fills, undo and new paint images.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "PaintWorld.h"
#include "objects/Card.h"

namespace {

// Drives paint tools by pressing, moving and releasing the pointer over a 40 x 30 image, then
// compares the pixel and mask bytes read back through the image's properties. A test picks its
// tool and settings in globals, and `drag` and `clickAt` turn image coordinates into card points
// relative to whatever `image` points at. The fixture's TearDown puts back line width, arc, fill,
// dash, centring and brush stamp settings. It leaves the pen and brush colours and the spray and
// eraser stamps alone, so a test that changes those restores or frees them itself before it ends.
class PaintToolsTest : public PaintTest {};

// Written as 0xRRGGBB, the form `color()` returns, so they compare directly with a pixel read
// back.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

TEST_F(PaintToolsTest, TheFirstPaintOfANewImageGivesAWhitePictureWithATransparentMask) {
  gCurrentTool = kToolPencil;
  clickAt(3, 4);
  EXPECT_EQ(opaqueCount(), 1);
  EXPECT_TRUE(opaque(3, 4));
  EXPECT_EQ(color(3, 4), kBlack);
  // The pixel data holds white where nothing was painted, and the mask alone tells that such a
  // pixel is transparent. The two are therefore checked separately.
  EXPECT_EQ(color(20, 20), kWhite);
  EXPECT_FALSE(opaque(20, 20));
  EXPECT_TRUE(image->stateFlags & kImageEdited);
  EXPECT_EQ(gPaintedImage, image);
}

TEST_F(PaintToolsTest, AShiftedLineSnapsToTheNearestOfSixteenDirectionsAndKeepsItsLength) {
  gCurrentTool = kToolLine;
  hold(0, kShiftKeyBit);
  drag({{0, 0}, {10, 3}});
  // The drag is 10.44 long at 16.7 degrees, and directions lie 22.5 degrees apart, so it snaps to
  // 22.5. The end becomes (9.65, 3.99), which falls inside pixel (9, 3). Rounding would give (10,
  // 4) and the unsnapped end is (10, 3), so both must stay clear.
  EXPECT_TRUE(opaque(9, 3)) << maskPicture(0, 0, 12, 6);
  EXPECT_FALSE(opaque(10, 3));
  EXPECT_FALSE(opaque(10, 4));
}

TEST_F(PaintToolsTest, ACentredRectangleSpansThePointerMirroredThroughTheAnchor) {
  gCurrentTool = kToolRectangle;
  gCentredDrawing = 1;
  // The anchor (10, 10) is the centre. The pointer is 5 right and 2 down of it, so the opposite
  // corner is (5, 8) and the outline runs from x 5 to 15 and y 8 to 12.
  drag({{10, 10}, {15, 12}});
  EXPECT_TRUE(opaque(5, 8)) << maskPicture(3, 6, 15, 9);
  EXPECT_TRUE(opaque(15, 12));
  EXPECT_TRUE(opaque(10, 8));
  EXPECT_FALSE(opaque(4, 8));
  EXPECT_FALSE(opaque(16, 12));
  EXPECT_FALSE(opaque(5, 7));
  EXPECT_FALSE(opaque(10, 10)) << "an outline only";
}

TEST_F(PaintToolsTest, AnUnfilledRectangleOfLineWidthZeroChangesNothing) {
  gCurrentTool = kToolRectangle;
  gLineWidth = 0;
  // Pixels and mask are joined into one string, so a change in either one fails the comparison.
  const std::string before = pixels() + mask();
  drag({{2, 2}, {20, 20}});
  EXPECT_EQ(pixels() + mask(), before);
}

TEST_F(PaintToolsTest, ShapesFillWithTheBrushAndOutlineWithThePen) {
  // Colour channels are 16 bits wide, while `color()` gives 8 bits each: 0xFFFF here reads back as
  // 0xFF.
  gBrushColor.red = 0xFFFF, gBrushColor.green = 0, gBrushColor.blue = 0;
  gDrawFilled = 1;
  // A filled rectangle: red inside, the black outline round it.
  gCurrentTool = kToolRectangle;
  drag({{2, 2}, {8, 6}});
  EXPECT_EQ(color(5, 4), 0xFF0000u);
  EXPECT_EQ(color(2, 2), kBlack);
  EXPECT_EQ(color(8, 6), kBlack);
  EXPECT_FALSE(opaque(9, 6));
  // A filled quarter oval from 0 through 90 degrees: the upper right quarter only.
  gArcStart = 0, gArcSweep = 90, gLineWidth = 0;
  gCurrentTool = kToolOval;
  // The oval's centre is (20, 19). (24, 15) lies right of and above it, inside the quarter; (15,
  // 24) is lower left and (15, 15) upper left, so a wrong start angle or turning direction shows
  // up in one of them. With line width 0 no outline can blur the result.
  drag({{10, 10}, {30, 28}});
  EXPECT_TRUE(opaque(24, 15)) << maskPicture(10, 10, 21, 19);
  EXPECT_FALSE(opaque(15, 24));
  EXPECT_FALSE(opaque(15, 15));
  // Puts the brush back to white for the tests that follow, since TearDown does not.
  gBrushColor = Color{0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
}

TEST_F(PaintToolsTest, OutlinedOvalsRoundedRectanglesAndRegularPolygons) {
  gCurrentTool = kToolOval;
  gArcStart = 0, gArcSweep = 360;
  drag({{0, 0}, {20, 14}});
  EXPECT_TRUE(opaque(10, 0)) << maskPicture(0, 0, 22, 16);
  EXPECT_FALSE(opaque(0, 0)) << "the corner of the oval's box";
  EXPECT_FALSE(opaque(10, 7));
  image->dropSelection();

  Image* second = place<Image>(Rect{200, 100, 40, 30});
  second->open();
  // Redirects `drag`, `opaque` and `maskPicture` to the new image, whose blank canvas keeps the
  // oval's pixels out of these checks.
  image = second;
  gCurrentTool = kToolRound;
  gCornerRadius = 6;
  drag({{2, 2}, {30, 20}});
  EXPECT_TRUE(opaque(16, 2)) << maskPicture(0, 0, 32, 22);
  EXPECT_FALSE(opaque(2, 2)) << "the corner is rounded off";
  EXPECT_TRUE(opaque(2, 11));

  Image* third = place<Image>(Rect{200, 200, 40, 30});
  third->open();
  image = third;
  gCurrentTool = kToolRegular;
  gPolygonSides = 3;
  // The press sets the polygon's centre and the pointer one vertex, so the radius is 10. An
  // unfilled shape leaves the centre clear.
  drag({{15, 15}, {25, 15}});
  EXPECT_TRUE(opaque(25, 15)) << "a vertex at the pointer\n" << maskPicture(5, 5, 22, 20);
  EXPECT_FALSE(opaque(26, 15));
  EXPECT_FALSE(opaque(15, 15));
  // The other two vertices lie 120 degrees on either side, 10 pixels from the anchor.
  int left = 40, top = 30, bottom = 0;
  // The bounds start inverted, so an image with no opaque pixel fails the checks below instead of
  // passing by chance.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      if (opaque(x, y)) left = std::min(left, x), top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_EQ(left, 10);
  // The vertices are at x 15 - 5 = 10 and y 15 ± 8.66. The expected rows 7 and 23 are 8 from the
  // centre on both sides: the offset is cut toward zero, not rounded.
  EXPECT_EQ(top, 7);
  EXPECT_EQ(bottom, 23);
}

TEST_F(PaintToolsTest, AOnePointCurveDrawsNothingAndALongerOneItsPath) {
  gCurrentTool = kToolCurve;
  clickAt(5, 5);
  EXPECT_EQ(opaqueCount(), 0);
  drag({{5, 5}, {10, 5}, {10, 12}});
  EXPECT_TRUE(opaque(7, 5));
  EXPECT_TRUE(opaque(10, 9));
  // (7, 9) lies beside the straight line from the press to the release, so a curve that skipped
  // its middle point would be caught here.
  EXPECT_FALSE(opaque(7, 9));
  EXPECT_FALSE(image->stateFlags & kImagePaintTracking);
}

TEST_F(PaintToolsTest, APolygonEndsOnItsFirstVertexByTheOtherButtonOrByADoubleClick) {
  enum End { kFirstVertex, kOtherButton, kDoubleClick };
  for (End end : {kFirstVertex, kOtherButton, kDoubleClick}) {
    SCOPED_TRACE(int(end));
    image->crop(nullptr);
    gCurrentTool = kToolPolygon;
    // The vertex is where the button went down, (5, 5). The release at (9, 9) must add none, or
    // the side checked at (12, 5) would start from the wrong place.
    drag({{5, 5}, {9, 9}});
    EXPECT_TRUE(image->stateFlags & kImagePolygonDrawn) << "a release does not end it";
    clickAt(20, 5);
    clickAt(20, 20);
    EXPECT_TRUE(image->stateFlags & kImagePolygonDrawn);
    switch (end) {
      case kFirstVertex: clickAt(5, 5); break;
      // Button 3 ends the polygon without adding its own position, which is why (30, 25) must be
      // clear afterwards.
      case kOtherButton: clickAt(30, 25, 3); break;
      case kDoubleClick:
        clickAt(5, 20);
        EXPECT_TRUE(image->stateFlags & kImagePolygonDrawn);
        // The double press and release go straight to the application instead of through the
        // `press` and `release` helpers, so the held button is set by hand before each.
        hold(1);
        (void)gApplication->onMouseDoubleDown(&window, 1);
        EXPECT_TRUE(image->stateFlags & kImagePolygonDrawn) << "the double press adds nothing";
        hold(0);
        (void)gApplication->onMouseDoubleUp(&window, 1);
        break;
    }
    EXPECT_FALSE(image->stateFlags & (kImagePolygonDrawn | kImagePaintTracking));
    EXPECT_TRUE(opaque(12, 5)) << maskPicture(0, 0, 32, 28);
    EXPECT_TRUE(opaque(20, 12));
    // The diagonal from (20, 20) to (5, 5) passes (12, 12). It is drawn when the user clicks the
    // first vertex; the other two endings leave the polygon open.
    EXPECT_EQ(opaque(12, 12), end == kFirstVertex) << "the closing side from the last vertex to the first";
    EXPECT_EQ(opaque(12, 20), end == kDoubleClick) << "the double-clicked vertex";
    EXPECT_FALSE(opaque(30, 25)) << "the rubber band to the pointer goes";
    // Painting the next gesture works again.
    gCurrentTool = kToolPencil;
    clickAt(39, 29);
    EXPECT_TRUE(opaque(39, 29));
    // A fresh canvas for the next case.
    std::memset(image->maskPixmap->bits.data, 0, size_t(image->maskPixmap->bits.bytesPerRow) * 30);
    image->readBackMask();
  }
}

TEST_F(PaintToolsTest, DashesAndRoundEndsReachOutlines) {
  gCurrentTool = kToolLine;
  const uint8_t dashes[] = {3, 3};
  std::memcpy(gDashPattern, dashes, 2);
  gDashPatternLength = 2;
  drag({{0, 2}, {30, 2}});
  std::string row;
  for (int x = 0; x < 12; ++x) row += opaque(x, 2) ? '#' : '.';
  // The pattern repeats every 6 pixels. The caps lengthen a dash of 3 to 4 pixels and shrink the
  // gap to 2, giving 0 to 3 on, 4 and 5 off, then 6 to 9 on.
  EXPECT_EQ(row, "####..####..") << "dashes of 3 with their square caps";
  gDashPatternLength = 0;
  // A wide line's ends: square caps fill the corner past the end, round ones leave it.
  gLineWidth = 7;
  drag({{10, 15}, {20, 15}});
  // A 7 wide line reaches 3.5 past its end at x 10, to 6.5, and 3.5 above and below y 15, so the
  // corner pixel (8, 13) is covered.
  EXPECT_TRUE(opaque(8, 13)) << maskPicture(4, 10, 24, 11);
  gRoundEnds = 1;
  drag({{10, 25}, {20, 25}});
  // The round end is a circle of radius 3.5 about (10, 25). (7, 22) is 4.24 away and stays clear,
  // while (7, 25) is 3 away and is painted.
  EXPECT_FALSE(opaque(7, 22)) << maskPicture(4, 20, 24, 10);
  EXPECT_TRUE(opaque(7, 25));
}

TEST_F(PaintToolsTest, ABrushPatternFillsWithItsImagesTile) {
  Pixmap tile = newPixmap(2, 2, 24);
  writeBitmapPixel(tile->bits, 0, 0, 0xFFFF0000u);
  writeBitmapPixel(tile->bits, 1, 0, 0xFF0000FFu);
  writeBitmapPixel(tile->bits, 0, 1, 0xFF00FF00u);
  writeBitmapPixel(tile->bits, 1, 1, 0xFF000000u);
  gBrushPattern = tile;
  gDrawFilled = 1;
  gLineWidth = 0;
  gCurrentTool = kToolRectangle;
  drag({{3, 3}, {12, 12}});
  // The tile is not anchored to the rectangle's corner: even coordinates take its column or row 0.
  // Counted from (3, 3), pixel (4, 4) would show the tile's black (1, 1) instead of red.
  EXPECT_EQ(color(4, 4), 0xFF0000u);
  EXPECT_EQ(color(5, 4), 0x0000FFu);
  EXPECT_EQ(color(4, 5), 0x00FF00u);
  EXPECT_EQ(color(5, 5), 0x000000u);
  // The global is cleared before the pixmap is deleted, so it does not point at freed memory.
  gBrushPattern = nullptr;
  deletePixmap(tile);
}

// A 3 x 3 square stamp with its hot spot in the middle.
void useSquareBrush() {
  Bitmap* square = newBitmap(1, 3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) writeBitmapPixel(*square, x, y, 1);
  // The hot spot counts from one, so (2, 2) is the middle of the 3 x 3 square and a stamp at (5,
  // 5) covers 4 to 6 both ways. Callers must free the spray and eraser stamps; the fixture frees
  // the brush's.
  ASSERT_TRUE(setStampFromMask(gBrushStamp, *square, 2, 2));
  ASSERT_TRUE(setStampFromMask(gSprayStamp, *square, 2, 2));
  ASSERT_TRUE(setStampFromMask(gEraserStamp, *square, 2, 2));
  deleteBitmap(square);
}

TEST_F(PaintToolsTest, BrushEraserSprayAndPencilStrokes) {
  useSquareBrush();
  gBrushColor.red = 0, gBrushColor.green = 0, gBrushColor.blue = 0xFFFF;
  gCurrentTool = kToolBrush;
  drag({{5, 5}, {15, 9}});
  // The stamps' centres walk (5, 5) (6, 5) (7, 6) (8, 6) (9, 7) ... (14, 9) (15, 9).
  EXPECT_EQ(maskPicture(3, 3, 15, 9),
            "...............\n"
            ".####..........\n"
            ".######........\n"
            ".#########.....\n"
            "...#########...\n"
            ".....#########.\n"
            "........######.\n"
            "..........####.\n"
            "...............\n");
  EXPECT_EQ(color(10, 7), 0x0000FFu);
  // Button 3 erases with the brush's shape.
  drag({{10, 7}}, 3);
  EXPECT_FALSE(opaque(10, 7));
  EXPECT_FALSE(opaque(11, 8));
  EXPECT_TRUE(opaque(12, 7));
  // The eraser erases with button 1.
  gCurrentTool = kToolEraser;
  drag({{5, 5}});
  EXPECT_FALSE(opaque(5, 5));
  // The spray stamps once per move, with nothing between.
  gCurrentTool = kToolSpray;
  // Two stamps cover x 19 to 21 and 29 to 31. The brush would have filled the stretch between,
  // including (25, 20).
  drag({{20, 20}, {30, 20}});
  EXPECT_TRUE(opaque(20, 20));
  EXPECT_TRUE(opaque(31, 21));
  EXPECT_FALSE(opaque(25, 20));
  // The pencil: one-pixel lines in the pen colour, whatever the line width.
  gLineWidth = 5;
  gCurrentTool = kToolPencil;
  // A line of width 5 would cover rows 27 and 29 as well, so those rows show that the pencil
  // ignores the setting.
  drag({{0, 28}, {6, 28}});
  EXPECT_TRUE(opaque(3, 28));
  EXPECT_FALSE(opaque(3, 27));
  EXPECT_FALSE(opaque(3, 29));
  EXPECT_EQ(color(3, 28), kBlack);
  gBrushColor = Color{0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
  freeStamp(gSprayStamp);
  freeStamp(gEraserStamp);
}

TEST_F(PaintToolsTest, TheBucketFillsTheConnectedTransparentAreaOrExactlyThePressedColour) {
  // A box outlined in black, a red dot inside, and a red square outside it.
  gCurrentTool = kToolRectangle;
  drag({{2, 2}, {12, 12}});
  gCurrentTool = kToolPencil;
  gPenColor.red = 0xFFFF;
  // The dot gets the same red as the square painted next, so the later fill of the square also
  // shows that matching colour alone, without a connection, is not enough.
  clickAt(6, 6);
  gDrawFilled = 1;
  gLineWidth = 0;
  gBrushColor.red = 0xFFFF, gBrushColor.green = 0, gBrushColor.blue = 0;
  gCurrentTool = kToolRectangle;
  drag({{20, 20}, {24, 24}});
  gPenColor = Color();
  gBrushColor.red = 0, gBrushColor.green = 0xFFFF, gBrushColor.blue = 0;
  gCurrentTool = kToolBucket;
  clickAt(4, 4);  // transparent: the inside of the box, around the dot
  EXPECT_EQ(color(4, 10), 0x00FF00u);
  EXPECT_TRUE(opaque(4, 10));
  EXPECT_EQ(color(6, 6), 0xFF0000u) << "an opaque pixel inside stays";
  EXPECT_FALSE(opaque(15, 15)) << "outside the box";
  EXPECT_EQ(color(2, 2), kBlack);
  clickAt(21, 21);  // opaque red: the square, not the dot
  EXPECT_EQ(color(24, 24), 0x00FF00u);
  EXPECT_EQ(color(6, 6), 0xFF0000u);
  const std::string before = pixels() + mask();
  // `press` takes card points, unlike `clickAt`. The image starts at (100, 50), so (10, 10) misses
  // it.
  press(10, 10);  // a card point outside the image: nothing
  release();
  EXPECT_EQ(pixels() + mask(), before);
  gBrushColor = Color{0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
}

TEST_F(PaintToolsTest, UndoAfterEachGestureRestoresTheImageExactly) {
  useSquareBrush();
  gCurrentTool = kToolPencil;
  drag({{1, 1}, {30, 20}});  // something to restore to
  struct Gesture {
    int tool;
    // The list does not own its points. Their storage lasts as long as `gestures` because the
    // array is brace-initialized in place; a Gesture built in a function and returned would be
    // left with dangling points.
    std::initializer_list<Point> points;
  };
  const Gesture gestures[] = {{kToolLine, {{0, 0}, {39, 29}}},   {kToolRectangle, {{3, 3}, {9, 9}}},
                              {kToolOval, {{10, 3}, {30, 20}}},  {kToolBrush, {{4, 20}, {30, 25}}},
                              {kToolEraser, {{20, 15}, {5, 5}}}, {kToolBucket, {{38, 2}}},
                              {kToolCurve, {{2, 27}, {20, 10}}}, {kToolRegular, {{20, 15}, {28, 20}}},
                              {kToolPencil, {{0, 29}, {39, 0}}}};
  for (const Gesture& g : gestures) {
    SCOPED_TRACE(g.tool);
    const std::string before = pixels() + mask();
    gCurrentTool = uint16_t(g.tool);
    drag(g.points);
    // A gesture that changed nothing would make the undo check below pass without testing
    // anything.
    ASSERT_NE(pixels() + mask(), before);
    ASSERT_TRUE(gUndoRecorder->undo());
    EXPECT_EQ(pixels() + mask(), before);
    // This leaves the gesture painted, so the next one starts from a fuller picture and `before`
    // has to be taken afresh in each round.
    ASSERT_TRUE(gUndoRecorder->undo()) << "a second undo paints it again";
    EXPECT_NE(pixels() + mask(), before);
  }
  freeStamp(gSprayStamp);
  freeStamp(gEraserStamp);
}

TEST_F(PaintToolsTest, ADragDrivenByACommandRecordsNoUndoStep) {
  // Starts from an empty recorder, so a record found after the drag could come from nothing but
  // the drag.
  gUndoRecorder->clear();
  gScriptedPointer = 1;
  gCurrentTool = kToolLine;
  drag({{0, 0}, {10, 10}});
  EXPECT_EQ(gUndoRecorder->record(), nullptr);
  EXPECT_TRUE(opaque(5, 5));
}

TEST_F(PaintToolsTest, APaintPressOnAnEmptyCardMakesACardSizedImageAndPaintsIt) {
  image->dropSelection();
  gCurrentTool = kToolPencil;
  press(300, 250);
  release();
  // The cast gives null when the control under the pointer is not an image, which the next check
  // catches.
  Image* made = dynamic_cast<Image*>(card->getControlUnderPointer());
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made, image);
  EXPECT_EQ(made->rect.x, card->rect.x);
  EXPECT_EQ(made->rect.width, card->rect.width);
  EXPECT_EQ(made->rect.height, card->rect.height);
  EXPECT_EQ(made->pixelWidth, 400);
  // Passing `made` matters: the helpers find a pixel's byte from that image's own width, 400 here
  // and not 40.
  EXPECT_TRUE(opaque(300, 250, made));
  EXPECT_FALSE(opaque(301, 250, made));
  EXPECT_EQ(color(0, 0, made), kWhite);
}

TEST_F(PaintToolsTest, TheEyedropperSendsTheColourUnderThePointerAndPaintsNothing) {
  gBrushColor.red = 0xFFFF, gBrushColor.green = 0x8080, gBrushColor.blue = 0;
  gDrawFilled = 1;
  gLineWidth = 0;
  gCurrentTool = kToolRectangle;
  const std::string blank = pixels() + mask();
  drag({{2, 2}, {20, 20}});
  gBrushColor = Color{0xFFFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0};
  ASSERT_EQ(stack->paint(card->rect), 1);
  setScript(card, "on colorChanged c\n  put c\nend colorChanged\n");
  gCurrentTool = kToolDropper;
  const std::string painted = pixels() + mask();
  // The 16-bit channels 0xFFFF, 0x8080 and 0 reach the handler as 8-bit values, 0x8080 becoming
  // 128. The handler's `put` makes them the click's output.
  EXPECT_EQ(click(int16_t(image->rect.x + 10), int16_t(image->rect.y + 10)), "255,128,0\n");
  EXPECT_EQ(pixels() + mask(), painted);
  ASSERT_TRUE(gUndoRecorder->undo());
  EXPECT_EQ(pixels() + mask(), blank) << "the undo step is still the rectangle's";
}

TEST_F(PaintToolsTest, PaintToolsButTheEyedropperSendThePointersMovesOverThePicture) {
  setScript(image, "on mouseMove x, y\n  put x & \",\" & y\nend mouseMove\n");
  const int16_t x = int16_t(image->rect.x + 5), y = int16_t(image->rect.y + 6);
  gCurrentTool = kToolPencil;
  // The handler receives card coordinates: the image's corner (100, 50) plus (5, 6).
  EXPECT_EQ(output([&] { move(x, y); }), "105,56\n");
  EXPECT_EQ(output([&] { move(5, 5); }), "") << "outside the picture";
  const std::string drawing = output([&] {
    press(x, y);
    move(int16_t(x + 1), y);
    release();
  });
  // Searching backwards from position 0 tests for a prefix, so output that follows the two moves
  // does not matter.
  EXPECT_EQ(drawing.rfind("105,56\n106,56\n", 0), 0u) << "also while the pencil draws: " << drawing;
  gCurrentTool = kToolDropper;
  EXPECT_EQ(output([&] { move(x, y); }), "");
}

TEST_F(PaintToolsTest, PaintColoursAndAnotherImagesPaintReadThePaintedPixelsBackIntoItsColourTable) {
  platform->setScreenDepth(8);
  gCurrentTool = kToolPencil;
  clickAt(3, 4);
  // Painting alone leaves the colour table empty; the count changes once something makes the image
  // read its pixels back.
  EXPECT_EQ(image->colorCount, 0);
  setScript(card, "on setColour\n  set the penColor to \"red\"\nend setColour\n");
  sendTo(card, "setColour", kSendHandled);
  ASSERT_EQ(image->colorCount, 1) << "the one opaque pixel";
  // The entry is the black that was painted, not the red the pen has just been set to.
  EXPECT_EQ(image->colors[0].red, 0);
  // A red pixel, then a paint on another image reads the first one back again.
  clickAt(5, 5);
  Image* first = image;
  image = place<Image>(Rect{200, 100, 40, 30});
  image->open();
  clickAt(1, 1);
  EXPECT_EQ(gPaintedImage, image);
  // The first image now holds black at (3, 4) and red at (5, 5). The second has become the painted
  // image and its own pixel is not read back yet, hence its count of 0.
  EXPECT_EQ(first->colorCount, 2);
  EXPECT_EQ(image->colorCount, 0);
  // The script changed the pen colour, and TearDown does not reset it.
  gPenColor = Color();
}

}  // namespace
