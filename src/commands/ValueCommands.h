// Commands that move values and run text: put, get, set, return, do and the flag commands.
#pragma once
#include <cstdint>

#include "script/Statement.h"
#include "values/StringRef.h"

class Expression;
class Handler;
class LeftChainOperator;
class ObjectRef;
class PropertyRef;
class VariableNode;

// Stores a value into, before or after a container, or into the message box. Compile errors
// kCompilePutValue, kCompilePutPosition, kCompilePutDestination; run-time errors kRuntimePutValue,
// kRuntimePutStore (into the destination), kRuntimePutMessageBox.
class PutCommand : public Statement {
 public:
  ~PutCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* value = nullptr;
  ObjectRef* destination = nullptr;  // null for the message box
  // The destination's variable node when the destination is a variable without chunks, else
  // null: such a put stores an arithmetic result's number straight into the variable, and
  // appends without going through the reference.
  VariableNode* destinationVariable = nullptr;
  // The text of a literal value (flags bit 2), read once at parse time.
  StringRef literalText;
  // The shape `put <operand> <operator> <operand> into <variable>`, each operand a number
  // literal or a variable without a key part, found at parse time: the operator (null for any
  // other value) and each operand's variable (null: its literal number).
  struct NumericOperands {
    LeftChainOperator* operation = nullptr;
    VariableNode* left = nullptr;
    VariableNode* right = nullptr;
    double leftNumber = 0;
    double rightNumber = 0;
  } numeric;
  uint8_t mode = 7;  // 7 into, 1 after, 4 before
  // bit 0: own the value before storing; bit 1: the value is an operator whose peeked number
  // (arithmetic) is all its value, a number without a text form; bit 2: the value is a literal
  // whose text is literalText.
  uint8_t flags = 0;

 private:
  // The put of the value in the context through the destination reference.
  ExecStatus putThroughDestination(ScriptValue& context);
  // Appends a text in place to the destination variable's own text: 1 done, 0 after the
  // errors of a text too long, -1 (nothing done) when the variable holds no text it owns.
  int appendInPlace(ScriptValue& context, StringRef added);
};

// Stores a value into the result variable. Compile error kCompileGetValue; run-time errors
// kRuntimeGetValue and kRuntimeGetStore (with the value's text).
class GetCommand : public Statement {
 public:
  ~GetCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* value = nullptr;
  VariableNode* result = nullptr;
};

// Sets a property: "set [the] property to value". Compile errors kCompileSetValue,
// kCompileSetProperty, kCompileSetScan, kCompileSetNoTo; run-time errors kRuntimeSetValue and
// kRuntimeSetRefused (the property refused it, with the value's text).
class SetCommand : public Statement {
 public:
  ~SetCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  PropertyRef* property = nullptr;
  Expression* value = nullptr;
};

// Ends the handler with a value (into the result variable) and an optional second value (into
// the reply variable). Compile error kCompileReturnValue; run-time error kRuntimeReturnValue.
class ReturnCommand : public Statement {
 public:
  ~ReturnCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* value = nullptr;
  Expression* secondValue = nullptr;
  VariableNode* secondVariable = nullptr;
};

// Runs a text as statements, in the handler's context or a selected frame's (code 22). The form
// "as" a language evaluates both texts and leaves a failure in the result: no host for other
// languages exists here; restricted mode refuses it (kRuntimeRestricted). Compile errors
// kCompileDoScript and kCompileDoLanguage; run-time errors kRuntimeDoScript and
// kRuntimeDoLanguage.
class DoCommand : public Statement {
 public:
  // Where the text runs: in the running handler (do), or in the frame the debugger selected
  // (code 22).
  enum Frame : uint8_t { kRunningFrame = 0, kSelectedFrame = 1 };

  explicit DoCommand(Frame frame) : callerContext(frame) {}
  ~DoCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Handler* handler = nullptr;  // the handler being compiled, not owned
  Expression* script = nullptr;
  Expression* language = nullptr;
  Frame callerContext = kRunningFrame;
};

// Sets one true/false property of objects or menu lines: disable and enable (property 238,
// disabled), hilite and unhilite (422, highlighted). Compile error kCompileFlagTarget; run-time
// error kRuntimeObjectRefusedSet (an object that is not found or refuses, with the flag's text).
class SetFlagCommand : public Statement {
 public:
  enum Value : uint8_t { kFalse = 0, kTrue = 1 };

  SetFlagCommand(uint32_t property_, Value value_) : property(property_), value(value_) {}
  ~SetFlagCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* targets = nullptr;
  uint32_t property = 0;
  Value value = kFalse;
};
