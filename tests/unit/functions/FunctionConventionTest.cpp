// The argument forms that every built-in function shares and their compile errors, seen
// through whole scripts.
#include <gtest/gtest.h>

#include <string>

#include "../script/ScriptRunFixture.h"

namespace {

class FunctionConventionTest : public ScriptRunTest {
 protected:
  // The output of a startup handler that puts one expression.
  std::string putOf(const std::string& expression) {
    return output("on startup\n  put " + expression + "\nend startup\n");
  }
};

TEST_F(FunctionConventionTest, ArgumentFormsAndTheirCompileErrors) {
  struct Case {
    const char* expression;
    const char* expected;
  };
  const Case cases[] = {
      {"sqrt(9)", "3\n"},
      {"the sqrt of 9 + 1", "4\n"},  // the article form takes one operand only
      {"round(2.567, 1)", "2.6\n"},
      {"the annuity(0.1, 2) > 1", "true\n"},  // the article is ignored by two-argument forms
      {"max(1, 2, 3, 4, 5, 6, 7)", "7\n"},    // a list function takes any number
      {"sum(1, 2,)", "3\n"},                  // a comma before ")" adds an empty argument
      {"the sum(1, 2)", "3\n"},
      {"sum(1 2)", "compile: 126,2,13,2\n408,2,7\n"},  // list errors sit at the word
      // Seven arguments where six is the most: 125, then the class's own error.
      {"round(1, 2, 3, 4, 5, 6, 7)", "compile: 125,2,29\n354,2,29\n"},
      // A wrong count inside the limit: only the class's error.
      {"atan2(1)", "compile: 22,2,14,)\n"},
      {"sqrt(1, 2)", "compile: 387,2,16,)\n"},
      {"proxyForUrl(1)", "compile: 9,2,20,)\n"},
      {"proxyForUrl(1, 2, 3, 4)", "compile: 9,2,29,)\n"},
      // The article form of a one-argument function needs its of-word.
      {"the sqrt 9", "compile: 123,2,16\n387,2,16\n110,2,16\n"},
      {"sqrt(1 +)", "compile: 114,2,15,)\n122,2,15,)\n387,2,15,)\n"},
  };
  // A compile error is followed by those of the statement and the handler around it; the
  // function's own come first.
  for (const Case& c : cases) {
    const std::string got = putOf(c.expression);
    EXPECT_EQ(got.substr(0, std::string(c.expected).size()), c.expected) << c.expression;
  }
}

TEST_F(FunctionConventionTest, MemberlessFunctionsTakeTheArticleOrEmptyParentheses) {
  // A member-less function parses in either form and fails at run time only while its own
  // evaluation is missing; with an argument in its parentheses it is compile error 141.
  EXPECT_EQ(putOf("the date").rfind("compile", 0), std::string::npos);
  EXPECT_EQ(putOf("date()").rfind("compile", 0), std::string::npos);
  EXPECT_EQ(putOf("date(1)").rfind("compile: 141,2,13,)\n", 0), 0u);
}

}  // namespace
