// The media control command function.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// mciSendString: passes a command string to the media control interface.
class MciCommandFunction : public Expression {
 public:
  ~MciCommandFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};
