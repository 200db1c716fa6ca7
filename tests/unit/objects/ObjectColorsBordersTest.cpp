// The plain and three-dimensional borders and the drop shadow, checked shape by shape on a
// recording context.
#include <string>
#include <vector>

#include "MessageWorld.h"
#include "graphics/RecordingDrawContext.h"

namespace {

// Each record as "kind RRGGBB coordinates".
std::vector<std::string> shapes(const RecordingDrawContext& context) {
  std::vector<std::string> lines;
  char line[160];
  // Walks the root group's own records in the order they were drawn. A record of another type than
  // the three handled still yields a line, so an unexpected shape breaks a comparison instead of
  // passing unseen.
  for (const DrawRecord* r = context.rootGroup()->first; r; r = r->next) {
    // A record without a fill reads as 000000, the same text as a black one.
    const unsigned color = r->fill ? r->fill->color.pixel & 0xFFFFFF : 0;
    if (r->type == kRecordPolygon) {
      auto* p = static_cast<const PolygonRecord*>(r);
      std::string points;
      for (uint16_t i = 0; i < p->count; ++i)
        points.append(" ")
            .append(std::to_string(p->points[i].x))
            .append(",")
            .append(std::to_string(p->points[i].y));
      std::snprintf(line, sizeof line, "poly %06X%s", color, points.c_str());
    } else if (r->type == kRecordLine) {
      auto* l = static_cast<const LineRecord*>(r);
      std::snprintf(line, sizeof line, "line %06X %d,%d %d,%d", color, l->x1, l->y1, l->x2, l->y2);
    } else if (r->type == kRecordRect) {
      auto* q = static_cast<const RectRecord*>(r);
      // A rectangle with a line style is an outline and prints as "rect"; one without is a solid
      // area and prints as "fill".
      std::snprintf(line, sizeof line, "%s %06X %d,%d,%d,%d", r->lineStyle ? "rect" : "fill", color,
                    q->rect.x, q->rect.y, q->rect.width, q->rect.height);
    } else {
      std::snprintf(line, sizeof line, "record %u", r->type);
    }
    lines.emplace_back(line);
  }
  return lines;
}

class ObjectBordersTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Borders");
    card = addCard(stack);
    // The lines of the list below go to slots 0 upward, so its empty first and third lines leave
    // slots 0 and 2 unset and those draw with their defaults.
    button = addControl(stack, card);
    // Bevel A red, bevel B green, fill blue, frame magenta, shadow cyan.
    ASSERT_TRUE(
        button->setAllColors(StringRef::fromCString("\n0,0,255\n\n255,0,255\n255,0,0\n0,255,0\n0,255,255")));
  }
  void TearDown() override {
    // Set before the base TearDown, which deletes the objects before it resets the look itself.
    gLookCode = 2;  // the start-up look
    MessageTest::TearDown();
  }
  // Each call draws on a fresh context, so the result holds the shapes of that call alone. The
  // look stays set afterwards.
  std::vector<std::string> border(uint16_t look, int kind, uint16_t width, Rect area = Rect{10, 20, 8, 6}) {
    gLookCode = look;
    Rect all{0, 0, 100, 100};
    RecordingDrawContext context(&all);
    button->draw3dBorder(&context, area, kind, width);
    return shapes(context);
  }
  Stack* stack;
  Card* card;
  Button* button;
};

using Shapes = std::vector<std::string>;

TEST_F(ObjectBordersTest, TwoPixelBevelsOfTheDrawnLooks) {
  // Rectangle 10,20 8x6: left 10, top 20, right 17, bottom 25. Grey is 808080, the
  // foreground black.
  const char* outerTopLeft = " 10,24 10,20 16,20";
  // The inner ring lies one pixel further in: its corner is 11,21 where the outer one has 10,20.
  // Each top-left shape stops a pixel short of the corners it shares, 10,25 and 17,20 for the
  // outer ring, which belong to the bottom-right shape.
  const char* innerTopLeft = " 11,23 11,21 15,21";
  const char* innerBottomRight = " 11,24 16,24 16,21";
  const char* outerBottomRight = " 10,25 17,25 17,20";
  // The four colours are given in drawing order: outer top-left, inner top-left, inner
  // bottom-right, outer bottom-right.
  auto expected = [&](const char* a, const char* b, const char* c, const char* d) {
    return Shapes{std::string("poly ") + a + outerTopLeft, std::string("poly ") + b + innerTopLeft,
                  std::string("poly ") + c + innerBottomRight, std::string("poly ") + d + outerBottomRight};
  };
  struct Case {
    uint16_t look;
    int kind;
    Shapes shapes;
  };
  const Case cases[] = {
      {4, 0, expected("FF0000", "0000FF", "00FF00", "000000")},
      {4, 1, expected("808080", "FF0000", "00FF00", "000000")},
      {4, 2, expected("00FF00", "000000", "000000", "FF0000")},  // keeps the previous colour
      {5, 2, expected("00FF00", "000000", "0000FF", "FF0000")},
      {1, 2, expected("00FF00", "000000", "000000", "FF0000")},
      {5, 3, expected("000000", "00FF00", "0000FF", "FF0000")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(border(c.look, c.kind, 2), c.shapes) << "look " << c.look << " kind " << c.kind;
  // With the flag set, the same call gave 808080 for this shape in the table above.
  button->flags &= ~uint32_t{kFillsBackground};
  EXPECT_EQ(border(4, 1, 2)[0], std::string("poly 0000FF") + outerTopLeft) << "transparent: the fill colour";
}

TEST_F(ObjectBordersTest, SegmentBevelsOfLookTwoAndOtherWidths) {
  // Bevel B comes first, bottom then right, outer ring before inner, and bevel A follows with left
  // then top. The red lines run through 10,25 and 17,20, so here bevel A owns the shared corners.
  const Shapes raised = {
      "line 00FF00 11,25 17,25", "line 00FF00 17,25 17,21", "line 00FF00 12,24 16,24",
      "line 00FF00 16,24 16,22", "line FF0000 10,25 10,20", "line FF0000 10,20 17,20",
      "line FF0000 11,24 11,21", "line FF0000 11,21 16,21",
  };
  EXPECT_EQ(border(2, 0, 2), raised);
  Shapes pressed = raised;
  // The six colour digits start at offset 5, after "line ". The first four lines are bevel B and
  // turn red, the last four turn green.
  for (size_t i = 0; i < pressed.size(); ++i) pressed[i].replace(5, 6, i < 4 ? "FF0000" : "00FF00");
  EXPECT_EQ(border(2, 2, 2), pressed) << "pressed kinds swap the bevels";
  EXPECT_EQ(border(4, 0, 1).size(), 4u) << "one pixel wide in a drawn look";
  // Three rings of four lines make 12: entries 0-5 are bevel B, 6-11 bevel A. Entry 4 is the
  // bottom of the third ring, at y 25 - 2 = 23.
  Shapes wide = border(5, 1, 9);
  ASSERT_EQ(wide.size(), 12u) << "the width is held to half the height (3)";
  EXPECT_EQ(wide[4], "line 00FF00 13,23 15,23");
  EXPECT_EQ(wide[11], "line FF0000 12,22 15,22");
}

TEST_F(ObjectBordersTest, LooksAndWidthsThatDrawNothing) {
  EXPECT_TRUE(border(3, 0, 2).empty());
  EXPECT_TRUE(border(0, 0, 2).empty());
  EXPECT_TRUE(border(6, 0, 2).empty());
  // Look 4 with kind 0 does draw at width 2, so the zero width alone empties this one.
  EXPECT_TRUE(border(4, 0, 0).empty());
  EXPECT_TRUE(border(4, 0, 2, Rect{0, 0, 10, 1}).empty()) << "half of a height of 1 is 0";
}

TEST_F(ObjectBordersTest, PlainBorderAndShadow) {
  Rect all{0, 0, 100, 100};
  RecordingDrawContext context(&all);
  button->drawPlainBorder(&context, Rect{0, 0, 10, 8}, 2);
  // Bands stay inside the 20x10 rectangle: the bottom one starts at x 4 and y 10 - 4 = 6, the
  // right one at x 20 - 4 = 16 and y 4.
  button->drawShadow(&context, Rect{0, 0, 20, 10}, 4);
  // A negative depth moves the shadow to the other two sides: the top band is 20 - 3 = 17 wide,
  // and the left band starts below it and ends 3 above the bottom.
  button->drawShadow(&context, Rect{30, 30, 20, 10}, -3);
  const Shapes expected = {
      "rect FF00FF 0,0,10,8",   "rect FF00FF 1,1,8,6",    // inward, once per pixel
      "fill 00FFFF 4,6,16,4",   "fill 00FFFF 16,4,4,6",   // bottom and right
      "fill 00FFFF 30,30,17,3", "fill 00FFFF 30,33,3,4",  // top and left
  };
  EXPECT_EQ(shapes(context), expected);
}

}  // namespace
