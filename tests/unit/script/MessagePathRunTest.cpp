// Compiled scripts on the message path: command and function calls that travel from a button
// through its card to its stack, passing, and the report of a failure without a user interface.
#include "../objects/MessageWorld.h"
#include "script/CompiledScriptEngine.h"
#include "script/Handler.h"
#include "script/Script.h"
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
  setScript(
      button,
      "on mouseUp\n  put mine()\n  put theirs()\nend mouseUp\nprivate function mine\n  return 1\nend mine\n");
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
  const std::string script =
      "on mouseUp\n  hello\n  put the number of groups\n  put the name of group \"g19999\"\n"
      "  put the name of group 20000\n  put the id of group \"g5\"\n"
      "  put the name of group id " +
      std::to_string(groups[7]->id) + "\nend mouseUp\n";
  setScript(button, script.c_str());
  EXPECT_EQ(send("mouseUp"), "top group\nbottom group\n20000\ngroup \"g19999\"\ngroup \"g19999\"\n" +
                                 std::to_string(groups[5]->id) + "\ngroup \"g7\"\n");
  EXPECT_EQ(runtimeErrors(), "");
  // The top group leaves the stack: the card drops its entry and the next group is on top.
  stack->unlinkObject(groups.back());
  delete groups.back();
  setScript(groups[kGroups - 2], "on hello\n  put \"new top\"\n  pass hello\nend hello\n");
  setScript(button,
            "on mouseUp\n  hello\n  put the number of groups\n  put the name of group 19999\nend mouseUp\n");
  EXPECT_EQ(send("mouseUp"), "new top\nbottom group\n19999\ngroup \"g19998\"\n");
  EXPECT_EQ(card->countEntries(), static_cast<uint32_t>(kGroups - 1));
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace

namespace {

// A call site remembers the handlers its message met; these cases change what a call reaches
// between two calls of one call site and check that the second call reaches the new handler.

TEST_F(MessagePathRunTest, ACallReachesTheHandlerOfAScriptSetSinceTheLastCall) {
  stack->stateFlags |= 0x100000;  // scripts may be set
  setScript(card, "function f\n  return \"old\"\nend f\non greet\n  put \"old greet\"\nend greet\n");
  setScript(
      button,
      "on mouseUp\n  repeat with i = 1 to 2\n    put f()\n    greet\n"
      "    if i = 1 then set the script of this card to \"function f\" & return & \"return 7\" & return & "
      "\"end f\" & return & \"on greet\" & return & \"put 8\" & return & \"end greet\"\n"
      "  end repeat\nend mouseUp\n");
  EXPECT_EQ(send("mouseUp"), "old\nold greet\n7\n8\n");
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(MessagePathRunTest, AFrontScriptTakesTheCallsOnceItStandsInThePath) {
  // The button's own handlers answer first; a front script put before the path between two
  // messages answers instead, and after it leaves the button's own answer again.
  setScript(button,
            "on mouseUp\n  repeat 2 times\n    put f()\n    greet\n  end repeat\nend mouseUp\n"
            "function f\n  return \"own\"\nend f\non greet\n  put \"own greet\"\nend greet\n");
  setScript(stack, "function f\n  return \"front\"\nend f\non greet\n  put \"front greet\"\nend greet\n");
  EXPECT_EQ(send("mouseUp"), "own\nown greet\nown\nown greet\n");
  addScriptObject(gFrontScripts, stack);
  EXPECT_EQ(send("mouseUp"), "front\nfront greet\nfront\nfront greet\n");
  freeScriptObjects(gFrontScripts);
  EXPECT_EQ(send("mouseUp"), "own\nown greet\nown\nown greet\n");
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(MessagePathRunTest, RepeatedCallsThatPassGoOnAlongThePathEachTime) {
  // The first round walks the path; the later ones start at the button's own handlers, which
  // pass: the card and the stack still get the messages, and me stays the object that runs.
  setScript(button,
            "on mouseUp\n  repeat 3 times\n    put f(1) & \",\" & g()\n    greet \"you\"\n  end repeat\nend "
            "mouseUp\n"
            "function f n\n  put \"button f\" && n\n  pass f\nend f\n"
            "on greet who\n  put \"button greets\" && who\n  pass greet\nend greet\n");
  setScript(
      card,
      "function f n\n  return \"card f\" && n\nend f\nfunction g\n  return the short name of me\nend g\n");
  setScript(stack, "on greet who\n  put \"stack greets\" && who\nend greet\n");
  card->setName(StringRef::fromCString("c"));
  const std::string round = "button f 1\ncard f 1,c\nbutton greets you\nstack greets you\n";
  EXPECT_EQ(send("mouseUp"), round + round + round);
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(MessagePathRunTest, AButtonMovedToAnotherCardReachesThatCardsHandler) {
  Card* other = addCard(stack);
  setScript(card, "function where\n  return \"first card\"\nend where\n");
  setScript(other, "function where\n  return \"second card\"\nend where\n");
  setScript(button, "on mouseUp\n  put where()\nend mouseUp\n");
  EXPECT_EQ(send("mouseUp"), "first card\n");
  button->owner = other;
  EXPECT_EQ(send("mouseUp"), "second card\n");
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(MessagePathRunTest, RepeatedCallsKeepTheKindAndTheDirectCallRule) {
  // A command and a function of one name each reached as on the first call, and a private
  // function that only the button's own script calls.
  setScript(button,
            "on mouseUp\n  repeat 2 times\n    same\n    put same() && mine()\n  end repeat\nend mouseUp\n"
            "private function mine\n  return \"mine\"\nend mine\n");
  setScript(card,
            "on same\n  put \"command\"\nend same\nfunction same\n  return \"function\"\nend same\n"
            "function mine\n  return \"card\"\nend mine\n");
  EXPECT_EQ(send("mouseUp"), "command\nfunction mine\ncommand\nfunction mine\n");
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace

namespace {

TEST_F(MessagePathRunTest, AScriptCompiledAgainInPlaceIsLookedUpAgain) {
  // The card's compiled script is compiled again where it stands: a call site that met its old
  // handler must look again (the old handler is gone).
  setScript(card, "function f\n  return 1\nend f\n");
  setScript(button, "on mouseUp\n  repeat 2 times\n    put f()\n  end repeat\nend mouseUp\n");
  EXPECT_EQ(send("mouseUp"), "1\n1\n");
  static const char kAgain[] = "function g\n  return 0\nend g\nfunction f\n  return 2\nend f\n";
  ASSERT_EQ(card->compiledScript->compile(card, kAgain), 1);
  EXPECT_EQ(send("mouseUp"), "2\n2\n");
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace

namespace {

// A card's walk over its background groups visits only those with a script, as they stood when
// the path last changed: a group that gains a script, one a handler gives a script in the middle
// of the walk, and one that stops behaving as a background are each heard or passed over.
TEST_F(MessagePathRunTest, BackgroundGroupsHeardFollowTheirScriptsAndBehaviour) {
  stack->stateFlags |= 0x100000;  // scripts may be set
  std::vector<Group*> groups;
  for (const char* name : {"g1", "g2", "g3"}) {  // g1 at the bottom
    Group* group = new Group();
    group->id = stack->newObjectId();
    group->setName(StringRef::fromCString(name));
    group->flags &= ~kGroupCardOnly;
    group->owner = stack;
    stack->registerObject(group);
    card->addControl(group, false);
    groups.push_back(group);
  }
  setScript(stack, "on hello\n  put \"stack\"\nend hello\n");
  setScript(button, "on mouseUp\n  hello\nend mouseUp\n");
  EXPECT_EQ(send("mouseUp"), "stack\n");
  setScript(groups[0], "on hello\n  put \"g1\"\n  pass hello\nend hello\n");
  EXPECT_EQ(send("mouseUp"), "g1\nstack\n");
  setScript(groups[2],
            "on hello\n  put \"g3\"\n  set the script of group \"g2\" to \"on hello\" & return & \"put 22\""
            " & return & \"pass hello\" & return & \"end hello\"\n  pass hello\nend hello\n");
  EXPECT_EQ(send("mouseUp"), "g3\n22\ng1\nstack\n");
  setScript(button,
            "on mouseUp\n  set the backgroundBehavior of group \"g1\" to false\n  hello\nend mouseUp\n");
  EXPECT_EQ(send("mouseUp"), "g3\n22\nstack\n");
  EXPECT_EQ(runtimeErrors(), "");
}

// The hook card (here a card of the target's own stack) hears the calls and dispatches of scripts
// in place of its stack; a message the engine sends goes by it, and so does a send.
TEST_F(MessagePathRunTest, TheHookCardHearsScriptsOwnCalls) {
  Card* hook = addCard(stack);
  setScript(hook, "on greet\n  put \"hook\"\nend greet\n");
  setScript(stack, "on greet\n  put \"stack\"\nend greet\n");
  setScript(button,
            "on mouseUp\n  greet\n  dispatch \"greet\"\n  put it\n  send \"greet\" to me\nend mouseUp\n");
  gHookCard = hook;
  EXPECT_EQ(send("mouseUp"), "hook\nhook\nhandled\nstack\n");
  EXPECT_EQ(send("greet"), "stack\n");
  gHookCard = nullptr;
  EXPECT_EQ(send("mouseUp"), "stack\nstack\nhandled\nstack\n");
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace
