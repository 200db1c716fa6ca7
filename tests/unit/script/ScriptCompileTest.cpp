// Compiling scripts into handler tables: lookups, duplicates and the compile errors of handlers
// and script-level declarations.
#include "ScriptRunFixture.h"
#include "script/Scanner.h"

namespace {

using ScriptCompileTest = ScriptRunTest;

TEST_F(ScriptCompileTest, TheFirstOfTwoHandlersWinsAndKindsCoexist) {
  ASSERT_TRUE(
      compile("on greet\n  put \"first\"\nend greet\n"
              "on GREET\n  put \"second\"\nend GREET\n"
              "function greet\n  return 1\nend greet\n"));
  EXPECT_EQ(script.tables[0].size(), 1u);
  EXPECT_EQ(script.tables[1].size(), 1u);
  EXPECT_EQ(run("gReEt"), "first\n");  // lookups ignore case
  Handler* handler = nullptr;
  EXPECT_EQ(script.findHandler(kMessageHandler, StringRef::fromCString("gree"), handler), 11);
  EXPECT_EQ(script.findHandler(kFunctionHandler, StringRef::fromCString("greet"), handler), 1);
}

TEST_F(ScriptCompileTest, HandlerTablesAreSorted) {
  ASSERT_TRUE(compile("on b\nend b\non a\nend a\non ab\nend ab\non B2\nend B2\n"));
  std::string order;
  for (Handler* handler : script.tables[0]) order += std::string(handler->name.view()) + " ";
  EXPECT_EQ(order, "a ab b B2 ");
  for (const char* name : {"a", "ab", "b", "b2"}) {
    Handler* handler = nullptr;
    EXPECT_EQ(script.findHandler(kMessageHandler, StringRef::fromCString(name), handler), 1) << name;
  }
}

// A generated script of many handlers, some defined twice (the second time after many others):
// each name is found, and the first definition of a name wins over a later one.
TEST_F(ScriptCompileTest, ManyHandlersAreFoundAndTheFirstOfADuplicateWins) {
  constexpr int kHandlers = 30000;
  std::string text;
  for (int i = 0; i < kHandlers; ++i)
    text += "on h" + std::to_string(i) + "\n  put \"first " + std::to_string(i) + "\"\nend h" +
            std::to_string(i) + "\n";
  for (int i : {0, 777, kHandlers - 1})
    text += "on H" + std::to_string(i) + "\n  put \"second\"\nend H" + std::to_string(i) + "\n";
  ASSERT_TRUE(compile(text));
  EXPECT_EQ(script.tables[0].size(), static_cast<size_t>(kHandlers));
  EXPECT_EQ(run("h0"), "first 0\n");
  EXPECT_EQ(run("h29999"), "first 29999\n");
  EXPECT_EQ(run("H777"), "first 777\n");
  EXPECT_EQ(run("h12345"), "first 12345\n");
  Handler* handler = nullptr;
  EXPECT_EQ(script.findHandler(kMessageHandler, StringRef::fromCString("h30000"), handler), 11);
}

// A compile that fails keeps the handlers compiled so far in compile order, each name once.
TEST_F(ScriptCompileTest, AFailedCompileKeepsTheFirstOfEachNameInOrder) {
  EXPECT_FALSE(compile("on b\nend b\non a\nend a\non B\nend B\non c\n  put 1 +\nend c\n"));
  std::string order;
  for (Handler* handler : script.tables[0]) order += std::string(handler->name.view()) + " ";
  EXPECT_EQ(order, "b a ");
}

TEST_F(ScriptCompileTest, CompileErrors) {
  struct ErrorCase {
    const char* text;
    const char* errors;
  };
  for (const ErrorCase& c : std::initializer_list<ErrorCase>{
           {"on a\n  put 1\nend b\n", "167,3,5,b\n165,3,5,b"},
           {"on a\n  put 1\n", "173,3,1\n165,3,1"},
           {"on\n", "175,1,1\n165,1,1"},
           {"on put\nend put\n", "169,1,4,put\n165,1,4,put"},
           {"on a 1\nend a\n", "170,1,6,1\n165,1,6,1"},
           {"on a\n  then\nend a\n", "176,2,3,then\n165,2,3,then"},
           {"on a\n  put 1 +\nend a\n", "114,2,9\n301,2,9\n166,2,9\n165,2,9"},
           {"on a\n  if 1 then\n    put 1\nend a\n", "190,4,5,a\n166,4,5,a\n165,4,5,a"},
           {"private getprop p\nend p\n", "165,1,9,getprop"},
           {"local 1\n", "219,1,7,1\n172,1,7,1"},
           {"constant c\n", "57,1,10\n172,1,10"},
       }) {
    compileErrors.clear();
    EXPECT_FALSE(compile(c.text)) << c.text;
    EXPECT_EQ(std::string(compileErrors.getText().text.view()), c.errors) << c.text;
  }
}

TEST_F(ScriptCompileTest, ParametersAndBracketForm) {
  ASSERT_TRUE(compile("on a x, @y z\nend a\ngetprop size[which]\nend size\nsetprop color v\nend color\n"));
  Handler* handler = script.tables[0][0];
  ASSERT_EQ(handler->parameterNames.size(), 3u);
  EXPECT_EQ(handler->parameterNames[1].view(), "@y");
  EXPECT_EQ(script.tables[2][0]->bracketForm, 1);
  EXPECT_EQ(script.tables[2][0]->parameterNames[0].view(), "which");
  EXPECT_EQ(script.tables[3][0]->bracketForm, 0);
}

}  // namespace

namespace {

TEST_F(ScriptCompileTest, ListsAndNamedAccessOfVariables) {
  ASSERT_TRUE(
      compile("local s1, s2 = 3\nglobal g1\n"
              "on a p, @q\n  global g2\n  put 1 into x\n  put 2 into y\nend a\n"));
  Handler* handler = script.tables[0][0];
  ScriptValue out;
  handler->listVariables(out, true);
  EXPECT_EQ(out.getText().view(), "p,q\nx,y\ns1,s2\ng2,g1");
  handler->runDepth = 1;  // as while it runs: cells for its locals
  handler->localCells = {new Variable(StringRef::fromCString("x")),
                         new Variable(StringRef::fromCString("y"))};
  ScriptValue value;
  value.setText(StringRef::fromCString("five"));
  EXPECT_EQ(handler->setVariableByName(StringRef::fromCString("Y"), value), 1);
  value.setText(StringRef::fromCString("y"));
  EXPECT_EQ(handler->getVariableByName(value), 1);
  EXPECT_EQ(value.getText().view(), "five");
  value.setText(StringRef::fromCString("s2"));
  EXPECT_EQ(handler->getVariableByName(value), 1);
  EXPECT_EQ(value.getText().view(), "3");
  for (Variable* cell : handler->localCells) delete cell;
  handler->localCells.clear();
  handler->runDepth = 0;
}

}  // namespace

namespace {

// Blocks nest under the parser's one bound with the expressions inside them: below it a deep
// nest of if, repeat and try blocks compiles and runs; past it the script is refused with 906
// first, however deep the text goes.
TEST_F(ScriptCompileTest, BlocksNestUnderTheParsersBound) {
  auto nest = [](uint32_t depth, const char* innermost) {
    const char* openings[] = {"if true then\n", "repeat 1\n", "try\n"};
    const char* closings[] = {"end if\n", "end repeat\n", "end try\n"};
    std::string text = "on startup\n";
    for (uint32_t i = 0; i < depth; ++i) text += openings[i % 3];
    text += innermost;
    for (uint32_t i = depth; i > 0; --i) text += closings[(i - 1) % 3];
    return text + "end startup\n";
  };
  EXPECT_EQ(output(nest(kMaxParseNesting - 8, "put 1 + 1\n")), "2\n");
  for (uint32_t depth : {kMaxParseNesting - 1, 30000u}) {
    EXPECT_FALSE(compile(nest(depth, "put abs(abs(abs(1)))\n"))) << depth;
    EXPECT_EQ(std::string(compileErrors.getText().text.view()).substr(0, 4), "906,") << depth;
    compileErrors.clear();
  }
}

}  // namespace
