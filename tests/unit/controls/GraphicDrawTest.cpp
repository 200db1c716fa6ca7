// Graphics painted headless on a card: every style with its caps, joins, dashes, arrows,
// markers, gradients, labels and borders compared with golden images, and where a stroke lands.
#include <initializer_list>
#include <string>
#include <utility>

#include "../objects/MessageWorld.h"
#include "../support/CardGolden.h"
#include "controls/Graphic.h"
#include "objects/Card.h"
#include "platform/Platform.h"
#include "script/VocabularyCodes.h"

namespace {

// Smoothed edges come from the same rasterizer on every run, the labels' glyphs from the same
// font service; a channel may differ by two levels at most.
constexpr int kGraphicTolerance = 2;

using Setting = std::pair<int, const char*>;

// Paints a card of graphics without a window and compares the picture with a golden image, or
// reads single pixels of it. A test sizes its card with makeCard, which has to come first because
// add() puts graphics on that card. It then adds shapes through add() and set(), opens the card
// and paints the stack. Property settings go through the same call that scripts end in and are
// checked one by one, so a refused value fails at its own line and not just as a changed picture.
// A few flags and fields are written straight into the graphic after add().
class GraphicDrawTest : public MessageTest {
 protected:
  // Makes the stack alone. The card stays null until the test picks a size through makeCard.
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Graphics");
  }
  // The card closes while the stack and the base fixture still stand. The null check covers a test
  // that ends before makeCard.
  void TearDown() override {
    if (card) card->close();
    MessageTest::TearDown();
  }
  // Stack and card get the same size, so the rects and points in the tests are plain pixel
  // positions counted from the card's top left corner.
  void makeCard(uint16_t width, uint16_t height) {
    stack->rect = Rect{0, 0, width, height};
    card = addCard(stack);
    card->setSize(width, height);
  }
  // A graphic on the card with its rect, then each property set as a script sets it; colour
  // slots 0 (stroke) and 1 (fill) given as "r,g,b".
  Graphic* add(const Rect& r, std::initializer_list<Setting> settings, const char* stroke = "0,0,0",
               const char* fill = "120,170,230") {
    Graphic* g = addControl<Graphic>(stack, card);
    // The rect goes in before the settings because setting points moves the rect to fit them.
    // Shapes made of points therefore pass {0, 0, 1, 1} as a mere placeholder.
    g->setRect(r);
    EXPECT_TRUE(g->setColorSlot(kStrokeSlot, StringRef::fromCString(stroke)));
    EXPECT_TRUE(g->setColorSlot(kFillSlot, StringRef::fromCString(fill)));
    // The settings run in list order, and a style, where given, stands first. Some properties act
    // by style: on an oval the angle sets the arc start, on a regular polygon the rotation.
    for (const Setting& s : settings) set(g, s.first, s.second);
    card->addControl(g, false);
    return g;
  }
  // The key picks one part of a property, such as "ramp" or "from" of a gradient; the empty key
  // addresses the property as a whole. A result of 1 means accepted.
  void set(Graphic* g, int code, const char* text, const char* key = "") {
    ScriptValue value;
    value.setCString(text);
    EXPECT_EQ(g->setProperty(0, code, value, StringRef(), StringRef::fromCString(key), false), 1)
        << code << " " << text;
  }
  // The pixel of the painted card at (x, y), 0xAARRGGBB.
  uint32_t pixelAt(const Bitmap& bits, int x, int y) {
    // Rows lie bytesPerRow apart, which may be more than the width times 4, so y is scaled in
    // bytes before the cast and x in whole pixels after it. With 400 bytes a row, (3, 2) is at
    // byte 800 + 12. Nothing checks the range: x and y must lie inside the bitmap.
    return reinterpret_cast<const uint32_t*>(bits.data + y * bits.bytesPerRow)[x];
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
};

TEST_F(GraphicDrawTest, EachStyleFilledAndStroked) {
  makeCard(360, 200);
  // With no style set the graphic is a rectangle. The top row steps by 70 pixels with shapes 60
  // wide, which leaves 10 free between neighbours.
  add({10, 10, 60, 50}, {{kPropertyLineSize, "3"}, {kPropertyFilled, "true"}});
  add({80, 10, 60, 50},
      {{kPropertyStyle, "roundrect"}, {kPropertyRoundRadius, "24"}, {kPropertyLineSize, "2"}});
  add({150, 10, 60, 50}, {{kPropertyStyle, "oval"}, {kPropertyFilled, "true"}, {kPropertyLineSize, "2"}});
  // A filled arc strokes its sector, an unfilled one the open arc.
  add({220, 10, 60, 50}, {{kPropertyStyle, "oval"},
                          {kPropertyStartAngle, "30"},
                          {kPropertyArcAngle, "240"},
                          {kPropertyFilled, "true"}});
  add({290, 10, 60, 50}, {{kPropertyStyle, "oval"}, {kPropertyArcAngle, "200"}, {kPropertyLineSize, "3"}});
  // The points visit every second corner of a pentagon, so the edges cross and wind twice round
  // the centre. Two is even, which is outside under even-odd, but not zero, which is inside under
  // nonzero.
  const char* star = "40,80\n55,130\n15,100\n65,100\n25,130";
  // A hexagon looks the same again after 60 degrees, so 30 is the turn that shows best whether the
  // angle was applied.
  add({290, 80, 60, 60}, {{kPropertyStyle, "regular"},
                          {kPropertyPolySides, "6"},
                          {kPropertyAngle, "30"},
                          {kPropertyFilled, "true"}});
  // The same star under each fill rule: even-odd leaves its centre open.
  add({0, 0, 1, 1}, {{kPropertyStyle, "polygon"},
                     {kPropertyFillRule, "evenodd"},
                     {kPropertyFilled, "true"},
                     {kPropertyPoints, star}});
  Graphic* nonzero = add({0, 0, 1, 1}, {{kPropertyStyle, "polygon"},
                                        {kPropertyFillRule, "nonzero"},
                                        {kPropertyFilled, "true"},
                                        {kPropertyPoints, star}});
  // Both stars have the same points and so the same rect. Keeping the size makes setRect shift the
  // points without scaling them: x 15 to 65 becomes 85 to 135. The cast is needed since the sum is
  // an int, which braces won't narrow to int16_t.
  nonzero->setRect(Rect{static_cast<int16_t>(nonzero->rect.x + 70), nonzero->rect.y, nonzero->rect.width,
                        nonzero->rect.height});
  add({0, 0, 1, 1},
      {{kPropertyStyle, "curve"},
       {kPropertyLineSize, "2"},
       {kPropertyPoints, "150,120\n160,100\n170,90\n180,100\n190,130\n200,150\n210,140\n220,110"}});
  add({0, 0, 1, 1},
      {{kPropertyStyle, "line"}, {kPropertyLineSize, "4"}, {kPropertyPoints, "235,150\n275,90"}});
  // Without anti-aliasing the edges stay hard.
  add({0, 0, 1, 1}, {{kPropertyStyle, "polygon"},
                     {kPropertyAntialiased, "false"},
                     {kPropertyFilled, "true"},
                     {kPropertyLineSize, "2"},
                     {kPropertyPoints, "20,150\n120,160\n60,190"}});
  card->open();
  EXPECT_TRUE(cardMatchesGolden(stack, "graphic-shapes", kGraphicTolerance));
}

TEST_F(GraphicDrawTest, CapsJoinsDashesAndArrows) {
  makeCard(360, 220);
  const char* caps[] = {"round", "square", "butt"};
  for (int i = 0; i < 3; ++i) {
    // The three lines lie at y 20, 42 and 64, so strokes 12 wide keep 10 pixels between them.
    // Round and square caps reach half the line size, 6 pixels, past the end, where butt stops at
    // it.
    const std::string line =
        std::to_string(20) + "," + std::to_string(20 + i * 22) + "\n100," + std::to_string(20 + i * 22);
    add({0, 0, 1, 1},
        {{kPropertyStyle, "line"},
         {kPropertyLineSize, "12"},
         {kPropertyCapStyle, caps[i]},
         {kPropertyPoints, line.c_str()}},
        "40,90,180");
  }
  const char* joins[] = {"round", "bevel", "miter"};
  for (int i = 0; i < 3; ++i) {
    // The vees start at x 130, 205 and 280. Their arms go 45 up over 25 across, a tip of about 58
    // degrees, sharp enough for the three joins to look clearly different at line size 10.
    const int x = 130 + i * 75;
    const std::string vee =
        std::to_string(x) + ",60\n" + std::to_string(x + 25) + ",15\n" + std::to_string(x + 50) + ",60";
    // The vee must stay unfilled: filling a polygon closes its open runs, and that would add a
    // third side and two more corners.
    add({0, 0, 1, 1},
        {{kPropertyStyle, "polygon"},
         {kPropertyFilled, "false"},
         {kPropertyLineSize, "10"},
         {kPropertyCapStyle, "butt"},
         {kPropertyJoinStyle, joins[i]},
         {kPropertyPoints, vee.c_str()}},
        "190,40,40");
  }
  // The line is 130 long and the pattern 12, which gives ten whole periods and a last dash of 8
  // with 2 left over. Caps that stuck out by 1.5 at each end would shrink the gaps from 4 to 1.
  add({0, 0, 1, 1}, {{kPropertyStyle, "line"},
                     {kPropertyLineSize, "3"},
                     {kPropertyDashes, "8,4"},
                     {kPropertyCapStyle, "butt"},
                     {kPropertyPoints, "20,100\n150,100"}});
  // The loop measures 320 and the pattern 21. Fifteen periods make 315, so 5 are left and the
  // picture shows where the pattern begins and how it runs round the corners.
  add({0, 0, 1, 1}, {{kPropertyStyle, "polygon"},
                     {kPropertyFilled, "false"},
                     {kPropertyLineSize, "2"},
                     {kPropertyDashes, "12,3,3,3"},
                     {kPropertyPoints, "20,120\n150,120\n150,150\n20,150\n20,120"}});
  add({170, 90, 80, 50}, {{kPropertyLineSize, "2"}, {kPropertyDashes, "6,6"}});
  add({265, 90, 80, 50}, {{kPropertyStyle, "oval"}, {kPropertyLineSize, "3"}, {kPropertyDashes, "10,5"}});
  // Arrows: at the end, at both ends with a larger head, on a bent line (butt caps under heads).
  add({0, 0, 1, 1},
      {{kPropertyStyle, "line"}, {kPropertyEndArrow, "true"}, {kPropertyPoints, "20,175\n120,175"}},
      "0,120,0");
  // By the extent rule worked out in GraphicTest.cpp these heads need (3 * 11 >> 3) + 6 + 2 = 12
  // pixels round the points. The lowest point is at y 205, so the rect ends at 217, within the
  // card's 220.
  add({0, 0, 1, 1},
      {{kPropertyStyle, "line"},
       {kPropertyLineSize, "3"},
       {kPropertyArrowSize, "6"},
       {kPropertyStartArrow, "true"},
       {kPropertyEndArrow, "true"},
       {kPropertyPoints, "30,205\n140,195"}},
      "0,120,0");
  add({0, 0, 1, 1},
      {{kPropertyStyle, "polygon"},
       {kPropertyFilled, "false"},
       {kPropertyLineSize, "2"},
       {kPropertyStartArrow, "true"},
       {kPropertyEndArrow, "true"},
       {kPropertyJoinStyle, "miter"},
       {kPropertyPoints, "180,205\n230,160\n280,205\n330,160"}},
      "120,0,120");
  card->open();
  EXPECT_TRUE(cardMatchesGolden(stack, "graphic-strokes", kGraphicTolerance));
}

TEST_F(GraphicDrawTest, MarkersGradientsAndBlending) {
  makeCard(360, 180);
  // The blank line in the points starts a second run. This marker repeats its first point to close
  // its outline, whereas the diamonds below give four corners and rely on being filled to be
  // closed.
  Graphic* open = add({0, 0, 1, 1}, {{kPropertyStyle, "polygon"},
                                     {kPropertyFilled, "false"},
                                     {kPropertyMarkerPoints, "-3,-3\n3,-3\n3,3\n-3,3\n-3,-3"},
                                     {kPropertyPoints, "20,20\n70,60\n120,20\n\n20,80\n120,80"}});
  // add() sets just the stroke and fill slots, so further colours have to be set on the finished
  // graphic.
  EXPECT_TRUE(open->setColorSlot(kHighlightSlot, StringRef::fromCString("200,0,0")));
  Graphic* diamonds = add({0, 0, 1, 1}, {{kPropertyStyle, "polygon"},
                                         {kPropertyFilled, "false"},
                                         {kPropertyMarkerPoints, "0,-5\n5,0\n0,5\n-5,0"},
                                         {kPropertyMarkerFilled, "true"},
                                         {kPropertyMarkerLineSize, "2"},
                                         {kPropertyPoints, "20,120\n70,160\n120,120"}});
  EXPECT_TRUE(diamonds->setColorSlot(kHighlightSlot, StringRef::fromCString("0,0,160")));
  EXPECT_TRUE(diamonds->setColorSlot(kFrameSlot, StringRef::fromCString("255,220,0")));
  // The gradient's points are card positions, not offsets in the rect. The ramp runs from the left
  // edge at 150 to the right one at 150 + 90 = 240, at half height 15 + 30 = 45, so its yellow
  // stop at 0.5 falls on x 195.
  Graphic* linear = add({150, 15, 90, 60}, {{kPropertyFilled, "true"}});
  set(linear, kPropertyFillGradient, "0,255,0,0\n0.5,255,255,0\n1,0,0,255", "ramp");
  set(linear, kPropertyFillGradient, "150,45", "from");
  set(linear, kPropertyFillGradient, "240,45", "to");
  set(linear, kPropertyFillGradient, "150,0", "via");  // square to the ramp: stripes stand upright
  // No from, to or via is set here, so the golden image also fixes where a new gradient lies by
  // default. Line size 0 keeps an outline from covering the outer end of the ramp.
  Graphic* radial =
      add({255, 15, 90, 60}, {{kPropertyStyle, "oval"}, {kPropertyFilled, "true"}, {kPropertyLineSize, "0"}});
  set(radial, kPropertyFillGradient, "radial", "type");
  set(radial, kPropertyFillGradient, "0,255,255,255\n1,0,90,0", "ramp");
  // A stroke gradient draws in its own layer.
  Graphic* ring = add({150, 95, 90, 70},
                      {{kPropertyStyle, "roundrect"}, {kPropertyLineSize, "8"}, {kPropertyFilled, "false"}});
  set(ring, kPropertyStrokeGradient, "vertical", "type");
  set(ring, kPropertyStrokeGradient, "0,255,0,128\n1,0,128,255", "ramp");
  // Half-blended over another shape.
  add({255, 95, 60, 50}, {{kPropertyFilled, "true"}, {kPropertyLineSize, "0"}}, "0,0,0", "0,150,0");
  // Added after the green shape and so painted over it. They share the square from (285, 115) to
  // (315, 145); the rest of this one blends with the card's background, so both cases show.
  Graphic* blended =
      add({285, 115, 60, 50}, {{kPropertyFilled, "true"}, {kPropertyLineSize, "2"}}, "0,0,0", "200,0,0");
  blended->blendLevel = 50;
  card->open();
  EXPECT_TRUE(cardMatchesGolden(stack, "graphic-markers-gradients", kGraphicTolerance));
}

TEST_F(GraphicDrawTest, LabelsAndBorders) {
  makeCard(300, 170);
  add({10, 10, 130, 40}, {{kPropertyStyle, "label"}, {kPropertyLabel, "Centred label"}});
  Graphic* left =
      add({150, 10, 140, 50}, {{kPropertyShowName, "true"}, {kPropertyLabel, "Left\nin two lines"}});
  // Left has no flag of its own: it is what remains when neither centred nor right is set.
  left->flags &= ~uint32_t{kGraphicLabelCentred | kGraphicLabelRight};
  Graphic* right = add({10, 65, 130, 40}, {{kPropertyShowName, "true"}, {kPropertyLabel, "Right"}}, "0,0,0",
                       "255,255,210");
  // Centred is cleared as right is set, so that one alignment holds. With the bevel bit cleared
  // below, the border is a flat one.
  right->flags = (right->flags & ~uint32_t{kGraphicLabelCentred}) | kGraphicLabelRight | kDrawsBorder;
  right->flags &= ~uint32_t{kBevelled};
  Graphic* bevelled =
      add({150, 65, 140, 40},
          {{kPropertyShowName, "true"}, {kPropertyLabel, "Bevelled"}, {kPropertyTextStyle, "underline"}});
  bevelled->flags |= kDrawsBorder | kBevelled;
  // lineWidth is the width of the border and separate from the stroke's line size.
  // WideStrokesStayInsideTheRect sets the two to 8 and 9 and finds both bands.
  bevelled->lineWidth = 3;
  EXPECT_TRUE(bevelled->setColorSlot(kBevelASlot, StringRef::fromCString("150,150,150")));
  // A focused label gets a dotted frame around its line.
  Graphic* focused =
      add({10, 115, 130, 40},
          {{kPropertyStyle, "oval"}, {kPropertyShowName, "true"}, {kPropertyLabel, "Focused"}});
  Graphic* disabled = add({150, 115, 140, 40}, {{kPropertyShowName, "true"}, {kPropertyLabel, "Disabled"}});
  disabled->flags |= kDisabled;
  EXPECT_TRUE(disabled->setColorSlot(kBevelBSlot, StringRef::fromCString("160,160,160")));
  card->open();
  focused->stateFlags |= kHasFocus;
  gLookCode = 5;  // disabled labels are drawn engraved outside look 2
  EXPECT_TRUE(cardMatchesGolden(stack, "graphic-labels", kGraphicTolerance));
}

TEST_F(GraphicDrawTest, VertexAndGradientHandles) {
  makeCard(240, 110);
  // The first run ends on its own first point, so two vertices share one spot; the second run is
  // open. Edit mode comes last, when the points to be handled are there.
  Graphic* vertices = add({0, 0, 1, 1}, {{kPropertyStyle, "polygon"},
                                         {kPropertyFilled, "false"},
                                         {kPropertyPoints, "20,20\n90,30\n60,90\n20,20\n\n100,80\n110,60"},
                                         {kPropertyEditMode, "points"}});
  // The gradient gets a ramp but no points, so its handles are drawn at the default positions.
  Graphic* ramp = add({130, 15, 90, 80}, {{kPropertyFilled, "true"}});
  set(ramp, kPropertyFillGradient, "0,255,255,255\n1,0,120,0", "ramp");
  set(ramp, kPropertyEditMode, "fillGradient");
  // Tells a missing editor apart from handles that are drawn wrongly, which the golden image alone
  // would not.
  ASSERT_NE(vertices->getEditor(), nullptr);
  card->open();
  EXPECT_TRUE(cardMatchesGolden(stack, "graphic-handles", kGraphicTolerance));
}

// A rectangle of line size 9 keeps its outline and fill inside its rect: the stroke covers the
// band 9 wide inside the edge (its centre inset by 4), the fill the rest.
TEST_F(GraphicDrawTest, WideStrokesStayInsideTheRect) {
  makeCard(100, 100);
  card->open();
  for (bool border : {false, true}) {
    Graphic* g =
        add({20, 20, 60, 60}, {{kPropertyLineSize, "9"}, {kPropertyFilled, "true"}}, "255,0,0", "0,0,255");
    // The border width is set in both rounds but must show only when the border flag is on: the
    // first round expects no green at all.
    g->lineWidth = 8;
    if (border) g->flags = (g->flags | kDrawsBorder) & ~uint32_t{kBevelled};
    EXPECT_TRUE(g->setColorSlot(kFrameSlot, StringRef::fromCString("0,255,0")));
    Pixmap picture = gPlatform->createPixmap(100, 100, 0, 0);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(stack->paintCardInto(picture, Rect{0, 0, 100, 100}));
    const Bitmap& bits = picture->bits;
    // A border pushes stroke and fill inwards by its 8 pixels. Without it red covers 20 to 28 and
    // 71 to 79, with blue between. With it green covers 20 to 27 and 72 to 79, red 28 to 36 and 63
    // to 71, and blue 37 to 62.
    const int in = border ? 8 : 0;
    for (int i = 0; i < 100; ++i) {
      const bool inside = i >= 20 && i < 80;
      // Along the middle row: outside the rect untouched, then border, stroke, fill.
      const uint32_t p = pixelAt(bits, i, 50) & 0xFFFFFF;
      // The branches go from the outside in, each relying on the ones before having failed.
      // Colours are compared exactly, as these edges fall on whole pixels and smoothing has
      // nothing to mix.
      if (!inside) EXPECT_EQ(p, 0xFFFFFFu) << i;
      else if (i < 20 + in || i >= 80 - in) EXPECT_EQ(p, 0x00FF00u) << i;
      else if (i < 29 + in || i >= 71 - in) EXPECT_EQ(p, 0xFF0000u) << border << " " << i;
      else EXPECT_EQ(p, 0x0000FFu) << border << " " << i;
    }
    gPlatform->destroyPixmap(picture);
    // The graphic stays on the card, so it is hidden to let the next round's graphic be painted
    // alone.
    g->flags &= ~uint32_t{kVisible};
  }
}

}  // namespace
