// Commands that rewrite a container: convert, replace and sort.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "script/Statement.h"
#include "values/SortItems.h"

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

// The keys of chunks and cards: the chunk itself or the key expression's text (with the chunk
// in the item variable), as a number for the numeric and date kinds, folded for the text kinds
// unless the context is case-sensitive. The key bytes it makes live as long as it does.
class ChunkSortKeys : public SortKeyMaker {
 public:
  ChunkSortKeys(ScriptValue& context_, uint32_t kind_, Expression* key_)
      : context(context_), kind(kind_), key(key_) {}
  void makeKey(SortRecord& record) override;

 private:
  // Room for a key of the length, kept while the maker lives.
  uint8_t* keep(uint32_t length);
  // The number that the text's leading digits, signs and points make.
  static double numericKey(StringRef text);
  // The seconds of the date the text holds.
  double dateKey(StringRef text);

  ScriptValue& context;
  uint32_t kind;
  Expression* key;
  std::vector<std::string> blocks;
  size_t blockUsed = 0;
};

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
