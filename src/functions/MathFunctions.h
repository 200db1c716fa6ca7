// Math functions over one or two numbers: absolute value, trigonometry, roots, powers,
// logarithms and two interest formulas. Checked ones report domain and range errors.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// abs: the absolute value.
class AbsFunction : public Expression {
 public:
  // Frees the argument tree, which belongs to this node alone.
  ~AbsFunction() override;
  // Hands the article flag to the shared one-argument parse, so both the article form and the
  // parenthesised form are handled there.
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Answers 1 with the result in context, or 0 after recording an error. The argument is evaluated
  // into the same context, so its earlier contents are lost.
  int evaluate(ScriptValue& context) override;

  // Null until a parse succeeds in setting it. The evaluation treats null as a bad argument.
  Expression* argument = nullptr;
};

// acos.
class ArcCosFunction : public Expression {
 public:
  ~ArcCosFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Accepts -1 to 1 and answers an angle in radians from 0 to pi.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// annuity: the present value of an annuity of a rate over periods.
class AnnuityFunction : public Expression {
 public:
  ~AnnuityFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Only bad arguments are errors here. The formula's result is stored as it comes, unlike in the
  // checked functions.
  int evaluate(ScriptValue& context) override;

  // The rate for one period as a fraction, so 5 percent is 0.05.
  Expression* rate = nullptr;
  // Used as a negated exponent, so it need not be a whole number.
  Expression* periods = nullptr;
};

// asin.
class ArcSinFunction : public Expression {
 public:
  ~ArcSinFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Accepts -1 to 1 and answers an angle in radians from minus half of pi to half of pi.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// atan.
class ArcTanFunction : public Expression {
 public:
  ~ArcTanFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// atan2 of y and x.
class ArcTan2Function : public Expression {
 public:
  ~ArcTan2Function() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Answers an angle in radians over the full circle, from minus pi to pi.
  int evaluate(ScriptValue& context) override;

  // The vertical part, evaluated before x and reported with its own error code.
  Expression* y = nullptr;
  Expression* x = nullptr;
};

// compound: the growth of a rate over periods.
class CompoundFunction : public Expression {
 public:
  ~CompoundFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Stores the growth factor, not the grown amount. The result is unchecked, as in the annuity.
  int evaluate(ScriptValue& context) override;

  // A fraction per period, to which the evaluation adds 1 to form the base of the power.
  Expression* rate = nullptr;
  // The exponent: 0 gives a factor of 1, and a negative number discounts instead of growing.
  Expression* periods = nullptr;
};

// cos.
class CosFunction : public Expression {
 public:
  ~CosFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Takes radians and answers a number from -1 to 1.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// exp.
class ExpFunction : public Expression {
 public:
  ~ExpFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// exp1: exp(x) - 1.
class ExpMinusOneFunction : public Expression {
 public:
  ~ExpMinusOneFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Results lie above or at -1, which very negative arguments approach.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// exp10: ten to the power x.
class PowerOfBaseFunction : public Expression {
 public:
  ~PowerOfBaseFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Fractions and negative exponents are accepted, so this is not limited to whole powers of ten.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// exp2: two to the power x.
class PowerOfTwoFunction : public Expression {
 public:
  ~PowerOfTwoFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// ln: the natural logarithm.
class LnFunction : public Expression {
 public:
  ~LnFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Defined for arguments above 0, and the inverse of exp.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// ln1: ln(x + 1).
class LnOnePlusFunction : public Expression {
 public:
  ~LnOnePlusFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Defined for arguments above -1, and the inverse of exp1.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// log10.
class LogOfBaseFunction : public Expression {
 public:
  ~LogOfBaseFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Shares its base constant with exp10, so the two must be changed together.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// log2.
class LogOfTwoFunction : public Expression {
 public:
  ~LogOfTwoFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// sin.
class SinFunction : public Expression {
 public:
  ~SinFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// sqrt.
class SqrtFunction : public Expression {
 public:
  ~SqrtFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Defined for 0 and above, and answers the root that is not negative.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};

// tan.
class TanFunction : public Expression {
 public:
  ~TanFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Takes radians, and its results have no upper or lower limit.
  int evaluate(ScriptValue& context) override;

  Expression* argument = nullptr;
};
