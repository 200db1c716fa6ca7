// The statements that give handlers their structure: declarations, if, switch, throw, try, exit,
// next round, pass and leave switch.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class VariableNode;

// Waiting: the parses and executes of these statements come with the control structures issue;
// until then each node is built with its members and defaults, and its parse and execute record
// kErrorNotBuiltYet and fail.

// constant (code 16) and local (code 56): declare names with initial values.
class LocalDeclaration : public Statement {
 public:
  enum Form : uint8_t { kLocal = 0, kConstant = 1 };

  explicit LocalDeclaration(Form form) : constantFlag(form) {}
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Form constantFlag = kLocal;
};
using ConstantDeclaration = LocalDeclaration;

// global (code 43): declares global variables.
class GlobalDeclaration : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// if (code 49): a condition, a then-list and an else-list.
class IfStatement : public Statement {
 public:
  ~IfStatement() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* condition = nullptr;
  Statement* thenList = nullptr;
  Statement* elseList = nullptr;
};

// switch (code 112): an optional switch expression, the case expressions, one body for all
// cases with each case's start index, and the default's start (kNoDefault: none). Counts and
// indexes are 32-bit, so a body of more than 65,535 statements or cases keeps its places.
class SwitchStatement : public Statement {
 public:
  static constexpr uint32_t kNoDefault = 0xFFFFFFFFu;
  ~SwitchStatement() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* expression = nullptr;
  Expression** caseExpressions = nullptr;
  Statement* body = nullptr;
  uint32_t* caseStarts = nullptr;
  uint32_t defaultStart = kNoDefault;
  uint32_t caseCount = 0;
};

// throw (code 113): raises its value as the run-time error text.
class ThrowStatement : public Statement {
 public:
  ~ThrowStatement() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* expression = nullptr;
};

// try (code 116): the try-list, the catch-list with its variable, and the finally-list.
class TryStatement : public Statement {
 public:
  ~TryStatement() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Statement* tryList = nullptr;
  Statement* catchList = nullptr;
  Statement* finallyList = nullptr;
  VariableNode* catchVariable = nullptr;
};

// exit (code 36): leaves the handler, the loop, the switch, or all handlers.
class ExitStatement : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ExecStatus status = kExecLeaveHandler;  // also the status when the exit word names nothing known
};

// next (code 64): starts the next round of the innermost loop.
class NextRoundStatement : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// pass (code 68): passes the message on, optionally with its clause.
class PassStatement : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint8_t withClause = 0;
};

// break (code 6): leaves the innermost switch.
class LeaveSwitchStatement : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};
