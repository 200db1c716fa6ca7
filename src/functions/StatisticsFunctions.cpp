// Statistics over several numbers, a comma list or an array: gathering the numbers and the
// six statistics over them.
#include "functions/StatisticsFunctions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Parameter.h"
#include "script/Scanner.h"
#include "values/ArrayValue.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/Variant.h"

namespace {

// Turns the arguments of a statistic function into a vector of doubles and computes one figure
// from it. Each parse method stores a parameter list, and each evaluate method passes it with its
// own code to computeStatistic, which gathers the numbers and then calculates. A single argument
// may be an array, a number or a comma list, while several arguments must each be one number. No
// state is kept between calls.
bool isBlank(uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// The numbers of a text read as a comma list. False after kRuntimeListItemNotANumber with the item.
bool gatherCommaList(StringRef text, std::vector<double>& numbers) {
  // Blanks are skipped in front of an item only; those behind it remain part of the item given to
  // parseNumberText. An empty text adds no numbers.
  uint32_t at = 0;
  auto skipBlanks = [&] {
    while (at < text.length && isBlank(text.pointer[at])) ++at;
  };
  skipBlanks();
  while (at < text.length) {
    uint32_t end = at;
    while (end < text.length && text.pointer[end] != ',') ++end;
    const StringRef item(text.pointer + at, end - at);
    double number = 0;
    if (item.length != 0 && !parseNumberText(item, number, 0)) {
      ScriptValue::recordError(kRuntimeListItemNotANumber, 0, 0, item);
      return false;
    }
    // An empty item counts as 0, so "3,,5" gives 3, 0, 5. A comma at the very end adds nothing:
    // after "1,2," the position equals the length and the loop stops with two numbers.
    numbers.push_back(number);
    if (end == text.length) break;
    at = end + 1;
    skipBlanks();
  }
  return true;
}

// The numbers of an array's elements; false when an element is no number (or an array).
bool gatherArray(const ArrayValue& array, ScriptValue& scratch, std::vector<double>& numbers) {
  for (ArrayElement* element = array.nextElement(nullptr); element; element = array.nextElement(element)) {
    // Nested arrays are refused and not flattened. Numbers gathered up to then stay in the vector,
    // which the caller drops on failure.
    if (element->value.isArray()) return false;
    element->value.toScriptValue(scratch, false);
    double number = 0;
    if (!readNumber(scratch, number)) return false;
    numbers.push_back(number);
  }
  return true;
}

// Evaluates every argument once and collects its numbers. False after the error recorded.
bool gatherNumbers(Parameter* list, ScriptValue& value, const Expression& node,
                   std::vector<double>& numbers) {
  // Without arguments the vector stays empty and the statistic becomes 0.
  if (!list) return true;
  if (!list->next) {
    if (!list->evaluate(value)) return recordFunctionError(node, kRuntimeBadArgument);
    if (value.kind == kValueArray) {
      Variant* holder = value.getArray();
      ArrayValue* array = holder ? holder->getArray() : nullptr;
      // An array value with no array behind it counts as an empty one.
      if (!array) return true;
      ScriptValue scratch(value);
      // The scratch value must start with no buffer and no array of its own, because the array
      // being walked belongs to the evaluated value and has to outlast each conversion.
      scratch.buffer = nullptr;
      scratch.capacity = 0;
      scratch.array = nullptr;
      scratch.ownsArray = 0;
      if (!gatherArray(*array, scratch, numbers)) return recordFunctionError(node, kRuntimeBadArgument);
      return true;
    }
    // A number without text is taken as it is rather than through its formatted text, so
    // that no digits are lost.
    if (value.kind == kValueNumber) {
      numbers.push_back(value.number);
      return true;
    }
    return gatherCommaList(value.getText(), numbers);
  }
  // With several arguments none is split or walked. The value is reused for each, so its number is
  // stored before the next one is evaluated.
  for (Parameter* parameter = list; parameter; parameter = parameter->next) {
    double number = 0;
    if (!parameter->evaluate(value) || !readNumber(value, number))
      return recordFunctionError(node, kRuntimeBadArgument);
    numbers.push_back(number);
  }
  return true;
}

double statisticOf(int code, std::vector<double>& numbers) {
  const size_t count = numbers.size();
  // This return guards what follows: the divisions by the count, the dereferenced maximum and
  // minimum, and the median's indexes all need at least one number.
  if (count == 0) return 0;
  double sum = 0;
  for (double number : numbers) sum += number;
  switch (code) {
    case kStatisticCount: return static_cast<double>(count);
    case kStatisticMean: return sum / static_cast<double>(count);
    case kStatisticSum: return sum;
    case kStatisticMaximum: return *std::max_element(numbers.begin(), numbers.end());
    case kStatisticMinimum: return *std::min_element(numbers.begin(), numbers.end());
    case kStatisticMedian: {
      // Sorting reorders the caller's vector, which is harmless as computeStatistic builds it for
      // a single call.
      std::sort(numbers.begin(), numbers.end());
      // Five numbers give index 6 / 2 - 1 = 2, the third in order.
      if (count % 2 == 1) return numbers[(count + 1) / 2 - 1];
      // For an even count the two middle numbers are averaged: 1, 2, 3, 10 takes indexes 1 and 2
      // and gives 2.5.
      return (numbers[count / 2 - 1] + numbers[count / 2]) * 0.5;
    }
    case kStatisticStandardDeviation: {
      // The divisor below is one less than the count: 2, 4, 6 has the mean 4 and squares adding up
      // to 8, and 8 / 2 = 4 gives a deviation of 2.
      const double mean = sum / static_cast<double>(count);
      double squares = 0;
      for (double number : numbers) squares += (number - mean) * (number - mean);
      return std::sqrt(squares / static_cast<double>(count - 1));  // one number: 0 / 0
    }
    default: return 0;
  }
}

// The error is placed at the node's own line and column, not at the point the scanner has reached.
ScanStatus parseList(Expression& node, Scanner& scanner, Parameter*& list, uint32_t code) {
  if (node.parseParameterList(scanner, list)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordRunError(code, node.line, node.column);
  return kScanError;
}

}  // namespace

// The value is scratch during gathering and receives the answer last. On 0 the cause is already
// recorded, and the calling node adds its own code.
int computeStatistic(int code, Parameter* list, ScriptValue& value, const Expression& node) {
  std::vector<double> numbers;
  if (!gatherNumbers(list, value, node, numbers)) return 0;
  value.setNumber(statisticOf(code, numbers));
  return 1;
}

ScanStatus AverageFunction::parse(Scanner& scanner, ArticleForm) {
  return parseList(*this, scanner, parameters, kCompileAverageArguments);
}

// A failure leaves two errors in order: first what was wrong with the argument, then the code
// naming this function.
int AverageFunction::evaluate(ScriptValue& value) {
  if (computeStatistic(kStatisticMean, parameters, value, *this)) return 1;
  return recordFunctionError(*this, kRuntimeAverage);
}

ScanStatus Statistic111Function::parse(Scanner& scanner, ArticleForm) {
  return parseList(*this, scanner, parameters, kCompileMaxArguments);
}

// The search starts from the numbers themselves and not from 0, so -5 and -2 give -2.
int Statistic111Function::evaluate(ScriptValue& value) {
  if (computeStatistic(kStatisticMaximum, parameters, value, *this)) return 1;
  return recordFunctionError(*this, kRuntimeMax);
}

ScanStatus MedianFunction::parse(Scanner& scanner, ArticleForm) {
  return parseList(*this, scanner, parameters, kCompileMedianArguments);
}

// Order in the call does not matter: 9, 1, 5 gives 5.
int MedianFunction::evaluate(ScriptValue& value) {
  if (computeStatistic(kStatisticMedian, parameters, value, *this)) return 1;
  return recordFunctionError(*this, kRuntimeMedian);
}

ScanStatus Statistic120Function::parse(Scanner& scanner, ArticleForm) {
  return parseList(*this, scanner, parameters, kCompileMinArguments);
}

// Empty list items take part as 0, so "4,,7" gives 0.
int Statistic120Function::evaluate(ScriptValue& value) {
  if (computeStatistic(kStatisticMinimum, parameters, value, *this)) return 1;
  return recordFunctionError(*this, kRuntimeMin);
}

ScanStatus StandardDeviationFunction::parse(Scanner& scanner, ArticleForm) {
  return parseList(*this, scanner, parameters, kCompileStdDevArguments);
}

// Spread is measured with the count less one as divisor, so at least two numbers are needed for a
// meaningful figure.
int StandardDeviationFunction::evaluate(ScriptValue& value) {
  if (computeStatistic(kStatisticStandardDeviation, parameters, value, *this)) return 1;
  return recordFunctionError(*this, kRuntimeStdDev);
}

ScanStatus Statistic196Function::parse(Scanner& scanner, ArticleForm) {
  return parseList(*this, scanner, parameters, kCompileSumArguments);
}

// The total of the gathered numbers, or 0 when there are none.
int Statistic196Function::evaluate(ScriptValue& value) {
  if (computeStatistic(kStatisticSum, parameters, value, *this)) return 1;
  return recordFunctionError(*this, kRuntimeSum);
}
