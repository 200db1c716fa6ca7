// Native libraries of externals and code libraries, through the test library of tests/externals:
// scripts call its commands and functions, the flags it sets, and loading by path.
#include "../objects/MessageWorld.h"
#include "objects/Stack.h"
#include "script/CodeLibrary.h"
#include "script/CompiledScriptEngine.h"
#include "script/Parameter.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"

#include <string>

namespace {

class ExternalsTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;
    main = addMainStack("main");
    stack = addSubstack(main, "tools");
    card = addCard(stack);
    button = addControl(stack, card);
    stack->externalFiles = duplicateCString("/no/such/library.so\n\n" XK_TEST_EXTERNALS);
  }
  void TearDown() override {
    gRestrictedMode = 0;
    MessageTest::TearDown();
    gScriptEngine = &engine;
  }
  // Runs the text as the button's mouseUp handler; answers what it wrote.
  std::string run(const std::string& body, int expected = kSendHandled) {
    script = "on mouseUp\n" + body + "end mouseUp\n";
    button->setScript(StringRef::fromCString(script.c_str()));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    sendTo(button, "mouseUp", expected);
    lastErrors = testing::internal::GetCapturedStderr();
    return testing::internal::GetCapturedStdout();
  }
  // Runs the text inside a try block; answers what it wrote and the first line of the error.
  std::string caught(const std::string& body) {
    return run("  try\n" + body + "  catch e\n    put line 1 of e\n  end try\n");
  }
  static std::string result() {
    ScriptValue value;
    gResultVariable->value.toScriptValue(value, true);
    return std::string(value.getText().view());
  }
  std::string property(Stack* of, const char* name) {
    ScriptValue value;
    run("  pass mouseUp\n", kSendPassed);  // the message prepares the stacks on its path
    EXPECT_EQ(of->getProperty(0, propertyCode(name), value, StringRef(), false), 1);
    return std::string(value.getText().view());
  }
  static int propertyCode(const char* name) {
    const std::string n = name;
    if (n == "loadedExternals") return kPropertyLoadedExternals;
    return n == "externalCommands" ? kPropertyExternalCommands : kPropertyExternalFunctions;
  }

  Stack* main = nullptr;
  Stack* stack = nullptr;
  Card* card = nullptr;
  Button* button = nullptr;
  std::string script;
  std::string lastErrors;
};

TEST_F(ExternalsTest, ScriptsCallCommandsAndFunctionsInAnyCase) {
  EXPECT_EQ(run("  put xtjoinvalue(\"a\", 3 * 4) && XtJoinValue()\n  XTJOIN 1\n  xtQuiet\n"), "2|a|12 0\n");
  EXPECT_EQ(runtimeErrors(), "") << lastErrors;
}

TEST_F(ExternalsTest, ACommandsResultTextBecomesTheResult) {
  run("  pass mouseUp\n", kSendPassed);  // prepares the stack
  Parameter first(StringRef::fromCString("one"));
  Parameter second(StringRef::fromCString("two"));
  first.next = &second;
  EXPECT_EQ(stack->callExternals(kMessageHandler, StringRef::fromCString("XtJoin"), &first), kSendHandled);
  first.next = nullptr;
  EXPECT_EQ(result(), "2|one|two");
  EXPECT_EQ(stack->callExternals(kMessageHandler, StringRef::fromCString("xtQuiet"), nullptr), kSendHandled);
  EXPECT_EQ(result(), "");  // no result text: the result is emptied
  EXPECT_EQ(stack->callExternals(kMessageHandler, StringRef::fromCString("xtPass"), nullptr), kSendPassed);
  EXPECT_EQ(result(), "kept by the library");
  // Names that are no entry, or an entry of the other kind, or a prefix of one.
  for (const char* name : {"xtJoinValue", "xtJoi", "xtJoinX", ""})
    EXPECT_EQ(stack->callExternals(kMessageHandler, StringRef::fromCString(name), nullptr), kSendNotHandled)
        << name;
  EXPECT_EQ(stack->callExternals(kFunctionHandler, StringRef::fromCString("xtjoin"), nullptr),
            kSendNotHandled);
}

TEST_F(ExternalsTest, APreparedStackListsWhatItLoaded) {
  // The path that does not load and the empty line are left out.
  EXPECT_EQ(property(stack, "loadedExternals"), XK_TEST_EXTERNALS);
  EXPECT_EQ(property(stack, "externalCommands"), "xtJoin\nxtFail\nxtPass\nxtQuiet");
  EXPECT_EQ(property(stack, "externalFunctions"), "xtJoinValue\nxtStartCount");
  EXPECT_EQ(property(main, "loadedExternals"), "");
}

TEST_F(ExternalsTest, AKindThatDoesNotMatchGoesOnAlongThePath) {
  main->setScript(
      StringRef::fromCString("function xtJoin\n  return \"main's\"\nend xtJoin\n"
                             "on xtJoinValue\n  put \"main handles\"\nend xtJoinValue\n"));
  EXPECT_EQ(run("  put xtJoin(1)\n  xtJoinValue\n"), "main's\nmain handles\n");
}

TEST_F(ExternalsTest, TheErrorFlagFailsWithTheLibrarysText) {
  EXPECT_EQ(caught("    put 1\n    xtFail \"the disk is full\"\n    put 2\n"),
            "1\n634,0,0,the disk is full\n");
}

TEST_F(ExternalsTest, ThePassFlagLetsTheMessageGoOn) {
  main->setScript(StringRef::fromCString("on xtPass\n  put \"main handles it\"\nend xtPass\n"));
  EXPECT_EQ(run("  xtPass\n"), "main handles it\n");
}

TEST_F(ExternalsTest, LoadingACodeLibraryTwiceLoadsItOnce) {
  const std::string lib = std::string("\"") + XK_TEST_EXTERNALS + "\"";
  EXPECT_EQ(caught("    load library " + lib + "\n    put xtStartCount() into earlier\n    load library " +
                   lib + "\n    put xtStartCount() - earlier\n"),
            "0\n");
  EXPECT_TRUE(isCodeLibraryLoaded(StringRef::fromCString(XK_TEST_EXTERNALS)));
  EXPECT_EQ(unloadCodeLibrary(StringRef::fromCString(XK_TEST_EXTERNALS)), 0u);
  EXPECT_FALSE(isCodeLibraryLoaded(StringRef::fromCString(XK_TEST_EXTERNALS)));
  EXPECT_EQ(unloadCodeLibrary(StringRef::fromCString(XK_TEST_EXTERNALS)), 0u);  // not loaded: fine
}

TEST_F(ExternalsTest, CodeLibrariesThatCannotLoad) {
  struct Case {
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"/no/such/library.so", "652,3,9,/no/such/library.so\n"},
      // A shared object without the start and end entry points.
      {"libm.so.6", "653,3,9,libm.so.6\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(caught("    load library \"" + std::string(c.path) + "\"\n"), c.error) << c.path;
}

TEST_F(ExternalsTest, RestrictedModeRefusesEveryLoad) {
  gRestrictedMode = 1;
  EXPECT_EQ(caught(std::string("    load library \"") + XK_TEST_EXTERNALS + "\"\n"), "205,3,9\n");
  EXPECT_EQ(caught("    xtQuiet\n").substr(0, 4), "205,");  // the stack's library is refused too
  EXPECT_EQ(stack->externalCount, 0u);
}

}  // namespace
