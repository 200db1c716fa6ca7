// The expression parser: trees by precedence and grouping, the operators that read their own
// words, operand kinds, where an expression ends, and the compile errors with their positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/ExpressionPrinter.h"
#include "script/LiteralNodes.h"
#include "script/Operators.h"
#include "script/Parameter.h"
#include "script/Scanner.h"
#include "shell/Allocator.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

struct Parsed {
  int status = 0;
  std::string tree;
  std::string errors;
  std::string next;  // the token read after the expression
  int32_t precedence = 0;
};

class ExpressionParserTest : public ::testing::Test {
 protected:
  void SetUp() override { gCompileErrors = &errors; }
  void TearDown() override { gCompileErrors = nullptr; }

  Parsed parse(const char* text, bool stopAfterOne = false, bool listMode = false) {
    errors.clear();
    Scanner scanner(nullptr, nullptr, text);
    Expression* root = nullptr;
    Parsed parsed;
    parsed.status = scanner.parseExpression(stopAfterOne ? kOneOperand : kWholeExpression,
                                            listMode ? kCommaJoins : kCommaEnds, root);
    std::unique_ptr<Expression> owner(root);
    parsed.tree = describeExpression(root);
    parsed.precedence = root ? root->precedence : 0;
    parsed.errors = std::string(errors.getText().text.view());
    int tokenClass = 0;
    if (scanner.nextToken(tokenClass) == kScanToken) parsed.next = std::string(scanner.token.view());
    return parsed;
  }

  ErrorList errors;
};

TEST_F(ExpressionParserTest, TreesByPrecedenceAndGrouping) {
  struct Case {
    const char* text;
    const char* tree;
  };
  const Case cases[] = {
      {"1+2*3", "(+ 1 (* 2 3))"},
      {"1-2-3", "(- (- 1 2) 3)"},  // equal precedence groups to the left
      {"-2^2", "(^ (- 2) 2)"},     // a prefix operator binds tighter than power
      {"2^3^2", "(^ 2 (^ 3 2))"},
      {"4^3^2^0", "(^ 4 (^ 3 (^ 2 0)))"},  // power groups to the right at any length
      {"2*3^2^2", "(* 2 (^ 3 (^ 2 2)))"},
      {"(1+2)*3", "(* (group (+ 1 2)) 3)"},
      {"2*(1+2)-4", "(- (* 2 (group (+ 1 2))) 4)"},
      {"((1))", "(group (group 1))"},
      {"(1, 2 & 3)", "(group (& (, 1 2) 3))"},  // the list node is at the join level
      {"1 < 2 and 3 >= 4 or not 5", "(or (and (< 1 2) (>= 3 4)) (not 5))"},
      {"1 bitand 2 bitor 3 bitxor 4", "(bitor (bitand 1 2) (bitxor 3 4))"},
      {"1 mod 2 div 3 wrap 4", "(wrap (div (mod 1 2) 3) 4)"},
      {"1 & 2 && 3 = 4", "(= (&& (& 1 2) 3) 4)"},
      {"1 + 2 <> 3 contains 4", "(<> (+ 1 2) (contains 3 4))"},
      {"not -1", "(not (- 1))"},
      {"2 * -3", "(* 2 (- 3))"},
      {"- - 1", "(- (- 1))"},
      {"0x1F + 2E-3", "(+ 0x1F 2E-3)"},
      {"\"a b\" & \"c\"", "(& \"a b\" \"c\")"},
  };
  for (const Case& c : cases) {
    Parsed parsed = parse(c.text);
    EXPECT_EQ(parsed.status, 1) << c.text << ": " << parsed.errors;
    EXPECT_EQ(parsed.tree, c.tree) << c.text;
  }
}

TEST_F(ExpressionParserTest, OperatorsThatReadTheirOwnWords) {
  struct Case {
    const char* text;
    const char* tree;
    int32_t precedence;
  };
  const Case cases[] = {
      {"\"a\" is not in \"abc\"", "(is-not-in \"a\" \"abc\")", 8},
      {"\"a\" is in \"abc\" = \"x\"", "(= (is-in \"a\" \"abc\") \"x\")", 7},
      {"1 is 2", "(is 1 2)", 7},
      {"1 is not 2 + 3", "(is-not 1 (+ 2 3))", 7},
      {"1 is a number", "(is-a number 1)", 7},
      {"1 is not an integer and 2", "(and (is-not-a integer 1) 2)", 3},
      {"\"a\" is among the lines of \"a\"", "(is-among 61 \"a\" \"a\")", 7},
      {"\"a\" is not among the characters of \"abc\"", "(is-not-in \"a\" \"abc\")", 7},
      {"\"k\" is among the keys of \"x\"", "(is-among 67 \"k\" \"x\")", 7},
      {"\"k\" is among the keys of the \"x\"", "(is-among 67 \"k\" \"x\")", 7},  // article and word un-read
      {"\"text\" is among the keys of the clipboardData", "(is-among-clipboard-keys \"text\")", 7},
      {"\"text\" is not among the keys of the dragData", "(is-not-among-drag-keys \"text\")", 7},
      {"\"1,2\" is within \"0,0,5,5\"", "(is-within \"1,2\" \"0,0,5,5\")", 7},
      {"\"abc\" begins with \"a\"", "(begins-with \"abc\" \"a\")", 8},
      {"\"abc\" ends with \"c\" or 1", "(or (ends-with \"abc\" \"c\") 1)", 2},
      {"there is a file \"x\"", "(there-is path2 \"x\")", 13},
      {"there is not a process \"p\" and 1", "(and (there-is-not path3 \"p\") 1)", 3},
  };
  for (const Case& c : cases) {
    Parsed parsed = parse(c.text);
    EXPECT_EQ(parsed.status, 1) << c.text << ": " << parsed.errors;
    EXPECT_EQ(parsed.tree, c.tree) << c.text;
    EXPECT_EQ(parsed.precedence, c.precedence) << c.text;
  }
}

TEST_F(ExpressionParserTest, WhereAnExpressionEnds) {
  struct Case {
    const char* text;
    bool stopAfterOne;
    bool listMode;
    const char* tree;
    const char* next;
  };
  const Case cases[] = {
      {"1 + 2 into x", false, false, "(+ 1 2)", "into"},
      {"1 + 2", true, false, "1", "+"},    // stop after one operand
      {"1) + 2", false, false, "1", ")"},  // a parenthesis of an enclosing construct
      {"1, 2", false, false, "1", ","},
      {", 2", false, false, "\"\"", ","},  // an empty argument
      {"1, 2", false, true, "(, 1 2)", ""},
      {"1 \"x\"", false, false, "1", "x"},
      {"foo(1, \"b\",)", false, false, "(call foo 1 \"b\" \"\")", ""},
      {"the foo() + 1", false, false, "(+ (call foo) 1)", ""},
  };
  for (const Case& c : cases) {
    Parsed parsed = parse(c.text, c.stopAfterOne, c.listMode);
    EXPECT_EQ(parsed.status, 1) << c.text << ": " << parsed.errors;
    EXPECT_EQ(parsed.tree, c.tree) << c.text;
    EXPECT_EQ(parsed.next, c.next) << c.text;
  }
}

TEST_F(ExpressionParserTest, CompileErrorsWithLineAndColumn) {
  struct Case {
    const char* text;
    bool listMode;
    const char* errors;
  };
  const Case cases[] = {
      {"(1 +", false, "114,1,4"},
      {"(1 2)", false, "119,1,4,2"},
      {"(1", false, "116,1,2"},
      {"()", false, "114,1,2,)"},
      {"", false, "114,1,1"},
      {"* 2", false, "112,1,1,*"},
      {"1,,2", true, "112,1,3,,"},
      {"1 not 2", false, "113,1,3,not"},
      {"1 +* 2", false, "117,1,3,+*"},
      {"1e", false, "118,1,1,1e"},
      {"\"a\" is", false, "205,1,5"},
      {"1 is a foo", false, "204,1,8,foo"},
      {"1 is among the bananas", false, "203,1,16,bananas"},
      {"\"ab\" begins \"a\"", false, "473,1,13"},
      {"there 1", false, "417,1,7"},
      {"\"a", false, "268,1,1,a\n114,1,1,a"},
      {"1 + \x01", false, "267,1,5\n114,1,5"},
      {"1 \x01", false, "267,1,3"},  // a scanning error never passes for the end of an expression
      {"1 +\n2", false, "114,1,3"},
  };
  for (const Case& c : cases) {
    Parsed parsed = parse(c.text, false, c.listMode);
    EXPECT_EQ(parsed.status, 0) << c.text;
    EXPECT_EQ(parsed.errors, c.errors) << c.text;
  }
}

TEST_F(ExpressionParserTest, ReferencesAndPropertiesParseAsTheirNodes) {
  // Never a literal where a reference or a property was meant.
  Parsed object = parse("line 1 of \"x\"");
  EXPECT_EQ(object.status, 1);
  EXPECT_EQ(object.errors, "");
  Parsed property = parse("the name of \"x\"");
  EXPECT_EQ(property.status, 1);
  EXPECT_EQ(property.tree, "<property>");
  Parsed exists = parse("there is a button 1");
  EXPECT_EQ(exists.status, 1);
  EXPECT_EQ(exists.errors, "");
  // A name the handler cannot resolve (no handler yet) is an error, not a guess.
  EXPECT_EQ(parse("x + 1").errors, "117,1,1,x");
  // A function word whose parse fails stands for itself without the article, and is an error
  // with it.
  Parsed word = parse("sqrt");
  EXPECT_EQ(word.status, 1);
  EXPECT_EQ(word.tree, "\"sqrt\"");
  Parsed withArticle = parse("the sqrt");
  EXPECT_EQ(withArticle.status, 0);
  EXPECT_EQ(withArticle.errors, "123,1,5\n387,1,5\n110,1,5");
}

TEST_F(ExpressionParserTest, NamedConstants) {
  Scanner scanner(nullptr, nullptr, "quote & ten & null");
  Expression* root = nullptr;
  ASSERT_EQ(scanner.parseExpression(kWholeExpression, kCommaEnds, root), 1);
  std::unique_ptr<Expression> owner(root);
  auto* quote = dynamic_cast<ConstantNode*>(root->left->left);
  auto* ten = dynamic_cast<ConstantNode*>(root->left->right);
  auto* null = dynamic_cast<ConstantNode*>(root->right);
  ASSERT_TRUE(quote && ten && null);
  EXPECT_EQ(quote->text.view(), "\"");
  EXPECT_EQ(quote->number, gNoNumber);
  EXPECT_EQ(ten->number, 10);
  ASSERT_EQ(null->text.length, 1u);
  EXPECT_EQ(null->text.pointer[0], 0);
}

TEST_F(ExpressionParserTest, LiteralValuesAndAConstantThatCannotBeMade) {
  ScriptValue value;
  ConstantNode number(StringRef::fromCString("0x1F"), 31);
  ASSERT_EQ(number.evaluate(value), 1);
  EXPECT_EQ(value.kind, kValueTextAndNumber);
  EXPECT_EQ(value.text.view(), "0x1F");  // the literal keeps its source text
  EXPECT_EQ(value.number, 31);
  TextLiteralNode text(StringRef::fromCString("abc"));
  ASSERT_EQ(text.evaluate(value), 1);
  EXPECT_EQ(value.kind, kValueText);
  EXPECT_EQ(value.text.view(), "abc");

  // Out of memory while making the node: a failure, never "found" without a node.
  Scanner scanner(nullptr, nullptr, "quote");
  int tokenClass = 0;
  (void)scanner.nextToken(tokenClass);
  releaseMemoryReserves();
  testing::internal::CaptureStderr();
  failNextSystemAllocations(1);
  Expression* node = nullptr;
  EXPECT_EQ(scanner.parseNamedConstant(node), kScanError);
  EXPECT_EQ(node, nullptr);
  testing::internal::GetCapturedStderr();
}

TEST_F(ExpressionParserTest, InsertingAnOperatorWithoutALeftOperand) {
  Scanner scanner(nullptr, nullptr, "x");
  Expression* cursor = nullptr;
  Expression* root = nullptr;
  EXPECT_EQ(scanner.insertOperator(new PlusOperator(), cursor, root), nullptr);
  EXPECT_EQ(std::string(errors.getText().text.view()), "115,1,1");
}

// A text of the opening repeated n times, an operand, and the closing repeated n times.
std::string nestedText(const std::string& opening, const std::string& closing, uint32_t n) {
  std::string text;
  for (uint32_t i = 0; i < n; ++i) text += opening;
  text += "1";
  for (uint32_t i = 0; i < n; ++i) text += closing;
  return text;
}

// Every kind of nesting counts against one bound: below it the expression parses, past it (and
// far past it, where the machine stack would have run out, or 65,536 parentheses, where a 16-bit
// count would wrap) the parse fails with 906 first. Long runs of left-associative operators are
// not nesting.
TEST_F(ExpressionParserTest, NestingPastTheBoundIsACompileError) {
  struct Shape {
    const char* opening;
    const char* closing;
  };
  const Shape shapes[] = {{"abs(", ")"}, {"(", ")"},          {"not ", ""},        {"- ", ""},
                          {"1 ^ ", ""},  {"1 contains ", ""}, {"the abs of ", ""}, {"max(1,", ")"}};
  for (const Shape& shape : shapes) {
    for (uint32_t n : {kMaxParseNesting - 8, kMaxParseNesting + 1, 30000u, 65536u}) {
      const std::string text = nestedText(shape.opening, shape.closing, n);
      errors.clear();
      Scanner scanner(nullptr, nullptr, text.c_str());
      Expression* root = nullptr;
      const int status = scanner.parseExpression(kWholeExpression, kCommaEnds, root);
      delete root;  // a partial tree too, however deep
      const std::string firstError(errors.getText().text.view().substr(0, 4));
      if (n < kMaxParseNesting) {
        EXPECT_EQ(status, 1) << shape.opening << " " << n << ": " << firstError;
      } else {
        EXPECT_EQ(status, 0) << shape.opening << " " << n;
        EXPECT_EQ(firstError, "906,") << shape.opening << " " << n;
      }
    }
  }
  std::string flat = "0";
  for (int i = 0; i < 100000; ++i) flat += i % 3 == 0 ? " + 1" : i % 3 == 1 ? " & 2" : " = 3";
  Scanner scanner(nullptr, nullptr, flat.c_str());
  Expression* root = nullptr;
  EXPECT_EQ(scanner.parseExpression(kWholeExpression, kCommaEnds, root), 1);
  delete root;
}

// Trees far deeper than any machine stack are freed: down the left, down the right, and mixed.
TEST(ExpressionTreeTest, DeepTreesAreFreedWithoutRecursion) {
  constexpr int kNodes = 1000000;
  for (int shape = 0; shape < 3; ++shape) {
    Expression* root = new Expression();
    Expression* tip = root;
    for (int i = 0; i < kNodes; ++i) {
      Expression* node = new Expression();
      const bool leftward = shape == 0 || (shape == 2 && i % 2 == 0);
      (leftward ? tip->left : tip->right) = node;
      if (shape == 2) (leftward ? tip->right : tip->left) = new Expression();  // a leaf beside it
      tip = node;
    }
    delete root;
  }
}

// The argument-list helpers, on a scanner standing after a function word.
class ArgumentListTest : public ExpressionParserTest {
 protected:
  std::string errorText() { return std::string(errors.getText().text.view()); }
};

TEST_F(ArgumentListTest, CountsAndForms) {
  Expression node;
  Expression* slots[6];
  int count = 0;
  {
    Scanner scanner(nullptr, nullptr, "(1, 2, 3, 4, 5, 6, 7)");
    EXPECT_EQ(node.parseArguments(scanner, slots, count), 0);
    EXPECT_EQ(errorText(), "125,1,18");
    for (Expression* slot : slots) EXPECT_EQ(slot, nullptr);
  }
  errors.clear();
  {
    Scanner scanner(nullptr, nullptr, "()");
    Expression* argument = nullptr;
    EXPECT_EQ(node.parseOneArgument(scanner, argument, false), 0);  // a wrong count has no error
    EXPECT_EQ(errorText(), "");
  }
  {
    Scanner scanner(nullptr, nullptr, "(1 2)");
    EXPECT_EQ(node.parseArguments(scanner, slots, count), 0);
    EXPECT_EQ(errorText(), "126,1,4,2");
  }
  errors.clear();
  {
    Scanner scanner(nullptr, nullptr, "(1,)");
    EXPECT_EQ(node.parseArguments(scanner, slots, count), 0);
    EXPECT_EQ(errorText(), "114,1,4,)\n122,1,4,)");
  }
  errors.clear();
  {
    Scanner scanner(nullptr, nullptr, "of 1 + 2");  // the keyword form takes one operand
    Expression* argument = nullptr;
    ASSERT_EQ(node.parseOneArgument(scanner, argument, true), 1);
    std::unique_ptr<Expression> owner(argument);
    EXPECT_EQ(describeExpression(argument), "1");
    int tokenClass = 0;
    (void)scanner.nextToken(tokenClass);
    EXPECT_EQ(scanner.token.view(), "+");
  }
  {
    Scanner scanner(nullptr, nullptr, "1");
    Expression* argument = nullptr;
    EXPECT_EQ(node.parseOneArgument(scanner, argument, true), 0);
    EXPECT_EQ(errorText(), "123,1,1");
  }
  errors.clear();
  {
    Scanner scanner(nullptr, nullptr, "into x");
    Expression* argument = nullptr;
    EXPECT_EQ(node.parseOptionalArgument(scanner, argument, true), 1);  // no of-word: no argument
    EXPECT_EQ(argument, nullptr);
  }
  {
    Scanner scanner(nullptr, nullptr, "(1, 2, 3)");
    Expression* first = nullptr;
    Expression* second = nullptr;
    Expression* third = nullptr;
    ASSERT_EQ(node.parseTwoOrThreeArguments(scanner, first, second, third), 1);
    std::unique_ptr<Expression> a(first), b(second), c(third);
    EXPECT_EQ(describeExpression(third), "3");
  }
}

TEST_F(ArgumentListTest, ParameterLists) {
  Expression node;
  Parameter* list = nullptr;
  Scanner scanner(nullptr, nullptr, "(1,,\"c\",)");
  ASSERT_EQ(node.parseParameterList(scanner, list), 1);
  std::string shape;
  int count = 0;
  for (Parameter* p = list; p; p = p->next, ++count) shape += describeExpression(p->expression) + " ";
  deleteParameterList(list);
  EXPECT_EQ(count, 4);  // the trailing comma adds one empty parameter without an expression
  EXPECT_EQ(shape, "1 \"\" \"c\" <none> ");

  Scanner bad(nullptr, nullptr, "(1 +)");
  EXPECT_EQ(node.parseParameterList(bad, list), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(errorText(), "114,1,5,)\n265,1,2\n122,1,5,)");
}

}  // namespace
