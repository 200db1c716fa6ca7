// The print command.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Prints cards through the print job.
class PrintCommand : public Statement {
 public:
  ~PrintCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 3;  // 1 all cards, 2 a page break, 3 one card, 4 marked cards, 5 a number of cards
  ObjectRef* reference = nullptr;
  Expression* areaStart = nullptr;
  Expression* areaEnd = nullptr;
  Expression* destination = nullptr;
};
