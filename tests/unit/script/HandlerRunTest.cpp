// Handlers compiled from scripts and run: statements, variables, calls, control structures and
// operators as a script author sees them.
#include "ScriptRunFixture.h"

namespace {

using HandlerRunTest = ScriptRunTest;

struct Case {
  const char* body;  // the lines of the startup handler
  const char* out;   // what it writes
};

void runCases(ScriptRunTest& test, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    test.runtimeErrors.clear();
    EXPECT_EQ(test.output(std::string("on startup\n") + c.body + "\nend startup\n"), c.out) << c.body;
  }
}

TEST_F(HandlerRunTest, Probe) {
  runCases(*this, {
      {"put 1+2*3", "7\n"},
      {"put (1+2)*3", "9\n"},
      {"put 2^3^2", "512\n"},
      {"put -2^2", "4\n"},
      {"put 1/3", "0.333333\n"},
      {"put 0.1+0.2", "0.3\n"},
      {"put 1.50", "1.50\n"},
      {"put 1.50 + 0", "1.5\n"},
      {"put 7 div -2", "-3\n"},
      {"put -7 mod 2", "-1\n"},
      {"put 7 mod -2", "1\n"},
      {"put bitnot 0", "4294967295\n"},
      {"put 5.5 bitand 7", "6\n"},
      {"put \"a\" & \"b\" && \"c\"", "ab c\n"},
      {"put 1 < 2 and 2 < 1", "false\n"},
      {"put \"abc\" contains \"B\"", "true\n"},
      {"put \"abc\" begins with \"ab\"", "true\n"},
      {"put \"abc\" ends with \"bc\"", "true\n"},
      {"put \"12\" is a number", "true\n"},
      {"put 10 > 9", "true\n"},
      {"put \"10\" > \"9\"", "true\n"},
      {"put \"b\" > \"a\"", "true\n"},
      {"put x\nput 3 into x\nput x", "x\n3\n"},
      {"put 1 into x\nput 2 after x\nput 0 before x\nput x", "012\n"},
      {"put 5 into a[\"k\"]\nput a[\"k\"]", "5\n"},
      {"if 1 < 2 then put \"yes\" else put \"no\"", "yes\n"},
      {"if 1 > 2 then put \"yes\"\nelse put \"no\"", "no\n"},
      {"if 1 > 2 then\n put 1\nelse\n put 2\nend if\nput 3", "2\n3\n"},
      {"if 1 < 2\nthen put 1\nput 3", "1\n3\n"},
      {"switch 2\ncase 1\nput 1\ncase 2\nput 2\ncase 3\nput 3\nbreak\ndefault\nput 4\nend switch", "2\n3\n"},
      {"switch\ncase 1 > 2\nput 1\nbreak\ncase 2 > 1\nput 2\nbreak\nend switch", "2\n"},
      {"switch 9\ncase 1\nput 1\ndefault\nput 4\nend switch", "4\n"},
      {"try\nput 1/0\ncatch e\nput e\nend try", "379,3,6\n465,3,4\n"},
      {"try\nthrow \"oops\"\ncatch e\nput e\nfinally\nput \"f\"\nend try", "oops\nf\n"},
      {"local a = 5\nput a", "5\n"},
      {"constant k = \"c\"\nput k", "c\n"},
      {"do \"put 4\"", "4\n"},
      {"get 2+2\nput it", "4\n"},
  });
}

}  // namespace

namespace {

TEST_F(HandlerRunTest, Probe2) {
  const char* text =
      "local counter = 10\n"
      "global g\n"
      "constant greeting = \"hi\"\n"
      "on startup\n"
      "  put fact(5)\n"
      "  put 1 into v\n"
      "  bump v\n"
      "  put v\n"
      "  copyOf v\n"
      "  put v\n"
      "  put counter + 1\n"
      "  put greeting\n"
      "  put 7 into g\n"
      "  showGlobal\n"
      "  put plainWord\n"
      "  put 4 into $XK_PROBE\n"
      "  showEnvironment\n"
      "  nested\n"
      "  put \"not reached\"\n"
      "end startup\n"
      "private function fact n\n"
      "  if n <= 1 then return 1\n"
      "  return n * fact(n - 1)\n"
      "end fact\n"
      "private on bump @x\n"
      "  put x + 1 into x\n"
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
      "private on nested\n"
      "  deeper\n"
      "  put \"not reached either\"\n"
      "end nested\n"
      "private on deeper\n"
      "  exit to top\n"
      "end deeper\n";
  EXPECT_EQ(output(text), "120\n3\n3\n11\nhi\n7\nplainWord\n4\n");
  EXPECT_EQ(errors(), "");
}

}  // namespace
