// The loop statement: counted, conditional, numeric and iterating loops.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class VariableNode;

// repeat (code 87). Waiting: its parse and execute come with the loops issue; until then they
// record error 900 and fail.
class RepeatStatement : public Statement {
 public:
  ~RepeatStatement() override;
  int parse(Scanner& scanner) override;
  int execute(ScriptValue& context) override;

  uint32_t form = 3;  // 2 count or iterate, 3 for ever, 5 until, 6 while, 7 numeric
  Expression* start = nullptr;
  Expression* main = nullptr;  // the count, the condition, the end value or what is iterated
  VariableNode* variable = nullptr;
  double step = 0;
  Expression* stepExpression = nullptr;
  Statement* body = nullptr;
  uint16_t chunkKind = 0;
};
