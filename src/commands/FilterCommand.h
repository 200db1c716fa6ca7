// The filter command and its wildcard matcher.
#pragma once
#include <cstdint>
#include <string>

#include "script/Statement.h"
#include "values/StringRef.h"

class Expression;
class ObjectRef;

// Whether the whole text matches the whole wildcard pattern: a star matches any run of bytes, a
// question mark any one byte, a set in brackets one byte of its members and ranges (negated by
// "!" after the opening bracket; a closing bracket first is a member; members compare exact
// bytes); other bytes match exactly, or with A-Z folded when not case-sensitive. A set the
// pattern does not close matches nothing. Time is bounded by the text's length times the
// pattern's: only the last star is ever backtracked to.
bool matchWildcard(StringRef text, StringRef pattern, bool caseSensitive);

// The lines of the text (split at line feeds and returns; empty lines are dropped) that match
// the pattern, or with `without` the lines that do not, joined by line feeds with none at the end.
std::string filterLines(StringRef text, StringRef pattern, bool caseSensitive, bool without);

// Keeps the lines of a container that match (or do not match) a wildcard pattern.
// Compile errors: kCompileFilterContainer, kCompileFilterEnds, kCompileFilterPattern.
// Run-time errors: kRuntimeFilterContainer, kRuntimeFilterPattern, kRuntimeFilterStore.
class FilterCommand : public Statement {
 public:
  ~FilterCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* container = nullptr;
  Expression* pattern = nullptr;
  uint8_t without = 0;
};
