// Three-way comparison of script values: numbers with a tolerance, texts byte-wise or without
// regard to case, arrays element by element.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

class Expression;
class ScriptValue;

// Two numbers whose smaller magnitude is at least this compare equal within this relative
// difference; below it they compare equal within this absolute difference.
inline constexpr double kComparisonTolerance = 1e-10;

// Two numbers compared: 0 when they are equal within kComparisonTolerance, else -1 or 1.
inline int16_t compareNumbers(double x, double y) {
  const double m = std::min(std::fabs(x), std::fabs(y));
  const double d = std::fabs(x - y);
  const bool equal = m >= kComparisonTolerance ? d / m < kComparisonTolerance : d < kComparisonTolerance;
  if (equal) return 0;
  return x > y ? 1 : -1;
}

// Negative when a is smaller, 0 when equal, positive when greater. A text without a number is
// read as a number when it looks like one (leading blanks, then a digit, point or sign) and
// parses; otherwise the two compare as texts (case-sensitive as the context says). With
// compareArrays and two arrays: compareArrays.
int16_t compareValues(ScriptValue& a, ScriptValue& b, const ScriptValue& context, bool compareArrays);
// The array with more elements is greater; else the first element of a whose key b lacks makes
// a greater, and otherwise the first differing element decides.
int16_t compareArrays(ScriptValue& a, ScriptValue& b, const ScriptValue& context);
// Evaluates the node's left operand into the context and its right one into a scratch copy,
// then compares them. 1 ok; 0 after kRuntimeCompareLeft or kRuntimeCompareRight.
int compareOperands(Expression& node, ScriptValue& context, int16_t& result, bool compareArrays);
// Records kRuntimeCompareLeft (the left operand of a comparison failed) at the node.
void recordCompareLeftError(const Expression& node);
// The second half of compareOperands: the left value is already in the context. 1 ok; 0 after
// kRuntimeCompareRight.
int compareWithRightOperand(Expression& node, ScriptValue& context, int16_t& result, bool compareArrays);
