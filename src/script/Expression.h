// The base of every expression node, with the position bookkeeping and the argument-list parsers.
#pragma once
#include <cstdint>

#include "script/ScanStatus.h"

// Whether an article ("the") came before the node's word; a function then takes its keyword
// form, with the of-word instead of parentheses.
enum ArticleForm : uint8_t { kNoArticle = 0, kAfterArticle = 1 };

class LeftChainOperator;
class Parameter;
class Scanner;
class ScriptValue;
class Variable;
class VariableNode;
class Variant;

// What Expression::peekNumber answers: whether the number is known, and the number. Returned by
// value, in registers, so that the fast paths that ask keep no slot for it in their frames.
struct PeekedNumber {
  bool known = false;
  double number = 0;
};

// A node of an expression tree: constants, literals, variables, operators, built-in functions,
// handler calls, object and property references. A node owns its two operands (prefix
// operators use only the right one); parent links the tree while the expression parser builds
// it. Operands and closed groups have precedence 14; operators set their own.
class Expression {
 public:
  Expression() = default;
  // Deletes both operands and the trees below them, without recursion along the operand links,
  // so that a tree of any depth or length is freed in constant machine stack.
  virtual ~Expression();
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  // Parses the node's own syntax after the expression parser or a factory made it; the flag
  // tells whether the article came first. 1 ok, 0 after a compile error; an operator answers 5
  // when it has read its right side itself. The base records the position and answers 1.
  virtual ScanStatus parse(Scanner& scanner, ArticleForm articleFlag);
  // Computes the value into the context: 1 ok, 0 after a run-time error. The base answers 0.
  virtual int evaluate(ScriptValue& context);
  // The unboxed numeric entry: the number the node's value would have, read without
  // evaluating anything, when evaluating would give a plain number and could do nothing else
  // (run no handler, record no error): number literals, variables without a key part that hold
  // a number (alone or with its text), and arithmetic and groups of those whose result is a
  // finite number. Otherwise not known, with nothing done: the caller then takes the general
  // road, evaluate. The base answers not known.
  virtual PeekedNumber peekNumber();
  // For nodes that name storage: the variable (or null) and the value to change. The base
  // answers 0.
  virtual int getContainer(ScriptValue& context, Variable*& variable, Variant*& value);
  // The variable the node names (handler calls pass such arguments by reference); base null.
  virtual Variable* getVariable(ScriptValue& context);
  // The variable node the node stands for, so that commands can tell whether two operands
  // name the same variable; base null.
  virtual VariableNode* getVariableNode();
  // The node as an operator that evaluates runs of its kind down the left side in a loop (see
  // Operators.h); base null.
  virtual LeftChainOperator* asLeftChain();

  // line = the scanner's line; column = the column of the last token read (at least 1).
  void setPosition(const Scanner& scanner);

  // Argument lists in parentheses. On success the parsed nodes belong to the caller; on any
  // failure every node parsed so far is deleted (last first) and the outs are null.
  // parseArguments: "(", nothing or up to six comma-separated expressions, ")". Compile errors
  // 124 no "(", 122 an argument failed, 126 something other than a comma between arguments,
  // 125 more than six or no ")".
  ScanStatus parseArguments(Scanner& scanner, Expression* (&slots)[6], int& count);
  // Exact counts over parseArguments; a wrong count answers 0 without an error of its own.
  ScanStatus parseNoArguments(Scanner& scanner);
  ScanStatus parseTwoArguments(Scanner& scanner, Expression*& first, Expression*& second);
  ScanStatus parseTwoOrThreeArguments(Scanner& scanner, Expression*& first, Expression*& second,
                                      Expression*& third);
  ScanStatus parseThreeArguments(Scanner& scanner, Expression*& first, Expression*& second,
                                 Expression*& third);
  ScanStatus parseFourOrFiveArguments(Scanner& scanner, Expression* (&out)[5]);
  ScanStatus parseSixArguments(Scanner& scanner, Expression* (&out)[6]);
  // With the keyword form (the article came first) these take the of-word instead of
  // parentheses. Optional: the of-word and one whole expression (kCompileBadArgument), or
  // nothing. One and one or two: the of-word (else kCompileNoKeywordArgument) and one operand only
  // (kCompileBadArgument); the keyword form never takes a second argument.
  ScanStatus parseOptionalArgument(Scanner& scanner, Expression*& out, bool keywordForm);
  ScanStatus parseOneArgument(Scanner& scanner, Expression*& out, bool keywordForm);
  ScanStatus parseOneOrTwoArguments(Scanner& scanner, Expression*& first, Expression*& second,
                                    bool keywordForm);
  // "(", any number of comma-separated parameters, ")"; a comma right before ")" adds one
  // empty parameter. Compile errors kCompileNoOpenParen, kCompileBadArgument,
  // kCompileArgumentListEnd, kCompileNotAComma; on failure the list is deleted.
  ScanStatus parseParameterList(Scanner& scanner, Parameter*& list);

  uint32_t line = 0;
  uint32_t column = 0;
  // The evaluation depth of the deepest expression held in the node's own members (arguments,
  // keys, chunk and operand expressions), as the expression parser measured it; 0 for none.
  uint32_t nestedDepth = 0;
  int32_t precedence = 14;
  Expression* parent = nullptr;
  Expression* left = nullptr;
  Expression* right = nullptr;

 protected:
  // Waiting: the answer of an evaluate that is not built yet: kErrorNotBuiltYet at the node's
  // position, and 0.
  int evaluateNotBuilt();
  // Waiting: the answer of a parse that is not built yet: kErrorNotBuiltYet at the scanner, 0.
  static ScanStatus parseNotBuilt(const Scanner& scanner);
};

// Deletes a node through its virtual destructor (null does nothing); the slot becomes null.
inline void deleteExpression(Expression*& node) {
  delete node;
  node = nullptr;
}
