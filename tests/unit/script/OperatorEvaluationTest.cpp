// Operator evaluation through scripts: precedence, number rules, texts, comparisons, the is
// family, arrays, short-circuiting and the operators' errors.
#include "ScriptRunFixture.h"

namespace {

using OperatorEvaluationTest = ScriptRunTest;

struct Case {
  const char* expression;
  const char* value;
};

void expectValues(ScriptRunTest& test, std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    test.runtimeErrors.clear();
    const std::string text = std::string("on startup\nput ") + c.expression + "\nend startup\n";
    EXPECT_EQ(test.output(text), std::string(c.value) + "\n") << c.expression;
    EXPECT_EQ(test.errors(), "") << c.expression;
  }
}

TEST_F(OperatorEvaluationTest, PrecedenceAndGrouping) {
  expectValues(*this, {
                          {"1+2*3", "7"},
                          {"(1+2)*3", "9"},
                          {"2^3^2", "512"},  // power groups to the right
                          {"-2^2", "4"},     // the prefix minus binds tighter than power
                          {"2*3^2", "18"},
                          {"10-4-3", "3"},  // the other levels group to the left
                          {"8/4/2", "1"},
                          {"1+2 & 3", "33"},               // addition before joining
                          {"\"a\" & 1 = \"a1\"", "true"},  // joining before equality
                          {"\"a\" & 1 < 2", "false"},  // and before comparing: "a1" and 2 compare as texts
                          {"1 < 2 = true", "true"},    // comparing before equality
                          {"6 bitand 3 bitor 8", "10"},
                          {"6 bitxor 3 bitand 1", "7"},         // bitand before bitxor
                          {"true or false and false", "true"},  // and before or
                          {"not false and false", "false"},
                          {"3 mod 2 + 1", "2"},
                      });
}

TEST_F(OperatorEvaluationTest, ArithmeticAndNumberText) {
  expectValues(*this, {
                          {"7 div 2", "3"},
                          {"7 div -2", "-3"},
                          {"-7 div 2", "-3"},
                          {"7 mod 2", "1"},
                          {"-7 mod 2", "-1"},  // the remainder's sign follows the left operand
                          {"7 mod -2", "1"},
                          {"1/3", "0.333333"},
                          {"2/3", "0.666667"},
                          {"0.1+0.2", "0.3"},
                          {"1.50", "1.50"},     // a literal keeps its text
                          {"1.50 + 0", "1.5"},  // a result does not
                          {"10/4", "2.5"},
                          {"\"\" + 1", "1"},  // the empty text counts as 0
                          {"- 3", "-3"},
                          {"bitnot 0", "4294967295"},
                          {"bitnot -5", "4294967295"},  // negative integers count as 0
                          {"5.5 bitand 7", "6"},        // 5.5 becomes 6
                          {"4294967295 bitor 1", "4294967295"},
                          {"12 bitxor 10", "6"},
                      });
}

TEST_F(OperatorEvaluationTest, TextsComparisonsAndTests) {
  expectValues(*this, {
                          {"\"a\" & \"b\" && \"c\"", "ab c"},
                          {"(1,2)", "1,2"},
                          {"10 > 9", "true"},
                          {"\"10\" > \"9\"", "true"},  // texts that are numbers compare as numbers
                          {"\" 10\" = 10", "true"},
                          {"\"10a\" > \"9\"", "false"},  // otherwise as texts
                          {"\"b\" > \"a\"", "true"},
                          {"\"ABC\" = \"abc\"", "true"},
                          {"\"ab\" < \"abc\"", "true"},
                          {"\"\" < \"a\"", "true"},
                          {"1 = 1.00000000001", "true"},
                          {"0.00000000001 = 0.00000000002", "true"},
                          {"1000000 <> 1000001", "true"},
                          {"\"abc\" contains \"B\"", "true"},
                          {"\"abc\" contains \"\"", "true"},
                          {"\"abc\" begins with \"AB\"", "true"},
                          {"\"abc\" ends with \"bc\"", "true"},
                          {"\"bc\" ends with \"abc\"", "false"},
                          {"\"12\" is a number", "true"},
                          {"\"1e\" is a number", "false"},
                          {"\"\" is a number", "false"},
                          {"3 is an integer", "true"},
                          {"3.5 is not an integer", "true"},
                          {"\"False\" is a boolean", "true"},
                          {"\"3,4\" is a point", "true"},
                          {"\"b\" is in \"abc\"", "true"},
                          {"\"b\" is among the items of \"a,b,c\"", "true"},
                          {"\"\" is among the lines of (\"a\" & return)", "false"},
                          {"\"\" is among the lines of (\"a\" & return & return & \"b\")", "true"},
                          {"\"3,4\" is within \"0,0,10,10\"", "true"},
                          {"\"10,4\" is within \"0,0,10,10\"", "false"},
                          {"not \"\"", "true"},
                          {"not \"TRUE\"", "false"},
                      });
}

TEST_F(OperatorEvaluationTest, Arrays) {
  const char* text =
      "on startup\n"
      "  put 1 into a[\"x\"]\n  put 2 into a[\"y\"]\n"
      "  put 2 into b[\"y\"]\n  put 1 into b[\"x\"]\n"
      "  put a = b\n"                         // element-wise, whatever the order
      "  put a + 1 into c\n  put c[\"y\"]\n"  // an array plus a number
      "  put 10 * a into c\n  put c[\"y\"]\n"
      "  put a - 1 into c\n  put c[\"x\"]\n"
      "  put \"y\" is among the keys of a\n"
      "  put a is an array\n"
      "  put 1 - a\n"
      "end startup\n";
  EXPECT_EQ(output(text), "true\n3\n20\n0\ntrue\ntrue\n");
  EXPECT_EQ(errors(), "314,15,9\n465,15,6\n241,15,6,startup");
}

TEST_F(OperatorEvaluationTest, LogicalOperatorsDoNotEvaluateTheirRightSideNeedlessly) {
  const char* text =
      "on startup\n"
      "  put false and noisy()\n"
      "  put true or noisy()\n"
      "  put true and noisy()\n"
      "end startup\n"
      "private function noisy\n  put \"evaluated\"\n  return true\nend noisy\n";
  EXPECT_EQ(output(text), "false\ntrue\nevaluated\ntrue\n");
}

// Runs of left-associative operators of any length evaluate without recursion per term, and a
// run far too long to evaluate by recursion is compiled and freed unrun.
TEST_F(OperatorEvaluationTest, LongFlatExpressions) {
  constexpr int kTerms = 50000;
  std::string sum = "0", join = "\"\"", mixed = "0", logic = "true";
  for (int i = 0; i < kTerms; ++i) {
    sum += i % 2 ? " + 3" : " - 1";
    join += " & \"ab\"";
    mixed += " + 2 * 3 - 6 / 1";  // left runs through two levels of precedence
    logic += " and 1 < 2 or false";
  }
  EXPECT_EQ(output("on startup\nput " + sum + "\nput the number of chars of (" + join + ")\nput " + mixed +
                   "\nput " + logic + "\nend startup\n"),
            std::to_string(kTerms) + "\n" + std::to_string(2 * kTerms) + "\n0\ntrue\n");
  EXPECT_EQ(errors(), "");

  std::string unrun = "if false then put 0";
  for (int i = 0; i < 1000000; ++i) unrun += "+1";
  EXPECT_EQ(output("on startup\n" + unrun + "\nput \"skipped\"\nend startup\n"), "skipped\n");
  script.clear();
}

// A failure deep in a run records the failing operator's code and then each operator's above it.
TEST_F(OperatorEvaluationTest, ErrorsInARunReadInnermostFirst) {
  EXPECT_EQ(output("on startup\nput 1 + 2 - (1/0) * 3 & 4 < 5\nend startup\n"), "");
  EXPECT_EQ(errors(), "379,2,15\n594,2,19\n313,2,11\n118,2,23\n198,2,27\n283,2,27\n465,2,4\n241,2,4,startup");
}

TEST_F(OperatorEvaluationTest, Errors) {
  struct ErrorCase {
    const char* expression;
    const char* errors;  // the operator's line comes first
  };
  for (const ErrorCase& c : std::initializer_list<ErrorCase>{
           {"1/0", "379,2,6"},
           {"1 div 0", "159,2,7"},
           {"1 mod 0", "322,2,7"},
           {"\"a\" + 1", "394,2,9"},
           {"1 * \"b\"", "595,2,7"},
           {"2 ^ \"x\"", "401,2,7"},
           {"\"x\" bitand 1", "16,2,9"},
           {"\"1,2\" is within \"a\"", "272,2,11,a"},
           {"\"p\" is within \"0,0,1,1\"", "271,2,9,p"},
       }) {
    runtimeErrors.clear();
    EXPECT_EQ(output(std::string("on startup\nput ") + c.expression + "\nend startup\n"), "") << c.expression;
    EXPECT_EQ(errors(), std::string(c.errors) + "\n465,2,4\n241,2,4,startup") << c.expression;
  }
}

}  // namespace
