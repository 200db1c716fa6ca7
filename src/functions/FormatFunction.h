// The formatted text function.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// format: a text from a template and further arguments.
class FormatFunction : public ListArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};
