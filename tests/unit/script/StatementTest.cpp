// Statement bases: call statements and their arguments, the plain statement, and the failure of
// statements that are not built yet.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/CallStatement.h"
#include "script/ErrorList.h"
#include "script/ExpressionPrinter.h"
#include "script/Parameter.h"
#include "script/Scanner.h"
#include "script/StatementFactory.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"

namespace {

class StatementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCompileErrors = &compileErrors;
    gRuntimeErrors = &runtimeErrors;
  }
  void TearDown() override {
    gCompileErrors = nullptr;
    gRuntimeErrors = nullptr;
  }
  // Parses a call statement from a text that starts with its name.
  std::string callArguments(const char* text, int expectedStatus = 1) {
    Scanner scanner(nullptr, nullptr, text);
    int tokenClass = 0;
    (void)scanner.nextToken(tokenClass);
    CallStatement call(scanner.token);
    EXPECT_EQ(call.parse(scanner), expectedStatus) << text;
    std::string shape = std::string(call.name.view()) + ":";
    for (Parameter* p = call.arguments; p; p = p->next)
      shape.append(" ").append(describeExpression(p->expression));
    return shape;
  }
  ErrorList compileErrors;
  ErrorList runtimeErrors;
};

TEST_F(StatementTest, CallStatementArguments) {
  EXPECT_EQ(callArguments("beepTwice"), "beepTwice:");
  EXPECT_EQ(callArguments("show 1 + 2, \"a\"\nnext line"), "show: (+ 1 2) \"a\"");
  EXPECT_EQ(callArguments("show 1,,2"), "show: 1 \"\" 2");
  EXPECT_EQ(callArguments("show 1,"), "show: 1 <none>");  // a trailing comma: one empty argument
  callArguments("show 1 2", 0);
  EXPECT_EQ(std::string(compileErrors.getText().text.view()), "126,1,8,2");
}

TEST_F(StatementTest, PlainStatementAndStatementsNotBuiltYet) {
  Scanner scanner(nullptr, nullptr, "put 1 into x");
  int tokenClass = 0;
  (void)scanner.nextToken(tokenClass);
  ScriptValue context;
  std::unique_ptr<Statement> plain(makeStatement(84));
  EXPECT_EQ(plain->parse(scanner), 1);
  EXPECT_EQ(plain->execute(context), kExecContinue);

  // A command that is not built yet fails visibly, at parse and at run time.
  std::unique_ptr<Statement> set(makeStatement(kStatementScrollSelection));
  EXPECT_EQ(set->parse(scanner), 0);
  EXPECT_EQ(std::string(compileErrors.getText().text.view()), "900,1,1,put");
  EXPECT_EQ(set->execute(context), kExecError);
  EXPECT_EQ(std::string(runtimeErrors.getText().text.view()), "900,1,4");
}

TEST_F(StatementTest, ScannerOverANumberValueFormatsIt) {
  ScriptValue value;
  value.setNumber(2.5);
  Scanner scanner(value);
  int tokenClass = 0;
  ASSERT_EQ(scanner.nextToken(tokenClass), kScanToken);
  EXPECT_EQ(scanner.token.view(), "2.5");
  EXPECT_EQ(value.kind, kValueNumber);  // the value itself is left as it was
}

}  // namespace
