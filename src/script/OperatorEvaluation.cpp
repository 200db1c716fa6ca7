// What every operator computes: logical, bitwise, comparison, join, containment, arithmetic, the
// is family, the existence test, groups and comma lists.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "objects/DataTransfer.h"
#include "platform/Color.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Operators.h"
#include "script/Scanner.h"
#include "script/ValueComparison.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "stackfile/OpenFileTable.h"
#include "values/ArrayValue.h"
#include "values/DateConversion.h"
#include "values/ScriptValue.h"
#include "values/Variant.h"

// Positive infinity. Quotients are compared with it before std::isfinite, which also turns away
// negative infinity and NaN.
double gOverflowValue = std::numeric_limits<double>::infinity();

// A remainder that takes the sign of the divisor, where std::fmod takes that of the dividend. When
// a nonzero remainder and b differ in sign, b is added once: -7 and 3 give -1, then 2; 7 and -3
// give 1, then -2. With b == 0 the result is NaN, so the arithmetic roads refuse a zero divisor
// before they call it.
double altRemainder(double a, double b) {
  double r = std::fmod(a, b);
  if (r != 0 && ((r < 0) != (b < 0))) r += b;
  return r;
}

namespace {

// Only records the error at the node's position; the caller still has to return its own 0 or
// false.
void fail(const Expression& node, uint32_t code) {
  ScriptValue::recordError(code, node.line, node.column, StringRef());
}

// Only the true text counts, in any case. A number, the empty text or any other word is false
// without an error, and an array is answered before its text is asked for.
bool isTrue(ScriptValue& value) {
  if (value.kind == kValueArray) return false;
  return value.getText().equalsNoCase(gTrueText);
}

// An array is cleared first, since changing the kind alone would leave it behind the new text.
// Other kinds are simply overwritten.
void setBoolean(ScriptValue& value, bool flag) {
  if (value.kind == kValueArray) value.clear();
  value.text = flag ? gTrueText : gFalseText;
  value.kind = kValueText;
}

// The operand as a number: a text is parsed (the empty text is 0); arrays are refused.
bool toNumber(ScriptValue& value, double& out) {
  // An empty value yields 0 only through out; value.number is not set. Callers that go on to use
  // the number field must store the result there themselves. The default case covers the kinds
  // that already carry a number.
  switch (value.kind) {
    case kValueEmpty: out = 0; return true;
    case kValueText:
      if (!value.parseNumber()) return false;
      out = value.number;
      return true;
    case kValueArray: return false;
    default: out = value.number; return true;
  }
}

// The operand evaluated into the value: 1 ok, else the operator's code is recorded.
bool evaluateInto(Expression* operand, ScriptValue& value, const Expression& node, uint32_t code) {
  // A missing operand is treated like one that fails to evaluate. The operator's code is recorded
  // after whatever the operand recorded for itself.
  if (operand && operand->evaluate(value)) return true;
  fail(node, code);
  return false;
}

// Arithmetic error codes of one operator.
struct ArithmeticCodes {
  // Codes that an operator cannot reach are 0: zero where it does not divide, rightArray where
  // rightArrayAllowed is true.
  uint32_t array, left, right, rightArray, overflow, zero;
  // Passed to Variant::applyArrayArithmetic to choose the operation, so it has to agree with the
  // numbering used there.
  int arrayOperation;
  bool rightArrayAllowed;  // plus and times combine a number with an array on the right
};

// The result of two numbers, or false when it is an error (a division by 0, or a result that is
// no finite number); the checks and their order are the general road's.
template <typename Combine>
bool combineArithmeticNumbers(double a, double b, Combine combine, bool divides, double& out) {
  // The plain quotient is tested even when combine computes something else. For 1e308 mod 1e-10
  // the remainder would be finite, but the quotient overflows, so the operation is refused.
  if (divides) {
    if (b == 0) return false;
    const double quotient = a / b;
    if (quotient == gOverflowValue || !std::isfinite(quotient)) return false;
  }
  const double result = combine(a, b);
  if (!std::isfinite(result)) return false;
  // Written only on success. peekChain passes the same variable as a and out, which works because
  // a is taken by value.
  out = result;
  return true;
}

// The quick road of combine: a left number form in the context and a right operand that peeks
// as a number combine without a scratch value. False (nothing done) when the road does not
// apply or the result is an error, which the general road then records.
template <typename Combine>
bool combinePlainNumbers(Expression& node, ScriptValue& context, Combine combine, bool divides) {
  // A left operand held only as text goes to the general road even if it spells a number, and so
  // does a missing right operand, whose error has to be recorded there.
  if ((context.kind != kValueNumber && context.kind != kValueTextAndNumber) || !node.right) return false;
  // After a false the general road evaluates the right operand from the start, so peeking must
  // have no side effects and the context must still hold the left value.
  const PeekedNumber right = node.right->peekNumber();
  double result = 0;
  if (!right.known || !combineArithmeticNumbers(context.number, right.number, combine, divides, result))
    return false;
  context.setNumber(result);
  return true;
}

// The left operand's value is in the context (0 for a missing one).
int combineArithmetic(Expression& node, ScriptValue& context, const ArithmeticCodes& codes,
                      double (*combine)(double, double), bool divides) {
  // The left operand is converted before the right one is evaluated, so a bad left operand is
  // reported with its own code and the right one never runs.
  double a = 0;
  const bool leftArray = context.kind == kValueArray;
  if (!leftArray && !toNumber(context, a)) {
    fail(node, codes.left);
    return 0;
  }
  if (leftArray) context.makeOwned();  // the right side may change the array it came from
  // A separate value keeps the left operand in the context while the right one is evaluated.
  ScriptValue right(context);
  if (!evaluateInto(node.right, right, node, codes.right)) return 0;
  double b = 0;
  const bool rightArray = right.kind == kValueArray;
  if (!rightArray && !toNumber(right, b)) {
    fail(node, codes.right);
    return 0;
  }
  // A zero divisor is also refused when the left operand is an array, before that array is copied.
  // An array on the right has no single divisor and is not tested here.
  if (divides && !rightArray && b == 0) {
    fail(node, codes.zero);
    return 0;
  }
  if (leftArray || rightArray) {
    // The array is the receiver of the operation on either side, so a number on the left loses its
    // place as first operand. That does no harm to plus and times; the other operators refuse it.
    if (!leftArray && !codes.rightArrayAllowed) {
      fail(node, codes.rightArray);
      return 0;
    }
    // With arrays on both sides the left one is copied and the right one applied to it. With only
    // a right array, that one is copied and the number in the context applied to it.
    const bool copyLeft = leftArray;
    Variant* source = copyLeft ? context.array : right.array;
    // The work is done on a copy, so a failure halfway leaves the operand's array as it was. A
    // null source and a failed allocation both end in the array error.
    Variant* copy = source ? new (std::nothrow) Variant(*source) : nullptr;
    if (!copy) {
      fail(node, codes.array);
      return 0;
    }
    if (!copy->applyArrayArithmetic(copyLeft ? right : context, codes.arrayOperation)) {
      delete copy;
      fail(node, codes.array);
      return 0;
    }
    // The context takes over the copy here, which is why only the failure path above deletes it.
    // The operand is no longer needed at this point, so replacing the context's array is harmless
    // to the result.
    context.setArray(copy, true);
    return 1;
  }
  if (divides) {
    // Both operands are numbers here and b is not 0. These tests must stay in step with
    // combineArithmeticNumbers: when that returns false, this road has to find the same error and
    // record it.
    const double quotient = a / b;
    if (quotient == gOverflowValue || !std::isfinite(quotient)) {
      fail(node, codes.overflow);
      return 0;
    }
  }
  const double result = combine(a, b);
  if (!std::isfinite(result)) {
    fail(node, codes.overflow);
    return 0;
  }
  context.setNumber(result);
  return 1;
}

// The left operand's value is in the context.
int combineBitwise(Expression& node, ScriptValue& context, uint32_t leftCode, uint32_t rightCode,
                   uint32_t (*combine)(uint32_t, uint32_t)) {
  double a = 0;
  double b = 0;
  if (!toNumber(context, a)) {
    fail(node, leftCode);
    return 0;
  }
  // toNumber leaves the number field alone for an empty value, so the converted number is stored
  // before the integer is taken from it.
  context.number = a;
  // Taken out now because the context is reused for the right operand.
  const uint32_t x = context.toNonNegativeInt();
  if (!evaluateInto(node.right, context, node, rightCode)) return 0;
  if (!toNumber(context, b)) {
    fail(node, rightCode);
    return 0;
  }
  context.number = b;
  const uint32_t y = context.toNonNegativeInt();
  // The operation works on 32 unsigned bits and the result is stored as an unsigned number, so a
  // set top bit does not make it negative. For example, 6 and 3 give 2 with and, 7 with or, 5 with
  // exclusive or.
  context.setUnsignedNumber(combine(x, y));
  return 1;
}

// The left operand's value is in the context.
int combineComparison(Expression& node, ScriptValue& context, uint32_t code, bool arrays,
                      bool (*test)(int16_t)) {
  int16_t result = 0;
  // The comparison gives a negative, zero or positive result, and test turns that into the answer
  // of the particular operator. The arrays flag is true for equal and not equal, false for the
  // four ordering operators.
  if (!compareWithRightOperand(node, context, result, arrays)) {
    fail(node, code);
    return 0;
  }
  context.clear();
  setBoolean(context, test(result));
  return 1;
}

// The left operand's value is in the context.
int combineJoin(Expression& node, ScriptValue& context, uint32_t rightCode, int separator) {
  // The left text must belong to the context before the right operand runs, since that may change
  // the container the text came from. The append then extends this text.
  context.makeTextOwned();
  ScriptValue right(context);
  if (!evaluateInto(node.right, right, node, rightCode)) return 0;
  // A join too long for a text fails with kRuntimeOutOfMemory.
  return context.appendText(right.getText(), separator, false) ? 1 : 0;
}

// Evaluates the right operand into the value and the left one into a scratch copy (the order
// of the containment and prefix tests), both as texts.
bool evaluateRightFirst(Expression& node, ScriptValue& context, ScriptValue& leftValue, uint32_t rightCode,
                        uint32_t leftCode) {
  if (!evaluateInto(node.right, context, node, rightCode)) return false;
  // Evaluating the left operand may change the container the right text came from, so the context
  // takes its own copy first.
  context.makeTextOwned();
  return evaluateInto(node.left, leftValue, node, leftCode);
}

// The lengths are compared first, so both byte comparisons can use a single length. Two empty
// texts are equal without their pointers being read.
bool equalBytes(StringRef a, StringRef b, bool caseSensitive) {
  if (a.length != b.length) return false;
  if (a.length == 0) return true;
  if (caseSensitive) return std::equal(a.pointer, a.pointer + a.length, b.pointer);
  return compareNoCase(a.pointer, b.pointer, a.length) == 0;
}

// Whether the text is one of the delimited chunks (lines, items), words or tokens of the other
// text. Tokens are the scanner's, as the token chunks read them; its errors are not recorded.
bool isAmongChunks(StringRef wanted, StringRef text, int chunkCode, const ScriptValue& context) {
  const bool caseSensitive = context.caseSensitive;
  if (chunkCode == kChunkToken) {
    if (text.length == 0) return false;
    // Must stay alive for the whole scan, since an error can arise at any token.
    SuppressedErrors suppressed;
    Scanner scanner(text);
    int tokenClass = 0;
    // Any result other than a token ends the search, a scan error as well as the end of the text.
    // Tokens after an error are therefore not compared.
    while (scanner.nextTokenSkippingLines(tokenClass) == kScanToken) {
      if (equalBytes(scanner.token, wanted, caseSensitive)) return true;
    }
    return false;
  }
  if (chunkCode == kChunkWord) {
    // Words are runs of bytes that are not ASCII space, so several spaces in a row separate only
    // once. Empty runs are skipped, and an empty wanted text never matches.
    uint32_t i = 0;
    while (i < text.length) {
      while (i < text.length && isAsciiSpace(text.pointer[i])) ++i;
      const uint32_t start = i;
      while (i < text.length && !isAsciiSpace(text.pointer[i])) ++i;
      if (i > start && equalBytes(StringRef(text.pointer + start, i - start), wanted, caseSensitive))
        return true;
    }
    return false;
  }
  // Only lines and items reach this point from the caller, so whatever is not a line is split by
  // the item delimiter.
  const uint8_t delimiter = chunkCode == kChunkLine ? context.lineDelimiter : context.itemDelimiter;
  uint32_t start = 0;
  // The loop runs one step past the last byte so that the end of the text closes the last chunk.
  // With a comma as delimiter, "a,b," gives "a" and "b", then stops with start at 4. "a,,b" has an
  // empty middle chunk, and the empty text counts as one empty chunk, so an empty wanted text is
  // found in both.
  for (uint32_t i = 0; i <= text.length; ++i) {
    if (i < text.length && text.pointer[i] != delimiter) continue;
    // A trailing delimiter ends the last chunk; it does not start an empty one.
    if (i == text.length && start == text.length && start != 0) break;
    if (equalBytes(StringRef(text.pointer + start, i - start), wanted, caseSensitive)) return true;
    start = i + 1;
  }
  return false;
}

}  // namespace

// The value of the inner expression passes through unchanged, and so does its failure: no code of
// the group's own is added to it.
int GroupOperator::evaluate(ScriptValue& context) {
  if (!right) {
    fail(*this, kRuntimeGroupEmpty);
    return 0;
  }
  return right->evaluate(context);
}

// Evaluates a run of left-nested operators in a loop, so a long sum or join does not deepen the
// call stack on its left side. For 1 - 2 - 3 this is the outer minus: the walk ends at the inner
// one, 1 goes into the context, the inner combine makes it -1 and the outer one -4.
int LeftChainOperator::evaluate(ScriptValue& context) {
  // Down the run of chain operators on the left; the parent links lead back up (they are set on
  // the way down, since a tree made outside the parser need not have them).
  LeftChainOperator* node = this;
  while (node->left) {
    LeftChainOperator* lower = node->left->asLeftChain();
    if (!lower) break;
    lower->parent = node;
    node = lower;
  }
  // Only the lowest node evaluates a left operand. For the nodes above it, the left operand is the
  // result already in the context.
  int ok = node->left ? node->left->evaluate(context) : node->evaluateMissingLeft(context);
  for (;;) {
    // After a failure ok stays 0, so each node further up records its own left-operand error
    // instead of combining.
    if (ok) ok = node->combine(context);
    else node->failLeft();
    // The climb has to end at this node and not at a null parent, since this node may itself have
    // a parent.
    if (node == this) return ok;
    node = static_cast<LeftChainOperator*>(node->parent);
  }
}

// By default a missing left operand is a failure, which evaluate then reports through failLeft.
// The arithmetic operators override this and supply 0, so -5 is computed as 0 - 5.
int LeftChainOperator::evaluateMissingLeft(ScriptValue&) { return 0; }

// An operator without a numeric combination makes the whole peek unknown, which sends the caller
// to ordinary evaluation.
bool LeftChainOperator::combineNumbers(double, double, double&) const { return false; }

// Works out the run's number without a ScriptValue and without recording errors. An unknown result
// is not an error in itself; it means the expression has to be evaluated in the ordinary way.
PeekedNumber LeftChainOperator::peekChain() {
  // Down the run as evaluate goes, setting the parent links that lead back up.
  LeftChainOperator* node = this;
  while (node->left) {
    LeftChainOperator* lower = node->left->asLeftChain();
    if (!lower) break;
    lower->parent = node;
    node = lower;
  }
  PeekedNumber result{true, 0};  // a missing left operand: only arithmetic combines it, as 0
  if (node->left) result = node->left->peekNumber();
  while (result.known) {
    const PeekedNumber right = node->right ? node->right->peekNumber() : PeekedNumber();
    // The running result is both input and output. As soon as one step is unknown the loop ends,
    // and the number left in result means nothing.
    result.known = right.known && node->combineNumbers(result.number, right.number, result.number);
    if (node == this) break;
    node = static_cast<LeftChainOperator*>(node->parent);
  }
  return result;
}

// A left operand that is not true settles the answer, so the right one is not evaluated and
// neither its effects nor its errors occur.
int AndOperator::combine(ScriptValue& context) {
  if (!isTrue(context)) {
    setBoolean(context, false);
    return 1;
  }
  if (!evaluateInto(right, context, *this, kRuntimeAndRight)) return 0;
  // The right operand has replaced the left one in the context. It is reduced to a plain true or
  // false, so the result is a boolean whatever text the operand gave.
  setBoolean(context, isTrue(context));
  return 1;
}

void AndOperator::failLeft() { fail(*this, kRuntimeAndLeft); }

// The mirror of and: a true left operand settles the answer and the right one is not evaluated.
int OrOperator::combine(ScriptValue& context) {
  if (isTrue(context)) {
    setBoolean(context, true);
    return 1;
  }
  if (!evaluateInto(right, context, *this, kRuntimeOrRight)) return 0;
  setBoolean(context, isTrue(context));
  return 1;
}

void OrOperator::failLeft() { fail(*this, kRuntimeOrLeft); }

int NotOperator::evaluate(ScriptValue& context) {
  if (!evaluateInto(right, context, *this, kRuntimeNotOperand)) return 0;
  // Whatever isTrue does not accept becomes true, so the negation of an arbitrary word, a number
  // or an array is true, not an error.
  setBoolean(context, !isTrue(context));
  return 1;
}

int BitNotOperator::evaluate(ScriptValue& context) {
  double a = 0;
  if (!evaluateInto(right, context, *this, kRuntimeBitNotOperand)) return 0;
  if (!toNumber(context, a)) {
    fail(*this, kRuntimeBitNotOperand);
    return 0;
  }
  context.number = a;
  // Flips all 32 bits, so 0 becomes 4294967295.
  context.setUnsignedNumber(~context.toNonNegativeInt());
  return 1;
}

int BitAndOperator::combine(ScriptValue& context) {
  return combineBitwise(*this, context, kRuntimeBitAndLeft, kRuntimeBitAndRight,
                        [](uint32_t a, uint32_t b) { return a & b; });
}
void BitAndOperator::failLeft() { fail(*this, kRuntimeBitAndLeft); }
int BitOrOperator::combine(ScriptValue& context) {
  return combineBitwise(*this, context, kRuntimeBitOrLeft, kRuntimeBitOrRight,
                        [](uint32_t a, uint32_t b) { return a | b; });
}
void BitOrOperator::failLeft() { fail(*this, kRuntimeBitOrLeft); }
int BitXorOperator::combine(ScriptValue& context) {
  return combineBitwise(*this, context, kRuntimeBitXorLeft, kRuntimeBitXorRight,
                        [](uint32_t a, uint32_t b) { return a ^ b; });
}
void BitXorOperator::failLeft() { fail(*this, kRuntimeBitXorLeft); }

namespace {

// A comparison whose left operand failed: kRuntimeCompareLeft, then the comparison's own code.
void failComparisonLeft(const Expression& node, uint32_t code) {
  recordCompareLeftError(node);
  fail(node, code);
}

}  // namespace

int EqualOperator::combine(ScriptValue& context) {
  return combineComparison(*this, context, kRuntimeEqualOperands, true, [](int16_t c) { return c == 0; });
}
void EqualOperator::failLeft() { failComparisonLeft(*this, kRuntimeEqualOperands); }
int NotEqualOperator::combine(ScriptValue& context) {
  return combineComparison(*this, context, kRuntimeNotEqualOperands, true, [](int16_t c) { return c != 0; });
}
void NotEqualOperator::failLeft() { failComparisonLeft(*this, kRuntimeNotEqualOperands); }
int LessThanOperator::combine(ScriptValue& context) {
  return combineComparison(*this, context, kRuntimeLessThanOperands, false, [](int16_t c) { return c < 0; });
}
void LessThanOperator::failLeft() { failComparisonLeft(*this, kRuntimeLessThanOperands); }
int LessEqualOperator::combine(ScriptValue& context) {
  return combineComparison(*this, context, kRuntimeLessEqualOperands, false,
                           [](int16_t c) { return c <= 0; });
}
void LessEqualOperator::failLeft() { failComparisonLeft(*this, kRuntimeLessEqualOperands); }
int GreaterThanOperator::combine(ScriptValue& context) {
  return combineComparison(*this, context, kRuntimeGreaterThanOperands, false,
                           [](int16_t c) { return c > 0; });
}
void GreaterThanOperator::failLeft() { failComparisonLeft(*this, kRuntimeGreaterThanOperands); }
int GreaterEqualOperator::combine(ScriptValue& context) {
  return combineComparison(*this, context, kRuntimeGreaterEqualOperands, false,
                           [](int16_t c) { return c >= 0; });
}
void GreaterEqualOperator::failLeft() { failComparisonLeft(*this, kRuntimeGreaterEqualOperands); }

int ConcatOperator::combine(ScriptValue& context) {
  return combineJoin(*this, context, kRuntimeConcatRight, kAppendNoSeparator);
}
void ConcatOperator::failLeft() { fail(*this, kRuntimeConcatLeft); }
int ConcatSpaceOperator::combine(ScriptValue& context) {
  return combineJoin(*this, context, kRuntimeConcatSpaceRight, kAppendSpace);
}
void ConcatSpaceOperator::failLeft() { fail(*this, kRuntimeConcatSpaceLeft); }

void ExpressionListNode::failLeft() { fail(*this, kRuntimeListFirst); }

// Joins the values into one text: for a, b, c the inner node makes "a,b" and the outer one
// "a,b,c". Without a right operand the comma is still added, followed by nothing.
int ExpressionListNode::combine(ScriptValue& context) {
  context.makeTextOwned();
  if (!right) {
    context.appendText(gEmptyText, kAppendComma, false);
    return 1;
  }
  ScriptValue second(context);
  if (!evaluateInto(right, second, *this, kRuntimeListSecond)) return 0;
  context.appendText(second.getText(), kAppendComma, false);
  return 1;
}

int ContainsOperator::evaluate(ScriptValue& context) {
  ScriptValue leftValue(context);
  if (!evaluateRightFirst(*this, context, leftValue, kRuntimeContainsRight, kRuntimeContainsLeft)) return 0;
  // The left operand is the text searched and the context holds the text looked for. The is-in
  // test of IsOperator has its operands the other way round.
  const bool found = findText(nullptr, leftValue.getText(), context.getText(), context.caseSensitive);
  setBoolean(context, found);
  return 1;
}

namespace {

int evaluateAffix(Expression& node, ScriptValue& context, bool atStart) {
  ScriptValue leftValue(context);
  if (!evaluateRightFirst(node, context, leftValue, kRuntimeBeginsEndsRight, kRuntimeBeginsEndsLeft))
    return 0;
  // Both references point into leftValue and the context, so the context may be overwritten only
  // after the comparison.
  const StringRef whole = leftValue.getText();
  const StringRef part = context.getText();
  bool result = false;
  // The length test keeps the offset from falling below 0. For "filename.txt" and ".txt" the end
  // starts at 12 - 4 = 8. An empty part matches at either end.
  if (whole.length >= part.length) {
    const StringRef end(whole.pointer + (atStart ? 0 : whole.length - part.length), part.length);
    result = equalBytes(end, part, context.caseSensitive);
  }
  setBoolean(context, result);
  return 1;
}

}  // namespace

int BeginsWithOperator::evaluate(ScriptValue& context) { return evaluateAffix(*this, context, true); }
int EndsWithOperator::evaluate(ScriptValue& context) { return evaluateAffix(*this, context, false); }

namespace {

constexpr ArithmeticCodes kPlusCodes{
    kRuntimeAddArray, kRuntimePlusLeft, kRuntimePlusRight, 0, kRuntimePlusOverflow, 0, 10, true};
// An array minus a number is allowed, but a number minus an array is refused with the right-array
// code.
constexpr ArithmeticCodes kMinusCodes{kRuntimeMinusArray,
                                      kRuntimeMinusLeft,
                                      kRuntimeMinusRight,
                                      kRuntimeMinusRightArray,
                                      kRuntimeMinusOverflow,
                                      0,
                                      11,
                                      false};
constexpr ArithmeticCodes kTimesCodes{
    kRuntimeTimesArray, kRuntimeTimesLeft, kRuntimeTimesRight, 0, kRuntimeTimesOverflow, 0, 6, true};
constexpr ArithmeticCodes kDivideCodes{kRuntimeDivideArray,
                                       kRuntimeDivideLeft,
                                       kRuntimeDivideRight,
                                       kRuntimeDivideRightArray,
                                       kRuntimeDivideOverflow,
                                       kRuntimeDivideByZero,
                                       7,
                                       false};
constexpr ArithmeticCodes kDivCodes{kRuntimeDivArray,
                                    kRuntimeDivLeft,
                                    kRuntimeDivRight,
                                    kRuntimeDivRightArray,
                                    kRuntimeDivOverflow,
                                    kRuntimeDivByZero,
                                    8,
                                    false};
constexpr ArithmeticCodes kModCodes{kRuntimeModArray,
                                    kRuntimeModLeft,
                                    kRuntimeModRight,
                                    kRuntimeModRightArray,
                                    kRuntimeModOverflow,
                                    kRuntimeModByZero,
                                    9,
                                    false};
constexpr ArithmeticCodes kAltModCodes{kRuntimeWrapArray,
                                       kRuntimeWrapLeft,
                                       kRuntimeWrapRight,
                                       kRuntimeWrapRightArray,
                                       kRuntimeWrapOverflow,
                                       kRuntimeWrapByZero,
                                       27,
                                       false};

}  // namespace

// Each arithmetic operator: its combination, the error of its left operand, and 0 for a missing
// one (the prefix form of minus).
#define XK_ARITHMETIC_OPERATOR(Class, codes, function, divides)           \
  int Class::combine(ScriptValue& context) {                              \
    if (combinePlainNumbers(*this, context, function, divides)) return 1; \
    return combineArithmetic(*this, context, codes, function, divides);   \
  }                                                                       \
  void Class::failLeft() { fail(*this, codes.left); }                     \
  int Class::evaluateMissingLeft(ScriptValue& context) {                  \
    context.setNumber(0);                                                 \
    return 1;                                                             \
  }                                                                       \
  bool Class::combineNumbers(double a, double b, double& out) const {     \
    return combineArithmeticNumbers(a, b, function, divides, out);        \
  }

// Each expansion tries the quick road first and falls back to the general one, which repeats the
// work and records any error. The functions must have no captures, because combineArithmetic takes
// a plain function pointer. The three integer forms differ for negative operands: with -7 and 2,
// div cuts -3.5 to -3, mod gives -1 and the altRemainder form gives 1.
XK_ARITHMETIC_OPERATOR(
    PlusOperator, kPlusCodes, [](double a, double b) { return a + b; }, false)
XK_ARITHMETIC_OPERATOR(
    MinusOperator, kMinusCodes, [](double a, double b) { return a - b; }, false)
XK_ARITHMETIC_OPERATOR(
    TimesOperator, kTimesCodes, [](double a, double b) { return a * b; }, false)
XK_ARITHMETIC_OPERATOR(
    DivideOperator, kDivideCodes, [](double a, double b) { return a / b; }, true)
XK_ARITHMETIC_OPERATOR(
    DivOperator, kDivCodes, [](double a, double b) { return std::trunc(a / b); }, true)
XK_ARITHMETIC_OPERATOR(
    ModOperator, kModCodes, [](double a, double b) { return std::fmod(a, b); }, true)
XK_ARITHMETIC_OPERATOR(AltModOperator, kAltModCodes, altRemainder, true)

#undef XK_ARITHMETIC_OPERATOR

PeekedNumber PowerOperator::peekNumber() {
  // Anything that evaluate would report as an error is returned as unknown, so that evaluate gets
  // the chance to record it.
  if (!left || !right) return {};
  const PeekedNumber a = left->peekNumber();
  if (!a.known) return {};
  const PeekedNumber b = right->peekNumber();
  if (!b.known) return {};
  const double result = std::pow(a.number, b.number);
  if (!std::isfinite(result)) return {};
  return {true, result};
}

int PowerOperator::evaluate(ScriptValue& context) {
  double a = 0;
  double b = 0;
  if (!evaluateInto(left, context, *this, kRuntimePowerLeft)) return 0;
  if (!toNumber(context, a)) {
    fail(*this, kRuntimePowerLeft);
    return 0;
  }
  ScriptValue right(context);
  // The local right hides the member of the same name, hence this->right for the operand.
  if (!evaluateInto(this->right, right, *this, kRuntimePowerRight)) return 0;
  if (!toNumber(right, b)) {
    fail(*this, kRuntimePowerRight);
    return 0;
  }
  const double result = std::pow(a, b);
  // Covers infinity and NaN alike: 0 to the power -1 and -8 to the power 0.5 both end in the
  // overflow error.
  if (!std::isfinite(result)) {
    fail(*this, kRuntimePowerOverflow);
    return 0;
  }
  context.setNumber(result);
  return 1;
}

int IsOperator::evaluate(ScriptValue& context) {
  // The tests below work out the positive answer and flip it once at the end. The plain is and
  // is-not comparison handles its negation itself.
  const bool negated = form == kIsNot || form == kNotIn || form == kNotWithin || form == kNotAmongChunks ||
                       form == kNotAmongDragKeys || form == kNotAmongClipboardKeys;
  // With a type code this is a type test, and the value to be tested is the right operand,
  // although its failure is recorded with the left-operand code.
  if (typeCode != 0) {
    if (!evaluateInto(right, context, *this, kRuntimeIsLeft)) return 0;
    bool result = false;
    // Tested apart because the branch below lets in only numbers and nonempty texts. An empty
    // value therefore has no type here and is not a number, though arithmetic takes it as 0.
    if (typeCode == kTypeWordArray) {
      result = context.kind == kValueArray;
    } else if (((context.kind == kValueText || context.kind == kValueTextAndNumber) && context.text.length) ||
               context.kind == kValueNumber) {
      const StringRef text = context.getText();
      switch (typeCode) {
        case kTypeWordColor: {
          Color color;
          result = gPlatform && gPlatform->parseColor(text, color, nullptr);
          break;
        }
        case kTypeWordDate: {
          // A date or time of any form the conversions detect.
          ScriptValue scratch;
          // The conversion runs on a scratch value with the same settings, since only its success
          // matters and the converted text is thrown away.
          scratch.copySettingsFrom(context);
          scratch.setText(text);
          result = convertDateTime(scratch, 0, 0, kDateFormSeconds, 0);
          break;
        }
        case kTypeWordInteger:
          // tryNumber must come first, as it provides the number that is then compared. 4.0 passes
          // and 4.5 does not.
          result = context.tryNumber() && context.number == std::floor(context.number);
          break;
        case kTypeWordBoolean: result = text.equalsNoCase(gTrueText) || text.equalsNoCase(gFalseText); break;
        case kTypeWordNumber: result = context.tryNumber(); break;
        case kTypeWordPoint: {
          int16_t x = 0, y = 0;
          result = parsePoint(text, x, y);
          break;
        }
        case kTypeWordRect: {
          int16_t l = 0, t = 0, r = 0, b = 0;
          result = parseRect(text, l, t, r, b);
          break;
        }
        default: result = false;
      }
    }
    setBoolean(context, negated ? !result : result);
    return 1;
  }
  if (form == kIs || form == kIsNot) {
    int16_t result = 0;
    if (!compareOperands(*this, context, result, true)) {
      fail(*this, kRuntimeIsCompare);
      return 0;
    }
    context.clear();
    setBoolean(context, form == kIs ? result == 0 : result != 0);
    return 1;
  }
  // Forms with a single operand may have it on either side. The second value then stays empty.
  Expression* first = left ? left : right;
  if (!evaluateInto(first, context, *this, kRuntimeIsLeft)) return 0;
  context.makeTextOwned();
  ScriptValue second(context);
  // The second value was made from the context, so it is reset to the empty text in case no right
  // operand is evaluated to replace it.
  second.text = gEmptyText;
  second.kind = kValueText;
  if (left && right && !evaluateInto(right, second, *this, kRuntimeIsRight)) return 0;
  bool result = false;
  switch (form) {
    case kAmongChunks:
    case kNotAmongChunks: {
      if (chunkCode == kKeysChunkCode) {
        // A second operand that is not an array has no keys, so the answer is false without an
        // error.
        ArrayValue* array = second.kind == kValueArray && second.array ? second.array->getArray() : nullptr;
        result = array && array->lookup(context.getText(), context.caseSensitive, false);
      } else if (chunkCode == kChunkLine || chunkCode == kChunkItem || chunkCode == kChunkWord ||
                 chunkCode == kChunkToken) {
        result = isAmongChunks(context.getText(), second.getText(), chunkCode, context);
      } else {
        // Waiting: the plural object words (among the cards ...) are searched once object
        // lists are built.
        fail(*this, kErrorNotBuiltYet);
        return 0;
      }
      break;
    }
    case kIn:
    case kNotIn:
      result = findText(nullptr, second.getText(), context.getText(), context.caseSensitive);
      break;
    case kWithin:
    case kNotWithin: {
      int16_t x = 0, y = 0, l = 0, t = 0, r = 0, b = 0;
      if (!parsePoint(context.getText(), x, y)) {
        ScriptValue::recordError(kRuntimeWithinPoint, line, column, context.getText());
        return 0;
      }
      if (!parseRect(second.getText(), l, t, r, b)) {
        ScriptValue::recordError(kRuntimeWithinRect, line, column, second.getText());
        return 0;
      }
      // The left and top edges belong to the rectangle, the right and bottom ones do not:
      // 0,0,10,10 contains 0,0 and 9,9 but not 10,5.
      result = l <= x && x < r && t <= y && y < b;
      break;
    }
    case kAmongDragKeys:
    case kNotAmongDragKeys:
    case kAmongClipboardKeys:
    case kNotAmongClipboardKeys: {
      // The keys of the clipboard and of the drag data are the names of the formats they hold.
      DataTransfer* transfer = form == kAmongDragKeys || form == kNotAmongDragKeys ? gDragData : gClipboard;
      const int format = DataTransfer::formatFromName(context.getText());
      // An unknown format name, a missing transfer object and a failed open all leave the result
      // false, which the negated forms turn into true. Only a successful open is matched by a
      // close.
      if (format != kTransferNoFormat && transfer && transfer->open()) {
        result = transfer->hasFormat(format, true);
        transfer->close();
      }
      break;
    }
    default: result = false;
  }
  setBoolean(context, negated ? !result : result);
  return 1;
}

int ThereIsOperator::evaluate(ScriptValue& context) {
  if (object) {
    // A reference that names nothing records no error.
    BaseObject* found = nullptr;
    uint32_t cardId = 0;
    bool result = false;
    {
      SuppressedErrors suppressed;
      // Only a return of exactly 1 counts as existing. The object and card found are not used
      // further.
      result = object->resolve(context, found, cardId, true) == 1;
    }
    if (form == IsOperator::kIsNot) result = !result;
    setBoolean(context, result);
    return 1;
  }
  if (!evaluateInto(right, context, *this, kRuntimeThereIsPath)) return 0;
  // Files, folders and processes are the system's: restricted mode tells nothing of them.
  if (gRestrictedMode) {
    // The refusal is an error and not a false answer, so a script cannot take it for a missing
    // file.
    fail(*this, kRuntimeRestricted);
    return 0;
  }
  // The system calls need a C string. When the holder has none, the path counts as not existing.
  CStringHolder path(context);
  if (pathKind == kPathProcess) {
    uint16_t index = 0;
    bool running = path.get() && findOpenProcess(path.get(), index);
    if (form == IsOperator::kIsNot) running = !running;
    setBoolean(context, running);
    return 1;
  }
  struct stat info {};
  // Path kind 2 accepts whatever exists and is not a directory; the remaining kinds need a
  // directory. stat follows symbolic links, so a link to a folder counts as a folder and a
  // dangling link as absent.
  bool result = path.get() && ::stat(path.get(), &info) == 0 &&
                (pathKind == 2 ? !S_ISDIR(info.st_mode) : S_ISDIR(info.st_mode));
  if (form == IsOperator::kIsNot) result = !result;
  setBoolean(context, result);
  return 1;
}
