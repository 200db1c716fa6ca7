// Arithmetic on containers: add, subtract, multiply and divide.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;
class VariableNode;

// What the four hold: the operand, the destination (a container reference or a variable) and
// whether the operand names the destination itself.
class ArithmeticCommand : public Statement {
 public:
  ArithmeticCommand() = default;
  ~ArithmeticCommand() override;

  Expression* value = nullptr;
  ObjectRef* container = nullptr;
  VariableNode* variable = nullptr;
  uint32_t sameVariable = 0;
};

// Adds a value to a container.
class AddCommand : public ArithmeticCommand {
 public:
  int parse(Scanner& scanner) override;
  int execute(ScriptValue& context) override;
};

// Subtracts a value from a container.
class SubtractCommand : public ArithmeticCommand {
 public:
  int parse(Scanner& scanner) override;
  int execute(ScriptValue& context) override;
};

// Multiplies a container by a value.
class MultiplyCommand : public ArithmeticCommand {
 public:
  int parse(Scanner& scanner) override;
  int execute(ScriptValue& context) override;
};

// Divides a container by a value.
class DivideCommand : public ArithmeticCommand {
 public:
  int parse(Scanner& scanner) override;
  int execute(ScriptValue& context) override;
};
