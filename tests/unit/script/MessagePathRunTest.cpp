// Compiled scripts on the message path: command and function calls that travel from a button
// through its card to its stack, passing, and the report of a failure without a user interface.
#include "../objects/MessageWorld.h"
#include "script/CompiledScriptEngine.h"

namespace {

class MessagePathRunTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;
    stack = addMainStack("main");
    card = addCard(stack);
    button = addControl(stack, card);
  }
  void TearDown() override {
    MessageTest::TearDown();  // the stacks delete their compiled scripts through the engine
    gScriptEngine = &engine;
  }
  // Sends the message to the button; answers what the handlers wrote.
  std::string send(const char* message, int expected = kSendHandled) {
    testing::internal::CaptureStdout();
    sendTo(button, message, expected);
    return testing::internal::GetCapturedStdout();
  }
  void setScript(BaseObject* object, const char* text) { object->setScript(StringRef::fromCString(text)); }

  Stack* stack = nullptr;
  Card* card = nullptr;
  Button* button = nullptr;
};

TEST_F(MessagePathRunTest, CallsTravelUpThePath) {
  setScript(button,
            "on mouseUp\n  put twice(21)\n  greet \"you\", 2\n  put \"done\"\nend mouseUp\n"
            "on greet who\n  put \"button sees\" && who\n  pass greet\nend greet\n");
  setScript(card, "function twice n\n  return n * 2\nend twice\n");
  setScript(stack, "on greet who, times\n  put \"stack greets\" && who && times\nend greet\n");
  EXPECT_EQ(send("mouseUp"), "42\nbutton sees you\nstack greets you 2\ndone\n");
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(MessagePathRunTest, AFunctionThatPassesStillAnswers) {
  // Nobody above the card handles f: the call still succeeds, with the empty result.
  setScript(button, "on mouseUp\n  put \"x\" & f() & \"y\"\nend mouseUp\n");
  setScript(card, "function f\n  pass f\nend f\n");
  EXPECT_EQ(send("mouseUp"), "xy\n");
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(MessagePathRunTest, NobodyHandlesTheCommand) {
  setScript(button, "on mouseUp\n  put 1\n  frobnicate 2\n  put 3\nend mouseUp\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(send("mouseUp", kSendError), "1\n");
  // One line for the failure, with the position of its first error.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "xk-test: execution error at line 3, column 13\n");
}

TEST_F(MessagePathRunTest, ExitToTopEndsTheMessageWithoutAnError) {
  setScript(button, "on mouseUp\n  deeper\n  put \"not reached\"\nend mouseUp\n");
  setScript(stack, "on deeper\n  exit to top\nend deeper\n");
  EXPECT_EQ(send("mouseUp"), "");
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace
