// Conversions between delimited text and arrays, and array merging.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class VariableNode;

// combine (code 14) an array into text, or split (108) text into an array.
class SplitCombineCommand : public Statement {
 public:
  // The command's bit of the mode word.
  enum Form : uint32_t { kSplit = 0, kCombine = 0x80000000u };

  explicit SplitCombineCommand(Form form) : mode(form) {}
  ~SplitCombineCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  VariableNode* variable = nullptr;
  Expression* primary = nullptr;
  Expression* secondary = nullptr;
  uint32_t mode = 0;  // bit 31: kCombine
};

// intersect (code 52) or union (122) an array with another.
class UnionIntersectCommand : public Statement {
 public:
  // The command's bit of the flags word.
  enum Form : uint32_t { kUnion = 0, kIntersect = 1 };

  explicit UnionIntersectCommand(Form form) : flags(form) {}
  ~UnionIntersectCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  VariableNode* variable = nullptr;
  Expression* value = nullptr;
  uint32_t flags = 0;  // bit value 1: kIntersect; 2: the value names the same variable
};
