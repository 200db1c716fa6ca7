// Commands that rewrite a container: convert, replace and sort.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;
class VariableNode;

// Converts a date or time between forms.
class ConvertCommand : public Statement {
 public:
  ~ConvertCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* container = nullptr;
  Expression* value = nullptr;
  VariableNode* result = nullptr;
  uint32_t fromForm1 = 0;
  uint32_t fromForm2 = 0;
  uint32_t toForm1 = 0;
  uint32_t toForm2 = 0;
};

// Replaces every occurrence of a text in a container.
class ReplaceCommand : public Statement {
 public:
  ~ReplaceCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* pattern = nullptr;
  Expression* replacement = nullptr;
  ObjectRef* container = nullptr;
};

// Sorts lines, items or cards by a key.
class SortCommand : public Statement {
 public:
  ~SortCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* container = nullptr;
  uint32_t chunkKind = 58;
  uint32_t direction = 11;
  uint32_t sortKind = 7;
  Expression* key = nullptr;
};
