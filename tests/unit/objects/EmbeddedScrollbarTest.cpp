// Embedded scrollbars of groups: the properties that show them and set their thickness, the
// pointer capture of a pressed bar, and the scroll buttons' small arrows pixel by pixel.
#include <string>

#include "../support/ContextTestSupport.h"
#include "PointerWorld.h"
#include "controls/Graphic.h"
#include "controls/Scrollbar.h"
#include "values/ScriptValue.h"

namespace {

class EmbeddedScrollbarTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    group = addControl<Group>(stack, card);
    group->rect = Rect{50, 50, 100, 100};
    group->flags |= uint32_t{kGroupFixedBounds} | kGroupLockPosition;
    Button* child = new Button();
    child->id = stack->newObjectId();
    child->rect = Rect{60, 60, 40, 20};
    ASSERT_TRUE(group->addChild(child));
    card->addControl(group, false);
  }
  // Sets a property of the group as a script would; answers the status.
  int set(int code, const char* text) {
    ScriptValue value(nullptr, nullptr, nullptr);
    value.setCString(text);
    return group->setProperty(0, code, value, StringRef(), StringRef(), false);
  }
  bool showVertical(const char* text, bool& changed) {
    return group->setScrollbarProperty(kPropertyVScrollbar, StringRef::fromCString(text), 0, 0,
                                       group->barThickness, group->horizontalBar, group->verticalBar,
                                       changed);
  }

  Group* group = nullptr;
};

TEST_F(EmbeddedScrollbarTest, ShowingABarTwiceMakesOneBarAndTheSecondReportsNoChange) {
  bool changed = false;
  ASSERT_TRUE(showVertical("true", changed));
  EXPECT_TRUE(changed);
  Scrollbar* bar = group->verticalBar;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->owner, group);
  EXPECT_TRUE(bar->stateFlags & kNoMessages);  // scripts never hear from it
  EXPECT_FALSE(bar->flags & kTakesFocus);
  EXPECT_EQ(rectRight(bar->rect), rectRight(group->rect));
  ASSERT_TRUE(showVertical("true", changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(group->verticalBar, bar);
  ASSERT_TRUE(showVertical("false", changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(group->verticalBar, nullptr);
}

TEST_F(EmbeddedScrollbarTest, BadValuesAreRefusedWithTheirErrorsAndLeaveTheBarsAlone) {
  struct Case {
    int code;
    const char* text;
    const char* error;
  };
  for (Case c : {Case{kPropertyVScrollbar, "maybe", "352"}, Case{kPropertyHScrollbar, "", "352"},
                 Case{kPropertyScrollbarWidth, "wide", "202"}}) {
    gRuntimeErrors->clear();
    EXPECT_EQ(set(c.code, c.text), 0) << c.text;
    EXPECT_EQ(runtimeErrors().rfind(c.error, 0), 0u) << runtimeErrors();
    EXPECT_NE(runtimeErrors().find(c.text), std::string::npos) << runtimeErrors();
    EXPECT_EQ(group->verticalBar, nullptr);
    EXPECT_EQ(group->horizontalBar, nullptr);
  }
  EXPECT_EQ(group->barThickness, gDefaultScrollbarWidth);
}

TEST_F(EmbeddedScrollbarTest, TheThicknessChangesOnlyWhenItDiffers) {
  ASSERT_EQ(set(kPropertyVScrollbar, "true"), 1);
  bool changed = true;
  const int16_t current = group->barThickness;
  std::string text = std::to_string(current);
  ASSERT_TRUE(group->setScrollbarProperty(kPropertyScrollbarWidth, StringRef::fromCString(text.c_str()), 0, 0,
                                          group->barThickness, group->horizontalBar, group->verticalBar,
                                          changed));
  EXPECT_FALSE(changed);
  ASSERT_EQ(set(kPropertyScrollbarWidth, "20"), 1);
  EXPECT_EQ(group->verticalBar->rect.width, 20);
}

TEST_F(EmbeddedScrollbarTest, APressedBarIsReleasedWhereverTheReleaseHappensAndScriptsHearNothing) {
  ASSERT_EQ(set(kPropertyVScrollbar, "true"), 1);
  Scrollbar* bar = group->verticalBar;
  const char* script = "on mouseDown\n  put \"down\"\nend mouseDown\non mouseUp\n  put \"up\"\nend mouseUp\n";
  setScript(group, script);
  setScript(card, script);
  setScript(bar, script);
  const int16_t x = static_cast<int16_t>(bar->rect.x + bar->rect.width / 2);
  std::string out = output([&] {
    press(x, 100);
    EXPECT_TRUE(bar->stateFlags & kPressed);
    move(300, 250);
    release();
  });
  EXPECT_EQ(out, "");
  EXPECT_FALSE(bar->stateFlags & kPressed);
  EXPECT_FALSE(group->stateFlags & kScrollbarCapturedMask);
}

// --- Scroll arrows -----------------------------------------------------------------------------

class ScrollArrowTest : public contexttest::ContextTest {
 protected:
  void TearDown() override {
    gLookCode = kLookPlain;
    ContextTest::TearDown();
  }
  // The arrow of a button at (2, 2) as rows of '#' (drawn) and '.' (left white), over the rows
  // and columns that hold drawn pixels.
  std::string arrow(uint16_t look, uint16_t size, bool pressed) {
    gLookCode = look;
    Pixmap pixmap = nullptr;
    DrawContext* context = whiteCanvas(24, 24, pixmap);
    Graphic control;
    control.flags &= ~uint32_t{kFillsBackground};
    control.drawBevel(context, 2, 2, size, kArrowUp, false, pressed);
    int left = 24, right = -1, top = 24, bottom = -1;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x)
        if ((contexttest::pixelAt(pixmap, x, y) & 0xFFFFFF) != 0xFFFFFF) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    std::string rows = "at " + std::to_string(left) + "," + std::to_string(top) + "\n";
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x)
        rows += (contexttest::pixelAt(pixmap, x, y) & 0xFFFFFF) != 0xFFFFFF ? '#' : '.';
      rows += '\n';
    }
    return rows;
  }
};

TEST_F(ScrollArrowTest, SmallArrowsAreTheTrianglesOfTheirSizeAndLook) {
  // Size 16, look 1: the polygon (x + 4, y + 8), (x + 10, y + 8), apex (x + 7, y + 5) with
  // x = y = 2, filled (vertices at pixel corners, so the fill reaches one pixel left of the
  // outline's slope) and outlined through the pixels of its points.
  const std::string size16 = "at 6,7\n..##...\n.####..\n######.\n#######\n";
  EXPECT_EQ(arrow(kLook1, 16, false), size16);
  // Pressed in the classic look: one pixel right and down; not pressed, as in look 1.
  EXPECT_EQ(arrow(kLookClassic, 16, true), "at 7,8\n..##...\n.####..\n######.\n#######\n");
  EXPECT_EQ(arrow(kLookClassic, 16, false), size16);
  // Size 18: a base of 7 from (x + 4, y + 11) and an apex two pixels wide, (x + 7, y + 8) and
  // (x + 8, y + 8): the top row is one pixel wider than size 16's.
  EXPECT_EQ(arrow(kLook1, 18, false), "at 6,8\n..###...\n.#####..\n#######.\n########\n");
}

}  // namespace
