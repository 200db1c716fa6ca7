// Timed and posted messages coming back through their objects: what no handler saw is tried as
// a statement only when a script posted it, and failed idle messages are reported once.
#include <string>
#include <vector>

#include "MessageWorld.h"

namespace {

class TimedMessageTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Stack");
    card = addCard(stack);
    button = addControl(stack, card);
  }
  void deliver() { gPlatform->pumpEvents(0, 1, 1); }
  Parameter* textParameter(const char* text) { return new Parameter(StringRef::fromCString(text)); }

  Stack* stack;
  Card* card;
  Button* button;
};

TEST_F(TimedMessageTest, UnhandledScriptMessageRunsAsAStatementWithItsFirstArgument) {
  Parameter* parameters = textParameter("hello");
  parameters->next = textParameter("ignored");
  gPlatform->queueTimedMessage(button, StringRef::fromCString("beep"), gPlatform->now(), parameters);
  deliver();
  ASSERT_EQ(engine.executed.size(), 1u);
  EXPECT_EQ(engine.executed[0].first, button);
  EXPECT_EQ(engine.executed[0].second, "beep hello");
}

TEST_F(TimedMessageTest, MessagesThatAHandlerSawOrTheEnginePostedAreNeverStatements) {
  engine.addLogging(card, "passes", "card", 8);
  engine.addHandler(
      button, "direct", [](BaseObject*, Parameter*) { return 1; }, kMessageHandler, true);
  gPlatform->queueTimedMessage(button, StringRef::fromCString("passes"), gPlatform->now(), nullptr);
  gPlatform->queueTimedMessage(button, StringRef::fromCString("direct"), gPlatform->now(), nullptr);
  // Outside data (say, text from a socket) posted by the engine under a script's message name.
  gPlatform->queueEngineMessage(button, StringRef::fromCString("gotData"), gPlatform->now(),
                                textParameter("\"; delete stack \"Stack"));
  deliver();
  EXPECT_EQ(engine.log, (std::vector<std::string>{"card"}));
  EXPECT_TRUE(engine.executed.empty());
}

TEST_F(TimedMessageTest, FailedPostedMessageIsReportedAndItsNoticeIsNotReportedAgain) {
  engine.addHandler(button, "later", [](BaseObject*, Parameter*) {
    gRuntimeErrors->recordRunError(219, 1, 1);
    return 0;
  });
  int notices = 0;
  engine.addHandler(card, "errorDialog", [&](BaseObject*, Parameter*) {
    ++notices;
    gRuntimeErrors->recordRunError(219, 2, 1);
    return 0;  // the notice's own handler fails too
  });
  gPlatform->queueTimedMessage(button, StringRef::fromCString("later"), gPlatform->now(), nullptr);
  deliver();
  ASSERT_EQ(gPlatform->pendingMessageCount(), 1u);
  deliver();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(gPlatform->pendingMessageCount(), 0u);
  EXPECT_TRUE(engine.executed.empty());
}

TEST_F(TimedMessageTest, FailingIdleHandlerIsReportedOnceAndNotRepeated) {
  int runs = 0;
  engine.addHandler(button, "idle", [&](BaseObject*, Parameter*) {
    ++runs;
    return 0;
  });
  button->open();
  ASSERT_TRUE(button->parseScript(BaseObject::kParseReportingErrors));
  ASSERT_TRUE(button->messageCache & kHandlesIdleTick);
  gPlatform->cancelMessages(button, StringRef());
  button->deliverTimedMessage(engineMessageText(kMessageIdleTick), nullptr);
  EXPECT_EQ(runs, 1);
  // Only the error notice is waiting: no further idle tick was scheduled.
  EXPECT_EQ(gPlatform->pendingMessageCount(), 1u);
  button->close();
}

TEST_F(TimedMessageTest, IdleTicksRepeatWhileTheHandlerSucceeds) {
  int runs = 0;
  engine.addHandler(button, "idle", [&](BaseObject*, Parameter*) {
    ++runs;
    return 1;
  });
  button->open();
  ASSERT_TRUE(button->parseScript(BaseObject::kParseReportingErrors));
  gPlatform->cancelMessages(button, StringRef());
  button->deliverTimedMessage(engineMessageText(kMessageIdleTick), nullptr);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(gPlatform->pendingMessageCount(), 1u);  // the next tick
  gCurrentTool = kToolHelp;                         // not under the browse tool: no idle message
  button->deliverTimedMessage(engineMessageText(kMessageIdleTick), nullptr);
  EXPECT_EQ(runs, 1);
  button->close();
}

}  // namespace
