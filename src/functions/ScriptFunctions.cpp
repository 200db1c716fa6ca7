// The script's own context, the vocabulary listings, objects and arrays.
#include "functions/ScriptFunctions.h"

#include <algorithm>
#include <new>
#include <string>

#include "objects/BaseObject.h"
#include "objects/ObjectType.h"
#include "objects/PopupTracking.h"
#include "platform/Geometry.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// The object the reference names, resolved without recording errors; null when it names none.
BaseObject* resolveQuietly(ObjectRef* reference, ScriptValue& context) {
  if (!reference) return nullptr;
  SuppressedErrors suppressed;
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  ScriptValue scratch(context);
  return reference->resolve(scratch, object, cardId, false) ? object : nullptr;
}

// The handler-storing parse without arguments: the article form, or "()".
ScanStatus parseHandlerBound(NoArgumentFunction& node, Handler*& handler, Scanner& scanner,
                             ArticleForm articleFlag) {
  handler = scanner.handler;
  return node.NoArgumentFunction::parse(scanner, articleFlag);
}

// Property 523 (text) of a field or button, else property 194 (name), into the value; the empty
// text without an object.
void nameOrText(BaseObject* object, ScriptValue& value) {
  value.setText(gEmptyText);
  if (!object) return;
  const ObjectType type = object->getType();
  const int code = type == kFieldType || type == kButtonType ? kPropertyText : kPropertyName;
  if (!object->getProperty(0, code, value, StringRef(), false)) value.setText(gEmptyText);
}

}  // namespace

int CommandWordsFunction::evaluate(ScriptValue& context) { return listCommandWords(context); }

int ConstantNamesFunction::evaluate(ScriptValue& context) { return listConstantNames(context); }

ObjectExistsFunction::~ObjectExistsFunction() { delete object; }

ScanStatus ObjectExistsFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseObjectArgument(*this, scanner, object, articleFlag, false);
}

int ObjectExistsFunction::evaluate(ScriptValue& context) {
  context.setText(booleanText(resolveQuietly(object, context) != nullptr));
  return 1;
}

ArrayShapeFunction::~ArrayShapeFunction() { delete argument; }

// Waiting: the shape description comes with the array codec.
XK_FUNCTION_NOT_BUILT(ArrayShapeFunction)

int FunctionWordsFunction::evaluate(ScriptValue& context) {
  return listKeywordsOfKind(context, kWordFunction);
}

ObjectsIntersectFunction::~ObjectsIntersectFunction() {
  delete first;
  delete second;
}

ScanStatus ObjectsIntersectFunction::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  auto fail = [&](uint32_t code) {
    if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
    return kScanError;
  };
  if (scanner.expectKeyword(kCategoryExpression, kWordOpenParen, 0) != kScanToken)
    return fail(kCompileNoOpenParen);
  first = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!first || !first->parse(scanner, kNoArticle)) return fail(kCompileIntersectObjects);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken || scanner.token.length != 1 ||
      scanner.token.pointer[0] != ',')
    return fail(kCompileIntersectObjects);
  second = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!second || !second->parse(scanner, kNoArticle)) return fail(kCompileIntersectObjects);
  if (scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0) != kScanToken)
    return fail(kCompileArgumentListEnd);
  return kScanToken;
}

int ObjectsIntersectFunction::evaluate(ScriptValue& context) {
  BaseObject* a = nullptr;
  BaseObject* b = nullptr;
  uint32_t cardId = 0;
  if (!first->resolve(context, a, cardId, false) || !second->resolve(context, b, cardId, false))
    return recordFunctionError(*this, kRuntimeIntersectObject);
  context.setText(booleanText(!intersectRect(a->rect, b->rect).isEmpty()));
  return 1;
}

ArrayKeysFunction::~ArrayKeysFunction() { delete argument; }

ScanStatus ArrayKeysFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  setPosition(scanner);
  auto fail = [&](uint32_t code) {
    if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
    return kScanError;
  };
  const bool parenthesised =
      !articleFlag && scanner.expectKeyword(kCategoryExpression, kWordOpenParen, 0) == kScanToken;
  if (!parenthesised && scanner.expectKeyword(kCategoryExpression, kWordOf, 0) != kScanToken)
    return fail(kCompileNoKeywordArgument);
  // Waiting: the transfer form (the drag data, the clipboard) comes with the format words.
  if (!scanner.parseExpression(parenthesised ? kWholeExpression : kOneOperand, kCommaEnds, argument))
    return fail(kCompileKeysArgument);
  if (parenthesised) (void)scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0);
  return kScanToken;
}

int ArrayKeysFunction::evaluate(ScriptValue& context) {
  if (!argument || !argument->evaluate(context)) return recordFunctionError(*this, kRuntimeKeysArgument);
  Variant* array = context.getArray();
  if (!array) {
    context.setText(gEmptyText);
    return 1;
  }
  ScriptValue keys(context);
  keys.clear();
  array->listKeysOrClear(keys);
  const std::string text(keys.getText().view());
  context.clear();
  context.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
  context.makeTextOwned();
  return 1;
}

ScanStatus LocalNamesFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseHandlerBound(*this, handler, scanner, articleFlag);
}

int LocalNamesFunction::evaluate(ScriptValue& context) {
  if (!handler) {
    context.setText(gEmptyText);
    return 1;
  }
  return handler->listVariables(context, false);
}

// The bare word only: "the me" is refused, and no parentheses are read.
ScanStatus ContextObjectFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  setPosition(scanner);
  if (!articleFlag) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileMeForm, scanner);
  return kScanError;
}

int ContextObjectFunction::evaluate(ScriptValue& context) {
  nameOrText(context.target, context);
  return 1;
}

int TrackedObjectNameFunction::evaluate(ScriptValue& context) {
  context.setText(gEmptyText);
  if (gTrackedObject && !gTrackedObject->getProperty(0, kPropertyName, context, StringRef(), false))
    context.setText(gEmptyText);
  return 1;
}

MergeFunction::~MergeFunction() { delete argument; }

ScanStatus MergeFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  handler = scanner.handler;
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileMergeArgument);
}

namespace {

// One embedded block of a merged text: statements (<? ?>) or an expression ([[ ]]) run in the
// handler; true with the replacement text when it ran.
bool runMergeBlock(Handler* handler, ScriptValue& scratch, bool statements, StringRef inside, uint32_t line,
                   uint32_t column, std::string& replacement) {
  scratch.setText(inside);
  scratch.makeTextOwned();
  if (statements) {
    if (runStatementsText(handler, scratch, line, column) == kExecError) return false;
    replacement.clear();
    if (gResultVariable) {
      ScriptValue result(scratch);
      result.clear();
      gResultVariable->value.toScriptValue(result, false);
      replacement.assign(result.getText().view());
      gResultVariable->clear();
    }
    return true;
  }
  if (!evaluateExpressionText(handler, scratch)) return false;
  replacement.assign(scratch.getText().view());
  return true;
}

}  // namespace

int MergeFunction::evaluate(ScriptValue& context) {
  if (!argument->evaluate(context)) return recordFunctionError(*this, kRuntimeMergeArgument);
  const std::string source(context.getText().view());
  Handler* running = handler ? handler : context.handler;
  if (source.empty() || !running) {
    context.makeOwned();
    return 1;
  }
  SuppressedErrors suppressed;
  ScriptValue scratch(context);
  std::string merged;
  size_t at = 0;
  while (at < source.size()) {
    const size_t statementStart = source.find("<?", at);
    const size_t expressionStart = source.find("[[", at);
    const size_t start = std::min(statementStart, expressionStart);
    if (start == std::string::npos) break;
    const bool statements = start == statementStart;
    const size_t end = source.find(statements ? "?>" : "]]", start + 2);
    if (end == std::string::npos) break;
    merged.append(source, at, start - at);
    std::string replacement;
    const StringRef inside(source.data() + start + 2, static_cast<uint32_t>(end - start - 2));
    if (runMergeBlock(running, scratch, statements, inside, line, column, replacement))
      merged.append(replacement);
    else merged.append(source, start, end + 2 - start);
    at = end + 2;
  }
  merged.append(source, at, std::string::npos);
  context.setText(StringRef(merged.data(), static_cast<uint32_t>(merged.size())));
  context.makeTextOwned();
  return 1;
}

ParamFunction::~ParamFunction() { delete argument; }

ScanStatus ParamFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  handler = scanner.handler;
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileParamArgument);
}

int ParamFunction::evaluate(ScriptValue& context) {
  double number = 0;
  if (!evaluateNumber(argument, context, number)) return recordFunctionError(*this, kRuntimeParamArgument);
  const double rounded = number < 0 ? 0 : number + 0.5;
  const uint16_t n = rounded >= 65535 ? 65535 : static_cast<uint16_t>(rounded);
  if (!handler) {
    context.setText(gEmptyText);
    return 1;
  }
  if (!handler->getParameterValue(n, context)) {
    ScriptValue::recordError(kRuntimeParamValue, line, column, context.getText());
    return 0;
  }
  return 1;
}

ScanStatus ParamCountFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseHandlerBound(*this, handler, scanner, articleFlag);
}

int ParamCountFunction::evaluate(ScriptValue& context) {
  context.setInteger(handler ? handler->getArgumentCount() : 0);
  return 1;
}

int PropertyWordsFunction::evaluate(ScriptValue& context) {
  return listKeywordsOfKind(context, kWordProperty);
}

ArrayDecodeFunction::~ArrayDecodeFunction() { delete argument; }

// Waiting: the flat form of arrays comes with the array codec.
XK_FUNCTION_NOT_BUILT(ArrayDecodeFunction)

ArrayEncodeFunction::~ArrayEncodeFunction() { delete argument; }

// Waiting: as arrayDecode.
XK_FUNCTION_NOT_BUILT(ArrayEncodeFunction)
