// Group, ungroup, place and remove.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class ObjectRef;

// Makes a group of controls that lie on cards (the selection without targets); the group goes
// onto the card of the last target. The group the stack's last ungroup left is re-formed, else
// a copy of the group template. Run-time error 238: a target is no group or control on a card
// (nothing changes then).
class GroupCommand : public Statement {
 public:
  ~GroupCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* targets = nullptr;
};

// Dissolves a group on its stack's current card (the first selected object without a
// reference). Run-time errors 606 (no such object), 607 (not a group).
class UngroupCommand : public Statement {
 public:
  ~UngroupCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* group = nullptr;
};

// Shows a group on another card of its stack, making it a background. Compile errors 272 (the
// group), 273 (the card); run-time errors 386 (a card of another stack, or one that shows the
// group already), 387 (no such group), 388 (no such card), 389 (not a group on a card or
// stack), 390 (not a card).
class PlaceGroupCommand : public Statement {
 public:
  ~PlaceGroupCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* group = nullptr;
  ObjectRef* card = nullptr;
};

// Takes a group off a card (it becomes a background first), or an object's script, or every
// script, out of the front or back scripts. Compile errors 315 (a reference), 316 (no "from"
// before the list), 317 (no list word); run-time errors 483 (no such object or card), 484 (not
// a group), 485 (not a card).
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
