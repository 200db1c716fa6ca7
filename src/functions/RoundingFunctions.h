// Rounding and random numbers.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// round: half away from zero, optionally to a number of digits.
class RoundFunction : public Expression {
 public:
  ~RoundFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* number = nullptr;
  Expression* digits = nullptr;
};

// statRound: half to even, optionally to a number of digits.
class RoundHalfEvenFunction : public Expression {
 public:
  ~RoundHalfEvenFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* number = nullptr;
  Expression* digits = nullptr;
};

// trunc: the integer part.
class TruncateFunction : public Expression {
 public:
  ~TruncateFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// random: a whole number from 1 to n.
class RandomFunction : public Expression {
 public:
  ~RandomFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};
