// Conversions between delimited text and arrays, and array merging.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class VariableNode;

// combine (code 14) an array into text, or split (108) text into an array, with delimiters
// from expressions or the row and column delimiters. Compile errors 14 (no variable), 15 (no
// "with", "by" or "using"), 16 (a delimiter expression); run-time error 23 for every failure.
class SplitCombineCommand : public Statement {
 public:
  // The command's bit of the mode word.
  enum Form : uint32_t { kSplit = 0, kCombine = 0x80000000u };
  // Where the delimiters come from: bits 0-3 of the mode word.
  enum DelimiterSource : uint32_t {
    kExpressionDelimiters = 0,
    kRowDelimiter = 1,
    kColumnDelimiters = 2,  // the column delimiter between cells, the row delimiter between rows
    kLineDelimiter = 3,
    kItemDelimiter = 4,
    kDelimiterSourceMask = 15,
  };

  explicit SplitCombineCommand(Form form) : mode(form) {}
  ~SplitCombineCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  VariableNode* variable = nullptr;
  Expression* primary = nullptr;
  Expression* secondary = nullptr;
  uint32_t mode = 0;  // bit 31: kCombine; bits 0-3: the DelimiterSource
};

// intersect (code 52) or union (122) an array with another. The same errors as split.
class UnionIntersectCommand : public Statement {
 public:
  // The command's bit of the flags word.
  enum Form : uint32_t { kUnion = 0, kIntersect = 1 };
  // Set by parse when the value names the destination variable itself.
  static constexpr uint32_t kSameVariable = 2;

  explicit UnionIntersectCommand(Form form) : flags(form) {}
  ~UnionIntersectCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  VariableNode* variable = nullptr;
  Expression* value = nullptr;
  uint32_t flags = 0;  // bit value 1: kIntersect; 2: kSameVariable
};
