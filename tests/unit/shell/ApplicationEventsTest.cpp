// Window events given to the Application's entry points reach the stack that owns the window
// and go on to its current card; close requests, focus, the event grabber and drag motion.
#include <string>
#include <vector>

#include "../objects/MessageWorld.h"

namespace {

// A card that logs the window events its stack passes on.
class RecordingCard : public Card {
 public:
  // The overrides log the call and do not go on to Card, so the log holds just what reached the
  // card from outside.
  bool mouseDown(uint16_t button) override { return note("down " + std::to_string(button)); }
  bool mouseUp(uint16_t button) override { return note("up " + std::to_string(button)); }
  bool mouseDoubleDown(uint16_t button) override { return note("double down " + std::to_string(button)); }
  bool mouseDoubleUp(uint16_t button) override { return note("double up " + std::to_string(button)); }
  bool mouseMove(int16_t x, int16_t y) override {
    return note("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void mouseLeave() override { note("leave"); }
  // The numeric key argument is left out of the log, so the tests compare key events by their
  // text.
  bool keyDown(const char* text, uint32_t) override { return note(std::string("key ") + text); }
  bool keyUp(const char* text, uint32_t) override { return note(std::string("key up ") + text); }
  void receiveFocus() override { note("focus"); }
  void loseFocus() override { note("unfocus"); }
  // Returns true so that the bool overrides can log and answer in one expression.
  bool note(const std::string& event) {
    events.push_back(event);
    return true;
  }
  std::vector<std::string> events;
};

class ApplicationEventsTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    // Home is added first so that the stack under test is not the first main stack, which has a
    // special role: ApplicationTest shows that deleteObject refuses it.
    home = addMainStack("Home");
    stack = addMainStack("Window");
    card = addCard<RecordingCard>(stack);
    // The stack is opened by hand: the window ties incoming events to it, a count above 0 makes it
    // accept them, and the list entry makes it one of the open stacks.
    stack->window = &window;
    stack->openCount = 1;
    gOpenStacks->add(stack);
  }
  void TearDown() override {
    // The window is a member of the fixture, while a stack destroys its window with itself, so it
    // has to be detached before the base class clears up.
    stack->window = nullptr;
    MessageTest::TearDown();
  }
  // Returns the log and empties it, so each call shows what arrived since the one before.
  std::vector<std::string> cardEvents() {
    std::vector<std::string> events = card->events;
    card->events.clear();
    return events;
  }

  // No stack is ever given the stranger window; it stands for a window that the application cannot
  // match.
  NativeWindow window, stranger;
  Stack *home, *stack;
  RecordingCard* card;
};

TEST_F(ApplicationEventsTest, PointerAndKeyEventsReachTheCurrentCardOfTheWindowsStack) {
  gApplication->onMouseMove(&window, 5, 6);
  gApplication->onMouseDown(&window, 1);
  // One release gives two entries, "up 1" and then "move 5,6" from the stored position. The double
  // release below gives one.
  gApplication->onMouseUp(&window, 1);
  gApplication->onMouseDoubleDown(&window, 3);
  gApplication->onMouseDoubleUp(&window, 3);
  EXPECT_TRUE(gApplication->onKeyDown(&window, "a", 'a'));
  gApplication->onKeyUp(&window, "a", 'a');
  gApplication->onMouseLeave(&window);
  // After a release the card hears where the pointer is.
  EXPECT_EQ(cardEvents(), (std::vector<std::string>{"move 5,6", "down 1", "up 1", "move 5,6", "double down 3",
                                                    "double up 3", "key a", "key up a", "leave"}));
  // The position outlives the event in these globals, even after the pointer has left the window.
  EXPECT_EQ(gMouseX, 5);
  EXPECT_EQ(gMouseY, 6);
}

TEST_F(ApplicationEventsTest, EventsOfAWindowNoStackOwnsAreDropped) {
  EXPECT_FALSE(gApplication->onMouseDown(&stranger, 1));
  EXPECT_FALSE(gApplication->onKeyDown(&stranger, "a", 'a'));
  gApplication->onCloseRequest(&stranger);
  gApplication->onFocusIn(&stranger);
  gApplication->onExpose(&stranger, Rect{0, 0, 10, 10});
  EXPECT_TRUE(card->events.empty());
  // The close request for the stranger window must not close some other stack instead.
  EXPECT_EQ(stack->openCount, 1);
}

TEST_F(ApplicationEventsTest, ClosedStackTakesNoEvents) {
  // The window is still attached, so the count of 0 is the reason that the events are refused.
  stack->openCount = 0;
  EXPECT_FALSE(gApplication->onMouseDown(&window, 1));
  EXPECT_FALSE(gApplication->onKeyDown(&window, "a", 'a'));
  EXPECT_TRUE(card->events.empty());
  stack->openCount = 1;
}

TEST_F(ApplicationEventsTest, EventGrabberTakesKeysAndPointerEventsOfEveryWindow) {
  Stack* popup = addMainStack("Popup");
  RecordingCard* popupCard = addCard<RecordingCard>(popup);
  popup->openCount = 1;
  // Set to a nonzero value first, so that the check below proves that taking the grab clears it.
  popupCard->pressed = 1;
  gApplication->setEventGrabber(popup);
  EXPECT_EQ(popupCard->pressed, 0);
  // One event comes from a window without a stack and the next from another stack's window; both
  // go to the popup, which has no window itself.
  gApplication->onMouseDown(&stranger, 1);
  gApplication->onKeyDown(&window, "x", 'x');
  EXPECT_EQ(popupCard->events, (std::vector<std::string>{"down 1", "key x"}));
  EXPECT_TRUE(card->events.empty());
  // The grab is given up before teardown, so the application does not keep pointing at a stack
  // that is going away.
  gApplication->clearEventGrabber();
  popup->openCount = 0;
}

TEST_F(ApplicationEventsTest, CloseRequestThatAHandlerTakesKeepsTheWindowOpen) {
  bool keepOpen = true;
  // A result of 1 takes the message and 8 passes it on. The flag is captured by reference, so
  // changing it later changes the answer without adding the handler again.
  engine.addHandler(card, "closeStackRequest", [&](BaseObject*, Parameter*) { return keepOpen ? 1 : 8; });
  std::vector<std::string> closing;
  // This handler and the next also return 1, yet the stack still closes: taking the message stops
  // a close for closeStackRequest, not for these two.
  engine.addHandler(card, "closeCard", [&](BaseObject*, Parameter*) {
    closing.push_back("closeCard");
    return 1;
  });
  engine.addHandler(card, "closeStack", [&](BaseObject*, Parameter*) {
    closing.push_back("closeStack");
    return 1;
  });
  // The request is taken, so the count stays at 1 and neither closing message is sent.
  gApplication->onCloseRequest(&window);
  EXPECT_EQ(stack->openCount, 1);
  EXPECT_TRUE(closing.empty());
  keepOpen = false;  // a handler that passes lets the window close
  gApplication->onCloseRequest(&window);
  EXPECT_EQ(stack->openCount, 0);
  EXPECT_EQ(closing, (std::vector<std::string>{"closeCard", "closeStack"}));
  EXPECT_FALSE(gOpenStacks->contains(stack));
}

TEST_F(ApplicationEventsTest, FocusActivatesTheStackAndOnlyARepeatSendsTheActivationMessage) {
  std::vector<std::string> messages;
  for (const char* name : {"resumeStack", "suspendStack"})
    engine.addHandler(card, name, [&messages, name](BaseObject*, Parameter*) {
      messages.push_back(name);
      return 1;
    });
  gApplication->onFocusIn(&window);
  EXPECT_EQ(gActiveStack, stack);
  EXPECT_TRUE(messages.empty());  // the first activation after opening sends nothing
  // Losing focus clears gActiveStack and sends suspendStack; the resumeStack in the list comes
  // from the second onFocusIn.
  gApplication->onFocusOut(&window);
  EXPECT_EQ(gActiveStack, nullptr);
  gApplication->onFocusIn(&window);
  EXPECT_EQ(messages, (std::vector<std::string>{"suspendStack", "resumeStack"}));
  // The card hears every focus change, including the first one, for which no message was sent.
  EXPECT_EQ(cardEvents(), (std::vector<std::string>{"focus", "unfocus", "focus"}));
}

TEST_F(ApplicationEventsTest, DragMotionPassesOnlyChangedPositionsAndModifiers) {
  gApplication->onPointerEnter(&window, 0);
  EXPECT_EQ(gPointerStack, stack);
  EXPECT_TRUE(gApplication->isPointerInWindow());
  gDropAction = 1;
  // The answer equals the drop action set just above.
  EXPECT_EQ(gApplication->onPointerMotion(&window, 7, 8), 1u);
  // Position and modifiers are both as before, so this call is dropped. The next one has the same
  // position but a new modifier and gets through, which makes two moves from three calls.
  gApplication->onPointerMotion(&window, 7, 8);
  gModifierKeys = 1;
  gApplication->onPointerMotion(&window, 7, 8);
  gApplication->onPointerLeave(&window);
  EXPECT_EQ(gPointerStack, nullptr);
  EXPECT_FALSE(gApplication->isPointerInWindow());
  EXPECT_EQ(cardEvents(), (std::vector<std::string>{"move 7,8", "move 7,8", "leave"}));
  // The drop action is a global, so it is put back for the tests that follow.
  gDropAction = 0;
}

TEST_F(ApplicationEventsTest, WindowStateAndMovesReachTheStack) {
  std::vector<std::string> messages;
  for (const char* name : {"iconifyStack", "unIconifyStack", "moveStack", "resizeStack"})
    engine.addHandler(card, name, [&messages, name](BaseObject*, Parameter* parameters) {
      std::string message(name);
      // Parameters are added only when there are some, so the iconify messages stay bare words
      // while the others show their values.
      if (parameters) message.append(" ").append(parameterTexts(parameters));
      messages.push_back(message);
      return 1;
    });
  // The notice carries no state of its own, so the flag on the window has to be set before the
  // call.
  window.iconified = true;
  gApplication->onWindowStateChanged(&window);
  EXPECT_TRUE(stack->isIconified());
  EXPECT_EQ(gIconifiedStackCount, 1);
  window.iconified = false;
  gApplication->onWindowStateChanged(&window);
  EXPECT_EQ(gIconifiedStackCount, 0);
  // Gives the stack a known old size, 384 by 384, to compare with the rectangle that the platform
  // reports below.
  stack->rect = Rect{0, 0, 384, 384};
  card->rect = stack->rect;
  platform->shownRect = Rect{20, 30, 500, 400};
  gApplication->onWindowMoved(&window);
  // resizeStack carries the new width and height and then the old ones, 500,400,384,384. It comes
  // before moveStack, which carries the new left and top, 20,30.
  EXPECT_EQ(messages, (std::vector<std::string>{"iconifyStack", "unIconifyStack",
                                                "resizeStack 500,400,384,384", "moveStack 20,30"}));
  EXPECT_EQ(card->rect.width, 500);
  // A move that arrives from the window marks the stack's position as chosen explicitly.
  EXPECT_TRUE(stack->stateFlags & kStackPlacedExplicitly);
  messages.clear();
  gApplication->onWindowMoved(&window);  // nothing changed: nothing is sent
  EXPECT_TRUE(messages.empty());
}

}  // namespace
