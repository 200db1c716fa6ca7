// Regular-expression matching and replacing.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// matchChunk (code 108, positions) and matchText (109, texts): matches a pattern and stores the
// captured parts into the containers named by the further arguments.
class PatternMatchFunction : public ListArgumentFunction {
 public:
  explicit PatternMatchFunction(uint8_t positions_) : positions(positions_) {}
  ScanStatus parse(Scanner& scanner, int articleFlag) override;
  int evaluate(ScriptValue& context) override;

  uint8_t positions = 0;  // 1 for code 108, 0 for code 109
};

// replaceText: a text with the matches of a pattern replaced.
class PatternReplaceFunction : public Expression {
 public:
  ~PatternReplaceFunction() override;
  ScanStatus parse(Scanner& scanner, int articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* subject = nullptr;
  Expression* pattern = nullptr;
  Expression* replacement = nullptr;
};
