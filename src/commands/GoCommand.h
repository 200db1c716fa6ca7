// The go command.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
struct ObjectRefClause;

// Makes a card current, opening its stack's window in a window mode when needed.
class GoCommand : public Statement {
 public:
  ~GoCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRefClause* backgroundClause = nullptr;
  ObjectRefClause* stackClauses = nullptr;  // the outermost stack first
  ObjectRefClause* cardClause = nullptr;
  Expression* windowExpression = nullptr;
  uint32_t windowMode = 16;
  uint8_t markedOnly = 0;
  uint8_t show = 1;
  uint8_t thisWindow = 0;
};
