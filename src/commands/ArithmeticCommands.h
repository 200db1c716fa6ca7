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
  // The operand when it is a number literal (hasConstantOperand), read once at parse time.
  double constantOperand = 0;
  uint8_t hasConstantOperand = 0;

 protected:
  // The compile errors of one command: the value, the connecting word, the destination.
  struct Syntax {
    bool destinationFirst;  // multiply and divide name the destination before the value
    int connectiveKind;     // the expression-word kind of "to", "from" or "by"
    uint32_t valueError;
    uint32_t connectiveError;
    uint32_t destinationError;
  };
  // The run-time errors of one command (0: the command has no such check).
  struct Failures {
    uint32_t value;
    uint32_t destination;
    uint32_t array;
    uint32_t arrayOperand;
    uint32_t store;
    uint32_t overflow;
    uint32_t divideByZero;
  };
  // Reads the value, the connecting word and the destination in the command's order. 1 ok;
  // 0 after the compile error of the missing piece.
  ScanStatus parseOperands(Scanner& scanner, const Syntax& syntax);
  // Changes the destination by the operation in place; a whole array changes element by
  // element through the array operator code. Answers 1, or 0 after the run-time error of the
  // failing step, with the destination unchanged (an array may be changed in part).
  ExecStatus apply(ScriptValue& context, double (*operation)(double, double), int arrayOperator,
                   const Failures& failures);
  // The in-place road, taken before apply: a number literal or a variable holding a number
  // changes a variable without a key part that holds a number, in place. False (nothing done)
  // when the shapes do not fit or, with finiteOnly, the result is not finite: apply then runs
  // the command and reports its error.
  template <typename Operation>
  bool changeInPlace(ScriptValue& context, Operation operation, bool finiteOnly);

 private:
  ScanStatus parseDestination(Scanner& scanner, uint32_t error);
  // The overflow and division checks of multiply and divide: 0 when the result may be stored,
  // else the error to record.
  uint32_t checkResult(double result, double operand, const Failures& failures) const;
};

// Adds a value to a container.
class AddCommand : public ArithmeticCommand {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// Subtracts a value from a container.
class SubtractCommand : public ArithmeticCommand {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// Multiplies a container by a value.
class MultiplyCommand : public ArithmeticCommand {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// Divides a container by a value.
class DivideCommand : public ArithmeticCommand {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};
