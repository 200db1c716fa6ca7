// Find, mark, select, named actions, script edit requests and grab.
#pragma once
#include <cstdint>

#include "script/Statement.h"
#include "script/VocabularyCodes.h"

class Expression;
class ObjectRef;
class Stack;

// Searches the cards of the default stack for a text. Compile errors kCompileFindNothing,
// kCompileFindText, kCompileFindField; run-time error kRuntimeFindText.
class FindCommand : public Statement {
 public:
  ~FindCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t mode = kFindNormal;
  Expression* text = nullptr;
  ObjectRef* field = nullptr;
};

// Marks (code 59) or unmarks (125) one card, every card, the cards where a condition holds, or
// the cards that show a text. Compile errors kCompileMark...; run-time errors kRuntimeMarkNotCard
// and kRuntimeMarkText.
class MarkCommand : public Statement {
 public:
  enum Value : uint8_t { kUnmark = 0, kMark = 1 };

  explicit MarkCommand(Value value_) : value(value_) {}
  ~MarkCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* condition = nullptr;
  Expression* text = nullptr;
  ObjectRef* field = nullptr;
  ObjectRef* card = nullptr;
  uint32_t mode = 1;
  Value value = kUnmark;

 private:
  bool markCards(Stack& stack, ScriptValue& context);
};

// Selects chunks of text or objects, or clears the selection. Compile errors
// kCompileSelectNothing and kCompileSelectTargets; run-time error kRuntimeSelectFailed.
class SelectCommand : public Statement {
 public:
  ~SelectCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  int32_t positionMode = kConnectAt;  // before, after or at (the whole chunk)
  uint8_t whole = 0;                  // "text": all of a field's text
  ObjectRef* targets = nullptr;
};

// doMenu: runs a built-in action by name (docs/named-actions.md). Compile error
// kCompileNamedActionName; run-time error kRuntimeNamedActionName.
class NamedActionCommand : public Statement {
 public:
  ~NamedActionCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* name = nullptr;
};

// edit: asks scripts to edit an object's script. Compile errors kCompileEditProperty,
// kCompileEditNoOf, kCompileEditObject; run-time error kRuntimeEditNoObject.
class ScriptEditRequestCommand : public Statement {
 public:
  ~ScriptEditRequestCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// Makes a pressed control follow the pointer. Compile error kCompileGrabTarget; run-time error
// kRuntimeGrabNotControl.
class GrabCommand : public Statement {
 public:
  ~GrabCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* targets = nullptr;
};
