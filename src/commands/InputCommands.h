// Commands that act as the user: click, drag, type, move, beep and focus.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Clicks at a point.
class ClickCommand : public Statement {
 public:
  ~ClickCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* button = nullptr;
  Expression* point = nullptr;
  uint16_t modifiers = 0;
  uint16_t buttonNumber = 1;
};

// Drags from a point to a point.
class DragCommand : public Statement {
 public:
  ~DragCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* button = nullptr;
  Expression* from = nullptr;
  Expression* to = nullptr;
  uint16_t modifiers = 0;
  uint16_t buttonNumber = 1;
};

// Types a text.
class TypeCommand : public Statement {
 public:
  ~TypeCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* text = nullptr;
  uint16_t modifiers = 0;
};

// Moves an object along a path.
class MoveCommand : public Statement {
 public:
  ~MoveCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  Expression* from = nullptr;
  Expression* destination = nullptr;
  Expression* duration = nullptr;
  uint32_t timeUnit = 0;
  uint8_t relative = 0;
  uint8_t handleMessages = 1;
  uint8_t wait = 1;
};

// Sounds the system beep.
class BeepCommand : public Statement {
 public:
  ~BeepCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* count = nullptr;
};

// Moves the keyboard focus.
class FocusCommand : public Statement {
 public:
  ~FocusCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};
