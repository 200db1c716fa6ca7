// Regular-expression matching and replacing.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// matchChunk (code 108, positions) and matchText (109, texts): matches a pattern and stores the
// captured parts into the containers named by the further arguments.
class PatternMatchFunction : public ListArgumentFunction {
 public:
  enum Result : uint8_t { kTexts = 0, kPositions = 1 };

  explicit PatternMatchFunction(Result result) : positions(result) {}
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Result positions = kTexts;
};

// replaceText: a text with the matches of a pattern replaced.
class PatternReplaceFunction : public Expression {
 public:
  ~PatternReplaceFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* subject = nullptr;
  Expression* pattern = nullptr;
  Expression* replacement = nullptr;
};
