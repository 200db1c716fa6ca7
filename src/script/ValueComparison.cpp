// Comparing values for the comparison operators and the code that sorts or matches values.
#include "script/ValueComparison.h"

#include <algorithm>
#include <cmath>

#include "script/ErrorCodes.h"
#include "script/Expression.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variant.h"

namespace {

// Whether the value can be compared as a number; a text that looks like one is parsed.
bool asNumber(ScriptValue& value) {
  if (value.kind == kValueNumber || value.kind == kValueTextAndNumber) return true;
  // Arrays and the empty value end here and are compared through their texts.
  if (value.kind != kValueText) return false;
  const uint8_t* cursor = value.text.pointer;
  uint32_t remaining = value.text.length;
  skipWhiteSpace(cursor, remaining);
  if (remaining == 0) return false;
  const uint8_t c = *cursor;
  // Turns away ordinary words before the parser runs; "inf" and "nan" stop here too, by their
  // first letter.
  if (!isAsciiDigit(c) && c != '.' && c != '-' && c != '+') return false;
  double parsed = 0;
  if (!parseNumberText(StringRef(cursor, remaining), parsed, value.numberParseFlags)) return false;
  // The tolerance test needs finite numbers: infinity minus infinity is NaN, and compareNumbers
  // would report two equal infinities as -1.
  if (!std::isfinite(parsed)) return false;
  // The number is kept beside the text, so comparing the same value again skips the parse. The
  // caller's value changes kind although its text stays.
  value.number = parsed;
  value.kind = kValueTextAndNumber;
  return true;
}

int16_t compareTexts(ScriptValue& a, ScriptValue& b, bool caseSensitive) {
  const StringRef x = a.getText();
  const StringRef y = b.getText();
  const uint32_t n = std::min(x.length, y.length);
  if (n) {
    if (caseSensitive) {
      for (uint32_t i = 0; i < n; ++i)
        if (x.pointer[i] != y.pointer[i]) return x.pointer[i] < y.pointer[i] ? -1 : 1;
    } else {
      const int c = compareNoCase(x.pointer, y.pointer, n);
      if (c) return static_cast<int16_t>(c);
    }
  }
  // Reached when the common length matches: "ab" against "abc" gives -1, and two empty texts give
  // 0.
  if (x.length == y.length) return 0;
  return x.length > y.length ? 1 : -1;
}

}  // namespace

int16_t compareValues(ScriptValue& a, ScriptValue& b, const ScriptValue& context, bool compareArraysFlag) {
  if (compareArraysFlag && a.kind == kValueArray && b.kind == kValueArray)
    return compareArrays(a, b, context);
  // One side without a number sends both to the text comparison: "10" against "9" gives 1 as
  // numbers, but "10" against "abc" gives -1 because '1' is the smaller byte.
  if (asNumber(a) && asNumber(b)) return compareNumbers(a.number, b.number);
  return compareTexts(a, b, context.caseSensitive);
}

int16_t compareArrays(ScriptValue& a, ScriptValue& b, const ScriptValue& context) {
  ArrayValue* x = a.array ? a.array->getArray() : nullptr;
  ArrayValue* y = b.array ? b.array->getArray() : nullptr;
  const uint32_t countX = x ? x->count() : 0;
  const uint32_t countY = y ? y->count() : 0;
  if (countX != countY) return countX > countY ? 1 : -1;
  // With both counts 0, x may exist while y is null; the loop then finds no element and does not
  // touch y.
  if (!x) return 0;
  for (ArrayElement* element = x->nextElement(nullptr); element; element = x->nextElement(element)) {
    // The last argument keeps the lookup from adding a missing key to b.
    ArrayElement* other = y->lookup(element->key(), context.caseSensitive, false);
    if (!other) return 1;
    ScriptValue first(context);
    ScriptValue second(context);
    element->value.toScriptValue(first, false);
    other->value.toScriptValue(second, false);
    // Passing true carries the array comparison into nested arrays, so the depth of recursion
    // follows the depth of the data.
    const int16_t c = compareValues(first, second, context, true);
    if (c) return c;
  }
  return 0;
}

void recordCompareLeftError(const Expression& node) {
  ScriptValue::recordError(kRuntimeCompareLeft, node.line, node.column, StringRef());
}

int compareOperands(Expression& node, ScriptValue& context, int16_t& result, bool compareArraysFlag) {
  if (!node.left || !node.left->evaluate(context)) {
    recordCompareLeftError(node);
    return 0;
  }
  return compareWithRightOperand(node, context, result, compareArraysFlag);
}

int compareWithRightOperand(Expression& node, ScriptValue& context, int16_t& result, bool compareArraysFlag) {
  if ((context.kind == kValueNumber || context.kind == kValueTextAndNumber) && node.right) {
    // Two numbers: compared as compareValues compares them, without evaluating the right side.
    const PeekedNumber rightNumber = node.right->peekNumber();
    // An unknown number is no error; the right side is then evaluated in the normal way below.
    if (rightNumber.known) {
      result = compareNumbers(context.number, rightNumber.number);
      return 1;
    }
  }
  // The left value may be a view into storage that evaluating the right side changes.
  context.makeOwned();
  ScriptValue right(context);
  if (!node.right || !node.right->evaluate(right)) {
    ScriptValue::recordError(kRuntimeCompareRight, node.line, node.column, StringRef());
    return 0;
  }
  // The context serves twice, as the left value and as the source of the case setting.
  result = compareValues(context, right, context, compareArraysFlag);
  return 1;
}
