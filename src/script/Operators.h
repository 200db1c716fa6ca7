// The operator nodes of expressions: one class per operator code, and the comma list node.
#pragma once
#include <cstdint>

#include "script/Expression.h"
#include "script/VocabularyCodes.h"

class ObjectRef;

// Precedences (higher binds tighter): operands and closed groups 14; the prefix level 13 (also
// given to + and - in prefix position); power 12, the only level that groups to the right;
// multiplication 11; addition 10; joins and the comma list 9; comparisons and containment 8;
// equality and the is family 7; bit and 6, bit xor 5, bit or 4; and 3; or 2; an open group 1.
inline constexpr int32_t kOpenGroupPrecedence = 1;
inline constexpr int32_t kPrefixPrecedence = 13;
inline constexpr int32_t kPowerPrecedence = 12;
inline constexpr int32_t kOperandPrecedence = 14;

// A binary operator that evaluates its left operand first: arithmetic, joins, comparisons, the
// bitwise operators, and, or, and the comma list. A long run of them down the left side
// (a + b - c & d ...) is evaluated by one loop down that run and back up, without recursion per
// term, so a flat expression of any length evaluates in constant machine stack.
class LeftChainOperator : public Expression {
 public:
  // The left operand (or the run below it), then combine: 1 ok, 0 after a run-time error. When
  // an operand fails, every operator above it records its left-operand error, innermost first.
  int evaluate(ScriptValue& context) final;
  LeftChainOperator* asLeftChain() override { return this; }
  // The operator's result from two plain numbers, when it is a finite number and no error:
  // true with it; false otherwise (the base: the operator is no arithmetic). Records nothing.
  virtual bool combineNumbers(double a, double b, double& out) const;

 protected:
  // peekNumber for a run of arithmetic operators: down the run in a loop and back up, each
  // operand peeked and each step combined by combineNumbers.
  PeekedNumber peekChain();
  // With the left operand's value in the context: evaluates the right operand and leaves the
  // result in the context. 1 ok, 0 after a run-time error at the node.
  virtual int combine(ScriptValue& context) = 0;
  // Records the errors of a left operand that failed or is missing.
  virtual void failLeft() = 0;
  // The value that stands for a missing left operand (the prefix form of minus): 1 with it in
  // the context; the base answers 0 (the operator needs a left operand).
  virtual int evaluateMissingLeft(ScriptValue& context);
};

// Each class evaluates its operands into the running value (the right one into a scratch copy)
// and leaves its result there: 1 ok, 0 after a run-time error at the node (OperatorEvaluation.cpp).
#define XK_OPERATOR_CLASS(Class, code, level)    \
  class Class : public Expression {              \
   public:                                       \
    static constexpr int kCode = code;           \
    Class() { precedence = level; }              \
    int evaluate(ScriptValue& context) override; \
  };
#define XK_CHAIN_OPERATOR_CLASS(Class, code, level) \
  class Class : public LeftChainOperator {          \
   public:                                          \
    static constexpr int kCode = code;              \
    Class() { precedence = level; }                 \
                                                    \
   protected:                                       \
    int combine(ScriptValue& context) override;     \
    void failLeft() override;                       \
  };
// Arithmetic: a missing left operand (prefix minus) counts as 0. peekNumber: the number of a
// run of arithmetic on plain numbers, with nothing evaluated (see Expression::peekNumber).
#define XK_ARITHMETIC_OPERATOR_CLASS(Class, code, level)                 \
  class Class : public LeftChainOperator {                               \
   public:                                                               \
    static constexpr int kCode = code;                                   \
    Class() { precedence = level; }                                      \
    PeekedNumber peekNumber() override { return peekChain(); }           \
                                                                         \
   protected:                                                            \
    int combine(ScriptValue& context) override;                          \
    void failLeft() override;                                            \
    int evaluateMissingLeft(ScriptValue& context) override;              \
    bool combineNumbers(double a, double b, double& out) const override; \
  };

XK_OPERATOR_CLASS(NotOperator, kOperatorNot, 13)
XK_OPERATOR_CLASS(BitNotOperator, kOperatorBitNot, 13)
XK_ARITHMETIC_OPERATOR_CLASS(TimesOperator, kOperatorTimes, 11)
XK_ARITHMETIC_OPERATOR_CLASS(DivideOperator, kOperatorDivide, 11)
XK_ARITHMETIC_OPERATOR_CLASS(DivOperator, kOperatorDiv, 11)
XK_ARITHMETIC_OPERATOR_CLASS(ModOperator, kOperatorMod, 11)
XK_ARITHMETIC_OPERATOR_CLASS(PlusOperator, kOperatorPlus, 10)
XK_ARITHMETIC_OPERATOR_CLASS(MinusOperator, kOperatorMinus, 10)
XK_CHAIN_OPERATOR_CLASS(ConcatOperator, kOperatorConcat, 9)
XK_CHAIN_OPERATOR_CLASS(ConcatSpaceOperator, kOperatorConcatSpace, 9)
XK_CHAIN_OPERATOR_CLASS(LessThanOperator, kOperatorLessThan, 8)
XK_CHAIN_OPERATOR_CLASS(LessEqualOperator, kOperatorLessEqual, 8)
XK_CHAIN_OPERATOR_CLASS(GreaterEqualOperator, kOperatorGreaterEqual, 8)
XK_CHAIN_OPERATOR_CLASS(GreaterThanOperator, kOperatorGreaterThan, 8)
XK_OPERATOR_CLASS(ContainsOperator, kOperatorContains, 8)
XK_CHAIN_OPERATOR_CLASS(NotEqualOperator, kOperatorNotEqual, 7)
XK_CHAIN_OPERATOR_CLASS(EqualOperator, kOperatorEqual, 7)
XK_CHAIN_OPERATOR_CLASS(BitAndOperator, kOperatorBitAnd, 6)
XK_CHAIN_OPERATOR_CLASS(BitXorOperator, kOperatorBitXor, 5)
XK_CHAIN_OPERATOR_CLASS(BitOrOperator, kOperatorBitOr, 4)
XK_CHAIN_OPERATOR_CLASS(AndOperator, kOperatorAnd, 3)
XK_CHAIN_OPERATOR_CLASS(OrOperator, kOperatorOr, 2)
XK_ARITHMETIC_OPERATOR_CLASS(AltModOperator, kOperatorWrap, 11)

#undef XK_OPERATOR_CLASS
#undef XK_CHAIN_OPERATOR_CLASS
#undef XK_ARITHMETIC_OPERATOR_CLASS

// The open group: the value of its operand (run-time error kRuntimeGroupEmpty without one).
class GroupOperator : public Expression {
 public:
  static constexpr int kCode = kOperatorGroup;
  GroupOperator() { precedence = kOpenGroupPrecedence; }
  int evaluate(ScriptValue& context) override;
  PeekedNumber peekNumber() override { return right ? right->peekNumber() : PeekedNumber(); }
};

// The power operator, which groups to the right; peekNumber as the arithmetic operators'.
class PowerOperator : public Expression {
 public:
  static constexpr int kCode = kOperatorPower;
  PowerOperator() { precedence = kPowerPrecedence; }
  int evaluate(ScriptValue& context) override;
  PeekedNumber peekNumber() override;
};

// The is family (code 21): equality, inequality, type tests, containment, among the chunks of a
// text or the keys of an array or transfer data, within a rectangle.
class IsOperator : public Expression {
 public:
  static constexpr int kCode = kOperatorIs;
  // Forms; the even ones (and 5 against 3) are the negated forms.
  enum Form : int32_t {
    kAmongChunks = 1,
    kNotAmongChunks = 2,
    kIs = 3,
    kIn = 4,
    kIsNot = 5,
    kNotIn = 6,
    kWithin = 7,
    kNotWithin = 8,
    kAmongDragKeys = 9,
    kNotAmongDragKeys = 10,
    kAmongClipboardKeys = 11,
    kNotAmongClipboardKeys = 12,
  };
  static constexpr uint16_t kKeysChunkCode = 67;  // "among the keys of" an array

  IsOperator() { precedence = 7; }
  // Reads the words after "is": not, in, within, a type, among; compile errors
  // kCompileAmongWord ... kCompileIsFormWord. Answers 5 for the forms that take one operand
  // (type tests, the transfer-data keys).
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  int32_t form = kIs;
  int32_t typeCode = 0;  // 0: no type test; 2-9 the type words
  int32_t chunkCode = 0;
};

// The existence test (code 5): there is [not] [a] (path word operand | object reference).
class ThereIsOperator : public Expression {
 public:
  static constexpr int kCode = kOperatorThereIs;
  ThereIsOperator() { precedence = kPrefixPrecedence; }
  ~ThereIsOperator() override;  // deletes the object reference
  // Compile errors kCompileExistsPathOperand ... kCompileExistsReference; answers 5 (the node
  // has its operand).
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  int32_t form = IsOperator::kIs;  // kIsNot when negated
  ObjectRef* object = nullptr;
  int32_t pathKind = 0;  // 2 file, 3 process, other a folder
};

// The prefix and suffix tests (codes 28, 29): begins with, ends with.
class BeginsWithOperator : public Expression {
 public:
  static constexpr int kCode = kOperatorBeginsWith;
  BeginsWithOperator() { precedence = 8; }
  // Demands the with-word (kCompilePrefixTestWord).
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

class EndsWithOperator : public Expression {
 public:
  static constexpr int kCode = kOperatorEndsWith;
  EndsWithOperator() { precedence = 8; }
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;
};

// The comma of an element list inside parentheses (or in list mode): joins the two operands'
// texts with a comma. It has no operator code; the parser makes it directly.
class ExpressionListNode : public LeftChainOperator {
 public:
  ExpressionListNode() { precedence = 9; }

 protected:
  int combine(ScriptValue& context) override;
  void failLeft() override;
};

// The number that a product or quotient equal to it is an overflow (shared with the arithmetic
// commands): infinity.
extern double gOverflowValue;
// The remainder of a divided by b with the sign of b (b is not 0).
double altRemainder(double a, double b);

// Allocates the node of an operator code (1-29); any other code gives a plain Expression. Null
// only when memory runs out.
Expression* makeOperator(int code);
