// The expression node that names a variable: a handler cell, a script local or a global.
#pragma once
#include <cstdint>

#include "script/Expression.h"

class Handler;
class Variable;

// Waiting: evaluating, storing and the optional key part come with the handlers issue; the node
// exists now in its final shape so that the parsers and commands can hold it.
class VariableNode : public Expression {
 public:
  // A cell of the handler: an argument cell with the parameter flag, else a local cell.
  VariableNode(Handler* handler, uint16_t slot, bool parameterFlag);
  ~VariableNode() override;

  // Reads the optional key part after the variable's name. Waiting: compile error 900.
  int parseKey(Scanner& scanner);
  int evaluate(ScriptValue& context) override;
  VariableNode* getVariableNode() override { return this; }

  Variable* variable = nullptr;  // a global or a script local, or null
  Handler* handler = nullptr;    // the handler whose cell is meant, or null
  Expression* keyPart = nullptr;
  uint16_t slot = 0;
  uint8_t reserved = 0;
  uint8_t flags = 0;  // bit 0: an argument cell; bit 1: a script local
};
