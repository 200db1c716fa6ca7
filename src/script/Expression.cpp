// Expression node base: operands, position, and the shared parsers of argument lists.
#include "script/Expression.h"

#include <new>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/Parameter.h"
#include "script/Scanner.h"

namespace {

// Without a compile error list the error is dropped, but the callers still answer kScanError, so a
// parse fails the same way with or without a list.
void recordCompileError(uint32_t code, const Scanner& scanner) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
}

// Each freed slot becomes null, but count is a copy: the caller's own count keeps its old value.
void deleteSlots(Expression** slots, int count) {
  while (count > 0) deleteExpression(slots[--count]);
}

// Callers such as parseArguments go on reading after a false answer, so they count on an unmatched
// token still being there to read.
bool followedBy(Scanner& scanner, int kind) {
  return scanner.expectKeyword(kCategoryExpression, kind, 0) == kScanToken;
}

}  // namespace

namespace {

// Frees a tree by rotation: a node with a left operand is turned so that the operand stands
// above it (its own right side moving under the node), until the top has no left operand; that
// top is detached from its right side and deleted, and its right side is the next top. Every
// deleted node has no operands left, so its destructor does not come back here for them.
void freeOperandTree(Expression* node) {
  // Nodes go in left-to-right order: for a * b + c the product is rotated above the sum, then a
  // above the product, and the deletions run a, *, b, +, c. Only left and right are kept up to
  // date on the way; parent links are not.
  while (node) {
    if (Expression* lower = node->left) {
      node->left = lower->right;
      lower->right = node;
      node = lower;
    } else {
      Expression* next = node->right;
      // Without this the destructor would free the right side too, and the loop would then walk
      // into deleted nodes.
      node->right = nullptr;
      delete node;
      node = next;
    }
  }
}

}  // namespace

// Both operands are owned outright, so a node must hang under one parent only; whoever moves an
// operand elsewhere has to clear the old link first.
Expression::~Expression() {
  freeOperandTree(left);
  freeOperandTree(right);
}

ScanStatus Expression::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  return kScanToken;
}

int Expression::evaluate(ScriptValue&) { return 0; }

PeekedNumber Expression::peekNumber() { return {}; }

int Expression::getContainer(ScriptValue&, Variable*&, Variant*&) { return 0; }

Variable* Expression::getVariable(ScriptValue&) { return nullptr; }

VariableNode* Expression::getVariableNode() { return nullptr; }

LeftChainOperator* Expression::asLeftChain() { return nullptr; }

void Expression::setPosition(const Scanner& scanner) {
  line = scanner.line;
  column = scanner.tokenColumn();
}

int Expression::evaluateNotBuilt() {
  if (gRuntimeErrors) gRuntimeErrors->recordRunError(kErrorNotBuiltYet, line, column);
  return 0;
}

ScanStatus Expression::parseNotBuilt(const Scanner& scanner) {
  recordCompileError(kErrorNotBuiltYet, scanner);
  return kScanError;
}

// Slots are filled from the front and count says how many are valid. After a failure the filled
// slots are already deleted and null while count may still be above 0, so callers must go by the
// status. An empty argument before a comma is accepted, since parseExpression makes an empty text
// literal of it: (,b) gives two arguments. (a,) fails, because an operand is expected after the
// comma.
ScanStatus Expression::parseArguments(Scanner& scanner, Expression* (&slots)[6], int& count) {
  for (Expression*& slot : slots) slot = nullptr;
  count = 0;
  setPosition(scanner);
  if (!followedBy(scanner, kWordOpenParen)) {
    recordCompileError(kCompileNoOpenParen, scanner);
    return kScanError;
  }
  if (followedBy(scanner, kWordCloseParen)) return kScanToken;
  for (;;) {
    Expression* argument = nullptr;
    if (!scanner.parseExpression(kWholeExpression, kCommaEnds, argument)) {
      // A failed parse can leave a partial tree here, and it is not in slots yet, so deleteSlots
      // would miss it.
      delete argument;
      recordCompileError(kCompileBadArgument, scanner);
      deleteSlots(slots, count);
      return kScanError;
    }
    slots[count++] = argument;
    if (followedBy(scanner, kWordCloseParen)) return kScanToken;
    int tokenClass = 0;
    // With six arguments stored no further token is read and the list counts as unended, which
    // keeps slots[count++] inside the array. A sixth argument followed by the closing parenthesis
    // has already returned above.
    const int status = count < 6 ? scanner.nextToken(tokenClass) : kScanError;
    if (status == kScanToken && tokenClass == kTokenComma) continue;
    recordCompileError(status == kScanToken ? kCompileNotAComma : kCompileArgumentListEnd, scanner);
    deleteSlots(slots, count);
    return kScanError;
  }
}

namespace {

// Keeps the parsed arguments when their count lies in [low, high]; else deletes them.
ScanStatus takeArguments(Expression* (&slots)[6], int count, int low, int high, Expression** outs[],
                         int outCount) {
  // Outs beyond the parsed count stay null, which is how a caller of parseTwoOrThreeArguments sees
  // that the third was left out. The copy below needs high to be no larger than outCount.
  for (int i = 0; i < outCount; ++i) *outs[i] = nullptr;
  if (count < low || count > high) {
    deleteSlots(slots, count);
    return kScanError;
  }
  for (int i = 0; i < count; ++i) *outs[i] = slots[i];
  return kScanToken;
}

}  // namespace

ScanStatus Expression::parseNoArguments(Scanner& scanner) {
  Expression* slots[6];
  int count = 0;
  if (!parseArguments(scanner, slots, count)) return kScanError;
  // With no outs neither loop in takeArguments runs, so the null array is never read.
  return takeArguments(slots, count, 0, 0, nullptr, 0);
}

ScanStatus Expression::parseTwoArguments(Scanner& scanner, Expression*& first, Expression*& second) {
  Expression* slots[6];
  int count = 0;
  Expression** outs[] = {&first, &second};
  // Cleared here as well because a failed parseArguments returns before takeArguments can do it.
  first = second = nullptr;
  if (!parseArguments(scanner, slots, count)) return kScanError;
  return takeArguments(slots, count, 2, 2, outs, 2);
}

ScanStatus Expression::parseTwoOrThreeArguments(Scanner& scanner, Expression*& first, Expression*& second,
                                                Expression*& third) {
  Expression* slots[6];
  int count = 0;
  Expression** outs[] = {&first, &second, &third};
  first = second = third = nullptr;
  if (!parseArguments(scanner, slots, count)) return kScanError;
  return takeArguments(slots, count, 2, 3, outs, 3);
}

ScanStatus Expression::parseThreeArguments(Scanner& scanner, Expression*& first, Expression*& second,
                                           Expression*& third) {
  Expression* slots[6];
  int count = 0;
  Expression** outs[] = {&first, &second, &third};
  first = second = third = nullptr;
  if (!parseArguments(scanner, slots, count)) return kScanError;
  return takeArguments(slots, count, 3, 3, outs, 3);
}

ScanStatus Expression::parseFourOrFiveArguments(Scanner& scanner, Expression* (&out)[5]) {
  Expression* slots[6];
  int count = 0;
  Expression** outs[] = {&out[0], &out[1], &out[2], &out[3], &out[4]};
  for (Expression*& slot : out) slot = nullptr;
  if (!parseArguments(scanner, slots, count)) return kScanError;
  return takeArguments(slots, count, 4, 5, outs, 5);
}

ScanStatus Expression::parseSixArguments(Scanner& scanner, Expression* (&out)[6]) {
  Expression* slots[6];
  int count = 0;
  Expression** outs[] = {&out[0], &out[1], &out[2], &out[3], &out[4], &out[5]};
  for (Expression*& slot : out) slot = nullptr;
  if (!parseArguments(scanner, slots, count)) return kScanError;
  return takeArguments(slots, count, 6, 6, outs, 6);
}

ScanStatus Expression::parseOptionalArgument(Scanner& scanner, Expression*& out, bool keywordForm) {
  out = nullptr;
  if (keywordForm) {
    setPosition(scanner);
    // No of-word is a success with a null out, so the caller must be ready for a missing argument.
    if (!followedBy(scanner, kWordOf)) return kScanToken;
    // The whole expression is taken: of a + b yields the sum, unlike in parseOneOrTwoArguments.
    if (!scanner.parseExpression(kWholeExpression, kCommaEnds, out)) {
      deleteExpression(out);
      recordCompileError(kCompileBadArgument, scanner);
      return kScanError;
    }
    return kScanToken;
  }
  Expression* slots[6];
  int count = 0;
  Expression** outs[] = {&out};
  if (!parseArguments(scanner, slots, count)) return kScanError;
  return takeArguments(slots, count, 0, 1, outs, 1);
}

ScanStatus Expression::parseOneArgument(Scanner& scanner, Expression*& out, bool keywordForm) {
  Expression* unused = nullptr;
  // The keyword form leaves its second out null, so unused holds nothing that would need deleting.
  if (keywordForm) return parseOneOrTwoArguments(scanner, out, unused, true);
  out = nullptr;
  Expression* slots[6];
  int count = 0;
  Expression** outs[] = {&out};
  if (!parseArguments(scanner, slots, count)) return kScanError;
  return takeArguments(slots, count, 1, 1, outs, 1);
}

ScanStatus Expression::parseOneOrTwoArguments(Scanner& scanner, Expression*& first, Expression*& second,
                                              bool keywordForm) {
  first = second = nullptr;
  if (keywordForm) {
    // The keyword form does not go through parseArguments, which records the position for the
    // other form.
    setPosition(scanner);
    if (!followedBy(scanner, kWordOf)) {
      recordCompileError(kCompileNoKeywordArgument, scanner);
      return kScanError;
    }
    // One operand ends the argument, so in "of a + b" only a is taken and "+ b" is left for the
    // enclosing expression to apply to the result.
    if (!scanner.parseExpression(kOneOperand, kCommaEnds, first)) {
      deleteExpression(first);
      recordCompileError(kCompileBadArgument, scanner);
      return kScanError;
    }
    return kScanToken;
  }
  Expression* slots[6];
  int count = 0;
  Expression** outs[] = {&first, &second};
  if (!parseArguments(scanner, slots, count)) return kScanError;
  return takeArguments(slots, count, 1, 2, outs, 2);
}

ScanStatus Expression::parseParameterList(Scanner& scanner, Parameter*& list) {
  list = nullptr;
  Parameter** tail = &list;
  // After the deletion tail no longer points at a live link, so each call of fail must be returned
  // at once, with no append after it.
  auto fail = [&](uint32_t code) {
    recordCompileError(code, scanner);
    deleteParameterList(list);
    list = nullptr;
    return kScanError;
  };
  // The parameter is linked in before it is parsed, so that fail also deletes one whose parse
  // broke off halfway.
  auto append = [&]() -> Parameter* {
    Parameter* parameter = new (std::nothrow) Parameter();
    if (parameter) {
      *tail = parameter;
      tail = &parameter->next;
    }
    return parameter;
  };
  setPosition(scanner);
  if (!followedBy(scanner, kWordOpenParen)) return fail(kCompileNoOpenParen);
  if (followedBy(scanner, kWordCloseParen)) return kScanToken;
  for (;;) {
    Parameter* parameter = append();
    if (!parameter || !parameter->parse(scanner)) return fail(kCompileBadArgument);
    if (followedBy(scanner, kWordCloseParen)) return kScanToken;
    int tokenClass = 0;
    const int status = scanner.nextToken(tokenClass);
    if (status != kScanToken) return fail(kCompileArgumentListEnd);
    if (tokenClass != kTokenComma) return fail(kCompileNotAComma);
    // A closing parenthesis right after a comma stands for one more parameter that is never
    // parsed: (a,) gives two and (a,b,) gives three, while () has returned above with an empty
    // list.
    if (followedBy(scanner, kWordCloseParen)) {
      if (!append()) return fail(kCompileBadArgument);
      return kScanToken;
    }
  }
}
