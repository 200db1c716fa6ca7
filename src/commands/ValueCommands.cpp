// Put, get, set, return, do and the flag commands.
#include "commands/ValueCommands.h"
#include "commands/ResultText.h"

#include "objects/BaseObject.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/LiteralNodes.h"
#include "script/ObjectRef.h"
#include "script/Operators.h"
#include "script/PropertyRef.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// The result of the language form of do: no other scripting language can run here.
constexpr char kNoLanguageHostText[] = "no host for that scripting language";

// Whether an operand fits the numeric shape of a put: a number literal (its number) or a
// variable without a key part.
bool takeNumericOperand(Expression* operand, VariableNode*& variable, double& number) {
  if (auto* node = dynamic_cast<VariableNode*>(operand)) {
    variable = node;
    return !node->keyPart;
  }
  const PeekedNumber literal = dynamic_cast<ConstantNode*>(operand) ? operand->peekNumber() : PeekedNumber();
  number = literal.number;
  return literal.known;
}

// An operand's number while it is a plain one: the literal's, or that of a variable holding a
// number (alone or with its text).
inline bool operandNumber(const VariableNode* variable, double literal, double& out) {
  if (!variable) {
    out = literal;
    return true;
  }
  const Variable* cell = variable->plainVariable();
  if (!cell || (cell->value.state != kValueNumber && cell->value.state != kValueTextAndNumber)) return false;
  out = cell->value.number;
  return true;
}

}  // namespace

PutCommand::~PutCommand() {
  delete value;
  freeTarget(destination);
}

ScanStatus PutCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, value))
    return failParse(kCompilePutValue, scanner);
  int tokenClass = 0;
  const int status = scanner.nextToken(tokenClass);
  if (status == kScanError) return kScanError;
  if (status != kScanToken) return kScanToken;
  const KeywordEntry* entry = nullptr;
  if (scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken || entry->kind != kWordPosition) {
    scanner.pushBack();
    return kScanToken;
  }
  if (entry->code != kPutInto && entry->code != kPutAfter && entry->code != kPutBefore)
    return failParse(kCompilePutPosition, scanner);
  mode = static_cast<uint8_t>(entry->code);
  if (scanner.expectKeyword(kCategoryShowWord, 0, kShowMessage) == kScanToken) {
    (void)scanner.expectKeyword(kCategoryShowWord, 0, kShowMessage);  // the optional "box" of "message box"
    return kScanToken;
  }
  if (!parseTarget(scanner, destination, kReferenceContainer, kOneTarget))
    return failParse(kCompilePutDestination, scanner);
  const bool same = VariableNode::isSameVariable(value->getVariableNode(), destination->getVariableNode());
  flags = same ? 1 : 0;
  if (destination->variableNode && !destination->resourceClause && destination->kind != kReferencePosition &&
      destination->hasNoChunk()) {
    destinationVariable = destination->variableNode;
    // Arithmetic gives a number alone, which the variable may take without a text form.
    if (value->asLeftChain() || dynamic_cast<PowerOperator*>(value)) flags |= 2;
    LeftChainOperator* operation = value->asLeftChain();
    if (operation && operation->left &&
        takeNumericOperand(operation->left, numeric.left, numeric.leftNumber) &&
        takeNumericOperand(operation->right, numeric.right, numeric.rightNumber))
      numeric.operation = operation;
    // A literal gives its own text, a number literal its source text.
    if (auto* literal = dynamic_cast<TextLiteralNode*>(value)) {
      literalText = literal->text;
      flags |= 4;
    } else if (auto* constant = dynamic_cast<ConstantNode*>(value)) {
      literalText = constant->text;
      flags |= 4;
    }
  }
  return kScanToken;
}

ExecStatus PutCommand::putThroughDestination(ScriptValue& context) {
  // A variable put after or before itself doubles: when that is too long for a text it fails
  // (kRuntimeOutOfMemory) before the copy below.
  if ((flags & 1) && mode != kPutInto && context.kind != kValueArray &&
      !textLengthFits(uint64_t{context.getText().length} * 2))
    return failRun(kRuntimePutStore);
  if (flags & 1) context.makeOwned();  // a variable put into itself is copied before it changes
  return destination->putValue(context, mode) ? kExecContinue : failRun(kRuntimePutStore);
}

int PutCommand::appendInPlace(ScriptValue& context, StringRef added) {
  Variable* target = destinationVariable->plainVariable();
  Variant* storage = target ? &target->value : nullptr;
  if (!storage || (storage->state != kValueText && storage->state != kValueTextAndNumber)) return -1;
  if (!textLengthFits(uint64_t{storage->text.length} + added.length)) {
    ScriptValue::recordError(kRuntimeChunkStore, destination->line, destination->column, StringRef());
    (void)failRun(kRuntimePutStore);
    return 0;
  }
  if (!storage->appendOwnedText(added)) return -1;
  target->commit(context, 1);
  return 1;
}

ExecStatus PutCommand::execute(ScriptValue& context) {
  if ((flags & 2) && mode == kPutInto) {
    // An arithmetic result from plain numbers: its number goes into the variable directly. The
    // shape of two operands found at parse time combines them without peeking.
    PeekedNumber result;
    if (numeric.operation) {
      double a = 0, b = 0;
      result.known = operandNumber(numeric.left, numeric.leftNumber, a) &&
                     operandNumber(numeric.right, numeric.rightNumber, b) &&
                     numeric.operation->combineNumbers(a, b, result.number);
    } else {
      result = value->peekNumber();
    }
    Variable* target = result.known ? destinationVariable->plainVariable() : nullptr;
    if (target) {
      target->value.setNumber(result.number);
      target->commit(context, 1);
      return kExecContinue;
    }
  }
  if ((flags & 4) && mode == kPutAfter) {
    // A literal after a variable: its text needs no evaluating.
    const int appended = appendInPlace(context, literalText);
    if (appended >= 0) return appended ? kExecContinue : kExecError;
  }
  if (!value->evaluate(context)) return failRun(kRuntimePutValue);
  if (destinationVariable && mode == kPutAfter && !(flags & 1) &&
      (context.kind == kValueText || context.kind == kValueTextAndNumber)) {
    // A text after a variable, as the reference would put it: appended in place to a text the
    // variable owns, else joined by the variable node.
    const int appended = appendInPlace(context, context.text);
    if (appended >= 0) return appended ? kExecContinue : kExecError;
    if (destinationVariable->assign(context, context, kPutAfter)) return kExecContinue;
    ScriptValue::recordError(kRuntimeChunkStore, destination->line, destination->column, StringRef());
    return failRun(kRuntimePutStore);
  }
  if (destination) return putThroughDestination(context);
  Variable* box = messageBoxVariable();
  if (!box) return failRun(kRuntimePutMessageBox);
  if (mode == kPutAfter && context.kind != kValueArray && box->value.state != kValueArray) {
    ScriptValue joined(context);
    box->value.toScriptValue(joined, true);
    if (!joined.appendText(context.getText(), kAppendNoSeparator, true) ||
        !box->value.setFromScriptValue(joined))
      return failRun(kRuntimePutMessageBox);
  } else if (!box->value.setFromScriptValue(context)) {
    return failRun(kRuntimePutMessageBox);
  }
  box->commit(context, 0);
  ScriptValue shown(context);
  box->value.toScriptValue(shown, false);
  // The variable keeps the value: a message box that cannot show it (no stack, no field) is no
  // failure of the put.
  (void)putIntoMessageBox(shown);
  return kExecContinue;
}

GetCommand::~GetCommand() {
  delete value;
  delete result;
}

ScanStatus GetCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, value))
    return failParse(kCompileGetValue, scanner);
  if (!parseTrailingPart(scanner, result)) return failParse(kCompileGetValue, scanner);
  return kScanToken;
}

ExecStatus GetCommand::execute(ScriptValue& context) {
  if (!value->evaluate(context)) return failRun(kRuntimeGetValue);
  if (!result->assign(context, context, kPutInto)) {
    ScriptValue::recordError(kRuntimeGetStore, line, column,
                             context.kind == kValueArray ? gEmptyText : context.getText());
    return kExecError;
  }
  return kExecContinue;
}

SetCommand::~SetCommand() {
  delete property;
  delete value;
}

ScanStatus SetCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordArticle, 0) == kScanError)
    return failParse(kCompileSetScan, scanner);
  property = new (std::nothrow) PropertyRef();
  if (!property || !property->parse(scanner, kAfterArticle)) return failParse(kCompileSetProperty, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordTo, 0) != kScanToken)
    return failParse(kCompileSetNoTo, scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, value))
    return failParse(kCompileSetValue, scanner);
  return kScanToken;
}

ExecStatus SetCommand::execute(ScriptValue& context) {
  if (!value->evaluate(context)) return failRun(kRuntimeSetValue);
  context.makeTextOwned();
  if (gResultVariable) gResultVariable->clear();
  if (property->assign(context)) return kExecContinue;
  ScriptValue::recordError(kRuntimeSetRefused, line, column,
                           context.kind == kValueArray ? gEmptyText : context.getText());
  return kExecError;
}

ReturnCommand::~ReturnCommand() {
  delete value;
  delete secondValue;
  delete secondVariable;
}

ScanStatus ReturnCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, value))
    return failParse(kCompileReturnValue, scanner);
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken) return kScanToken;
  (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectUrl);  // an optional word
  int tokenClass = 0;
  const int status = scanner.nextToken(tokenClass);
  if (status != kScanToken) return failParse(kCompileReturnValue, scanner);
  if (tokenClass == kTokenLetter && scanner.handler &&
      scanner.handler->findVariable(scanner.token, secondVariable))
    return secondVariable->parseKey(scanner) ? kScanToken : failParse(kCompileReturnValue, scanner);
  scanner.pushBack();
  (void)scanner.expectKeyword(kCategoryExpression, kWordFunction, kFunctionCapsLockKey);  // an optional word
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, secondValue))
    return failParse(kCompileReturnValue, scanner);
  return kScanToken;
}

ExecStatus ReturnCommand::execute(ScriptValue& context) {
  if (!value->evaluate(context)) return failRun(kRuntimeReturnValue);
  if (gResultVariable) {
    gResultVariable->value.setFromScriptValue(context);
    gResultVariable->commit(context, 0);
  }
  Variable* reply = replyVariable();
  if (secondValue) {
    if (!secondValue->evaluate(context)) return failRun(kRuntimeReturnValue);
    if (reply) reply->storeValue(context, 0);
  } else if (secondVariable) {
    if (!secondVariable->evaluate(context)) return failRun(kRuntimeReturnValue);
    if (reply) reply->storeValue(context, 0);
    // The variable goes once its value has been handed on: a handler cell is emptied.
    Variable* handed = nullptr;
    Variant* storage = nullptr;
    if (secondVariable->getContainer(context, handed, storage)) storage->clear();
  }
  return kExecReturn;
}

DoCommand::~DoCommand() {
  delete script;
  delete language;
}

ScanStatus DoCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  handler = scanner.handler;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, script))
    return failParse(kCompileDoScript, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAs) == kScanToken &&
      !scanner.parseExpression(kWholeExpression, kCommaJoins, language))
    return failParse(kCompileDoLanguage, scanner);
  return kScanToken;
}

ExecStatus DoCommand::execute(ScriptValue& context) {
  if (language) {
    // No host for other scripting languages exists here: the text is evaluated and not run, and
    // the result says so. Restricted mode refuses the form, as it refuses reaching the system.
    if (gRestrictedMode) return failRun(kRuntimeRestricted);
    if (!language->evaluate(context)) return failRun(kRuntimeDoLanguage);
    if (!script->evaluate(context)) return failRun(kRuntimeDoScript);
    setResultText(kNoLanguageHostText);
    return kExecContinue;
  }
  context.currentLine = line;
  const bool pushed = pushHandlerFrame(&context);
  ScriptValue* running = &context;
  if (callerContext == kSelectedFrame && gHandlerFrameDepth > 0) {
    if (gSelectedFrameIndex >= gHandlerFrameDepth)
      gSelectedFrameIndex = static_cast<uint16_t>(gHandlerFrameDepth - 1);
    running = gHandlerFrames[gSelectedFrameIndex];
  }
  ExecStatus status = kExecError;
  if (!script->evaluate(*running)) {
    status = failRun(kRuntimeDoScript);
  } else {
    running->makeTextOwned();
    status = runStatementsText(running == &context ? handler : running->handler, *running, line, column);
  }
  popHandlerFrame(pushed);
  return status;
}

SetFlagCommand::~SetFlagCommand() { freeTarget(targets); }

ScanStatus SetFlagCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseTarget(scanner, targets, kReferenceObject)) return failParse(kCompileFlagTarget, scanner);
  return kScanToken;
}

ExecStatus SetFlagCommand::execute(ScriptValue& context) {
  for (ObjectRef* target = targets; target; target = target->next) {
    if (target->refersToText()) {
      // Waiting: marking a button's menu lines comes with buttons' menus.
      return failRun(kErrorNotBuiltYet);
    }
    BaseObject* object = nullptr;
    uint32_t cardId = 0;
    if (!target->resolve(context, object, cardId, false) || !object) return failRun(kRuntimeObjectRefusedSet);
    ScriptValue flag(context);
    flag.setText(booleanText(value));
    if (!object->setProperty(cardId, static_cast<int>(property), flag, StringRef(), StringRef(), false)) {
      ScriptValue::recordError(kRuntimeObjectRefusedSet, line, column, flag.getText());
      return kExecError;
    }
  }
  return kExecContinue;
}
