// Math functions over one or two numbers: parsing their arguments and computing them.
#include "functions/MathFunctions.h"

#include <cerrno>
#include <cmath>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Scanner.h"
#include "values/ScriptValue.h"

namespace {

// The bases of the power and logarithm pairs.
constexpr double kBaseTwo = 2.0;
// Both the exp10 and the log10 evaluation read this constant, which keeps them inverse to each
// other.
constexpr double kSecondBase = 10.0;

// Two-argument counterpart of parseOneArgumentOr. It takes no article flag, so its callers have no
// separate article form. The pointers are references to the node's own fields, whose destructor
// frees them.
ScanStatus parseTwo(Expression& node, Scanner& scanner, Expression*& first, Expression*& second,
                    uint32_t code) {
  if (node.parseTwoArguments(scanner, first, second)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return kScanError;
}

// Stores a checked result: the math library's error indicator (errno) or a result that is not
// a number makes it the math error. errno must have been cleared before the formula ran.
int finishChecked(const Expression& node, ScriptValue& value, double result, uint32_t mathError) {
  // Both tests are needed: an infinite result is not a not-a-number, so an overflow is noticed
  // only through errno, while the second test catches an invalid result even when errno stayed 0.
  if (errno != 0 || std::isnan(result)) {
    // Clearing the indicator keeps this failure from being mistaken for one of a later
    // calculation.
    errno = 0;
    return recordFunctionError(node, mathError);
  }
  value.setNumber(result);
  return 1;
}

}  // namespace

// The node owns its argument. Deleting is also right after a parse that left the pointer null.
AbsFunction::~AbsFunction() { delete argument; }

ScanStatus AbsFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileAbsArgument);
}

int AbsFunction::evaluate(ScriptValue& value) {
  double x = 0;
  // A failed evaluation and an argument that is not a number end in the same error code.
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeAbsArgument);
  value.setNumber(std::fabs(x));
  return 1;
}

ArcCosFunction::~ArcCosFunction() { delete argument; }

ScanStatus ArcCosFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileAcosArgument);
}

// An argument of 1 gives 0 and -1 gives about 3.1416. An argument of 2 gives not-a-number, which
// finishChecked turns into kRuntimeAcosDomain.
int ArcCosFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeAcosArgument);
  // This must come after the argument's evaluation, which can itself run library calls that leave
  // errno set, and before the formula, whose own report finishChecked reads.
  errno = 0;
  return finishChecked(*this, value, std::acos(x), kRuntimeAcosDomain);
}

ArcSinFunction::~ArcSinFunction() { delete argument; }

ScanStatus ArcSinFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileAsinArgument);
}

// An argument of 0.5 gives about 0.5236, while 1.5 has no arc sine and ends in kRuntimeAsinDomain.
int ArcSinFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeAsinArgument);
  errno = 0;
  return finishChecked(*this, value, std::asin(x), kRuntimeAsinDomain);
}

ArcTanFunction::~ArcTanFunction() { delete argument; }

ScanStatus ArcTanFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileAtanArgument);
}

// Every finite number has an arc tangent, so 1 gives about 0.7854 and very large arguments
// approach half of pi.
int ArcTanFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeAtanArgument);
  errno = 0;
  return finishChecked(*this, value, std::atan(x), kRuntimeAtanDomain);
}

CosFunction::~CosFunction() { delete argument; }

ScanStatus CosFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileCosArgument);
}

// The argument is in radians: 0 gives 1 and about 3.1416 gives -1. An infinite argument has no
// cosine and becomes the domain error.
int CosFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeCosArgument);
  errno = 0;
  return finishChecked(*this, value, std::cos(x), kRuntimeCosDomain);
}

ExpFunction::~ExpFunction() { delete argument; }

ScanStatus ExpFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileExpArgument);
}

// An argument of 1 gives about 2.71828. Above roughly 709.78 the result no longer fits a double
// and becomes infinite, which is an error when the library sets errno for it.
int ExpFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeExpArgument);
  errno = 0;
  return finishChecked(*this, value, std::exp(x), kRuntimeExpDomain);
}

ExpMinusOneFunction::~ExpMinusOneFunction() { delete argument; }

ScanStatus ExpMinusOneFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileExp1Argument);
}

// For 2 this is about 7.389 - 1 = 6.389. The subtraction leaves errno alone, so a range error from
// exp still reaches finishChecked.
int ExpMinusOneFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeExp1Argument);
  errno = 0;
  return finishChecked(*this, value, std::exp(x) - 1, kRuntimeExp1Domain);
}

PowerOfBaseFunction::~PowerOfBaseFunction() { delete argument; }

ScanStatus PowerOfBaseFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileExp10Argument);
}

// An argument of 3 gives 1000 and -2 gives 0.01. An argument of 309 exceeds the largest double,
// about 1.8e308.
int PowerOfBaseFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeExp10Argument);
  errno = 0;
  return finishChecked(*this, value, std::pow(kSecondBase, x), kRuntimeExp10Domain);
}

PowerOfTwoFunction::~PowerOfTwoFunction() { delete argument; }

ScanStatus PowerOfTwoFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileExp2Argument);
}

// An argument of 10 gives 1024 and 0.5 gives about 1.4142. An argument of 1024 already overflows,
// as the largest double lies just below that power.
int PowerOfTwoFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeExp2Argument);
  errno = 0;
  return finishChecked(*this, value, std::pow(kBaseTwo, x), kRuntimeExp2Domain);
}

LnFunction::~LnFunction() { delete argument; }

ScanStatus LnFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileLnArgument);
}

// The two bad cases are found differently: a negative argument gives not-a-number, while 0 gives
// minus infinity and is noticed only through errno.
int LnFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeLnArgument);
  errno = 0;
  return finishChecked(*this, value, std::log(x), kRuntimeLnDomain);
}

LnOnePlusFunction::~LnOnePlusFunction() { delete argument; }

ScanStatus LnOnePlusFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileLn1Argument);
}

// The limit moves down by one compared with ln: 0 gives ln(1) = 0, -1 asks for the logarithm of 0,
// and anything lower gives not-a-number.
int LnOnePlusFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeLn1Argument);
  errno = 0;
  return finishChecked(*this, value, std::log(x + 1), kRuntimeLn1Domain);
}

LogOfBaseFunction::~LogOfBaseFunction() { delete argument; }

ScanStatus LogOfBaseFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileLog10Argument);
}

// The base is changed by dividing two natural logarithms: for 1000, about 6.9078 / 2.3026 = 3.
int LogOfBaseFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeLog10Argument);
  errno = 0;
  // One errno check covers both logarithms. The divisor's argument is a constant above 1, so the
  // divisor is neither an error nor zero, and a failure can come only from x.
  return finishChecked(*this, value, std::log(x) / std::log(kSecondBase), kRuntimeLog10Domain);
}

LogOfTwoFunction::~LogOfTwoFunction() { delete argument; }

ScanStatus LogOfTwoFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileLog2Argument);
}

// The same change of base with 2: for 8, about 2.0794 / 0.6931 = 3, and for 0.5 the result is -1.
int LogOfTwoFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeLog2Argument);
  errno = 0;
  return finishChecked(*this, value, std::log(x) / std::log(kBaseTwo), kRuntimeLog2Domain);
}

SinFunction::~SinFunction() { delete argument; }

ScanStatus SinFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileSinArgument);
}

// The argument is in radians, so about 1.5708 gives 1, not 90.
int SinFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeSinArgument);
  errno = 0;
  return finishChecked(*this, value, std::sin(x), kRuntimeSinDomain);
}

SqrtFunction::~SqrtFunction() { delete argument; }

ScanStatus SqrtFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileSqrtArgument);
}

// An argument of 9 gives 3. A negative one such as -1 gives not-a-number and so
// kRuntimeSqrtDomain.
int SqrtFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeSqrtArgument);
  errno = 0;
  return finishChecked(*this, value, std::sqrt(x), kRuntimeSqrtDomain);
}

TanFunction::~TanFunction() { delete argument; }

ScanStatus TanFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileTanArgument);
}

// No double equals half of pi exactly, so even the nearest one gives a huge finite tangent, about
// 1.6e16, and not an error.
int TanFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, kRuntimeTanArgument);
  errno = 0;
  return finishChecked(*this, value, std::tan(x), kRuntimeTanDomain);
}

// Either pointer may still be null if the parse failed, which delete accepts.
AnnuityFunction::~AnnuityFunction() {
  delete rate;
  delete periods;
}

// The unnamed flag is ignored: both arguments are always read from the scanner.
ScanStatus AnnuityFunction::parse(Scanner& scanner, ArticleForm) {
  return parseTwo(*this, scanner, rate, periods, kCompileAnnuityArguments);
}

// With a rate of 0.1 over 2 periods: 1.1 to the power -2 is about 0.8264, 1 minus that is 0.1736,
// and divided by 0.1 the result is about 1.7355.
int AnnuityFunction::evaluate(ScriptValue& value) {
  double a = 0;
  double b = 0;
  if (!evaluateNumber(rate, value, a)) return recordFunctionError(*this, kRuntimeAnnuityRate);
  // The second evaluation overwrites the value that held the rate, which is why the rate was
  // copied into a number first.
  if (!evaluateNumber(periods, value, b)) return recordFunctionError(*this, kRuntimeAnnuityPeriods);
  // A rate of 0 computes 0 / 0 and stores not-a-number without recording an error.
  value.setNumber((1 - std::pow(1 + a, -b)) / a);  // unchecked: infinities and not-a-number are results
  return 1;
}

ArcTan2Function::~ArcTan2Function() {
  delete y;
  delete x;
}

// The order of the pointers fixes the script's argument order: y comes first, then x.
ScanStatus ArcTan2Function::parse(Scanner& scanner, ArticleForm) {
  return parseTwo(*this, scanner, y, x, kCompileAtan2Arguments);
}

// The signs of both arguments choose the quadrant: y = 1 and x = -1 give about 2.3562, where a
// plain arc tangent of their quotient would give -0.7854. An x of 0 is allowed, and with y = 1
// gives about 1.5708.
int ArcTan2Function::evaluate(ScriptValue& value) {
  double a = 0;
  double b = 0;
  // Each argument has its own error code, and a failure of y returns before x is evaluated.
  if (!evaluateNumber(y, value, a)) return recordFunctionError(*this, kRuntimeAtan2Y);
  if (!evaluateNumber(x, value, b)) return recordFunctionError(*this, kRuntimeAtan2X);
  errno = 0;
  return finishChecked(*this, value, std::atan2(a, b), kRuntimeAtan2Domain);
}

CompoundFunction::~CompoundFunction() {
  delete rate;
  delete periods;
}

ScanStatus CompoundFunction::parse(Scanner& scanner, ArticleForm) {
  return parseTwo(*this, scanner, rate, periods, kCompileCompoundArguments);
}

// With a rate of 0.05 over 10 periods this is 1.05 to the power 10, about 1.6289, the factor by
// which a starting amount grows.
int CompoundFunction::evaluate(ScriptValue& value) {
  double a = 0;
  double b = 0;
  if (!evaluateNumber(rate, value, a)) return recordFunctionError(*this, kRuntimeCompoundRate);
  if (!evaluateNumber(periods, value, b)) return recordFunctionError(*this, kRuntimeCompoundPeriods);
  // A rate below -1 makes the base negative, and a fractional number of periods then stores
  // not-a-number as the result.
  value.setNumber(std::pow(1 + a, b));  // unchecked: infinities and not-a-number are results
  return 1;
}
