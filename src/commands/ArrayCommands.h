// Conversions between delimited text and arrays, and array merging.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class VariableNode;

// combine (code 14) an array into text, or split (108) text into an array.
class SplitCombineCommand : public Statement {
 public:
  explicit SplitCombineCommand(uint32_t mode_) : mode(mode_) {}
  ~SplitCombineCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  VariableNode* variable = nullptr;
  Expression* primary = nullptr;
  Expression* secondary = nullptr;
  uint32_t mode = 0;  // bit 31: combine
};

// intersect (code 52) or union (122) an array with another.
class UnionIntersectCommand : public Statement {
 public:
  explicit UnionIntersectCommand(uint32_t flags_) : flags(flags_) {}
  ~UnionIntersectCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  VariableNode* variable = nullptr;
  Expression* value = nullptr;
  uint32_t flags = 0;  // bit value 1: intersect; 2: the value names the same variable
};
