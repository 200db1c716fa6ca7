// The set command's syntax and the flag commands' target: each missing part has its own error.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/ErrorList.h"
#include "script/Scanner.h"
#include "script/Statement.h"
#include "script/StatementFactory.h"

namespace {

class SetCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { gCompileErrors = &errors; }
  void TearDown() override { gCompileErrors = nullptr; }

  // The last compile error's code after parsing the statement code's arguments; "" when it parsed.
  std::string lastError(int statementCode, const char* text) {
    errors.clear();
    Scanner scanner(nullptr, nullptr, text);
    std::unique_ptr<Statement> statement(makeStatement(statementCode));
    if (statement->parse(scanner)) return "";
    const std::string all(errors.getText().text.view());
    const size_t start = all.rfind('\n') == std::string::npos ? 0 : all.rfind('\n') + 1;
    return all.substr(start, all.find(',', start) - start);
  }

  ErrorList errors;
};

TEST_F(SetCommandTest, SyntaxErrors) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"the itemDelimiter to \";\"", ""},
      {"itemDelimiter to \";\"", ""},  // the article may be left out
      {"the effective lockScreen to true", ""},
      {"the itemDelimiter \";\"", "375"},
      {"the itemDelimiter to", "372"},
      {"to 1", "373"},
      {"the colour to 1", "373"},  // a custom property needs its object
  };
  for (const Case& c : cases) EXPECT_EQ(lastError(104, c.text), c.error) << c.text;
}

TEST_F(SetCommandTest, FlagCommandsNeedATarget) {
  for (int code : {26, 34, 48, 121}) EXPECT_EQ(lastError(code, ""), "79") << code;
}

}  // namespace
