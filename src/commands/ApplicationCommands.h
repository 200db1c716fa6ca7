// Commands that act on the running application: quit, wait, reset, revert, undo, choose, and the accepted
// commands that do nothing.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Asks the application to quit with an exit code.
class QuitCommand : public Statement {
 public:
  ~QuitCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* exitCode = nullptr;
};

// Waits for a time, until or while a condition holds, or for ever.
class WaitCommand : public Statement {
 public:
  ~WaitCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t condition = 0;  // 2 a duration, 5 until, 6 while
  Expression* value = nullptr;
  uint32_t timeUnit = 0;
  uint8_t messages = 0;
};

// Puts settings, printing or a template back to its defaults.
class ResetCommand : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 0;
};

// Reloads the top stack from its file.
class RevertCommand : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// Undoes the last recorded action.
class UndoCommand : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// choose: hands a tool word or a value to the setting routine.
class WordSettingCommand : public Statement {
 public:
  ~WordSettingCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t wordCode = 0;
  Expression* value = nullptr;
};

// define and undefine: accepted, and do nothing.
class IgnoredCommand : public Statement {
 public:
  enum Form : uint8_t { kUndefine = 0, kDefine = 1 };

  explicit IgnoredCommand(Form form) : flag(form) {}
  ~IgnoredCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* referenceSlot = nullptr;  // stays empty
  ObjectRef* object = nullptr;
  Form flag = kUndefine;
};

// refresh: accepted, and does nothing.
class NoOpCommand : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// Scrolls the focused field to its selection.
class ScrollSelectionCommand : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};
