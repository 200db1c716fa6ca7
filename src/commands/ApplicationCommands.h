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

// Waits for a time (ticks unless milliseconds or seconds are named), until or while a condition
// holds (looked at again after each short wait), or one turn of events. Messages reach handlers
// meanwhile only "with messages". Compile errors kCompileWaitNoToken, kCompileReadTimeClause (the value);
// run-time errors kRuntimeWaitValue, kRuntimeWaitNotNumber, kRuntimeWaitInterrupted (the user interrupted the
// wait, or the memory reserve was given up).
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

// Puts the window system's state, the paint settings, the print settings or a template back to
// its defaults (a template is replaced by a new default object). Compile errors
// kCompileResetNoToken, kCompileResetWord.
class ResetCommand : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 0;
};

// Reloads the top stack (or its main stack) from its file and opens it as it was shown. The file
// is read whole first: when it cannot be, the stack stays and the result says why. Run-time error
// kRuntimeRevertFirstStack (the first stack cannot be reverted).
class RevertCommand : public Statement {
 public:
  ExecStatus execute(ScriptValue& context) override;
};

// Undoes the last recorded action.
class UndoCommand : public Statement {
 public:
  ExecStatus execute(ScriptValue& context) override;
};

// choose: makes a tool word's tool, or the tool a value names, the current tool. Compile errors
// kCompileResetNoToken, kCompileChooseValue; run-time errors kRuntimeChooseValue and those of
// applyWordSetting.
class WordSettingCommand : public Statement {
 public:
  ~WordSettingCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t wordCode = 0;
  Expression* value = nullptr;
};

// define and undefine: a name and an object, accepted, and do nothing. Compile errors
// kCompileIgnoredName (no name, or a word of expressions), kCompileIgnoredObject.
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
  ExecStatus execute(ScriptValue& context) override;
};

// Scrolls the focused field to its selection.
class ScrollSelectionCommand : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};
