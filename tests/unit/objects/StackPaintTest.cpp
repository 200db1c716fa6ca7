// Stack painting: dirty rectangles, the screen lock, redraws asked for while a paint runs,
// translucency, and the picture a card paints.
#include <vector>

#include "MessageWorld.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"

namespace {

// A windowless layer whose one window keeps what is copied to it, and counts the copies.
class PaintPlatform : public RecordingPlatform {
 public:
  struct Copy {
    NativeWindow* window;
    Rect source;
    int16_t dx, dy;
  };
  // Each call is recorded, and the pixels are copied as well when there is a screen. The copy does
  // not look at which window was meant, so tests that read pixels should paint into one window
  // only.
  void copyToWindow(NativeWindow* window, Pixmap picture, const Rect& source, int16_t dx, int16_t dy,
                    const Rect*, uint16_t) override {
    copies.push_back(Copy{window, source, dx, dy});
    if (screen)
      copyBitmapArea(picture->bits, screen->bits, false, source.x, source.y, source.width, source.height, dx,
                     dy, 3);
  }
  std::vector<Copy> copies;
  Pixmap screen = nullptr;  // what the first window shows
};

// The mask drops the top byte, so a pixel can be compared with a plain 0xRRGGBB number.
uint32_t rgbAt(Pixmap pixmap, int x, int y) { return readBitmapPixel(pixmap->bits, x, y) & 0xFFFFFF; }

// A button that asks for a redraw of another rectangle the first time it draws.
class AskingButton : public Button {
 public:
  void draw(DrawContext*, const Rect&, bool) override {
    if (!target) return;
    Stack* asked = target;
    // Cleared before the request, so the button asks once; otherwise each later paint that draws
    // it would ask again.
    target = nullptr;
    asked->redrawRect(area);
  }
  Stack* target = nullptr;
  Rect area;
};

// The stacks here are opened by hand on windows that belong to the fixture, and PaintPlatform
// stands in for the screen. A test asks for a redraw, then checks the recorded copies, the pixels
// on the 60 x 40 screen and what the stack still holds as dirty.
class StackPaintTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    // The base class has already installed a platform. It is deleted, and both platform and
    // gPlatform are pointed at the new one, so that neither keeps the old address.
    delete gPlatform;
    paints = new PaintPlatform();
    platform = paints;
    gPlatform = platform;
    stack = openStack("Paint", window);
    card = stack->currentCard;
    paints->screen = newPixmap(60, 40, 24);
  }
  void TearDown() override {
    // The windows are members of the fixture, so every stack lets go of its window and its open
    // count before the base class tears down.
    for (Stack* s : opened) {
      s->window = nullptr;
      s->openCount = 0;
    }
    deletePixmap(paints->screen);
    // A failed ASSERT leaves a test at once, perhaps with the lock still on, so it is cleared here
    // for the tests that follow.
    gWindowUpdateLock = 0;
    MessageTest::TearDown();
  }
  // A shown stack of 60 x 40 with a flat, borderless card.
  Stack* openStack(const char* stackName, NativeWindow& shownIn) {
    // The window, the open count and the entry in gOpenStacks together make the stack count as
    // shown; redrawAll works through that list. The border is turned off so that the card's fill
    // reaches its edges.
    Stack* s = addMainStack(stackName);
    s->rect = Rect{0, 0, 60, 40};
    s->window = &shownIn;
    s->openCount = 1;
    Card* c = addCard(s);
    c->setSize(60, 40);
    c->flags &= ~uint32_t{kDrawsBorder};
    gOpenStacks->add(s);
    opened.push_back(s);
    return s;
  }
  static StringRef text(const char* t) { return StringRef::fromCString(t); }

  PaintPlatform* paints = nullptr;
  NativeWindow window, otherWindow;
  std::vector<Stack*> opened;
  Stack* stack;
  Card* card;
};

TEST_F(StackPaintTest, CardColourReachesThePictureAndTheWindow) {
  ASSERT_TRUE(card->setColorSlot(1, text("255,0,0")));
  // The picture stands for the card's area at 30,20, so its pixel 0,0 is the card's pixel 30,20.
  Pixmap picture = platform->createPixmap(20, 10, 0, 0);
  ASSERT_TRUE(stack->paintCardInto(picture, Rect{30, 20, 20, 10}));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(rgbAt(picture, x, y), 0xFF0000u) << x << "," << y;
  platform->destroyPixmap(picture);

  // The rectangle covers x 10 to 39 and y 5 to 24. Pixel 39,24 is therefore the last one inside,
  // and 40,25 is already outside.
  EXPECT_EQ(stack->redrawRect(Rect{10, 5, 30, 20}), 1);
  ASSERT_EQ(paints->copies.size(), 1u);
  EXPECT_EQ(paints->copies[0].window, &window);
  EXPECT_EQ(paints->copies[0].dx, 10);
  EXPECT_EQ(paints->copies[0].dy, 5);
  EXPECT_EQ(paints->copies[0].source.width, 30);
  EXPECT_EQ(rgbAt(paints->screen, 10, 5), 0xFF0000u);
  EXPECT_EQ(rgbAt(paints->screen, 39, 24), 0xFF0000u);
  EXPECT_EQ(rgbAt(paints->screen, 40, 25), 0u) << "nothing outside the rectangle";
  EXPECT_FALSE(stack->isDirty());
}

TEST_F(StackPaintTest, RequestsThatPaintNothing) {
  EXPECT_EQ(stack->redrawRect(Rect{100, 100, 10, 10}), 1);
  EXPECT_FALSE(stack->isDirty()) << "outside the stack";
  stack->flags &= ~uint32_t{kVisible};
  stack->redrawRect(Rect{0, 0, 5, 5});
  EXPECT_TRUE(stack->isDirty()) << "an invisible stack keeps what it was asked";
  stack->flags |= kVisible;
  // Drops the request kept while invisible, so that the last check below speaks only for the
  // iconified and the windowless stack, which refuse with 0 and keep nothing.
  stack->clearDirty();
  stack->stateFlags |= kStackIconified;
  EXPECT_EQ(stack->redrawRect(Rect{0, 0, 5, 5}), 0);
  stack->stateFlags &= ~uint32_t{kStackIconified};
  stack->window = nullptr;
  EXPECT_EQ(stack->redrawRect(Rect{0, 0, 5, 5}), 0);
  EXPECT_TRUE(paints->copies.empty());
  EXPECT_FALSE(stack->isDirty());
}

TEST_F(StackPaintTest, RequestsUnderTheScreenLockPaintOnceAsTheirUnion) {
  gWindowUpdateLock = 1;
  stack->redrawRect(Rect{0, 0, 10, 10});
  stack->redrawRect(Rect{20, 5, 10, 10});
  EXPECT_TRUE(paints->copies.empty());
  Rect pending;
  ASSERT_TRUE(stack->getPendingRedraw(pending));
  // The union runs from 0 to 30 across and from 0 to 15 down, including the gap between the two
  // requests.
  EXPECT_EQ(pending.width, 30);
  EXPECT_EQ(pending.height, 15);
  gWindowUpdateLock = 0;
  // Turning the lock off paints nothing by itself; redrawAll paints what has been kept.
  gOpenStacks->redrawAll(0);
  ASSERT_EQ(paints->copies.size(), 1u);
  EXPECT_EQ(paints->copies[0].dx, 0);
  EXPECT_EQ(paints->copies[0].dy, 0);
  EXPECT_EQ(paints->copies[0].source.width, 30);
  EXPECT_EQ(paints->copies[0].source.height, 15);
  EXPECT_FALSE(stack->getPendingRedraw(pending));
  gOpenStacks->redrawAll(0);
  EXPECT_EQ(paints->copies.size(), 1u) << "nothing left to paint";
}

TEST_F(StackPaintTest, RedrawsAskedForDuringAPaintArePaintedAfterIt) {
  Stack* other = openStack("Other", otherWindow);
  AskingButton* same = addControl<AskingButton>(stack, card);
  same->target = stack;
  same->area = Rect{50, 30, 10, 10};
  AskingButton* elsewhere = addControl<AskingButton>(stack, card);
  elsewhere->target = other;
  elsewhere->area = Rect{1, 2, 3, 4};
  card->addControl(same, false);
  card->addControl(elsewhere, false);
  for (AskingButton* control : {same, elsewhere}) {
    control->rect = Rect{0, 0, 10, 10};  // open and inside the first request: they draw
    control->openCount = 1;
  }
  // One request ends in three copies: the paint itself, then the rectangle asked of the same
  // stack, then the one asked of the other stack.
  stack->redrawRect(Rect{0, 0, 10, 10});
  ASSERT_EQ(paints->copies.size(), 3u);
  EXPECT_EQ(paints->copies[0].dx, 0);
  EXPECT_EQ(paints->copies[1].window, &window);
  EXPECT_EQ(paints->copies[1].dx, 50) << "this stack's own request";
  EXPECT_EQ(paints->copies[2].window, &otherWindow);
  EXPECT_EQ(paints->copies[2].source.width, 3) << "another stack's request";
  EXPECT_FALSE(stack->isDirty());
  EXPECT_FALSE(other->isDirty());
}

// A repaint of part of the card: the controls inside it clip to where they are on the card, so a
// group's child inside the dirty rectangle is painted there.
TEST_F(StackPaintTest, APartialRepaintDrawsTheChildrenOfGroupsWhereTheyAre) {
  ASSERT_TRUE(card->setColorSlot(1, text("255,255,255")));
  Group* group = addControl<Group>(stack, card);
  group->flags |= uint32_t{kGroupFixedBounds} | kGroupLockPosition;
  group->rect = Rect{10, 5, 40, 30};
  card->addControl(group, false);
  Group* box = new Group();
  box->flags |= uint32_t{kGroupFixedBounds} | kGroupLockPosition | kFillsBackground;
  box->rect = Rect{20, 10, 10, 10};
  ASSERT_TRUE(box->setColorSlot(1, text("255,0,0")));
  group->addChild(box);
  group->openCount = box->openCount = 1;
  // The repaint covers x 15 to 34 and y 8 to 27. The child's rectangle is in card coordinates, so
  // 25,15 lies within it, while 16,9 is inside the repaint but outside the child.
  stack->redrawRect(Rect{15, 8, 20, 20});
  EXPECT_EQ(rgbAt(paints->screen, 25, 15), 0xFF0000u) << "the child inside the repaint";
  EXPECT_EQ(rgbAt(paints->screen, 16, 9), 0xFFFFFFu) << "the card around it";
}

TEST_F(StackPaintTest, TranslucentCardsAndStacks) {
  ASSERT_TRUE(card->setColorSlot(1, text("255,0,0")));
  // At 40 percent the red counts for 102 of 255. Over white, the red channel stays 255 and green
  // falls to 255 - 102 = 153. The stack's own level does not change the pixel; it shows in the
  // applied level and the requested opacity.
  card->blendLevel = 40;  // over the stack's white
  stack->blendLevel = 40;
  stack->redrawRect(Rect{0, 0, 60, 40});
  const uint32_t pixel = rgbAt(paints->screen, 30, 20);
  EXPECT_EQ(pixel >> 16, 0xFFu);
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 153, 1) << "red at 102 of 255";
  EXPECT_EQ(stack->appliedBlendLevel, 40);
  EXPECT_EQ(stack->requestedOpacity, 102);
}

TEST_F(StackPaintTest, PopupFrameNarrowsTheClip) {
  stack->rect = Rect{0, 0, 60, 100};
  stack->fullHeight = 300;
  stack->contentScroll = -10;
  struct Case {
    Rect clip, narrowed;
  };
  // The frame takes 2 pixels on each side, so a width of 60 leaves 56. With the 14-pixel bands the
  // content runs from y 16 to y 84: a clip of 0 to 50 keeps 34 rows, and one of 60 to 100 keeps
  // 24.
  const Case cases[] = {
      {{0, 0, 60, 50}, {2, 16, 56, 34}},     // inside the frame, below the top band
      {{0, 0, 60, 12}, {2, 2, 0, 0}},        // wholly in the top band
      {{10, 60, 20, 40}, {10, 60, 20, 24}},  // stops above the bottom band
      {{10, 86, 20, 10}, {10, 86, 0, 0}},    // wholly in the bottom band
  };
  for (const Case& c : cases) {
    Rect clip = c.clip;
    stack->drawPopupFrame(nullptr, clip);
    EXPECT_EQ(clip.width, c.narrowed.width) << c.clip.x << "," << c.clip.y;
    EXPECT_EQ(clip.height, c.narrowed.height) << c.clip.x << "," << c.clip.y;
    // For an empty result only the size counts, so its position is not compared.
    if (!c.narrowed.isEmpty()) {
      EXPECT_EQ(clip.y, c.narrowed.y);
    }
  }
}

}  // namespace
