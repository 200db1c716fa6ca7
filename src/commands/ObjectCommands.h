// Commands that make and remove objects: create, clone and delete.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;
class VariableNode;

// Makes a stack, card, group or control from its template, or a folder or an alias.
class CreateCommand : public Statement {
 public:
  ~CreateCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t objectWord = 0;  // the object word's code
  Expression* name = nullptr;
  Expression* aliasTarget = nullptr;
  ObjectRef* container = nullptr;
  VariableNode* result = nullptr;
  uint8_t folder = 0;
  uint8_t visible = 1;
  uint8_t alias = 0;
};

// Copies a stack, card or control.
class CloneCommand : public Statement {
 public:
  ~CloneCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* source = nullptr;
  Expression* name = nullptr;
  VariableNode* result = nullptr;
  uint8_t visible = 1;
};

// Deletes a variable, objects, chunks, the selection, a file, a folder or what a URL names.
class DeleteCommand : public Statement {
 public:
  ~DeleteCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* path = nullptr;
  ObjectRef* targets = nullptr;
  uint8_t folder = 0;
  uint8_t url = 0;
  VariableNode* variable = nullptr;
};
