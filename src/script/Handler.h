// One compiled handler of a script: its name, parameters, locals, constants and statements.
#pragma once
#include <cstdint>

#include "values/StringRef.h"

class Expression;
class Script;
class Statement;
class VariableNode;

// Waiting: the handler itself (compiling, running, its name tables and cells) comes with the
// handlers issue. This is the part the parsers call while they compile: the name lookups, which
// find nothing until then, so the parsers report the names as unusable rather than guess.
class Handler {
 public:
  Handler(uint8_t kind, bool directCall);
  ~Handler();
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;

  // 1 and a new node for the local, parameter, script local or global of that name; 0 when the
  // handler and its script have none. Waiting: always 0.
  int findVariable(StringRef name, VariableNode*& node);
  // 1 and a node for a new local of that name with the initial value; 0 on failure. Waiting:
  // always 0.
  int makeImplicitLocal(StringRef name, StringRef initialValue, VariableNode*& node);
  // 1 and a literal node holding the value of the handler's or the script's constant of that
  // name (compared without regard to case); else 0. Waiting: always 0.
  int findConstant(StringRef name, Expression*& node);

  Script* script = nullptr;
  Statement* statements = nullptr;
  StringRef name;
  uint16_t firstLine = 0;
  uint16_t lastLine = 0;
  uint8_t kind = 1;
  uint8_t directCall = 0;
};
