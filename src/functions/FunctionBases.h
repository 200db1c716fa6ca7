// The bases that built-in function classes share: member-less functions and list functions,
// and the argument and error helpers of their evaluations.
#pragma once
#include <cstdint>
#include <string>

#include "script/Expression.h"

class ObjectRef;
class Parameter;

// A built-in function without members of its own; all of them share one parse (the article
// form, or empty parentheses).
class NoArgumentFunction : public Expression {
 public:
  // The article form only records the position; otherwise "()" must follow (kCompileNoArguments
  // when it does not, after the argument list's own error or after deleting its arguments).
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
};

// The parse of NoArgumentFunction for function classes with members of their own.
ScanStatus parseWithoutArguments(Expression& node, Scanner& scanner, ArticleForm articleFlag);

// A built-in function whose arguments form a parameter list.
class ListArgumentFunction : public Expression {
 public:
  ~ListArgumentFunction() override;  // frees the list, entry by entry

  Parameter* parameters = nullptr;
};

// Records a function's run-time error at the node's line and column; answers 0, the answer of
// a failed evaluation.
int recordFunctionError(const Expression& node, uint32_t code);
// Reads the value as a number: a text is parsed (the empty text is 0), numbers pass, an array
// is not a number. False when it is none; nothing is recorded.
bool readNumber(ScriptValue& value, double& out);
// Evaluates an argument into the value and reads it as a number. False when the evaluation
// failed or the value is not a number; the caller records its own error.
bool evaluateNumber(Expression* argument, ScriptValue& value, double& out);
// Evaluates an argument into the value and copies its text (a number formatted first). False
// when there is no argument, it fails, or it is an array; nothing is recorded.
bool evaluateArgumentText(Expression* argument, ScriptValue& value, std::string& text);
// In restricted mode records the code at the node and answers true; callers check it before
// evaluating any argument.
bool refusedInRestrictedMode(const Expression& node, uint32_t code);
// Parses one argument, or records the class's compile error after the helper's own: 1 or 0.
ScanStatus parseOneArgumentOr(Expression& node, Scanner& scanner, Expression*& out, ArticleForm articleFlag,
                              uint32_t code);
// Parses an object reference after the of-word or inside parentheses into out (a new node).
// With `optional`, empty parentheses and, in the article form, no of-word mean no object (out
// null). Compile errors kCompileNoOpenParen (neither form), kCompileFunctionObject (the
// reference does not parse), kCompileArgumentListEnd (no ")"); on failure out is deleted.
ScanStatus parseObjectArgument(Expression& node, Scanner& scanner, ObjectRef*& out, ArticleForm articleFlag,
                               bool optional);

// Waiting: define the parse and evaluate (or only the evaluate) of function classes whose
// behaviour is not built yet: kErrorNotBuiltYet in both lists, each answering 0.
#define XK_FUNCTION_NOT_BUILT(Class)                                                        \
  ScanStatus Class::parse(Scanner& scanner, ArticleForm) { return parseNotBuilt(scanner); } \
  int Class::evaluate(ScriptValue&) { return evaluateNotBuilt(); }
#define XK_EVALUATE_NOT_BUILT(Class) \
  int Class::evaluate(ScriptValue&) { return evaluateNotBuilt(); }
