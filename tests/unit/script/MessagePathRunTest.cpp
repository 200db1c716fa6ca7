// Compiled scripts on the message path: command and function calls that travel from a button
// through its card to its stack, passing, and the report of a failure without a user interface.
#include "../objects/MessageWorld.h"
#include "script/CompiledScriptEngine.h"
#include "script/Handler.h"
#include "values/ScriptValue.h"

#include <string>
#include <vector>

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

namespace {

TEST_F(MessagePathRunTest, DirectCallHandlersServeOnlyTheirOwnScript) {
  // The card's private function is neither bound from the button's script nor reached by the
  // function message; the button's own private one is bound.
  setScript(button, "on mouseUp\n  put mine()\n  put theirs()\nend mouseUp\nprivate function mine\n  return 1\nend mine\n");
  setScript(card, "private function theirs\n  return 2\nend theirs\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(send("mouseUp", kSendError), "1\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "xk-test: execution error at line 3, column 7\n");
}

TEST_F(MessagePathRunTest, TextsRunAndEvaluateInAHandlersContext) {
  setScript(button, "on mouseUp\n  put 4 into n\nend mouseUp\n");
  EXPECT_TRUE(button->parseScript(BaseObject::kParseWhenNeeded));
  Handler* handler = button->findHandler(kMessageHandler, StringRef::fromCString("mouseup"));
  ASSERT_NE(handler, nullptr);
  ScriptValue value(button, button->compiledScript, handler);
  value.setText(StringRef::fromCString("2 * 3 & \"x\""));
  EXPECT_EQ(evaluateExpressionText(handler, value), 1);
  EXPECT_EQ(value.getText().view(), "6x");
  value.setText(StringRef::fromCString("2 * 3 4"));  // not one expression
  EXPECT_EQ(evaluateExpressionText(handler, value), 0);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(gScriptEngine->executeText(button, StringRef::fromCString("put 5 into m\nput m + 1")));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "6\n");
  EXPECT_FALSE(gScriptEngine->executeText(button, StringRef::fromCString("put 1 +")));
}

}  // namespace

namespace {

// A card that is not open, holding many background groups: a message still reaches the groups
// at the top and the bottom of the card, and references find groups by number, name and id,
// also after one of them is taken away.
TEST_F(MessagePathRunTest, ACardWithManyGroupsStillSendsMessagesAndFindsThem) {
  constexpr int kGroups = 20000;
  std::vector<Group*> groups;
  for (int i = 0; i < kGroups; ++i) {
    Group* group = new Group();
    group->id = stack->newObjectId();
    std::string name = "g";  // appended: GCC 12 at -O3 misreads a prefix insert as overlapping
    name += std::to_string(i);
    group->setName(StringRef::fromCString(name.c_str()));
    group->flags &= ~kGroupCardOnly;
    group->owner = stack;
    stack->registerObject(group);
    card->addControl(group, false);
    groups.push_back(group);
  }
  setScript(groups.front(), "on hello\n  put \"bottom group\"\nend hello\n");
  setScript(groups.back(), "on hello\n  put \"top group\"\n  pass hello\nend hello\n");
  const std::string script = "on mouseUp\n  hello\n  put the number of groups\n  put the name of group \"g19999\"\n"
                             "  put the name of group 20000\n  put the id of group \"g5\"\n"
                             "  put the name of group id " + std::to_string(groups[7]->id) + "\nend mouseUp\n";
  setScript(button, script.c_str());
  EXPECT_EQ(send("mouseUp"), "top group\nbottom group\n20000\ngroup \"g19999\"\ngroup \"g19999\"\n" +
                                 std::to_string(groups[5]->id) + "\ngroup \"g7\"\n");
  EXPECT_EQ(runtimeErrors(), "");
  // The top group leaves the stack: the card drops its entry and the next group is on top.
  stack->unlinkObject(groups.back());
  delete groups.back();
  setScript(groups[kGroups - 2], "on hello\n  put \"new top\"\n  pass hello\nend hello\n");
  setScript(button, "on mouseUp\n  hello\n  put the number of groups\n  put the name of group 19999\nend mouseUp\n");
  EXPECT_EQ(send("mouseUp"), "new top\nbottom group\n19999\ngroup \"g19998\"\n");
  EXPECT_EQ(card->countEntries(), static_cast<uint32_t>(kGroups - 1));
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace
