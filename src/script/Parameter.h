// One argument of a handler call or message; argument lists are singly linked.
#pragma once
#include "values/StringRef.h"
#include "values/Variant.h"

class Expression;

// An argument: its value, the expression that computes it (none for messages built by the
// engine) and the next argument. The value sits where a Variable keeps its value, so variable
// operations on the value apply to parameters too.
class Parameter {
 public:
  Parameter() = default;
  explicit Parameter(StringRef text);  // a parameter holding a copy of the text
  ~Parameter();                        // deletes the expression and frees the value
  Parameter(const Parameter&) = delete;
  Parameter& operator=(const Parameter&) = delete;

  Parameter* next = nullptr;
  Variant value;
  Expression* expression = nullptr;  // waiting: expression nodes come with the script engine
};

// Deletes a whole argument list.
void deleteParameterList(Parameter* first);
