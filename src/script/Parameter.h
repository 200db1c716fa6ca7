// One argument of a handler call or message; argument lists are singly linked.
#pragma once
#include <cstdint>

#include "script/ScanStatus.h"
#include "values/StringRef.h"
#include "values/Variant.h"

class Expression;
class ScriptValue;
class Scanner;
class Variable;

// An argument: its value, the expression that computes it (none for messages built by the
// engine), the variable it is bound to when passed by reference, and the next argument. The
// value sits where a Variable keeps its value, so variable operations on the value apply to
// parameters too.
class Parameter {
 public:
  Parameter() = default;
  explicit Parameter(StringRef text);  // a parameter holding a copy of the text
  ~Parameter();                        // deletes the expression and frees the value
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;

  // Records the position (the scanner's line and the last token's column) and parses one
  // expression. 1 ok; 0 after kCompileParameter at the parameter's position (the partial
  // expression stays and goes with the parameter).
  ScanStatus parse(Scanner& scanner);
  // The value into the context: the held value when there is one, else the expression's
  // (computed into the context). 1 ok; 0 after kRuntimeParameter when the expression fails.
  int evaluate(ScriptValue& context);
  // The variable the expression names (for passing by reference), or null.
  Variable* getVariable(ScriptValue& context);
  Variable* getBoundVariable() const { return boundVariable; }
  void bindVariable(Variable* variable) { boundVariable = variable; }
  // The bound variable's current value, else the held value, into the context (borrowed).
  int fetchValue(ScriptValue& context);
  // Keeps a copy of the value (texts are always copied, so that nothing the callee or a nested
  // wait changes or frees can pull the text from under the argument) and drops the binding.
  // 0 when memory ran out.
  int storeValue(const ScriptValue& value);

  Parameter* next = nullptr;
  Variant value;
  Expression* expression = nullptr;
  Variable* boundVariable = nullptr;  // set while passed by reference
  uint32_t line = 0;
  uint32_t column = 0;
};

// Deletes a whole argument list.
void deleteParameterList(Parameter* first);
