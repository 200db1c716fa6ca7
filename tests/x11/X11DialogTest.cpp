// Answer and ask with a user interface under Xvfb: the dialog stack of the kind opens modally in
// a window, reads the request from the dialog data and leaves its reply there as it closes.
// The dialog stacks here are the test's own: their card answers as soon as it opens.
#include <string>

#include "X11MessageWorld.h"
#include "script/CompiledScriptEngine.h"
#include "script/ScriptGlobals.h"

namespace x11test {
namespace {

// The handler the button runs: the dialog, then the reply and the result in the button's name.
constexpr const char* kAskerScript =
    "on tryDialog statement\n"
    "  do statement\n"
    "  set the name of me to \"[\" & it & \"] [\" & the result & \"]\"\n"
    "end tryDialog\n";

class X11DialogTest : public X11MessageTest {
 protected:
  void SetUp() override {
    X11MessageTest::SetUp();
    if (!ready()) return;
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 0;
    gDialogDataVariable = new Variable(StringRef::fromCString("<dialogdata>"));
    stack = addMainStack("Main");
    stack->rect = Rect{100, 80, 200, 150};
    Card* card = addCard(stack);
    card->setSize(200, 150);
    asker = addControl(stack, card);
    asker->rect = Rect{10, 10, 60, 20};
    asker->setScript(StringRef::fromCString(kAskerScript));
    card->addControl(asker, false);
    ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeAsBefore, nullptr, 0, 0), 1);
  }
  void TearDown() override {
    if (!x11) return;
    for (Stack* s : {dialog, stack})
      if (s && s->openCount) s->close();
    MessageTest::TearDown();
    delete gDialogDataVariable;
    gDialogDataVariable = nullptr;
    gScriptEngine = &engine;
  }

  // A dialog stack of the name whose card, as it opens, keeps the request (its zero bytes as
  // "|", its line feeds as "/") as its name, leaves the reply in the dialog data and closes the stack.
  void makeDialog(const char* name, const std::string& reply) {
    dialog = addMainStack(name);
    dialog->rect = Rect{0, 0, 120, 60};
    dialogCard = addCard(dialog);
    dialogCard->setSize(120, 60);
    const std::string script =
        "on openCard\n"
        "  put the dialogData into request\n"
        "  replace numToChar(0) with \"|\" in request\n"
        "  replace numToChar(10) with \"/\" in request\n"
        "  set the name of me to request\n"
        "  set the dialogData to " +
        reply +
        "\n"
        "  close this stack\n"
        "end openCard\n";
    dialogCard->setScript(StringRef::fromCString(script.c_str()));
  }
  // Runs the statement in the button's handler; answers the reply and the result it kept.
  std::string run(const char* statement) {
    EXPECT_EQ(
        asker->sendMessageWithText(StringRef::fromCString("tryDialog"), StringRef::fromCString(statement)),
        kSendHandled)
        << runtimeErrors();
    return asker->name ? asker->name : "";
  }
  std::string request() const { return dialogCard && dialogCard->name ? dialogCard->name : ""; }

  Stack* stack = nullptr;
  Button* asker = nullptr;
  Stack* dialog = nullptr;
  Card* dialogCard = nullptr;
};

TEST_F(X11DialogTest, AnswerHandsItsRequestToTheDialogStackAndTakesItsReply) {
  if (!ready()) return;
  makeDialog("Answer Dialog", "\"No\"");
  EXPECT_EQ(run("answer warning \"Save?\" with \"Yes\" or \"No\" titled \"Changes\""), "[No] []");
  EXPECT_EQ(request(), "answer warning|Changes|Save?|Yes/No");
  EXPECT_EQ(dialog->openCount, 0);
}

TEST_F(X11DialogTest, AnEmptyAnswerIsTheCancelText) {
  if (!ready()) return;
  makeDialog("Answer Dialog", "empty");
  EXPECT_EQ(run("answer \"Go on?\""), "[] [Cancel]");
  EXPECT_EQ(request(), "answer plain||Go on?|");
}

TEST_F(X11DialogTest, AskTakesTheReplyAndOneZeroByteIsCancel) {
  if (!ready()) return;
  makeDialog("Ask Dialog", "\"Zed\"");
  EXPECT_EQ(run("ask \"Name?\" with \"Bob\""), "[Zed] []");
  EXPECT_EQ(request(), "ask plain||Name?|Bob");
  dialogCard->setScript(StringRef::fromCString(
      "on openCard\n  set the dialogData to numToChar(0)\n  close this stack\nend openCard\n"));
  EXPECT_EQ(run("ask password \"Secret?\""), "[] [Cancel]");
}

TEST_F(X11DialogTest, FileChoicesGetTheirArgumentsAndAListOfTypesIsNoCancel) {
  if (!ready()) return;
  makeDialog("File Dialog", "empty");
  EXPECT_EQ(run("answer file \"Open?\" with \"a.txt\" with type \"txt,csv\" or type \"md\""), "[] []");
  EXPECT_EQ(request(), "answer file||Open?||a.txt|txt/csv/md");
  EXPECT_EQ(run("answer folder \"Where?\""), "[] [Cancel]");
  EXPECT_EQ(request(), "answer folder||Where?||");
}

TEST_F(X11DialogTest, AMissingDialogStackGivesAnEmptyReplyAndTheFailureText) {
  if (!ready()) return;
  makeDialog("Answer Dialog", "\"never\"");
  EXPECT_EQ(run("ask \"Name?\""), "[] [can't find the dialog stack]");
  EXPECT_EQ(request(), "");
}

}  // namespace
}  // namespace x11test
