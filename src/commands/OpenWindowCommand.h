// The window-mode commands.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Opens a stack's window in a window mode, or pops up a button's menu: drawer 13, modal 5, modeless
// 3, option 9, palette 4, popup 8, pulldown 7, sheet 6, topLevel 1.
class OpenWindowCommand : public Statement {
 public:
  explicit OpenWindowCommand(int32_t windowMode_) : windowMode(windowMode_) {}
  ~OpenWindowCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* reference = nullptr;
  uint8_t thisStack = 0;
  Expression* parent = nullptr;
  Expression* position = nullptr;
  Expression* alignment = nullptr;
  int32_t windowMode = 0;
};
