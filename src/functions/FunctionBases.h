// The bases that built-in function classes share: member-less functions and list functions.
#pragma once
#include "script/Expression.h"

class Parameter;

// A built-in function without members of its own; all of them share one parse (the article
// form, or empty parentheses).
class NoArgumentFunction : public Expression {
 public:
  // Waiting: the shared parse comes with the function vocabulary; until then compile error 900.
  int parse(Scanner& scanner, int articleFlag) override;
};

// A built-in function whose arguments form a parameter list.
class ListArgumentFunction : public Expression {
 public:
  ~ListArgumentFunction() override;  // frees the list, entry by entry

  Parameter* parameters = nullptr;
};

// Waiting: define the parse and evaluate (or only the evaluate) of function classes whose
// behaviour is not built yet: compile error 900 and run-time error 900, each answering 0.
#define XK_FUNCTION_NOT_BUILT(Class)                                                      \
  int Class::parse(Scanner& scanner, int) { return parseNotBuilt(scanner); }             \
  int Class::evaluate(ScriptValue&) { return evaluateNotBuilt(); }
#define XK_EVALUATE_NOT_BUILT(Class) \
  int Class::evaluate(ScriptValue&) { return evaluateNotBuilt(); }
