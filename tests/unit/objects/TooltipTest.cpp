// The tooltip without a user interface: its delay, place and hiding, driven through the card's
// pointer and key handling on a fake clock.
#include "../platform/PlatformTestSupport.h"
#include "PointerWorld.h"
#include "objects/Tooltip.h"

namespace {

class TooltipTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    platformtest::gFakeNow = 1000.0;
    platform->setClock(platformtest::fakeClock);
    stack->rect.x = 100;  // the window's place on the 1024 x 768 virtual screen
    stack->rect.y = 50;
    gTooltip = new Tooltip();
    hinted = place(Rect{10, 10, 80, 30});
    hinted->hintText = duplicateCString("Saves the stack");
    plain = place(Rect{200, 10, 80, 30});
  }
  void TearDown() override {
    delete gTooltip;
    gTooltip = nullptr;
    PointerTest::TearDown();
  }
  // Lets the fake time pass and delivers what fell due.
  void pass(double seconds) {
    platformtest::gFakeNow += seconds;
    (void)platform->pumpEvents(0, 1, 1);
  }
  Button* hinted = nullptr;
  Button* plain = nullptr;
};

TEST_F(TooltipTest, TheHintShowsBelowThePointerOnceThePointerRests) {
  move(20, 20);
  EXPECT_EQ(gTooltip->text(), "Saves the stack");
  EXPECT_TRUE(gTooltip->isWaiting());
  pass(0.3);
  move(30, 25);  // moving before it shows starts the delay again, and the place follows
  pass(0.3);
  EXPECT_FALSE(gTooltip->isShown());
  pass(0.3);
  ASSERT_TRUE(gTooltip->isShown());
  EXPECT_EQ(gTooltip->window(), nullptr);  // no user interface: the state alone
  const Rect& r = gTooltip->rect();
  EXPECT_EQ(r.x, 130);
  EXPECT_EQ(r.y, 50 + 25 + 20);
  EXPECT_GT(r.width, 60);
  EXPECT_GT(r.height, 12);

  // Once shown it stays where it is while the pointer moves over the control.
  move(60, 28);
  pass(1.0);
  EXPECT_TRUE(gTooltip->isShown());
  EXPECT_EQ(gTooltip->rect().x, 130);

  // A changed hint shows at once in place, sized to the new text.
  const uint16_t oneLine = gTooltip->rect().height;
  ScriptValue hint;
  hint.setCString("Saves\nthe stack");
  ASSERT_EQ(hinted->setProperty(0, kPropertyToolTip, hint, StringRef(), StringRef(), false), 1);
  EXPECT_TRUE(gTooltip->isShown());
  EXPECT_GT(gTooltip->rect().height, oneLine);
}

TEST_F(TooltipTest, LeavingPressingTypingAndClosingHideIt) {
  struct Case {
    const char* name;
    std::function<void()> act;
    bool textKept;
  };
  const Case cases[] = {
      {"pointer onto a control without a hint", [this] { move(220, 20); }, false},
      {"pointer onto the bare card", [this] { move(150, 200); }, false},
      {"pointer out of the window", [this] { gApplication->onMouseLeave(&window); }, false},
      {"press", [this] { (void)gApplication->onMouseDown(&window, 1); }, false},
      {"key", [this] { (void)gApplication->onKeyDown(&window, "a", 'a'); }, false},
      {"card closes", [this] { gTooltip->forgetCard(card); }, false},
      {"another card closes", [] { gTooltip->forgetCard(reinterpret_cast<Card*>(8)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    move(150, 200);
    move(20, 20);
    pass(0.6);
    ASSERT_TRUE(gTooltip->isShown());
    c.act();
    EXPECT_EQ(gTooltip->isShown(), c.textKept);
    EXPECT_EQ(!gTooltip->text().empty(), c.textKept);
    EXPECT_EQ(gTooltip->rect().isEmpty(), !c.textKept);
    release();
  }

  // Pressed away, the hint comes back only when the pointer enters a control again.
  move(150, 200);
  move(20, 20);
  (void)press(20, 20);
  release();
  move(25, 22);
  pass(1.0);
  EXPECT_FALSE(gTooltip->isShown());
  move(150, 200);
  move(20, 20);
  pass(0.6);
  EXPECT_TRUE(gTooltip->isShown());

  // Hidden while waiting: the delay ends with nothing shown.
  move(150, 200);
  move(20, 20);
  gApplication->onMouseLeave(&window);
  pass(1.0);
  EXPECT_FALSE(gTooltip->isShown());
  EXPECT_FALSE(gTooltip->isWaiting());
}

TEST_F(TooltipTest, ItStaysOnTheScreenNearItsEdges) {
  stack->rect.x = 1024 - 400;
  stack->rect.y = 768 - 300;
  hinted->rect = Rect{300, 250, 100, 50};
  move(390, 290);  // the pointer at (1014, 758)
  pass(0.6);
  ASSERT_TRUE(gTooltip->isShown());
  const Rect& r = gTooltip->rect();
  EXPECT_EQ(rectRight(r), 1024);      // moved left to end at the screen's edge
  EXPECT_EQ(rectBottom(r), 758 - 4);  // above the pointer: no room below
}

}  // namespace
