// The window-mode commands.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;
enum WindowMode : uint32_t;  // objects/Stack.h

// Opens a stack's window in a window mode, or pops up a button's menu (see makeStatement for the
// mode of each command word).
class OpenWindowCommand : public Statement {
 public:
  explicit OpenWindowCommand(WindowMode mode) : windowMode(static_cast<int32_t>(mode)) {}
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
