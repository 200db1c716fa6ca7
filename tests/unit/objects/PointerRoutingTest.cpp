// Pointer events given to the Application reach the control under the pointer or the card's
// tools: the press and release messages, disabled controls, early releases, double presses,
// the inside message on idle ticks, and the creation, paint and colour-picking tools.
#include "PointerWorld.h"
#include "controls/Graphic.h"
#include "script/EngineMessages.h"

namespace {

constexpr const char* kPressReleaseScript =
    "on mouseDown b\n  put \"down\" && b\nend mouseDown\non mouseUp b\n  put \"up\" && b\nend mouseUp\n";

class PointerRoutingTest : public PointerTest {};

// A button that counts its releases and notes whether messages were locked for the last.
class CountingButton : public Button {
 public:
  bool mouseUp(uint16_t button) override {
    ++releases;
    lockedAtRelease = gMessagesLocked;
    return Button::mouseUp(button);
  }
  int releases = 0;
  int lockedAtRelease = -1;
};

// A control that does not use double presses.
class DoublePressIgnored : public Graphic {
 public:
  bool mouseDoubleDown(uint16_t) override { return false; }
};

TEST_F(PointerRoutingTest, BrowseClickSendsPressAndReleaseWithButtonOne) {
  place(Rect{10, 10, 50, 20}, kPressReleaseScript);
  // A button inside a group: the group's script hears its child's messages.
  Group* group = addControl<Group>(stack, card);
  group->rect = Rect{90, 0, 120, 60};
  group->flags |= uint32_t{kGroupFixedBounds} | kGroupLockPosition;
  setScript(group, kPressReleaseScript);
  Button* inner = new Button();
  inner->id = stack->newObjectId();
  inner->rect = Rect{100, 10, 50, 20};
  ASSERT_TRUE(group->addChild(inner));
  card->addControl(group, false);

  EXPECT_EQ(click(20, 15), "down 1\nup 1\n");
  EXPECT_EQ(click(120, 15), "down 1\nup 1\n");
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(PointerRoutingTest, ADisabledControlGetsNothingAndTheCardHearsThePress) {
  Button* off = place(Rect{10, 10, 50, 20}, kPressReleaseScript);
  off->flags |= kDisabled;
  setScript(card, "on mouseDown b\n  put \"card down\" && b\nend mouseDown\n");
  EXPECT_EQ(click(20, 15), "card down 1\n");
  EXPECT_EQ(card->getControlUnderPointer(), nullptr);
}

TEST_F(PointerRoutingTest, AReleaseBeforeThePressHandlerReturnsIsPlayedOnceWithMessagesLocked) {
  CountingButton* button = place<CountingButton>(Rect{10, 10, 50, 20}, kPressReleaseScript);
  std::string out = output([&] {
    move(20, 15);
    hold(0);  // the button came up again while the press was on its way
    EXPECT_TRUE(gApplication->onMouseDown(&window, 1));
  });
  EXPECT_EQ(out, "down 1\n");
  EXPECT_EQ(button->releases, 1);
  EXPECT_EQ(button->lockedAtRelease, 1);
  EXPECT_EQ(gMessagesLocked, 0);
  EXPECT_FALSE(button->stateFlags & kPressed);
  // The release event that follows adds no second release message.
  EXPECT_EQ(output([&] { gApplication->onMouseUp(&window, 1); }), "");
}

TEST_F(PointerRoutingTest, ADoublePressOverAControlThatDoesNotUseItReachesTheCardOnce) {
  place<DoublePressIgnored>(Rect{10, 10, 50, 20});
  place(Rect{100, 10, 50, 20}, "on mouseDoubleDown\n  put \"button double\"\nend mouseDoubleDown\n");
  setScript(card, "on mouseDoubleDown b\n  put \"card double\" && b\nend mouseDoubleDown\n");
  auto doublePress = [&](int16_t x, int16_t y) {
    return output([&] {
      move(x, y);
      hold(1);
      gApplication->onMouseDoubleDown(&window, 1);
      hold(0);
      gApplication->onMouseDoubleUp(&window, 1);
    });
  };
  EXPECT_EQ(doublePress(20, 15), "card double 1\n");
  // A control that uses the double press sends its own message; the card sends none.
  EXPECT_EQ(doublePress(120, 15), "button double\n");
}

TEST_F(PointerRoutingTest, TheInsideMessageComesOnEveryIdleTickWhileThePointerRests) {
  Button* button = place(Rect{10, 10, 50, 20}, "on mouseWithin\n  put \"within\"\nend mouseWithin\n");
  move(20, 15);
  // Entering scheduled the tick, though the script has no idle handler.
  EXPECT_EQ(gPlatform->pendingMessageCount(), 1u);
  gPlatform->cancelMessages(button, StringRef());
  const StringRef tick = engineMessageText(kMessageIdleTick);
  std::string out = output([&] {
    for (int i = 0; i < 3; ++i) button->deliverTimedMessage(tick, nullptr);
  });
  EXPECT_EQ(out, "within\nwithin\nwithin\n");
  EXPECT_EQ(gPlatform->pendingMessageCount(), 1u);  // the next tick
  gPlatform->cancelMessages(button, StringRef());
  move(300, 200);  // the pointer left: the ticks stop
  EXPECT_EQ(output([&] { button->deliverTimedMessage(tick, nullptr); }), "");
  EXPECT_EQ(gPlatform->pendingMessageCount(), 0u);
}

TEST_F(PointerRoutingTest, TheButtonToolDrawsANewButtonFromTheTemplate) {
  gTemplateButton->setName(StringRef::fromCString("template"));
  setScript(card, "on newButton\n  put \"new button\"\nend newButton\n");
  gCurrentTool = kToolButton;
  std::string out = output([&] {
    press(10, 10);
    move(60, 35);
    move(110, 60);
    release();
  });
  EXPECT_EQ(out, "new button\n");
  ASSERT_EQ(card->countEntries(), 1u);
  Control* made = card->entries->getControl();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getType(), kButtonType);
  EXPECT_STREQ(made->name, "template");
  EXPECT_EQ(made->rect.x, 10);
  EXPECT_EQ(made->rect.y, 10);
  EXPECT_NEAR(made->rect.width, 100, 1);
  EXPECT_NEAR(made->rect.height, 50, 1);
  EXPECT_FALSE(made->stateFlags & (kNewControl | kResizingMask | kPressed));
}

TEST_F(PointerRoutingTest, APaintToolMakesNothingYetAndAnswersFalse) {
  gCurrentTool = kToolBrush;
  EXPECT_FALSE(press(50, 50));
  release();
  EXPECT_EQ(card->countEntries(), 0u);
}

TEST_F(PointerRoutingTest, TheColourToolSendsTheColourOfThePaintedCard) {
  ASSERT_TRUE(card->setColorSlot(kFillSlot, StringRef::fromCString("200,30,60")));
  ASSERT_EQ(stack->paint(card->rect), 1);
  setScript(card, "on colorChanged c\n  put c\nend colorChanged\n");
  gCurrentTool = kToolDropper;
  EXPECT_EQ(click(50, 50), "200,30,60\n");
}

}  // namespace
