// The visual effect command.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;

// visual: queues a visual effect for the next card change or unlock of the screen.
class VisualEffectCommand : public Statement {
 public:
  ~VisualEffectCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* effectName = nullptr;
  Expression* speed = nullptr;
  Expression* direction = nullptr;
  Expression* destination = nullptr;
  Expression* sound = nullptr;
  int32_t firstCode = 32;
  int32_t secondCode = 38;
};
