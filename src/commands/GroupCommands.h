// Group, ungroup, place and remove.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class ObjectRef;

// Makes a group of controls of one card.
class GroupCommand : public Statement {
 public:
  ~GroupCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* targets = nullptr;
};

// Dissolves a group.
class UngroupCommand : public Statement {
 public:
  ~UngroupCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* group = nullptr;
};

// Shows a group on another card of its stack.
class PlaceGroupCommand : public Statement {
 public:
  ~PlaceGroupCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* group = nullptr;
  ObjectRef* card = nullptr;
};

// Takes a group off a card, or a script out of the inserted-script lists.
class RemoveCommand : public Statement {
 public:
  ~RemoveCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  ObjectRef* card = nullptr;
  uint8_t script = 0;
  uint8_t list = 0;
  uint32_t listCode = 0;
};
