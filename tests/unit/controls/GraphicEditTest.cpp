// Graphics under the pointer: lines and polygons drawn with the graphic tool, and the vertex
// and gradient handles dragged in browse mode.
#include <cmath>
#include <string>

#include "../objects/PointerWorld.h"
#include "controls/GraphicEditor.h"
#include "graphics/Gradient.h"
#include "objects/Templates.h"
#include "script/VocabularyCodes.h"

namespace {

class GraphicEditTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    gTemplateGraphic = new Graphic();
  }
  void TearDown() override {
    gCurrentTool = kToolBrowse;
    gAngleSteps = savedSteps;
    delete gTemplateGraphic;
    gTemplateGraphic = nullptr;
    PointerTest::TearDown();
  }
  static void set(Graphic* g, int code, const char* text, const char* key = "") {
    ScriptValue value;
    value.setCString(text);
    EXPECT_EQ(g->setProperty(0, code, value, StringRef(), StringRef::fromCString(key), false), 1) << text;
  }
  static std::string get(Graphic* g, int code, const char* key = "") {
    ScriptValue value;
    EXPECT_EQ(g->getProperty(0, code, value, StringRef::fromCString(key), false), 1);
    value.ensureText();
    return std::string(value.text.view());
  }
  // The graphic the graphic tool made last: the top control of the card.
  Graphic* newest() {
    Control* last = nullptr;
    for (ControlEntry* e = card->entries; e;) {
      last = e->getControl();
      e = e->nextAs<ControlEntry>();
      if (e == card->entries) break;
    }
    return static_cast<Graphic*>(last);
  }
  // Moves with button 1 held, as a drag does.
  void dragTo(int16_t x, int16_t y) {
    hold(1, gModifierKeys);
    move(x, y);
  }

  uint16_t savedSteps = gAngleSteps;
};

TEST_F(GraphicEditTest, AShiftDrawnLineKeepsToItsAngleStepsAndItsLength) {
  set(gTemplateGraphic, kPropertyStyle, "line");
  gCurrentTool = kToolGraphic;
  gAngleSteps = 8;
  press(100, 100);
  gModifierKeys = kShiftKeyBit;
  dragTo(130, 128);  // 43 degrees: the nearest step is 45
  release();
  gModifierKeys = 0;
  Graphic* line = newest();
  ASSERT_EQ(line->getPointCount(), 2);
  EXPECT_EQ(get(line, kPropertyPoints), "100,100\n129,129");
  const double length = std::hypot(29, 29), dragged = std::hypot(30, 28);
  EXPECT_NEAR(length, dragged, 1.5);
  EXPECT_FALSE(line->stateFlags & (kGraphicDrawingPoints | kPressed));
  // Without Shift the end goes where the pointer goes.
  press(200, 50);
  dragTo(230, 62);
  release();
  EXPECT_EQ(get(newest(), kPropertyPoints), "200,50\n230,62");
}

TEST_F(GraphicEditTest, APolygonEndsOnItsFirstVertexOrByADoubleClick) {
  set(gTemplateGraphic, kPropertyStyle, "polygon");
  gCurrentTool = kToolGraphic;
  // Each press fixes a vertex; a press on the first one ends the polygon and keeps it.
  press(50, 50);
  dragTo(100, 50);
  release();
  Graphic* closed = newest();
  EXPECT_TRUE(closed->stateFlags & kGraphicDrawingPoints);
  press(100, 50);
  release();
  move(100, 100);
  press(100, 100);
  release();
  move(50, 50);
  press(50, 50);
  release();
  EXPECT_FALSE(closed->stateFlags & kGraphicDrawingPoints);
  EXPECT_EQ(get(closed, kPropertyPoints), "50,50\n100,50\n100,100\n50,50");
  // A double click ends it without the vertex its second press added.
  press(200, 50);
  dragTo(250, 50);
  release();
  Graphic* open = newest();
  ASSERT_NE(open, closed);
  press(250, 50);
  release();
  move(250, 100);
  press(250, 100);
  release();
  gApplication->onMouseDoubleDown(&window, 1);
  gApplication->onMouseDoubleUp(&window, 1);
  EXPECT_FALSE(open->stateFlags & kGraphicDrawingPoints);
  EXPECT_EQ(get(open, kPropertyPoints), "200,50\n250,50\n250,100");
  EXPECT_TRUE(sameRect(open->rect, open->getDrawRect(Rect{200, 50, 50, 50})));
}

TEST_F(GraphicEditTest, DraggingTheFirstVertexOfAClosedSubpathMovesItsClosingVertex) {
  Graphic* g = place<Graphic>(Rect{0, 0, 1, 1});
  set(g, kPropertyStyle, "polygon");
  set(g, kPropertyFilled, "false");
  set(g, kPropertyPoints, "10,10\n60,10\n60,60\n10,10\n\n100,100\n120,100");
  set(g, kPropertyEditMode, "points");
  EXPECT_EQ(get(g, kPropertyEditMode), "points");
  press(10, 10);
  dragTo(20, 30);
  release();
  EXPECT_EQ(get(g, kPropertyPoints), "20,30\n60,10\n60,60\n20,30\n\n100,100\n120,100");
  // An open sub-path's first point moves alone; the rect follows the points and the handles.
  press(100, 100);
  dragTo(90, 95);
  release();
  EXPECT_EQ(get(g, kPropertyPoints), "20,30\n60,10\n60,60\n20,30\n\n90,95\n120,100");
  Rect shape{20, 10, 100, 90};
  EXPECT_TRUE(sameRect(g->rect, g->getDrawRect(shape)));
  // A handler that takes the press keeps the editor from starting a drag.
  setScript(g, "on mouseDown\nend mouseDown");
  press(60, 10);
  dragTo(70, 20);
  release();
  EXPECT_EQ(get(g, kPropertyPoints), "20,30\n60,10\n60,60\n20,30\n\n90,95\n120,100");
}

TEST_F(GraphicEditTest, AGradientOriginDraggedWithShiftMovesAlone) {
  Graphic* g = place<Graphic>(Rect{100, 100, 100, 80});
  set(g, kPropertyFillGradient, "150,140", "from");
  set(g, kPropertyFillGradient, "190,140", "to");
  set(g, kPropertyFillGradient, "150,170", "via");
  set(g, kPropertyEditMode, "fillGradient");
  EXPECT_EQ(get(g, kPropertyEditMode), "gradient");
  press(150, 140);
  gModifierKeys = kShiftKeyBit;
  dragTo(160, 150);
  release();
  gModifierKeys = 0;
  EXPECT_EQ(get(g, kPropertyFillGradient, "from") + " " + get(g, kPropertyFillGradient, "to") + " " +
                get(g, kPropertyFillGradient, "via"),
            "160,150 190,140 150,170");
  // Without Shift the two points come along.
  press(160, 150);
  dragTo(150, 140);
  release();
  EXPECT_EQ(get(g, kPropertyFillGradient, "to") + " " + get(g, kPropertyFillGradient, "via"),
            "180,130 140,160");
  // The primary point turns the secondary with it: a quarter turn about the origin.
  press(180, 130);
  dragTo(160, 170);
  release();
  EXPECT_EQ(get(g, kPropertyFillGradient, "to") + " " + get(g, kPropertyFillGradient, "via"),
            "160,170 130,130");
  // An editor of a gradient the graphic lacks takes no press; an unknown word keeps the editor.
  set(g, kPropertyEditMode, "strokeGradient");
  EXPECT_EQ(g->getEditor()->hitHandle(150, 140), -1);
  set(g, kPropertyEditMode, "sideways");
  EXPECT_EQ(get(g, kPropertyEditMode), "gradient");
  set(g, kPropertyEditMode, "none");
  EXPECT_EQ(g->getEditor(), nullptr);
}

}  // namespace
