// The filter command.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Keeps the lines of a container that match (or do not match) a wildcard pattern.
class FilterCommand : public Statement {
 public:
  ~FilterCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* container = nullptr;
  Expression* pattern = nullptr;
  uint8_t without = 0;
};
