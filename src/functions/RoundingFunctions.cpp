// Rounding and random numbers: parsing their arguments and computing them.
#include "functions/RoundingFunctions.h"

#include <cmath>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Scanner.h"
#include "script/ScriptRandom.h"
#include "values/ScriptValue.h"

namespace {

// The radix that a digit count scales by: round(x, 2) rounds to hundredths.
constexpr double kRoundingRadix = 10.0;

// Shared by round and statRound. The argument pointers are references to the node's own fields, so
// what is parsed lands in the node, and digits may stay null.
ScanStatus parseNumberAndDigits(Expression& node, Scanner& scanner, Expression*& number, Expression*& digits,
                                ArticleForm articleFlag) {
  if (node.parseOneOrTwoArguments(scanner, number, digits, articleFlag != 0)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileRoundArguments, scanner);
  return kScanError;
}

// Evaluates the digit count (first, when given) and the number; the number comes back scaled
// by the radix to the power of the digits. False when an argument failed or is no number.
bool scaledNumber(Expression* number, Expression* digits, ScriptValue& value, double& scaled, double& scale) {
  // Without a digit count the scale stays 1, so the callers can divide by it unconditionally.
  scale = 1;
  if (digits) {
    double count = 0;
    if (!evaluateNumber(digits, value, count)) return false;
    // A negative count rounds to the left of the point: -2 gives a scale of 0.01, so 1234 becomes
    // 12.34, rounds to 12 and is divided back to about 1200.
    scale = std::pow(kRoundingRadix, count);
  }
  double x = 0;
  if (!evaluateNumber(number, value, x)) return false;
  scaled = x * scale;
  return true;
}

}  // namespace

RoundFunction::~RoundFunction() {
  delete number;
  delete digits;
}

ScanStatus RoundFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseNumberAndDigits(*this, scanner, number, digits, articleFlag);
}

int RoundFunction::evaluate(ScriptValue& value) {
  double d = 0;
  double scale = 1;
  if (!scaledNumber(number, digits, value, d, scale))
    return recordFunctionError(*this, kRuntimeRoundArguments);
  // The half is added away from zero, so the sign picks the direction: 2.5 gives floor(3.0) = 3
  // and -2.5 gives ceil(-3.0) = -3. With one digit, 1.25 is scaled to 12.5, rounds to 13 and
  // returns as 1.3.
  const double rounded = d < 0 ? std::ceil(d - 0.5) : std::floor(d + 0.5);
  value.setNumber(rounded / scale);
  return 1;
}

RoundHalfEvenFunction::~RoundHalfEvenFunction() {
  delete number;
  delete digits;
}

ScanStatus RoundHalfEvenFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseNumberAndDigits(*this, scanner, number, digits, articleFlag);
}

int RoundHalfEvenFunction::evaluate(ScriptValue& value) {
  double d = 0;
  double scale = 1;
  if (!scaledNumber(number, digits, value, d, scale))
    return recordFunctionError(*this, kRuntimeRoundArguments);
  double rounded = 0;
  if (d >= 0) {
    const double f = d + 0.5;
    // 2.5 gives f = 3, whose remainder is 1, so the result is 2; 3.5 gives f = 4 and stays 4; 2.4
    // gives f = 2.9 and floors to 2.
    rounded = std::fmod(f, 2) == 1 ? f - 1 : std::floor(f);  // exactly halfway above an even number
  } else {
    const double f = d - 0.5;
    // fmod keeps the sign of its first operand, hence the test against -1: -2.5 gives f = -3 and
    // then -2, while -3.5 gives -4.
    rounded = std::fmod(f, 2) == -1 ? f + 1 : std::ceil(f);
  }
  value.setNumber(rounded / scale);
  return 1;
}

TruncateFunction::~TruncateFunction() { delete argument; }

ScanStatus TruncateFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileTruncArgument);
}

int TruncateFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeTruncArgument);
  // Cuts toward zero on both sides: 2.7 gives 2 and -2.7 gives -2.
  value.setNumber(x < 0 ? std::ceil(x) : std::floor(x));
  return 1;
}

RandomFunction::~RandomFunction() { delete argument; }

ScanStatus RandomFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileRandomArgument);
}

int RandomFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeRandomArgument);
  // The limit is rounded to a whole number first, so 0.5 counts as 1 while 0.4 becomes 0 and is
  // refused.
  const double n = std::floor(x + 0.5);
  // The range test is negated as a whole so that a NaN, which fails both comparisons, is also
  // refused.
  if (!(n >= 1 && n < 4294967296.0)) return recordFunctionError(*this, kRuntimeRandomArgument);
  // With n = 6, a fraction of 0.5 gives floor(3.0) + 1 = 4.
  value.setNumber(std::floor(randomFraction() * n) + 1);
  return 1;
}
