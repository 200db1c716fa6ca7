// Edit-mode dragging under the pointer tool, driven through the Application: grabber sizes,
// resizing by a grabber (flips, keeping the aspect, squares, centred drawing), moving with the
// selection and its undo, and a selected group's grabbers against a golden image.
#include "../support/CardGolden.h"
#include "PointerWorld.h"
#include "controls/Graphic.h"

namespace {

class ControlEditingTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    gCurrentTool = kToolPointer;
  }
  void TearDown() override {
    gCentredDrawing = 0;
    PointerTest::TearDown();
  }
  // Presses at `from`, moves through the points and releases there; answers what handlers put.
  std::string drag(Point from, std::initializer_list<Point> path, uint16_t modifiers = 0) {
    return output([&] {
      gModifierKeys = modifiers;
      press(from.x, from.y);
      for (Point p : path) move(p.x, p.y);
      release();
      gModifierKeys = 0;
    });
  }
};

// A graphic that counts how often a resize mirrored it.
class FlipCounter : public Graphic {
 public:
  void flipHorizontal() override { ++horizontalFlips; }
  void flipVertical() override { ++verticalFlips; }
  int horizontalFlips = 0;
  int verticalFlips = 0;
};

TEST_F(ControlEditingTest, GrabbersAreAThirdOfTheShorterSideButAtLeastThree) {
  struct Case {
    uint16_t width, height, side;
  };
  for (Case c : {Case{6, 100, 3}, Case{100, 50, 8}, Case{100, 12, 4}, Case{3, 3, 3}}) {
    Graphic control;
    control.rect = Rect{10, 20, c.width, c.height};
    Rect grabbers[8];
    ASSERT_EQ(control.getGrabberRects(grabbers), 8);
    EXPECT_EQ(grabbers[0].width, c.side) << c.width << "x" << c.height;
    EXPECT_EQ(grabbers[0].height, c.side);
    // The bottom-right grabber closes the rectangle's corner.
    EXPECT_EQ(rectRight(grabbers[7]), 10 + c.width);
    EXPECT_EQ(rectBottom(grabbers[7]), 20 + c.height);
  }
}

TEST_F(ControlEditingTest, DraggingTheRightGrabberPastTheLeftEdgeFlipsOnceAndGoesOnAsALeftDrag) {
  FlipCounter* control = place<FlipCounter>(Rect{100, 100, 100, 50});
  setScript(card, "on resizeControl\n  put \"resized\"\nend resizeControl\n");
  // The right grabber is the middle one of the right column; 2 pixels inside the edge.
  EXPECT_EQ(drag({198, 125}, {{150, 125}, {90, 125}, {60, 125}}), "resized\n");
  EXPECT_EQ(control->horizontalFlips, 1);
  EXPECT_EQ(control->verticalFlips, 0);
  EXPECT_TRUE(sameRect(control->rect, Rect{58, 100, 42, 50}))
      << control->rect.x << "," << control->rect.width;
  // The resize is undone to the rectangle it began with.
  ASSERT_TRUE(gUndoRecorder->undo());
  EXPECT_TRUE(sameRect(control->rect, Rect{100, 100, 100, 50}));
}

TEST_F(ControlEditingTest, ShiftKeepsTheAspectAndAltMakesASquare) {
  struct Case {
    uint16_t modifiers;
    Rect expected;
  };
  // The bottom-right grabber dragged 50 pixels right and down.
  for (Case c : {Case{0, Rect{100, 100, 150, 100}}, Case{0x1, Rect{100, 100, 150, 75}},
                 Case{0x4, Rect{100, 100, 100, 100}}}) {
    Graphic* control = place<Graphic>(Rect{100, 100, 100, 50});
    drag({198, 148}, {{248, 198}}, c.modifiers);
    EXPECT_TRUE(sameRect(control->rect, c.expected))
        << "modifiers " << c.modifiers << ": " << control->rect.width << "x" << control->rect.height;
    control->flags &= ~uint32_t{kVisible};  // out of the way of the next case
  }
}

TEST_F(ControlEditingTest, CentredDrawingWidensByTwiceTheDrag) {
  gCentredDrawing = 1;
  Graphic* control = place<Graphic>(Rect{100, 100, 100, 50});
  drag({198, 125}, {{208, 125}});
  EXPECT_TRUE(sameRect(control->rect, Rect{90, 100, 120, 50}))
      << control->rect.x << "," << control->rect.width;
}

TEST_F(ControlEditingTest, DraggingInsideMovesTheSelectionAndRecordsTheMove) {
  Graphic* first = place<Graphic>(Rect{100, 100, 100, 50});
  Graphic* second = place<Graphic>(Rect{10, 10, 20, 20});
  Graphic* locked = place<Graphic>(Rect{300, 10, 20, 20});
  locked->flags |= kPositionLocked;
  setScript(card, "on moveControl\n  put \"moved\"\nend moveControl\n");
  // Shift-clicks add to the selection; a press inside a selected control makes it lead the drag.
  drag({20, 20}, {}, 0x1);
  drag({310, 20}, {}, 0x1);
  drag({130, 110}, {}, 0x1);
  EXPECT_EQ(gObjectSelection->first(), second);
  EXPECT_EQ(drag({130, 110}, {{140, 120}, {150, 130}}), "moved\n");
  EXPECT_TRUE(sameRect(first->rect, Rect{120, 120, 100, 50}));
  EXPECT_TRUE(sameRect(second->rect, Rect{30, 30, 20, 20}));
  EXPECT_TRUE(sameRect(locked->rect, Rect{300, 10, 20, 20}));
  EXPECT_EQ(gObjectSelection->first(), first);
  ASSERT_TRUE(gUndoRecorder->undo());
  EXPECT_TRUE(sameRect(first->rect, Rect{100, 100, 100, 50}));
  EXPECT_TRUE(sameRect(second->rect, Rect{10, 10, 20, 20}));
}

TEST_F(ControlEditingTest, AShiftClickOnASelectedControlDeselectsIt) {
  Graphic* control = place<Graphic>(Rect{100, 100, 100, 50});
  drag({130, 110}, {});
  EXPECT_TRUE(control->stateFlags & kSelected);
  drag({130, 110}, {}, 0x1);
  EXPECT_FALSE(control->stateFlags & kSelected);
  EXPECT_EQ(gObjectSelection->first(), nullptr);
}

TEST_F(ControlEditingTest, ASelectedGroupDrawsItsGrabbers) {
  stack->window = nullptr;  // painted only by the comparison
  card->setSize(160, 120);
  ASSERT_TRUE(card->setColorSlot(kFillSlot, StringRef::fromCString("224,224,224")));
  Group* group = addControl<Group>(stack, card);
  group->rect = Rect{30, 25, 100, 60};
  group->flags |= uint32_t{kGroupFixedBounds} | kGroupLockPosition | kFillsBackground | kDrawsBorder;
  ASSERT_TRUE(group->setColorSlot(kFillSlot, StringRef::fromCString("255,255,200")));
  card->addControl(group, false);
  gObjectSelection->add(group);
  ASSERT_TRUE(group->stateFlags & kSelected);
  EXPECT_TRUE(cardMatchesGolden(stack, "group-grabbers", 1));
}

}  // namespace
