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

// call (code 8) and send (103) a message to an object, now or after a delay, or to a program.
// The message text's first word is the message's name; the rest splits at commas outside double
// quotes into parameters, each the value of the piece as an expression of the handler or else the
// piece's text. With a delay the message is queued and its id left in the result. Sent at once it
// reaches scripts even while messages are locked; nobody handling it runs it as a statement (its
// name and first parameter) in the receiver's context. Compile errors kCompileSendMessage,
// kCompileSendTarget, kCompileSendWithType; run-time errors kRuntimeSendTarget, kRuntimeSendDelay,
// kRuntimeSendMessage (also a failed handler, or a handler only direct calls reach),
// kRuntimeSendStatement, kRuntimeSendProgram and kRuntimeSendRestricted.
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

// Sends a message with parameters (variables passed by reference) along the receiver's message
// path, and puts "handled", "passed" or "unhandled" into the result slot's variable. While the
// hook card is set, the message is offered to it. Compile errors kCompileDispatchMessage,
// kCompileDispatchTarget, kCompileDispatchParameters; run-time errors kRuntimeAbortRequested,
// kRuntimeDispatchMessage, kRuntimeDispatchTarget, kRuntimeDispatchParameter and
// kRuntimeDispatchFailed (a handler failed; the message's name as source).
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

// Drops the pending timed message of an id (0 does nothing), or the print job. Compile error
// kCompileCancelId; run-time error kRuntimeCancelId (no non-negative number).
class CancelCommand : public Statement {
 public:
  ~CancelCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* id = nullptr;
};

// Puts an object's script at the head of the front or back script list; an entry the object had
// in that list is marked removed. Compile errors kCompileInsertScriptWord, kCompileInsertObject,
// kCompileInsertInto, kCompileInsertList; run-time error kRuntimeInsertObject (no object, or its
// script does not compile).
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
  ExecStatus execute(ScriptValue& context) override;
};

// Answers a request of another program. No other program sends any here: the result says so.
// Compile errors kCompileReplyValue, kCompileReplyKeyword; run-time errors kRuntimeReplyKeyword,
// kRuntimeReplyValue.
class ReplyCommand : public Statement {
 public:
  ~ReplyCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* reply = nullptr;
  Expression* keyword = nullptr;
  uint8_t flag = 0;
};

// Asks another program, or the event being answered, for data. None can be asked here: the reply
// is empty and the result says why. Compile errors kCompileRequestItem, kCompileRequestProgram,
// kCompileRequestNoEvent, kCompileRequestEventWord; run-time errors kRuntimeRequestRestricted,
// kRuntimeRequestData, kRuntimeRequestProgram, kRuntimeRequestItem.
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
