// Commands that rewrite a container: convert, replace and sort.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ScriptValue;
class ObjectRef;
class VariableNode;

// Converts a date or time between forms.
// Compile errors: kCompileConvertAndEarly, kCompileConvertValue, kCompileConvertFormsEnd,
// kCompileConvertFormWord, kCompileConvertTo. Run-time errors: kRuntimeConvertValue,
// kRuntimeConvertStore.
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
// Compile errors: kCompileReplaceText, kCompileReplaceContainer. Run-time errors:
// kRuntimeReplacePattern, kRuntimeReplaceWith, kRuntimeReplaceContainer, kRuntimeReplaceStore.
class ReplaceCommand : public Statement {
 public:
  ~ReplaceCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* pattern = nullptr;
  Expression* replacement = nullptr;
  ObjectRef* container = nullptr;
};

// The chunk kind of a sort that names none: lines, unless "by" comes first (cards).
inline constexpr uint32_t kSortNoChunkNamed = 58;

// Sorts the lines (chunk kind 61) or items (62) of the context's text by the sort kind's keys of
// the chunks or of the key expression (which reads each chunk from the item variable), in
// direction 11 or 12. A text without the delimiter, or with a zero delimiter, stays as it is; a
// final line delimiter stays after the last line. False when memory ran out (recorded).
bool sortText(ScriptValue& context, uint32_t chunkKind, uint32_t direction, uint32_t sortKind,
              Expression* key);

// Sorts lines, items or cards by a key.
// Compile errors: kCompileSortKey, kCompileSortContainer, kCompileSortNothing.
// Run-time errors: kRuntimeSortContainer, kRuntimeSortTarget, kRuntimeSortNothing.
class SortCommand : public Statement {
 public:
  ~SortCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* container = nullptr;
  uint32_t chunkKind = kSortNoChunkNamed;
  uint32_t direction = 11;
  uint32_t sortKind = 7;
  Expression* key = nullptr;
};
