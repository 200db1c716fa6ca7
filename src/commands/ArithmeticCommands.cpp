// Arithmetic on containers: add, subtract, multiply and divide a variable, an array or a
// container in place.
#include "commands/ArithmeticCommands.h"

#include <cerrno>
#include <cmath>

#include "functions/FunctionBases.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/LiteralNodes.h"
#include "script/NamedConstants.h"
#include "script/ObjectRef.h"
#include "script/Operators.h"
#include "script/Scanner.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

// Answers kScanError so that a caller can record the error and leave in one statement. When
// gCompileErrors is null the error goes unrecorded, but the parse still fails.
ScanStatus recordCompile(uint32_t code, const Scanner& scanner) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return kScanError;
}

// The four operations, as types the in-place road inlines.
struct Plus {
  double operator()(double a, double b) const { return a + b; }
};
struct Minus {
  double operator()(double a, double b) const { return a - b; }
};
struct Times {
  double operator()(double a, double b) const { return a * b; }
};
struct Over {
  double operator()(double a, double b) const { return a / b; }
};

// Plain functions over the same operation types: apply takes a function pointer, changeInPlace
// takes the type itself, and both roads so compute the same result.
double plus(double a, double b) { return Plus()(a, b); }
double minus(double a, double b) { return Minus()(a, b); }
double times(double a, double b) { return Times()(a, b); }
double over(double a, double b) { return Over()(a, b); }

}  // namespace

// The container came from parseTarget and goes back through freeTarget; the two other nodes are
// deleted directly. Whichever destination was not parsed is still null here.
ArithmeticCommand::~ArithmeticCommand() {
  delete value;
  freeTarget(container);
  delete variable;
}

// A plain word that names a variable (a new one becomes an implicit local unless variables
// must be declared) gives the variable with its optional key; anything else is read as a
// container reference.
ScanStatus ArithmeticCommand::parseDestination(Scanner& scanner, uint32_t error) {
  int tokenClass = 0;
  const int status = scanner.nextToken(tokenClass);
  if (status != kScanToken) return recordCompile(error, scanner);
  if (tokenClass == kTokenLetter && scanner.handler) {
    const KeywordEntry* entry = nullptr;
    // A word of the expression vocabulary or a named constant is not taken as a variable name; it
    // falls through to parseTarget below.
    const bool plainWord = scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken &&
                           findNamedConstant(scanner.tokenText()) == nullptr;
    if (plainWord) {
      const StringRef name = scanner.token;
      // An existing variable wins. Only when the lookup fails, and gExplicitVariables is off, is a
      // new local made, so the order of the two calls matters.
      if (scanner.handler->findVariable(name, variable) ||
          (!gExplicitVariables && scanner.handler->makeImplicitLocal(name, StringRef(), variable))) {
        if (!variable->parseKey(scanner)) return recordCompile(error, scanner);
        return kScanToken;
      }
    }
  }
  // The token read above must be given back, because parseTarget has to see the reference from its
  // first word.
  scanner.pushBack();
  if (!parseTarget(scanner, container, kReferenceContainer, kOneTarget)) return recordCompile(error, scanner);
  return kScanToken;
}

ScanStatus ArithmeticCommand::parseOperands(Scanner& scanner, const Syntax& syntax) {
  recordPosition(scanner);
  const int wanted = syntax.connectiveKind;
  // "by" is asked for by its kind and its code kConnectBy, while "to" and "from" are asked for by
  // their kind, with code 0.
  const int code = wanted == kWordPosition ? kConnectBy : 0;
  if (syntax.destinationFirst) {
    // parseDestination has already recorded the error of the missing piece, so nothing more is
    // recorded here.
    if (!parseDestination(scanner, syntax.destinationError)) return kScanError;
    if (scanner.expectKeyword(kCategoryExpression, wanted, code) != kScanToken)
      return recordCompile(syntax.connectiveError, scanner);
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, value))
      return recordCompile(syntax.valueError, scanner);
  } else {
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, value))
      return recordCompile(syntax.valueError, scanner);
    if (scanner.expectKeyword(kCategoryExpression, wanted, code) != kScanToken)
      return recordCompile(syntax.connectiveError, scanner);
    if (!parseDestination(scanner, syntax.destinationError)) return kScanError;
  }
  // This has to follow both branches, since it compares the parsed value with the parsed
  // destination. The flag makes apply take its own copy of the operand before it changes the
  // destination.
  VariableNode* operand = value->getVariableNode();
  if (variable && operand && VariableNode::isSameVariable(variable, operand)) sameVariable = 1;
  // Only a literal has a number that holds for every run. For other expressions hasConstantOperand
  // stays 0 and changeInPlace peeks at the value each time.
  if (dynamic_cast<ConstantNode*>(value)) {
    const PeekedNumber literal = value->peekNumber();
    hasConstantOperand = literal.known ? 1 : 0;
    constantOperand = literal.number;
  }
  return kScanToken;
}

// With x holding 3, "add 5 to x" takes 5 from constantOperand, computes 3 + 5 and stores 8,
// without evaluating the value expression. Each return of false comes before the first write, so
// apply can start afresh.
template <typename Operation>
bool ArithmeticCommand::changeInPlace(ScriptValue& context, Operation operation, bool finiteOnly) {
  if (!variable) return false;
  Variable* holder = variable->plainVariable();
  // A missing holder counts as empty, so one test turns away both it and a variable without a
  // ready number. Text that has not been parsed to a number is left to apply.
  const ValueKind state = holder ? holder->value.state : kValueEmpty;
  if (state != kValueNumber && state != kValueTextAndNumber) return false;
  double operand = constantOperand;
  if (!hasConstantOperand) {
    const PeekedNumber peeked = value->peekNumber();
    if (!peeked.known) return false;
    operand = peeked.number;
  }
  const double result = operation(holder->value.number, operand);
  // Multiply and divide ask for this test. For 6 / 0 the result is infinite, the variable keeps 6,
  // and apply computes again and reports the error. 0 / 0 also goes to apply, which stores it.
  if (finiteOnly && !std::isfinite(result)) return false;
  holder->value.setNumber(result);
  holder->commit(context, 1);
  return true;
}

// An overflow code of 0, as add and subtract pass, turns the whole check off. For divide, 8 / 0 is
// infinite with operand 0 and gives the divideByZero code; for multiply, 1e200 * 1e200 is infinite
// and gives the overflow code.
uint32_t ArithmeticCommand::checkResult(double result, double operand, const Failures& failures) const {
  if (!failures.overflow) return 0;
  // Either infinity is an overflow (or a division of a non-zero number by 0); 0 / 0 is not a
  // number, which is stored.
  if (std::isinf(result) || result == gOverflowValue || errno != 0) {
    // Cleared so that the reported condition is not seen again by later code that tests errno.
    errno = 0;
    return failures.divideByZero && operand == 0 ? failures.divideByZero : failures.overflow;
  }
  return 0;
}

// A destination's number as readNumber reads its value: a number form as it is, the empty
// text and the empty value as 0, another text parsed; false for a text that is no number.
static bool destinationNumber(const Variant& destination, uint8_t parseFlags, double& out) {
  switch (destination.state) {
    case kValueNumber:
    case kValueTextAndNumber: out = destination.number; return true;
    case kValueText:
      out = 0;
      // The length test comes first, so empty text succeeds with the 0 set above and is not given
      // to the parser.
      return destination.text.length == 0 || parseNumberText(destination.text, out, parseFlags);
    default: out = 0; return true;
  }
}

// The operand is evaluated into context first, then the destination is read, the result checked
// and only then stored. A variable is changed where it lives; a container is read, computed and
// put back.
ExecStatus ArithmeticCommand::apply(ScriptValue& context, double (*operation)(double, double),
                                    int arrayOperator, const Failures& failures) {
  auto fail = [&](uint32_t code) {
    ScriptValue::recordError(code, line, column, StringRef());
    return kExecError;
  };
  if (!value->evaluate(context)) return fail(failures.value);
  if (context.kind == kValueText && !context.parseNumber()) return fail(failures.value);
  // When the operand names the destination, it needs storage of its own. Otherwise changing the
  // destination, such as an array added to itself, could change the operand midway.
  if (sameVariable) context.makeOwned();
  double operand = 0;
  // An array has no single number, so operand stays 0 for it. That 0 is not used: an array operand
  // either goes whole to applyArrayArithmetic or is refused.
  if (context.kind != kValueArray) readNumber(context, operand);

  if (variable) {
    Variable* holder = nullptr;
    Variant* destination = nullptr;
    if (!variable->getContainer(context, holder, destination) || !destination)
      return fail(failures.destination);
    // This test comes before the one for an array operand, because an array operand is allowed
    // only when the destination is an array too. The operand is passed in context, as a number or
    // an array.
    if (destination->isArray()) {
      if (!destination->applyArrayArithmetic(context, arrayOperator)) return fail(failures.array);
      return kExecContinue;
    }
    if (context.kind == kValueArray) return fail(failures.arrayOperand);
    // The destination's number, read where the variable holds it.
    double number = 0;
    if (!destinationNumber(*destination, context.numberParseFlags, number)) return fail(failures.destination);
    // checkResult treats a nonzero errno as overflow, so a value left by an earlier call must be
    // cleared just before the operation.
    errno = 0;
    // The destination is the left operand: "subtract 2 from x" with x holding 10 computes 10 - 2.
    const double result = operation(number, operand);
    // Checked before the store, so that a failing multiply or divide leaves the old value in
    // place.
    if (const uint32_t error = checkResult(result, operand, failures)) return fail(error);
    destination->setNumber(result);
    if (holder) holder->commit(context, 1);
    return kExecContinue;
  }

  if (context.kind == kValueArray) return fail(failures.arrayOperand);
  if (!container) return fail(failures.destination);
  // The copy starts from context's settings, and the fields below are reset so that it holds
  // neither context's buffer nor its array. The operand's number has already been read out.
  ScriptValue current(context);
  current.buffer = nullptr;
  current.capacity = 0;
  current.array = nullptr;
  current.ownsArray = 0;
  double number = 0;
  // The container's present value is read into current, which later carries the result back.
  if (!container->evaluate(current) || !readNumber(current, number)) return fail(failures.destination);
  errno = 0;
  const double result = operation(number, operand);
  if (const uint32_t error = checkResult(result, operand, failures)) return fail(error);
  current.setNumber(result);
  // The store is the last step, so the earlier failures leave the container unwritten.
  if (!container->putValue(current, kPutInto)) return fail(failures.store);
  return kExecContinue;
}

// --- The four commands ----------------------------------------------------------------------

ScanStatus AddCommand::parse(Scanner& scanner) {
  return parseOperands(scanner, {false, kWordTo, kCompileAddValue, kCompileAddNoTo, kCompileAddDestination});
}

ExecStatus AddCommand::execute(ScriptValue& context) {
  // The two closing zeros say that add has no overflow or division check, so an infinite sum is
  // stored.
  static constexpr Failures kFailures{kRuntimeAddValue,
                                      kRuntimeAddDestination,
                                      kRuntimeAddArray,
                                      kRuntimeAddArrayValue,
                                      kRuntimeAddStore,
                                      0,
                                      0};
  // The short road goes first; when it answers false nothing has changed and apply does the whole
  // work.
  if (changeInPlace(context, Plus(), false)) return kExecContinue;
  return apply(context, plus, kOperatorPlus, kFailures);
}

ScanStatus SubtractCommand::parse(Scanner& scanner) {
  return parseOperands(scanner, {false, kWordFrom, kCompileSubtractValue, kCompileSubtractNoFrom,
                                 kCompileSubtractDestination});
}

ExecStatus SubtractCommand::execute(ScriptValue& context) {
  static constexpr Failures kFailures{kRuntimeSubtractValue,
                                      kRuntimeSubtractDestination,
                                      kRuntimeSubtractArray,
                                      kRuntimeSubtractArrayValue,
                                      kRuntimeSubtractStore,
                                      0,
                                      0};
  if (changeInPlace(context, Minus(), false)) return kExecContinue;
  return apply(context, minus, kOperatorMinus, kFailures);
}

ScanStatus MultiplyCommand::parse(Scanner& scanner) {
  // True puts the destination first, as in "multiply x by 3", so parseOperands reads x, then "by",
  // then 3.
  return parseOperands(scanner, {true, kWordPosition, kCompileMultiplyValue, kCompileMultiplyNoBy,
                                 kCompileMultiplyDestination});
}

ExecStatus MultiplyCommand::execute(ScriptValue& context) {
  // Overflow is checked, but the last code is 0, so checkResult reports an infinite product as
  // overflow even when the operand is 0.
  static constexpr Failures kFailures{kRuntimeMultiplyValue,
                                      kRuntimeMultiplyDestination,
                                      kRuntimeMultiplyArray,
                                      kRuntimeMultiplyArrayValue,
                                      kRuntimeMultiplyStore,
                                      kRuntimeMultiplyOverflow,
                                      0};
  if (changeInPlace(context, Times(), true)) return kExecContinue;
  return apply(context, times, kOperatorTimes, kFailures);
}

ScanStatus DivideCommand::parse(Scanner& scanner) {
  return parseOperands(scanner, {true, kWordPosition, kCompileDivideCommandValue, kCompileDivideCommandNoBy,
                                 kCompileDivideCommandDestination});
}

// Both last codes are set, which lets checkResult tell a zero divisor from a quotient that is too
// large.
ExecStatus DivideCommand::execute(ScriptValue& context) {
  static constexpr Failures kFailures{kRuntimeDivideCommandValue, kRuntimeDivideCommandDestination,
                                      kRuntimeDivideCommandArray, kRuntimeDivideCommandArrayValue,
                                      kRuntimeDivideCommandStore, kRuntimeDivideCommandOverflow,
                                      kRuntimeDivideCommandByZero};
  if (changeInPlace(context, Over(), true)) return kExecContinue;
  return apply(context, over, kOperatorDivide, kFailures);
}
