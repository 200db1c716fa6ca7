// The software drawing context: golden images of shapes, strokes, dashes, hairlines, text,
// images under inks, layers and clips, and the pixel rules behind them.
#include <gtest/gtest.h>

#include "../support/ContextTestSupport.h"
#include "../support/GoldenImage.h"
#include "graphics/Gradient.h"
#include "graphics/Path.h"

namespace {

using namespace contexttest;

// Draws through the software context into small pixmaps and checks the result in two ways: whole
// pictures against stored golden images, and single pixels where an exact rule is at stake. State
// such as colour, ink, opacity, clip and line style stays on the context from one drawing to the
// next, so the order of the setters in a test is part of what it checks. Layers take the opacity
// and ink in force when they begin, which is why the tests set both back right after opening one.
// Bitmaps, gradients and detached pixmaps made in a test are freed by it, and contexts taken
// straight from the platform are released by it.
class SoftwareDrawContextTest : public ContextTest {};

// The casts are required: braces refuse to narrow an int to int16_t, and the callers compute their
// coordinates as int.
Point at(int x, int y) { return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

TEST_F(SoftwareDrawContextTest, FilledAndStrokedShapesWithEachCapAndJoin) {
  Pixmap pixmap;
  DrawContext* context = whiteCanvas(250, 200, pixmap);
  context->setAntialiased(true);
  Color blue = rgb(40, 80, 200), red = rgb(200, 30, 30);
  context->setForeColor(&blue);
  Rect rect{10, 10, 40, 30}, round{60, 10, 50, 30}, oval{120, 10, 50, 30}, sector{185, 5, 50, 40};
  context->fillRect(&rect);
  context->fillRoundRect(&round, 16);
  context->fillArc(&oval, 0, 360);
  context->fillArc(&sector, 30, 240);
  const Point star[] = {at(35, 50), at(47, 88), at(10, 64), at(60, 64), at(23, 88)};
  context->fillPolygon(star, 5);  // even-odd: the centre stays open
  // A V through three points, 9 pixels wide: caps by column, joins by row.
  context->setForeColor(&red);
  const LineCap caps[] = {kCapRound, kCapSquare, kCapButt};
  const LineJoin joins[] = {kJoinRound, kJoinBevel, kJoinMiter};
  // The two arms of the V run 18 across and 26 down, so the miter is sqrt(18² + 26²) / 18, about
  // 1.76 times the line width. A limit of 10 is far above that, and the pointed joins are not cut
  // off.
  context->setMiterLimit(10);
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < 3; ++j) {
      context->setLineStyle(9, kLineSolid, caps[c], joins[j]);
      // The columns start at x = 85, 140 and 195 and the rows at y = 62, 107 and 152. The last V
      // ends at (231, 178); even with a miter tip about 8 pixels below that it stays inside the
      // 250 by 200 canvas.
      int x = 85 + 55 * c, y = 62 + 45 * j;
      const Point vee[] = {at(x, y), at(x + 18, y + 26), at(x + 36, y)};
      context->strokePolyline(vee, 3, false);
    }
  }
  context->setForeColor(&blue);
  context->setLineStyle(3, kLineSolid, kCapButt, kJoinMiter);
  Rect outline{10, 100, 50, 40}, roundOutline{10, 150, 50, 40}, arc{62, 150, 20, 40};
  context->strokeRect(&outline);
  context->strokeRoundRect(&roundOutline, 20);
  context->strokeArc(&arc, 270, 180);
  EXPECT_TRUE(matchesGolden(pixmap->bits, "shapes"));
}

TEST_F(SoftwareDrawContextTest, DashedStrokes) {
  Pixmap pixmap;
  DrawContext* context = whiteCanvas(200, 120, pixmap);
  context->setAntialiased(true);
  Color black = rgb(0, 0, 0), orange = rgb(240, 140, 20);
  context->setForeColor(&black);
  // The back colour shows in the gaps of double dashed lines; plainly dashed ones leave their gaps
  // unpainted.
  context->setBackColor(&orange);
  // Three lengths do not pair off into dashes and gaps, so the odd list also tests how the pattern
  // carries on when it repeats.
  const uint8_t even[] = {12, 6}, odd[] = {10, 4, 2};
  struct Case {
    const uint8_t* lengths;
    // The offset is how far into the pattern a line starts. The second case starts 8 into {12, 6},
    // so 4 pixels of the first dash are left before the gap of 6.
    uint16_t count, offset, width;
    LineStyle style;
    LineCap cap;
  } cases[] = {
      {even, 2, 0, 4, kLineDashed, kCapButt},        {even, 2, 8, 4, kLineDashed, kCapButt},
      {odd, 3, 0, 4, kLineDashed, kCapRound},        {even, 2, 0, 5, kLineDoubleDashed, kCapButt},
      {odd, 3, 3, 1, kLineDoubleDashed, kCapSquare},
  };
  int y = 12;
  for (const Case& c : cases) {
    context->setDashes(c.offset, c.lengths, c.count);
    context->setLineStyle(c.width, c.style, c.cap, kJoinMiter);
    context->drawLine(10, static_cast<int16_t>(y), 190, static_cast<int16_t>(y));
    y += 14;
  }
  // Dashes turn corners with the join, and a hairline walks the pattern pixel by pixel.
  context->setDashes(0, even, 2);
  context->setLineStyle(3, kLineDashed, kCapButt, kJoinMiter);
  Rect box{10, 80, 60, 30};
  context->strokeRect(&box);
  context->setAntialiased(false);
  context->setLineStyle(0, kLineDoubleDashed, kCapButt, kJoinBevel);
  const uint8_t marquee[] = {4, 4};
  // Starting 2 into {4, 4} leaves half a dash at the first corner, so a walk that ignored the
  // offset would give a different picture.
  context->setDashes(2, marquee, 2);
  Rect selection{90, 80, 90, 30};
  context->strokeRect(&selection);
  EXPECT_TRUE(matchesGolden(pixmap->bits, "dashes"));
}

TEST_F(SoftwareDrawContextTest, HairlinesAreOnePixelLines) {
  Pixmap pixmap;
  DrawContext* context = whiteCanvas(160, 100, pixmap);
  Color black = rgb(0, 0, 0), green = rgb(0, 140, 60);
  // No line style is set in this test, so the strokes use the width 0 the context starts with.
  context->setForeColor(&black);
  // A star of lines through every octant, an outline of each curved shape, all width 0.
  for (int angle = 0; angle < 16; ++angle) {
    // The ends lie on a circle of radius 40 in steps of 22.5 degrees: 37, 28 and 15 are 40 times
    // the cosines of 22.5, 45 and 67.5 degrees, rounded. Steep, flat, diagonal and axis-parallel
    // lines are all covered, in both directions.
    static const int dx[] = {40, 37, 28, 15, 0, -15, -28, -37, -40, -37, -28, -15, 0, 15, 28, 37};
    static const int dy[] = {0, 15, 28, 37, 40, 37, 28, 15, 0, -15, -28, -37, -40, -37, -28, -15};
    context->drawLine(50, 50, static_cast<int16_t>(50 + dx[angle]), static_cast<int16_t>(50 + dy[angle]));
  }
  context->setForeColor(&green);
  Rect box{100, 10, 50, 30}, oval{100, 50, 50, 40};
  context->strokeRoundRect(&box, 12);
  context->strokeArc(&oval, 0, 360);
  context->strokeSector(&oval, 45, 90);
  EXPECT_TRUE(matchesGolden(pixmap->bits, "hairlines"));

  // One pixel wide and tall exactly; a polyline's shared vertices are drawn once, so an xor
  // ink leaves no holes at the corners.
  Pixmap plain;
  DrawContext* fresh = whiteCanvas(20, 20, plain);
  fresh->setForeColor(&black);
  fresh->drawLine(2, 5, 12, 5);
  EXPECT_EQ(pixelAt(plain, 2, 5), 0xFF000000u);
  // Both end points belong to the line, so going from 2 to 12 paints 11 pixels.
  EXPECT_EQ(pixelAt(plain, 12, 5), 0xFF000000u);
  EXPECT_EQ(pixelAt(plain, 13, 5), 0xFFFFFFFFu);
  EXPECT_EQ(pixelAt(plain, 7, 4), 0xFFFFFFFFu);
  EXPECT_EQ(pixelAt(plain, 7, 6), 0xFFFFFFFFu);
  fresh->setInk(6);  // srcXor
  Color white = rgb(255, 255, 255);
  fresh->setForeColor(&white);
  const Point square[] = {at(2, 10), at(10, 10), at(10, 18), at(2, 18)};
  fresh->strokePolyline(square, 4, true);
  // White xor white gives black on this opaque canvas. A corner painted by both of its sides would
  // be flipped twice and come out white again.
  for (Point corner : square) EXPECT_EQ(pixelAt(plain, corner.x, corner.y), 0xFF000000u) << corner.x;
  EXPECT_EQ(pixelAt(plain, 6, 18), 0xFF000000u);
  // The inside of the square is untouched: closing a polyline strokes it and does not fill it.
  EXPECT_EQ(pixelAt(plain, 6, 14), 0xFFFFFFFFu);
}

TEST_F(SoftwareDrawContextTest, TextInDejaVuSans) {
  Pixmap pixmap;
  DrawContext* context = whiteCanvas(220, 90, pixmap);
  PlatformFont *plain = dejaVu(12), *bold = dejaVu(18, 0x57),
               *italic = dejaVu(14, kPlainTextStyle | kItalicStyle);
  // The test stops here if a font is missing, since the calls below use all three.
  ASSERT_TRUE(plain && bold && italic);
  Color black = rgb(0, 0, 0), navy = rgb(20, 40, 140), yellow = rgb(250, 230, 90);
  context->setForeColor(&black);
  context->setFont("DejaVu Sans", 12, kPlainTextStyle, plain);
  context->drawText(8, 18, "Hello, cards!", 13, plain, false, false);
  context->setForeColor(&navy);
  context->drawText(8, 44, "Bold 18 px", 10, bold, false, false);
  context->setBackColor(&yellow);
  context->setForeColor(&black);
  // The first flag asks for the back colour behind the text, so the yellow box appears under this
  // word and not under the others.
  context->drawText(120, 44, "opaque", 6, plain, true, false);
  // The length counts bytes, 12 with the three escaped ones. The escape before the t ends there
  // because t is not a hexadecimal digit.
  context->drawText(8, 70, "Italic \xE9t\xE9 \x80", 12, italic, false, false);  // host characters
  const char16_t wide[] = u"\u03A9 two-byte";
  // The length is in bytes for two-byte text as well: 10 characters make 20. The last flag tells
  // the context to read the bytes in pairs.
  context->drawText(120, 70, reinterpret_cast<const char*>(wide), 20, plain, false, true);
  EXPECT_TRUE(matchesGolden(pixmap->bits, "text"));
  // The context must measure as the platform does, or text laid out with one would not fit what
  // the other draws.
  EXPECT_EQ(context->measureText(plain, "Hello", 5, false),
            platform.measureText(plain, reinterpret_cast<const uint8_t*>("Hello"), 5, false));
}

TEST_F(SoftwareDrawContextTest, ImageUnderInksAndOpacity) {
  Pixmap pixmap;
  DrawContext* context = whiteCanvas(260, 60, pixmap);
  // A striped background shows what each ink makes of what lies beneath.
  Color dark = rgb(60, 60, 60), light = rgb(200, 220, 240);
  for (int16_t x = 0; x < 260; x += 10) {
    // Stripes at odd multiples of 10 are dark and the rest light, so a 40 pixel image lies over
    // both tones.
    context->setForeColor(x % 20 ? &dark : &light);
    Rect stripe{x, 0, 10, 60};
    context->fillRect(&stripe);
  }
  Pixmap image = rampImage(40, 40);
  const uint8_t inks[] = {kInkCopy, 6 /* srcXor */, 19 /* addPin */, 39 /* multiply */, 40 /* screen */};
  int16_t x = 5;
  for (uint8_t ink : inks) {
    context->setInk(ink);
    context->drawImage(nullptr, nullptr, nullptr, image, 0, 0, 40, 40, x, 10);
    // Five steps of 43 take x from 5 to 220. The half-opaque image drawn after the loop then ends
    // at 260, exactly the canvas edge.
    x = static_cast<int16_t>(x + 43);
  }
  // The ink goes back to copy first, so the last image shows the effect of opacity alone.
  context->setInk(kInkCopy);
  context->setOpacity(128);
  context->drawImage(nullptr, nullptr, nullptr, image, 0, 0, 40, 40, x, 10);
  context->setOpacity(255);
  EXPECT_TRUE(matchesGolden(pixmap->bits, "image-inks"));
}

TEST_F(SoftwareDrawContextTest, NestedLayersCompositeAsWholes) {
  Pixmap pixmap;
  DrawContext* context = whiteCanvas(120, 100, pixmap);
  context->setAntialiased(true);
  Color red = rgb(220, 40, 40), blue = rgb(40, 60, 220), yellow = rgb(250, 220, 40);
  // The outer layer at half opacity: its two overlapping discs show no seam where they meet.
  context->setOpacity(128);
  context->beginLayer(0);
  // The layer already holds the 128 it was opened with. Left in force, that opacity would also
  // apply to the discs inside, fading them twice and bringing back the seam.
  context->setOpacity(255);
  context->setInk(kInkCopy);
  context->setForeColor(&red);
  Rect left{10, 10, 60, 60}, right{45, 10, 60, 60};
  context->fillArc(&left, 0, 360);
  context->fillArc(&right, 0, 360);
  // The inner layer multiplies onto the outer one.
  context->setInk(39);
  context->beginLayer(0);
  // Multiplying is meant for the finished inner layer, so what is drawn inside it goes back to
  // copy; otherwise the dot would multiply with the bar beneath it.
  context->setInk(kInkCopy);
  context->setForeColor(&blue);
  Rect bar{20, 30, 80, 20};
  context->fillRect(&bar);
  context->setForeColor(&yellow);
  Rect dot{50, 55, 30, 30};
  context->fillArc(&dot, 0, 360);
  // Layers close from the inside out: this call multiplies the inner layer onto the discs, and the
  // next one puts the whole at half opacity onto the white canvas.
  context->endLayer();
  context->endLayer();
  EXPECT_TRUE(matchesGolden(pixmap->bits, "layers"));
  // Where the discs overlap the outer layer shows red at half strength, as where they do not.
  EXPECT_EQ(pixelAt(pixmap, 57, 25), pixelAt(pixmap, 25, 60));
}

TEST_F(SoftwareDrawContextTest, ClippedRegion) {
  Pixmap pixmap;
  DrawContext* context = whiteCanvas(100, 80, pixmap);
  context->setAntialiased(true);
  Color green = rgb(30, 160, 70), black = rgb(0, 0, 0);
  Rect clip{20, 15, 60, 45};
  context->setClip(&clip);
  EXPECT_EQ(context->getClip()->width, 60);
  context->setForeColor(&green);
  Rect oval{0, 0, 100, 80};
  context->fillArc(&oval, 0, 360);
  context->setForeColor(&black);
  context->setLineStyle(4, kLineSolid, kCapRound, kJoinRound);
  // The line runs from corner to corner of the canvas, so the clip has to cut it at both ends.
  context->drawLine(0, 80, 100, 0);
  PlatformFont* font = dejaVu(16);
  ASSERT_NE(font, nullptr);
  context->drawText(10, 40, "clipped", 7, font, false, false);
  context->resetClip();
  // Resetting the clip brings back the whole 100 pixel width of the target.
  EXPECT_EQ(context->getClip()->width, 100);
  EXPECT_TRUE(matchesGolden(pixmap->bits, "clip"));

  // An empty clip draws nothing.
  Pixmap empty = canvas(10, 10);
  DrawContext* nothing = contextOn(empty);
  // The clip has a height but no width. It must count as empty and not be taken for the absence of
  // a clip, which would let the drawings below through.
  Rect none{2, 2, 0, 5}, all{0, 0, 10, 10};
  nothing->setClip(&none);
  nothing->fillRect(&all);
  nothing->drawText(0, 8, "x", 1, font, true, false);
  nothing->drawLine(0, 0, 9, 9);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(pixelAt(empty, x, y), 0u);
}

// A gradient over a box of the given kind with a three-stop ramp; freed by the caller.
Gradient* makeGradient(Rect box, uint32_t kind, const char* ramp) {
  Gradient* gradient = nullptr;
  createDefaultGradient(&gradient, box);
  // Only the kind bits are replaced; the other flags keep the values the default gradient was
  // given.
  gradient->flags = (gradient->flags & ~kGradientKindMask) | kind;
  // The parsed stops take the place of the default ones, through the gradient's own pointer and
  // count.
  parseGradientRamp(&gradient->stops, &gradient->stopCount, StringRef::fromCString(ramp));
  return gradient;
}

TEST_F(SoftwareDrawContextTest, GradientFills) {
  Pixmap pixmap;
  DrawContext* context = whiteCanvas(230, 80, pixmap);
  context->setAntialiased(true);
  // One stop stands on each line: its position from 0 to 1, then red, green and blue.
  const char* ramp = "0,200,30,30\n0.5,250,220,60\n1,30,60,200";
  Rect ramped{5, 5, 60, 30}, round{75, 5, 70, 30}, oval{155, 5, 70, 70}, ring{5, 42, 60, 33};
  Gradient* horizontal = makeGradient(ramped, kGradientHorizontal, ramp);
  Gradient* linear = makeGradient(round, kGradientLinear, ramp);
  Gradient* radial = makeGradient(oval, kGradientRadial, ramp);
  Gradient* conical = makeGradient(ring, kGradientConical, ramp);
  // The box passed here is the one the gradient was built over, so the ramp runs exactly across
  // the shape.
  context->setGradient(horizontal, &ramped);
  context->fillRect(&ramped);
  context->setGradient(linear, &round);
  context->fillRoundRect(&round, 16);
  context->setGradient(radial, &oval);
  context->fillArc(&oval, 0, 360);
  // A stroke takes the gradient too, and the ink and opacity apply to what it paints.
  context->setGradient(conical, &ring);
  context->setLineStyle(6, kLineSolid, kCapRound, kJoinRound);
  context->strokeRoundRect(&ring, 20);
  Rect faded{75, 42, 70, 33};
  Gradient* vertical = makeGradient(faded, kGradientVertical, ramp);
  context->setOpacity(128);
  context->setGradient(vertical, &faded);
  context->fillRect(&faded);
  context->setOpacity(255);
  // Only the part of a shape inside the gradient's box is painted.
  Rect beyond{155, 0, 10, 80};
  context->setGradient(vertical, &faded);
  // The gradient's box ends at x = 145 and this rectangle starts at 155, so nothing may be
  // painted. It crosses the left side of the radial oval, where a stray fill would spoil the
  // golden image.
  context->fillRect(&beyond);
  EXPECT_TRUE(matchesGolden(pixmap->bits, "gradients"));
  // A null gradient returns fills to the fill style.
  context->setGradient(nullptr, nullptr);
  Color black = rgb(0, 0, 0);
  context->setForeColor(&black);
  Rect plain{150, 0, 3, 3};
  context->fillRect(&plain);
  EXPECT_EQ(pixelAt(pixmap, 151, 1), 0xFF000000u);
  // The gradients are freed last, after the context was given a null gradient and no longer draws
  // with any of them.
  for (Gradient* gradient : {horizontal, linear, radial, conical, vertical}) freeGradient(gradient);
}

TEST_F(SoftwareDrawContextTest, FillKindsAndPatterns) {
  Pixmap pixmap = canvas(8, 4, 24);
  DrawContext* context = contextOn(pixmap);
  Color red = rgb(255, 0, 0), blue = rgb(0, 0, 255);
  context->setForeColor(&red);
  context->setBackColor(&blue);
  // Kind 2 without a pattern fills solid, and reads back as kind 1.
  context->setFillStyle(kFillPattern, nullptr, 0, 0);
  Rect first{0, 0, 2, 4};
  context->fillRect(&first);
  EXPECT_EQ(pixelAt(pixmap, 1, 1), 0xFFFF0000u);
  auto kind = static_cast<FillKind>(0);  // no fill kind: the getter must write one
  // Null is accepted for the values the caller does not want.
  context->getFillStyle(&kind, nullptr, nullptr, nullptr);
  EXPECT_EQ(kind, kFillSolid);
  // Kind 4 is the back colour; kind 3 half the fore colour over what is there.
  context->setFillStyle(kFillBack, nullptr, 0, 0);
  Rect second{2, 0, 2, 4};
  context->fillRect(&second);
  EXPECT_EQ(pixelAt(pixmap, 3, 0), 0xFF0000FFu);
  context->setFillStyle(kFillDimmed, nullptr, 0, 0);
  context->fillRect(&second);
  // Half of red over the blue painted just before: red gets 128 (0x80) and blue keeps 255 - 128 =
  // 127 (0x7F).
  EXPECT_EQ(pixelAt(pixmap, 3, 0), 0xFF80007Fu);
  // A one-bit pattern paints set pixels in the fore colour and clear ones in the back colour,
  // tiled from the pattern origin.
  Pixmap checker = canvas(2, 2, 1);
  writeBitmapPixel(checker->bits, 0, 0, 1);
  writeBitmapPixel(checker->bits, 1, 1, 1);
  context->setFillStyle(kFillPattern, checker, 5, 0);
  Rect third{4, 0, 4, 4};
  context->fillRect(&third);
  // With the origin at x = 5, column 5 shows pattern column 0, where row 0 is set, so it is red.
  // Column 4 lies one before the origin and wraps round to pattern column 1, which is clear in row
  // 0 and so blue. In row 1, column 6 falls on the set pixel (1, 1).
  EXPECT_EQ(pixelAt(pixmap, 5, 0), 0xFFFF0000u);
  EXPECT_EQ(pixelAt(pixmap, 4, 0), 0xFF0000FFu);
  EXPECT_EQ(pixelAt(pixmap, 6, 1), 0xFFFF0000u);
  EXPECT_EQ(pixelAt(pixmap, 7, 0), 0xFFFF0000u);
  Pixmap readBack = nullptr;
  int16_t px = 0;
  context->getFillStyle(&kind, &readBack, &px, nullptr);
  EXPECT_EQ(kind, kFillPattern);
  EXPECT_EQ(readBack, checker);
  // The origin reads back as it was given, not reduced to the pattern's width of 2.
  EXPECT_EQ(px, 5);
}

TEST_F(SoftwareDrawContextTest, PixmapDrawsAsAnImageWithoutMask) {
  Pixmap image = rampImage(16, 12);
  Pixmap a = canvas(30, 20), b = canvas(30, 20);
  DrawContext* first = contextOn(a);
  DrawContext* second = contextOn(b);
  for (DrawContext* context : {first, second}) context->setOpacity(200);
  // This call takes the destination (7, 5) first and the source corner (2, 1) second; drawImage
  // takes them the other way round. The source part, 14 by 11, reaches exactly to the image's
  // right and bottom edges.
  first->drawPixmap(image, 7, 5, 2, 1, 14, 11);
  second->drawImage(nullptr, nullptr, nullptr, image, 2, 1, 14, 11, 7, 5);
  EXPECT_TRUE(samePixels(a, b));
  // Two blank pixmaps would also be equal, so this makes sure that something was drawn.
  EXPECT_NE(pixelAt(a, 7, 5), 0u);
  EXPECT_EQ(pixelAt(a, 6, 5), 0u);
}

TEST_F(SoftwareDrawContextTest, MasksAndAlphaPlanesMakeSourcePixelsClear) {
  Pixmap pixmap = canvas(4, 1, 24);
  DrawContext* context = contextOn(pixmap);
  Pixmap image = canvas(4, 1, 24);
  for (int x = 0; x < 4; ++x) writeBitmapPixel(image->bits, x, 0, 0xFFFFFFFFu);  // white
  Bitmap* mask = newBitmap(1, 4, 1);
  Bitmap* alpha = newBitmap(8, 4, 1);
  writeBitmapPixel(*mask, 0, 0, 1);
  writeBitmapPixel(*mask, 1, 0, 1);
  writeBitmapPixel(*alpha, 0, 0, 255);
  writeBitmapPixel(*alpha, 1, 0, 128);
  writeBitmapPixel(*alpha, 2, 0, 255);
  // A source pixel needs both its mask bit and its alpha to show. The mask is 1, 1, 0, 0 and the
  // alpha 255, 128, 255, 0, so pixel 2 stays black despite full alpha. The values not written
  // above count on new bitmaps starting at 0.
  context->drawImage(mask, alpha, nullptr, image, 0, 0, 4, 1, 0, 0);
  EXPECT_EQ(pixelAt(pixmap, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(pixelAt(pixmap, 1, 0), 0xFF808080u);  // half white over black
  EXPECT_EQ(pixelAt(pixmap, 2, 0), 0xFF000000u);  // masked out
  EXPECT_EQ(pixelAt(pixmap, 3, 0), 0xFF000000u);
  deleteBitmap(mask);
  deleteBitmap(alpha);
}

TEST_F(SoftwareDrawContextTest, OriginMovesDrawingAndTheClipGivenAfterIt) {
  Pixmap pixmap = canvas(20, 20);
  DrawContext* context = contextOn(pixmap);
  Color red = rgb(255, 0, 0);
  context->setForeColor(&red);
  // The origin is subtracted from drawing coordinates: x = 105 lands on device column 5.
  context->setOrigin(100, 50);
  Rect clip{100, 50, 10, 20};  // in drawing coordinates: device pixels (0, 0) to (10, 20)
  context->setClip(&clip);
  EXPECT_EQ(context->getClip()->x, 100);  // answered as it was given
  Rect rect{105, 52, 10, 2};              // lands at (5, 2) to (15, 4); the clip cuts it
  context->fillRect(&rect);
  EXPECT_EQ(pixelAt(pixmap, 5, 2), 0xFFFF0000u);
  EXPECT_EQ(pixelAt(pixmap, 9, 3), 0xFFFF0000u);
  EXPECT_EQ(pixelAt(pixmap, 10, 3), 0u);
  EXPECT_EQ(pixelAt(pixmap, 4, 2), 0u);
  context->setOrigin(0, 0);  // a later origin leaves the clip where it is
  Rect again{0, 0, 20, 20};
  context->fillRect(&again);
  // The clip still covers device columns 0 to 9, so column 12 stays clear although the fill spans
  // all 20. Had the clip moved with the origin, it would now lie outside the pixmap.
  EXPECT_EQ(pixelAt(pixmap, 12, 12), 0u);
}

TEST_F(SoftwareDrawContextTest, OpaqueTargetsStayOpaqueAndTransparentOnesTakeClearInk) {
  Pixmap opaque = canvas(2, 1, 24), clear = canvas(2, 1, 32);
  for (Pixmap pixmap : {opaque, clear}) {
    DrawContext* context = contextOn(pixmap);
    Color red = rgb(255, 0, 0);
    context->setForeColor(&red);
    Rect all{0, 0, 2, 1}, one{0, 0, 1, 1};
    context->fillRect(&all);
    context->setInk(26);  // blendClear
    // Only the first pixel is cleared, so the second shows that the red was there and that the ink
    // stays within its rectangle.
    context->fillRect(&one);
  }
  // A 24-bit target has no transparency to give up, so its alpha stays full under the clear ink.
  // The colour left behind is not checked.
  EXPECT_EQ(pixelAt(opaque, 0, 0) >> 24, 0xFFu);
  EXPECT_EQ(pixelAt(clear, 0, 0), 0u);
  EXPECT_EQ(pixelAt(clear, 1, 0), 0xFFFF0000u);
}

TEST_F(SoftwareDrawContextTest, MaskedContextMarksWhatItDraws) {
  Pixmap pixmap = canvas(6, 1, 24);
  Bitmap* plane = newBitmap(8, 6, 1);
  // The plane has the pixmap's size and 8 bits a pixel. It takes the opacity of what is drawn: 255
  // for the first fill, 100 for the second, and 0 where nothing lands.
  DrawContext* context = platform.createMaskedContext(pixmap, plane);
  Rect left{0, 0, 2, 1};
  context->fillRect(&left);
  context->setOpacity(100);
  Rect middle{2, 0, 2, 1};
  context->fillRect(&middle);
  platform.releaseContext(context);
  EXPECT_EQ(readBitmapPixel(*plane, 0, 0), 255u);
  EXPECT_EQ(readBitmapPixel(*plane, 3, 0), 100u);
  EXPECT_EQ(readBitmapPixel(*plane, 4, 0), 0u);
  // The plane belongs to the test and outlives the context, so it can still be read after the
  // release.
  deleteBitmap(plane);
}

TEST_F(SoftwareDrawContextTest, NarrowPixmapsAreDrawnThroughAWorkingCopy) {
  Pixmap mask = canvas(8, 2, 1);
  DrawContext* context = platform.createPixmapContext(mask, 0, 1);
  ASSERT_NE(context->lockBitmap(), nullptr);
  // The locked bitmap is the 32-bit working copy, while the depth answered is that of the one-bit
  // target.
  EXPECT_EQ(context->lockBitmap()->bitsPerPixel, 32);
  EXPECT_EQ(context->getDepth(), 1);
  Rect rect{2, 0, 3, 2};
  context->fillRect(&rect);
  platform.releaseContext(context);  // writes the drawing back
  // The rectangle covers columns 2 to 4, so columns 1 and 5 must stay 0. The default black fore
  // colour comes back as set bits.
  EXPECT_EQ(readBitmapPixel(mask->bits, 1, 0), 0u);
  EXPECT_EQ(readBitmapPixel(mask->bits, 2, 0), 1u);
  EXPECT_EQ(readBitmapPixel(mask->bits, 4, 1), 1u);
  EXPECT_EQ(readBitmapPixel(mask->bits, 5, 1), 0u);
}

TEST_F(SoftwareDrawContextTest, LayersAreSkippedOnlyWhenNothingNeedsThem) {
  Pixmap pixmap = canvas(4, 1);
  // The cast gives access to layerDepth, which is used below to count open layers.
  auto* context = static_cast<SoftwareDrawContext*>(contextOn(pixmap));
  Color red = rgb(255, 0, 0);
  context->setForeColor(&red);
  Rect all{0, 0, 4, 1}, one{0, 0, 1, 1};
  context->fillRect(&all);
  // A forced layer keeps the clear ink inside it: the target keeps its red.
  context->beginLayer(1);
  context->setInk(26);
  context->fillRect(&one);
  context->endLayer();
  EXPECT_EQ(pixelAt(pixmap, 0, 0), 0xFFFF0000u);
  // With force 0 and nothing to composite the layer is skipped, so the clear ink reaches it.
  context->setInk(kInkCopy);
  context->beginLayer(0);
  // A skipped layer is counted all the same, so that its endLayer has something to match and the
  // depth returns to 0.
  EXPECT_EQ(context->layerDepth(), 1u);
  context->setInk(26);
  context->fillRect(&one);
  context->endLayer();
  EXPECT_EQ(pixelAt(pixmap, 0, 0), 0u);
  EXPECT_EQ(context->layerDepth(), 0u);
}

TEST_F(SoftwareDrawContextTest, DetachedResultAndRedraw) {
  Pixmap pixmap = canvas(3, 1);
  DrawContext* context = contextOn(pixmap);
  Rect all{0, 0, 3, 1};
  context->fillRect(&all);
  // The result comes back as an integer that holds a pixmap. It is a copy of its own, which the
  // caller deletes, so clearing the target afterwards leaves it as it was.
  Pixmap copy = reinterpret_cast<Pixmap>(context->detachResult());
  ASSERT_NE(copy, nullptr);
  context->resetForRedraw();
  EXPECT_EQ(pixelAt(pixmap, 1, 0), 0u);
  EXPECT_EQ(readBitmapPixel(copy->bits, 1, 0), 0xFF000000u);
  deletePixmap(copy);
}

TEST_F(SoftwareDrawContextTest, AlphaPlaneGivesTheTargetItsTransparency) {
  Pixmap pixmap = canvas(3, 1);
  DrawContext* context = contextOn(pixmap);
  Color white = rgb(255, 255, 255);
  context->setForeColor(&white);
  Rect all{0, 0, 3, 1};
  context->fillRect(&all);
  Bitmap* alpha = newBitmap(8, 3, 1);
  writeBitmapPixel(*alpha, 0, 0, 255);
  writeBitmapPixel(*alpha, 1, 0, 51);
  Rect redrawn{0, 0, 2, 1};
  context->setClip(&redrawn);
  context->applyAlphaPlane(alpha, 3, 1);
  EXPECT_EQ(pixelAt(pixmap, 0, 0), 0xFFFFFFFFu);
  // An alpha of 51 is a fifth of 255. The colours are stored multiplied by alpha, so white becomes
  // 51 (0x33) in all four channels.
  EXPECT_EQ(pixelAt(pixmap, 1, 0), 0x33333333u);
  // The alpha plane holds 0 for this pixel, so it would have turned clear if the clip had been
  // ignored.
  EXPECT_EQ(pixelAt(pixmap, 2, 0), 0xFFFFFFFFu);  // outside the clip
  deleteBitmap(alpha);
}

}  // namespace
