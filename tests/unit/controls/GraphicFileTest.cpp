// A stack of graphics of every style (gradients, dashes, markers, arrows, a label, one inside a
// group) reads back with its shapes and writes back byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "../support/StackFileFolder.h"
#include "controls/Graphic.h"
#include "graphics/Gradient.h"
#include "objects/Group.h"
#include "objects/Stack.h"

namespace {

using GraphicFileTest = StackFileFolderTest;

TEST_F(GraphicFileTest, FixtureOfShapesReadsBackAndWritesBackByteForByte) {
  // Made by a script run with -nw that creates each graphic and saves its stack.
  const std::string fixture = XK_SOURCE_DIR "/tests/fixtures/stacks/graphics.xk";
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(fixture.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  auto find = [&](const char* wanted) -> Graphic* {
    Control* first = loaded->controls;
    for (Control* c = first; c;) {
      if (c->getType() == kGraphicType && c->name && std::string(c->name) == wanted)
        return static_cast<Graphic*>(c);
      if (c->getType() == kGroupType)
        if (Control* child = static_cast<Group*>(c)->children;
            child && child->name && std::string(child->name) == wanted)
          return static_cast<Graphic*>(child);
      c = c->nextAs<Control>();
      if (c == first) break;
    }
    return nullptr;
  };
  Graphic* box = find("box");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->fillGradient, nullptr);
  EXPECT_EQ(box->fillGradient->stopCount, 2);
  EXPECT_EQ(box->leftMargin, 9);
  Graphic* star = find("star");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->getStyle(), uint32_t{kGraphicPolygon});
  EXPECT_EQ(star->markerCount, 5);  // filled markers are closed
  EXPECT_EQ(star->getFillRule(), 2);
  EXPECT_EQ(star->pointCount, 11);  // two runs, each closed, and their separator
  Graphic* arrow = find("arrow");
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->arrowSize, 5);
  EXPECT_EQ(arrow->miterLimit, 4.0f);
  EXPECT_TRUE(arrow->flags & kGraphicStartArrow);
  ASSERT_NE(find("round"), nullptr);
  EXPECT_EQ(find("round")->dashCount, 2);
  ASSERT_NE(find("hexagon"), nullptr);
  EXPECT_EQ(find("hexagon")->sideCount, 6);
  ASSERT_NE(find("curve"), nullptr);
  EXPECT_NE(find("curve")->strokeGradient, nullptr);
  ASSERT_NE(find("title"), nullptr);
  EXPECT_EQ(std::string(find("title")->getLabel().view()), "Shapes");
  ASSERT_NE(find("grouped"), nullptr);
  EXPECT_FALSE(find("grouped")->flags & kGraphicAntialiased);
  const std::string copy = path("copy.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(copy.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(copy), readWholeTestFile(fixture));
}

}  // namespace
