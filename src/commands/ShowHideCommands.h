// The show and hide commands.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Shows objects, cards, the message box and display elements.
class ShowCommand : public Statement {
 public:
  ~ShowCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 2;
  uint8_t side = 0;
  ObjectRef* object = nullptr;
  Expression* position = nullptr;
  Statement* effect = nullptr;  // an embedded visual effect, or null
};

// Hides objects, the message box and display elements.
class HideCommand : public Statement {
 public:
  ~HideCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 2;
  ObjectRef* object = nullptr;
  uint8_t side = 0;
  Statement* effect = nullptr;  // an embedded visual effect, or null
};
