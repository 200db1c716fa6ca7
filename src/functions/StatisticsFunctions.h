// Statistics over several numbers, a comma list or an array.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"
#include "script/VocabularyCodes.h"

class Parameter;
class ScriptValue;

// The statistics that computeStatistic knows, by function code (0 counts the numbers).
enum StatisticCode : int {
  kStatisticCount = 0,
  kStatisticMean = kFunctionAverage,
  kStatisticMaximum = kFunctionMax,
  kStatisticMedian = kFunctionMedian,
  kStatisticMinimum = kFunctionMin,
  kStatisticStandardDeviation = kFunctionStdDev,
  kStatisticSum = kFunctionSum,
};

// Computes a statistic over the numbers of an argument list into the value (a number), each
// argument evaluated exactly once. One argument may be an array (every element a number) or a
// text read as a comma list (an empty item is 0, a comma at the end adds nothing); several
// arguments are single numbers each (a text is never split). No numbers at all give 0. 0 after
// kRuntimeBadArgument (an argument failed or is not a number) or kRuntimeListItemNotANumber (a
// list item that is no number, recorded with its text); the caller adds its own error. `node` gives the
// position.
int computeStatistic(int code, Parameter* list, ScriptValue& value, const Expression& node);

// average: the arithmetic mean.
class AverageFunction : public ListArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// max: the largest number.
class Statistic111Function : public ListArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// median.
class MedianFunction : public ListArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// min: the smallest number.
class Statistic120Function : public ListArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// stdDev: the sample standard deviation.
class StandardDeviationFunction : public ListArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// sum.
class Statistic196Function : public ListArgumentFunction {
 public:
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};
