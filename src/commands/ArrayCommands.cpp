// Conversions between delimited text and arrays, and array merging: parsing and execution.
#include "commands/ArrayCommands.h"

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/NamedConstants.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

// The variable the command changes: a plain word that names a variable (a new one becomes an
// implicit local unless variables must be declared), with its optional key. 0 after compile
// error 14 (or the key's own error).
ScanStatus parseVariable(Scanner& scanner, VariableNode*& variable) {
  // The node is stored straight into the command's field, so when its key fails to parse the
  // command's destructor still frees it.
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) == kScanToken && tokenClass == kTokenLetter && scanner.handler) {
    const KeywordEntry* entry = nullptr;
    const bool plainWord = scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken &&
                           findNamedConstant(scanner.tokenText()) == nullptr;
    const StringRef name = scanner.token;
    if (plainWord &&
        (scanner.handler->findVariable(name, variable) ||
         (!gExplicitVariables && scanner.handler->makeImplicitLocal(name, StringRef(), variable)))) {
      return variable->parseKey(scanner) ? kScanToken : failParse(kCompileArrayCommandVariable, scanner);
    }
  }
  // Anything but a variable ends here: unlike the arithmetic commands, these accept no container
  // reference.
  return failParse(kCompileArrayCommandVariable, scanner);
}

// One of the connecting words "with", "by" or "using"; 0 after compile error 15.
ScanStatus parseConnective(Scanner& scanner) {
  // The three words belong to different keyword categories, so each needs its own lookup. The
  // first match ends the chain.
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken ||
      scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectBy) == kScanToken ||
      scanner.expectKeyword(kCategoryActivityKind, 0, kActivityUsing) == kScanToken)
    return kScanToken;
  return failParse(kCompileArrayCommandConnective, scanner);
}

// A delimiter expression's one character; false after run-time error 23.
bool evaluateDelimiter(const Statement& command, Expression* expression, ScriptValue& context, uint8_t& out) {
  // The delimiter is evaluated into a separate value made from context, so context does not
  // receive the result.
  ScriptValue scratch(context);
  scratch.text = gEmptyText;
  scratch.kind = kValueText;
  // The text must have a length of exactly 1: "," passes, while empty text and ", " both fail.
  if (!expression->evaluate(scratch) || !scratch.ensureText() || scratch.getText().length != 1) {
    ScriptValue::recordError(kRuntimeArrayCommand, command.line, command.column, StringRef());
    return false;
  }
  out = scratch.getText().pointer[0];
  return true;
}

// The text form of a Variant that split reads: a number formatted under the context's number
// format, an array as the empty text. The view lives in `scratch` or in the Variant.
StringRef textOfVariant(Variant& variant, ScriptValue& scratch) {
  // An array has no text to split, so the caller sees length 0 and sets the target to empty text.
  // The returned view may point into scratch, which must outlive it.
  if (variant.state == kValueArray) return StringRef();
  variant.toScriptValue(scratch, false);
  return scratch.getText();
}

}  // namespace

SplitCombineCommand::~SplitCombineCommand() {
  delete variable;
  delete primary;
  delete secondary;
}

ScanStatus SplitCombineCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  // Each helper records its own error, and the connective is not looked for once the variable has
  // failed.
  if (!parseVariable(scanner, variable) || !parseConnective(scanner)) return kScanError;
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) == kScanToken && tokenClass == kTokenLetter) {
    // These two words are tested before an expression is read, so a bare "column" or "row" selects
    // the context's delimiters even if a variable has that name.
    if (scanner.token.equalsNoCase(StringRef::fromCString("column"))) {
      // Adding works as setting the bits because the constructor leaves bits 0-3 at zero: combine
      // becomes 0x80000000 + 2 = 0x80000002. A second parse of the same object would add again and
      // spoil the mode.
      mode += kColumnDelimiters;
      return kScanToken;
    }
    if (scanner.token.equalsNoCase(StringRef::fromCString("row"))) {
      mode += kRowDelimiter;
      return kScanToken;
    }
  }
  scanner.pushBack();
  // Only one operand is read, so that a following "and" is left to introduce the second delimiter
  // and is not taken as an operator of this expression.
  if (!scanner.parseExpression(kOneOperand, kCommaJoins, primary))
    return failParse(kCompileArrayCommandValue, scanner);
  // The second delimiter is optional, but once "and" is found an expression must follow.
  if (scanner.expectKeyword(kCategoryExpression, kWordBinaryOperator, kOperatorAnd) == kScanToken &&
      !scanner.parseExpression(kOneOperand, kCommaJoins, secondary))
    return failParse(kCompileArrayCommandValue, scanner);
  return kScanToken;
}

ExecStatus SplitCombineCommand::execute(ScriptValue& context) {
  // With "," and "=" as the expressions, first becomes the comma and second the equals sign.
  // Without a second expression, second stays 0.
  uint8_t first = 0, second = 0;
  switch (mode & kDelimiterSourceMask) {
    case kExpressionDelimiters:
      // Delimiters are settled before the variable is fetched, so a bad one fails with the target
      // unchanged.
      if (!evaluateDelimiter(*this, primary, context, first)) return kExecError;
      if (secondary && !evaluateDelimiter(*this, secondary, context, second)) return kExecError;
      break;
    case kRowDelimiter: first = context.rowDelimiter; break;
    case kColumnDelimiters:
      first = context.columnDelimiter;
      second = context.rowDelimiter;
      break;
    case kLineDelimiter: first = context.lineDelimiter; break;
    case kItemDelimiter: first = context.itemDelimiter; break;
    default: return failRun(kRuntimeArrayCommand);  // a mode outside the table
  }
  Variable* holder = nullptr;
  Variant* target = nullptr;
  if (!variable->getContainer(context, holder, target) || !target) return failRun(kRuntimeArrayCommand);
  const bool columns = (mode & kDelimiterSourceMask) == kColumnDelimiters;
  if (mode & kCombine) {
    ArrayValue* array = target->getArray();
    // A target that is no array, or no table when columns are wanted, is not an error: it becomes
    // empty text and its former value is lost.
    if (!array || (columns && !array->isTable())) {
      target->setText(StringRef());
    } else {
      // The text is gathered in a separate value because the array being read lives in the target,
      // and setText replaces it.
      ScriptValue joined(context);
      joined.text = gEmptyText;
      joined.kind = kValueText;
      // The column calls take the row delimiter first, hence the swapped order compared with the
      // plain combine.
      if (columns) array->combineColumns(joined, second, first);
      else array->combine(joined, first, second);
      if (!target->setText(joined.getText())) return failRun(kRuntimeArrayCommand);
    }
  } else {
    ScriptValue scratch(context);
    scratch.text = gEmptyText;
    scratch.kind = kValueText;
    const StringRef text = textOfVariant(*target, scratch);
    if (text.length == 0) {
      target->setText(StringRef());
    } else {
      // Built aside: the text may be the Variant's own.
      Variant built;
      if (!built.makeArray()) return failRun(kRuntimeArrayCommand);
      const bool ok = columns ? built.getArray()->splitColumns(text, second, first, context.caseSensitive)
                              : built.getArray()->split(text, first, second, context.caseSensitive);
      if (!ok) return failRun(kRuntimeArrayCommand);
      // The swap comes only after a successful split, so a failure keeps the old text. Afterwards
      // built holds the old value and releases it at the end of the block.
      target->swap(built);
    }
  }
  if (holder) holder->commit(context, 1);
  return kExecContinue;
}

UnionIntersectCommand::~UnionIntersectCommand() {
  delete variable;
  delete value;
}

ScanStatus UnionIntersectCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseVariable(scanner, variable)) return kScanError;
  // Only "with" and "by" are accepted here; "using" is not, so parseConnective cannot be shared.
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken &&
      scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectBy) != kScanToken)
    return failParse(kCompileArrayCommandConnective, scanner);
  if (!scanner.parseExpression(kOneOperand, kCommaJoins, value))
    return failParse(kCompileArrayCommandValue, scanner);
  VariableNode* operand = value->getVariableNode();
  // Tells execute that the operand must be copied before the destination is changed.
  if (operand && VariableNode::isSameVariable(variable, operand)) flags |= kSameVariable;
  return kScanToken;
}

ExecStatus UnionIntersectCommand::execute(ScriptValue& context) {
  ScriptValue other(context);
  other.text = gEmptyText;
  other.kind = kValueText;
  if (!value->evaluate(other)) return failRun(kRuntimeArrayCommand);
  // A value that is no array is dropped and counts as a missing one: intersect then empties the
  // target, union leaves it alone.
  if (other.kind != kValueArray) other.clear();
  // Taken before the target is fetched and changed, so the operand keeps its elements while the
  // same variable is being altered.
  if (flags & kSameVariable) other.makeOwned();
  Variable* holder = nullptr;
  Variant* target = nullptr;
  if (!variable->getContainer(context, holder, target) || !target) return failRun(kRuntimeArrayCommand);
  Variant* source = other.getArray();
  // An array merged or intersected with itself stays the same, so there is nothing to change or
  // commit.
  if (source == target) return kExecContinue;
  ArrayValue* sourceArray = source ? source->getArray() : nullptr;
  if (flags & kIntersect) {
    ArrayValue* array = target->getArray();
    // If either side has no array there are no common elements, and the target becomes empty text.
    if (!sourceArray || !array) target->setText(StringRef());
    else array->intersectWith(*sourceArray, context.caseSensitive);
  } else {
    if (!sourceArray) return kExecContinue;  // union with no array changes nothing
    ArrayValue* array = target->getArray();
    // A target without elements, plain text included, simply takes over the source's value. Only a
    // filled array needs merging.
    if (!array || !array->hasElements()) {
      if (!target->assign(*source)) return failRun(kRuntimeArrayCommand);
    } else if (!array->unionWith(*sourceArray, context.caseSensitive)) {
      return failRun(kRuntimeArrayCommand);
    }
  }
  // Reached only when the target may have changed; the early returns above skip the commit.
  if (holder) holder->commit(context, 1);
  return kExecContinue;
}
