// Statistics over several numbers, a comma list or an array.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// average: the arithmetic mean.
class AverageFunction : public ListArgumentFunction {
 public:
  int parse(Scanner& scanner, int articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// max: the largest number.
class Statistic111Function : public ListArgumentFunction {
 public:
  int parse(Scanner& scanner, int articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// median.
class MedianFunction : public ListArgumentFunction {
 public:
  int parse(Scanner& scanner, int articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// min: the smallest number.
class Statistic120Function : public ListArgumentFunction {
 public:
  int parse(Scanner& scanner, int articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// stdDev: the sample standard deviation.
class StandardDeviationFunction : public ListArgumentFunction {
 public:
  int parse(Scanner& scanner, int articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// sum.
class Statistic196Function : public ListArgumentFunction {
 public:
  int parse(Scanner& scanner, int articleFlag) override;
  int evaluate(ScriptValue& context) override;
};
