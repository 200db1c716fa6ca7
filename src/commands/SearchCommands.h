// Find, mark, select, named actions, script edit requests and grab.
#pragma once
#include <cstdint>

#include "script/Statement.h"
#include "script/VocabularyCodes.h"

class Expression;
class ObjectRef;

// Searches the cards of the default stack for a text.
class FindCommand : public Statement {
 public:
  ~FindCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t mode = kFindNormal;
  Expression* text = nullptr;
  ObjectRef* field = nullptr;
};

// Marks (code 59) or unmarks (125) cards.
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
};

// Selects chunks of text or objects, or clears the selection.
class SelectCommand : public Statement {
 public:
  ~SelectCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  int32_t positionMode = 3;
  uint8_t keep = 0;
  ObjectRef* targets = nullptr;
};

// doMenu: runs a built-in action by name.
class NamedActionCommand : public Statement {
 public:
  ~NamedActionCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* name = nullptr;
};

// edit: asks scripts to edit an object's script.
class ScriptEditRequestCommand : public Statement {
 public:
  ~ScriptEditRequestCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// Makes a pressed control follow the pointer.
class GrabCommand : public Statement {
 public:
  ~GrabCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* targets = nullptr;
};
