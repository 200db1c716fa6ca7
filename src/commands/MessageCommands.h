// Commands that send messages and manage what receives them: send, call, dispatch, cancel, insert,
// breakpoint, reply and request.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class Handler;
class ObjectRef;
class Parameter;
class VariableNode;

// call (code 8) and send (103) a message to an object or a program.
class SendCommand : public Statement {
 public:
  // call keeps the message target; send makes the receiver the target.
  enum Form : uint8_t { kCall = 0, kSend = 1 };

  explicit SendCommand(Form form) : setTarget(form) {}
  ~SendCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Handler* handler = nullptr;  // the handler being compiled, not owned
  Expression* message = nullptr;
  Expression* withType = nullptr;
  ObjectRef* target = nullptr;
  Expression* programOrDelay = nullptr;
  uint32_t delayUnit = 0;
  uint8_t toProgram = 0;
  uint8_t waitForReply = 1;
  Form setTarget = kCall;
};

// Sends a message and reports whether it was handled.
class DispatchCommand : public Statement {
 public:
  ~DispatchCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* message = nullptr;
  ObjectRef* target = nullptr;
  Parameter* parameters = nullptr;
  VariableNode* result = nullptr;
};

// Drops a pending timed message or the print job.
class CancelCommand : public Statement {
 public:
  ~CancelCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* id = nullptr;
};

// Puts an object's script into the front or back script list.
class InsertScriptCommand : public Statement {
 public:
  ~InsertScriptCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  uint16_t list = 0;
};

// Calls the debugger at its own line.
class BreakpointCommand : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// Answers a request of another program.
class ReplyCommand : public Statement {
 public:
  ~ReplyCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* reply = nullptr;
  Expression* keyword = nullptr;
  uint8_t flag = 0;
};

// Asks another program for data.
class RequestCommand : public Statement {
 public:
  ~RequestCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* item = nullptr;
  Expression* programOrData = nullptr;
  VariableNode* result = nullptr;
  uint32_t eventClass = 0;
};
