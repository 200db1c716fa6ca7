// What a stack does with its window's events itself: keys the card did not take, the
// auto-scrolling of a window shorter than its card, closing and idle ticks.
#include <string>
#include <vector>

#include "MessageWorld.h"
#include "objects/Control.h"

namespace {

class StackEventsTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Stack");
    card = addCard(stack);
    stack->window = &window;
    stack->openCount = 1;
    stack->windowMode = 1;
  }
  void TearDown() override {
    stack->window = nullptr;
    stack->openCount = 0;
    MessageTest::TearDown();
  }

  NativeWindow window;
  Stack* stack;
  Card* card;
};

TEST_F(StackEventsTest, KeysTheStackTakesAndTheShortcutSearch) {
  Button* shortcut = addControl(stack, card);
  stack->addShortcutButton(shortcut, 'Q');
  struct Case {
    const char* what;
    const char* text;
    uint32_t keysym;
    uint16_t modifiers;
    bool used;
  };
  const Case cases[] = {
      {"return without default buttons and no shortcut", "\r", 0xFF0D, 0, false},
      {"a character that is a button's shortcut", "q", 'q', 0, true},
      {"the shortcut in upper case", "Q", 'Q', 1, true},
      {"a character without a shortcut", "w", 'w', 0, false},
      {"an arrow key goes to another card", "", 0xFF53, 0, true},
      {"control-up goes to the end of the recent cards", "", 0xFF52, 2, true},
  };
  for (const Case& c : cases) {
    gModifierKeys = c.modifiers;
    EXPECT_EQ(stack->keyDown(c.text, c.keysym), c.used) << c.what;
  }
  shortcut->flags |= kDisabled;
  EXPECT_FALSE(stack->keyDown("q", 'q')) << "a disabled button's shortcut";
  stack->windowMode = 7;  // a popup menu: the arrows do nothing
  EXPECT_FALSE(stack->keyDown("", 0xFF53));
  stack->windowMode = 1;
  gNavigationKeys = 0;
  EXPECT_FALSE(stack->keyDown("", 0xFF51));
  gNavigationKeys = 1;
}

TEST_F(StackEventsTest, PopupShorterThanItsCardScrollsNearItsEdges) {
  // A popup stack 300 pixels high in a 200-pixel window; the rows are 40 pixels high.
  stack->rect = Rect{0, 0, 100, 200};
  stack->fullHeight = 300;
  for (int16_t top = 0; top < 300; top = static_cast<int16_t>(top + 40)) {
    Control* row = addControl<Control>(stack, card);
    row->rect = Rect{0, top, 100, 40};
  }
  stack->mouseMove(10, 195);
  EXPECT_EQ(stack->autoScrollState, 4);
  EXPECT_EQ(stack->contentScroll, -40);  // the first tick came at once
  stack->mouseMove(10, 210);
  EXPECT_EQ(stack->autoScrollState, 6);
  for (int tick = 0; tick < 10 && stack->autoScrollState; ++tick)
    stack->deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
  EXPECT_EQ(stack->autoScrollState, 0);
  EXPECT_EQ(stack->contentScroll, -100);  // the last rows show, and no further
  EXPECT_EQ(stack->controls->prevAs<Control>()->rect.y, 280 - 100);
  stack->mouseMove(10, 100);  // away from the edges nothing scrolls
  EXPECT_EQ(stack->autoScrollState, 0);
  stack->mouseMove(10, 2);  // the top band scrolls back
  EXPECT_EQ(stack->autoScrollState, 3);
  EXPECT_EQ(stack->contentScroll, -60);
}

TEST_F(StackEventsTest, ClosingSendsTheLeaveMessagesAndEndsAModalLoop) {
  std::vector<std::string> messages;
  for (const char* name : {"closeCard", "closeStack"})
    engine.addHandler(card, name, [&messages, name](BaseObject*, Parameter*) {
      messages.push_back(name);
      return 1;
    });
  stack->windowMode = 5;
  gPlatform->modalWindowEnded = 0;
  gPointerStack = stack;
  gTextCursorCount = 2;
  card->rect = Rect{0, 0, 100, 100};
  stack->close();
  EXPECT_EQ(messages, (std::vector<std::string>{"closeCard", "closeStack"}));
  EXPECT_EQ(gPlatform->modalWindowEnded, 1);
  EXPECT_EQ(stack->openCount, 0);
  EXPECT_EQ(gPointerStack, nullptr);
  EXPECT_EQ(gTextCursorCount, 0);  // the pointer was over the card
  stack->close();                  // closing a closed stack does nothing
  EXPECT_EQ(messages.size(), 2u);
}

TEST_F(StackEventsTest, FailingIdleHandlerOfTheStackIsReportedAndStopsTheTicks) {
  int runs = 0;
  engine.addHandler(stack, "idle", [&](BaseObject*, Parameter*) {
    ++runs;
    return 0;
  });
  ASSERT_TRUE(stack->parseScript(BaseObject::kParseReportingErrors));
  stack->stateFlags |= kStackHasFocus;
  gPlatform->cancelMessages(stack, StringRef());
  stack->deliverTimedMessage(engineMessageText(kMessageIdleTick), nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(gPlatform->pendingMessageCount(), 1u);  // the error notice, no next tick
}

TEST_F(StackEventsTest, IdleCallbackKeepsTickingWithoutAScript) {
  static int calls = 0;
  calls = 0;
  stack->setIdleCallback([](Stack*) { ++calls; });
  stack->stateFlags |= kStackHasFocus;
  gPlatform->cancelMessages(stack, StringRef());
  for (int i = 0; i < 2; ++i) stack->deliverTimedMessage(engineMessageText(kMessageIdleTick), nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(gPlatform->pendingMessageCount(), 1u);
}

}  // namespace
