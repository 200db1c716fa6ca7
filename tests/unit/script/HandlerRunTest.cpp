// Scripts compiled and run the way a message runs them: handlers, variables, calls, control
// structures and put, get, return and do, as a script author sees them.
#include "ScriptRunFixture.h"

namespace {

using HandlerRunTest = ScriptRunTest;

// Each case is the body of a startup handler and what it writes (or the errors it leaves).
struct Case {
  const char* body;
  const char* out;
};

void expectOutputs(ScriptRunTest& test, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    test.runtimeErrors.clear();
    EXPECT_EQ(test.output(std::string("on startup\n") + c.body + "\nend startup\n"), c.out) << c.body;
  }
}

TEST_F(HandlerRunTest, VariablesAndPut) {
  expectOutputs(
      *this,
      {
          {"put x\nput 3 into x\nput x", "x\n3\n"},  // a bare word is its own text until set
          {"put 1 into x\nput 2 after x\nput 0 before x\nput x", "012\n"},
          {"put \"ab\" into x\nput x after x\nput x", "abab\n"},  // the value is copied before x changes
          {"put 5 into a[\"k\"]\nput 6 into a[2]\nput a[\"K\"] & a[1+1] & a[\"none\"]", "56\n"},
          {"put \"\"\nput \"line\" & return",
           ""
           "line\n"},  // nothing for the empty text, no second line feed
          {"local a = 5, b = -2, c\nput a + b & c", "3\n"},
          {"constant k = \"c\"\nput k & k", "cc\n"},
          {"get 2+2\nput it", "4\n"},
          {"do \"put 4\" & return & \"put 5 into y\"\nput y", "4\n5\n"},
          {"put \"before\" into m\ndo \"put m\"", "before\n"},  // do runs in the handler's context
      });
}

TEST_F(HandlerRunTest, IfForms) {
  expectOutputs(
      *this, {
                 {"if 1 < 2 then put \"yes\" else put \"no\"", "yes\n"},
                 {"if 1 > 2 then put \"yes\" else put \"no\"", "no\n"},
                 {"if 1 > 2 then put \"yes\"\nelse put \"no\"\nput \"after\"", "no\nafter\n"},
                 {"if 1 < 2\nthen put 1\nput 3", "1\n3\n"},
                 {"if 1 > 2\nthen put 1\nput 3", "3\n"},
                 {"if 1 < 2 then\n put 1\n put 2\nend if\nput 3", "1\n2\n3\n"},
                 {"if 1 > 2 then\n put 1\nelse\n put 2\n put 4\nend if\nput 3", "2\n4\n3\n"},
                 {"if 1 > 2 then\n put 1\nelse put 2\nput 3", "2\n3\n"},
                 {"if \"TRUE\" then put 1 else put 0", "1\n"},  // truth ignores case
                 {"if \"yes\" then put 1 else put 0", "0\n"},   // anything else is false, never an error
                 {"if 1 < 2 then\n if 2 < 1 then put 1\n else put 2\nend if", "2\n"},
                 // An else-if chain closed by one end line.
                 {"if 1 > 2 then\n put 1\nelse if 2 > 1 then\n put 2\nelse\n put 3\nend if\nput 4", "2\n4\n"},
                 {"if 1 > 2 then\n put 1\nelse if 2 > 3 then\n put 2\nelse\n put 3\nend if\nput 4", "3\n4\n"},
             });
}

TEST_F(HandlerRunTest, SwitchForms) {
  expectOutputs(
      *this, {
                 // Fall-through into the following cases until break.
                 {"switch 2\ncase 1\nput 1\ncase 2\nput 2\ncase 3\nput 3\nbreak\ndefault\nput 4\nend switch",
                  "2\n3\n"},
                 {"switch 9\ncase 1\nput 1\ndefault\nput 4\nend switch", "4\n"},
                 {"switch 9\ncase 1\nput 1\nend switch\nput 0", "0\n"},  // no match, no default: nothing runs
                 {"switch\ncase 1 > 2\nput 1\nbreak\ncase 2 > 1\nput 2\nbreak\nend switch", "2\n"},
                 {"switch \"ABC\"\ncase \"abc\"\nput 1\nend switch", "1\n"},
             });
}

TEST_F(HandlerRunTest, TryCatchFinallyAndThrow) {
  expectOutputs(*this, {
                           // The caught error lines: the operator's own code first, at its line and column.
                           {"try\nput 1/0\ncatch e\nput e\nend try", "379,3,6\n465,3,4\n"},
                           {"try\nput 1 div 0\ncatch e\nput e\nend try", "159,3,7\n465,3,4\n"},
                           {"try\nthrow \"oops\"\nput 1\ncatch e\nput e\nfinally\nput \"f\"\nend try\nput 2",
                            "oops\nf\n2\n"},
                           {"try\nput 1\nfinally\nput \"f\"\nend try", "1\nf\n"},
                           {"try\nexit startup\nfinally\nput \"f\"\nend try\nput \"not reached\"", "f\n"},
                       });
  EXPECT_EQ(gTryDepth, 0);
}

TEST_F(HandlerRunTest, UncaughtFailureStopsTheHandler) {
  EXPECT_EQ(output("on startup\n  put 1\n  put 1/0\n  put 2\nend startup\n"), "1\n");
  EXPECT_EQ(status, kExecError);
  EXPECT_EQ(errors(), "379,3,8\n465,3,6\n241,3,6,startup");
  // A leave-loop status outside any loop is a failure too.
  runtimeErrors.clear();
  EXPECT_EQ(output("on startup\n  exit repeat\nend startup\n"), "");
  EXPECT_EQ(errors(), "241,2,7,startup");
}

const char* const kCallsScript =
    "local counter = 10\n"
    "global g\n"
    "This line between handlers is ignored.\n"
    "on startup\n"
    "  put fact(5)\n"
    "  put 1 into v\n"
    "  bump v\n"
    "  put v\n"
    "  copyOf v\n"
    "  put v\n"
    "  put 7 into g\n"
    "  showGlobal\n"
    "  put 4 into $XK_PROBE\n"
    "  showEnvironment\n"
    "  put \"old\" into g[\"k\"]\n"
    "  put keepArgument(g[\"k\"])\n"
    "end startup\n"
    "private function fact n\n"
    "  if n <= 1 then return 1\n"
    "  return n * fact(n - 1)\n"
    "end fact\n"
    "private on bump @x\n"
    "  put x + 1 into x\n"
    "end bump\n"
    "private on copyOf x\n"
    "  put 99 into x\n"
    "end copyOf\n"
    "private on showGlobal\n"
    "  global g\n"
    "  put g\n"
    "end showGlobal\n"
    "private on showEnvironment\n"
    "  put $xk_probe\n"
    "end showEnvironment\n"
    "private function keepArgument a\n"
    "  global g\n"
    "  put \"a much longer new text\" into g[\"k\"]\n"
    "  return a\n"
    "end keepArgument\n"
    "on counting\n"
    "  add1\n"
    "  put counter\n"
    "end counting\n"
    "private on add1\n"
    "  put counter + 1 into counter\n"
    "end add1\n";

TEST_F(HandlerRunTest, CallsParametersAndDeclarations) {
  ASSERT_TRUE(compile(kCallsScript)) << compileErrors.getText().text.view();
  // Recursion, by reference against by value, declared globals, '$' globals, and an argument
  // that keeps its text when the callee replaces the storage it came from.
  EXPECT_EQ(run(), "120\n2\n2\n7\n4\nold\n");
  EXPECT_EQ(errors(), "");
  // Script locals start with their initial values and keep their values between calls.
  EXPECT_EQ(run("counting"), "11\n");
  EXPECT_EQ(run("counting"), "12\n");
}

TEST_F(HandlerRunTest, ArgumentsThatCannotBind) {
  // A literal for a by-reference parameter: error 242 at the line before the callee's header.
  EXPECT_EQ(output("on startup\n  bump 1\nend startup\nprivate on bump @x\n  put x\nend bump\n"), "");
  EXPECT_EQ(errors(), "242,3,1,bump\n219,2,7\n241,2,7,startup");
}

TEST_F(HandlerRunTest, ExitToTopStopsEveryHandlerWithoutAnError) {
  const char* text =
      "on startup\n  nested\n  put \"not reached\"\nend startup\n"
      "private on nested\n  put \"in\"\n  deeper\n  put \"not reached either\"\nend nested\n"
      "private on deeper\n  exit to top\nend deeper\n";
  EXPECT_EQ(output(text), "in\n");
  EXPECT_EQ(status, kExecContinue);
  EXPECT_EQ(errors(), "");
}

TEST_F(HandlerRunTest, PassEndsTheHandlerWithItsStatus) {
  EXPECT_EQ(output("on startup\n  put 1\n  pass startup\n  put 2\nend startup\n"), "1\n");
  EXPECT_EQ(status, kExecPass);
  // A direct-call handler cannot pass.
  EXPECT_FALSE(compile("private on p\n  pass p\nend p\n"));
  EXPECT_EQ(std::string(compileErrors.getText().text.view()), "472,2,3,pass\n166,2,3,pass\n165,2,3,pass");
}

TEST_F(HandlerRunTest, UndefinedFunctionFailsWithItsName) {
  EXPECT_EQ(output("on startup\n  put nowhere(1)\nend startup\n"), "");
  EXPECT_EQ(errors(), "219,2,7,nowhere\n465,2,6\n241,2,6,startup");
}

TEST_F(HandlerRunTest, TryLeftWhileAbortingLowersTheTryDepth) {
  const char* text =
      "on startup\n  try\n    stopAll\n  catch e\n    put e\n  end try\nend startup\n"
      "private on stopAll\n  exit to top\nend stopAll\n";
  EXPECT_EQ(output(text), "");
  EXPECT_EQ(gTryDepth, 0);
}

}  // namespace
