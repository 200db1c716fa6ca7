// Functions that make a new array from one or two arrays.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// matrixMultiply: an array from two arrays.
class TwoArrayFunction : public Expression {
 public:
  ~TwoArrayFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* first = nullptr;
  Expression* second = nullptr;
};

// transpose: an array from one array.
class OneArrayFunction : public Expression {
 public:
  ~OneArrayFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};
