// Math functions over one or two numbers: parsing their arguments and computing them.
#include "functions/MathFunctions.h"

#include <cerrno>
#include <cmath>

#include "script/ErrorList.h"
#include "script/Scanner.h"
#include "values/ScriptValue.h"

namespace {

// The bases of the power and logarithm pairs.
constexpr double kBaseTwo = 2.0;
constexpr double kSecondBase = 10.0;

int parseTwo(Expression& node, Scanner& scanner, Expression*& first, Expression*& second, uint32_t code) {
  if (node.parseTwoArguments(scanner, first, second)) return 1;
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return 0;
}

// Stores a checked result: the math library's error indicator (errno) or a result that is not
// a number makes it the math error. errno must have been cleared before the formula ran.
int finishChecked(const Expression& node, ScriptValue& value, double result, uint32_t mathError) {
  if (errno != 0 || std::isnan(result)) {
    errno = 0;
    return recordFunctionError(node, mathError);
  }
  value.setNumber(result);
  return 1;
}

}  // namespace

AbsFunction::~AbsFunction() { delete argument; }

int AbsFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 3);
}

int AbsFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 3);
  value.setNumber(std::fabs(x));
  return 1;
}

ArcCosFunction::~ArcCosFunction() { delete argument; }

int ArcCosFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 5);
}

int ArcCosFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 6);
  errno = 0;
  return finishChecked(*this, value, std::acos(x), 7);
}

ArcSinFunction::~ArcSinFunction() { delete argument; }

int ArcSinFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 18);
}

int ArcSinFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 26);
  errno = 0;
  return finishChecked(*this, value, std::asin(x), 27);
}

ArcTanFunction::~ArcTanFunction() { delete argument; }

int ArcTanFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 23);
}

int ArcTanFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 34);
  errno = 0;
  return finishChecked(*this, value, std::atan(x), 35);
}

CosFunction::~CosFunction() { delete argument; }

int CosFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 64);
}

int CosFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 129);
  errno = 0;
  return finishChecked(*this, value, std::cos(x), 130);
}

ExpFunction::~ExpFunction() { delete argument; }

int ExpFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 120);
}

int ExpFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 195);
  errno = 0;
  return finishChecked(*this, value, std::exp(x), 196);
}

ExpMinusOneFunction::~ExpMinusOneFunction() { delete argument; }

int ExpMinusOneFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 100);
}

int ExpMinusOneFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 184);
  errno = 0;
  return finishChecked(*this, value, std::exp(x) - 1, 185);
}

PowerOfBaseFunction::~PowerOfBaseFunction() { delete argument; }

int PowerOfBaseFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 99);
}

int PowerOfBaseFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 182);
  errno = 0;
  return finishChecked(*this, value, std::pow(kSecondBase, x), 183);
}

PowerOfTwoFunction::~PowerOfTwoFunction() { delete argument; }

int PowerOfTwoFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 101);
}

int PowerOfTwoFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 186);
  errno = 0;
  return finishChecked(*this, value, std::pow(kBaseTwo, x), 187);
}

LnFunction::~LnFunction() { delete argument; }

int LnFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 215);
}

int LnFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 286);
  errno = 0;
  return finishChecked(*this, value, std::log(x), 287);
}

LnOnePlusFunction::~LnOnePlusFunction() { delete argument; }

int LnOnePlusFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 214);
}

int LnOnePlusFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 284);
  errno = 0;
  return finishChecked(*this, value, std::log(x + 1), 285);
}

LogOfBaseFunction::~LogOfBaseFunction() { delete argument; }

int LogOfBaseFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 224);
}

int LogOfBaseFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 291);
  errno = 0;
  return finishChecked(*this, value, std::log(x) / std::log(kSecondBase), 292);
}

LogOfTwoFunction::~LogOfTwoFunction() { delete argument; }

int LogOfTwoFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 225);
}

int LogOfTwoFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 293);
  errno = 0;
  return finishChecked(*this, value, std::log(x) / std::log(kBaseTwo), 294);
}

SinFunction::~SinFunction() { delete argument; }

int SinFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 382);
}

int SinFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 548);
  errno = 0;
  return finishChecked(*this, value, std::sin(x), 549);
}

SqrtFunction::~SqrtFunction() { delete argument; }

int SqrtFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 387);
}

int SqrtFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 554);
  errno = 0;
  return finishChecked(*this, value, std::sqrt(x), 555);
}

TanFunction::~TanFunction() { delete argument; }

int TanFunction::parse(Scanner& scanner, int articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, 415);
}

int TanFunction::evaluate(ScriptValue& value) {
  double x = 0;
  if (!evaluateNumber(argument, value, x)) return recordFunctionError(*this, 588);
  errno = 0;
  return finishChecked(*this, value, std::tan(x), 589);
}

AnnuityFunction::~AnnuityFunction() {
  delete rate;
  delete periods;
}

int AnnuityFunction::parse(Scanner& scanner, int) { return parseTwo(*this, scanner, rate, periods, 10); }

int AnnuityFunction::evaluate(ScriptValue& value) {
  double a = 0;
  double b = 0;
  if (!evaluateNumber(rate, value, a)) return recordFunctionError(*this, 19);
  if (!evaluateNumber(periods, value, b)) return recordFunctionError(*this, 18);
  value.setNumber((1 - std::pow(1 + a, -b)) / a);  // unchecked: infinities and not-a-number are results
  return 1;
}

ArcTan2Function::~ArcTan2Function() {
  delete y;
  delete x;
}

int ArcTan2Function::parse(Scanner& scanner, int) { return parseTwo(*this, scanner, y, x, 22); }

int ArcTan2Function::evaluate(ScriptValue& value) {
  double a = 0;
  double b = 0;
  if (!evaluateNumber(y, value, a)) return recordFunctionError(*this, 31);
  if (!evaluateNumber(x, value, b)) return recordFunctionError(*this, 32);
  errno = 0;
  return finishChecked(*this, value, std::atan2(a, b), 33);
}

CompoundFunction::~CompoundFunction() {
  delete rate;
  delete periods;
}

int CompoundFunction::parse(Scanner& scanner, int) { return parseTwo(*this, scanner, rate, periods, 55); }

int CompoundFunction::evaluate(ScriptValue& value) {
  double a = 0;
  double b = 0;
  if (!evaluateNumber(rate, value, a)) return recordFunctionError(*this, 113);
  if (!evaluateNumber(periods, value, b)) return recordFunctionError(*this, 112);
  value.setNumber(std::pow(1 + a, b));  // unchecked: infinities and not-a-number are results
  return 1;
}
