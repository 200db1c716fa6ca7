// The script's own context, the vocabulary listings, objects and arrays.
#include "functions/ScriptFunctions.h"

#include <algorithm>
#include <new>
#include <string>

#include "objects/BaseObject.h"
#include "objects/DataTransfer.h"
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
#include "shell/ShellGlobals.h"
#include "stackfile/ArrayRecord.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

// The object the reference names, resolved without recording errors; null when it names none.
BaseObject* resolveQuietly(ObjectRef* reference, ScriptValue& context) {
  // A null reference counts as an object that is not there, so ObjectExistsFunction answers false
  // for it instead of failing.
  if (!reference) return nullptr;
  // Must be in place before resolve runs below, since a reference that names nothing is an
  // ordinary answer here, not an error.
  SuppressedErrors suppressed;
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  // The reference is resolved with a copy, so the caller's value is not used as the working space.
  ScriptValue scratch(context);
  return reference->resolve(scratch, object, cardId, false) ? object : nullptr;
}

// The handler-storing parse without arguments: the article form, or "()".
ScanStatus parseHandlerBound(NoArgumentFunction& node, Handler*& handler, Scanner& scanner,
                             ArticleForm articleFlag) {
  // The scanner is at hand only while parsing, so the handler is kept on the node for evaluate. It
  // is null when the scanner has no handler, and the evaluating methods check for that.
  handler = scanner.handler;
  // The qualified name bypasses virtual dispatch. A plain node.parse would call the override that
  // called this helper and recurse without end.
  return node.NoArgumentFunction::parse(scanner, articleFlag);
}

// Property 523 (text) of a field or button, else property 194 (name), into the value; the empty
// text without an object.
void nameOrText(BaseObject* object, ScriptValue& value) {
  value.setText(gEmptyText);
  if (!object) return;
  const ObjectType type = object->getType();
  const int code = type == kFieldType || type == kButtonType ? kPropertyText : kPropertyName;
  // Emptied a second time because a failed getProperty may have left something in the value.
  if (!object->getProperty(0, code, value, StringRef(), false)) value.setText(gEmptyText);
}

// The transfer form of keys: "the clipboardData" or "the dragData" with no key after it. Answers
// the word's property code, or 0 with the scanner back where it was.
uint32_t parseTransferWord(Scanner& scanner) {
  // A full copy of the scanner serves as a bookmark, because up to three tokens may be read before
  // the form turns out not to fit.
  const Scanner start(scanner);
  uint32_t code = 0;
  if (scanner.expectKeyword(kCategoryExpression, kWordArticle, 0) == kScanToken) {
    if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyClipboardData) == kScanToken)
      code = kPropertyClipboardData;
    else if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyDragData) == kScanToken)
      code = kPropertyDragData;
  }
  if (code) {
    // A key after the word makes it the property, an operand like any other.
    const Scanner afterWord(scanner);
    // Looks one token ahead. In keys(the clipboardData) the next token is ")" and the code stands;
    // in keys(the clipboardData["x"]) it is "[", so the code drops to 0 and the whole operand is
    // left to the expression parser.
    int tokenClass = 0;
    const bool keyed = scanner.nextToken(tokenClass) == kScanToken && scanner.token.length == 1 &&
                       scanner.token.pointer[0] == '[';
    // The token looked at is given back in either case, so the caller still finds its ")".
    scanner.copyPositionFrom(afterWord);
    if (keyed) code = 0;
  }
  // Goes back before the article, not just before the property word, so that "the" followed by
  // some other word can be parsed afresh as an expression.
  if (!code) scanner.copyPositionFrom(start);
  return code;
}

// The value becomes an owned copy of the text (an array it held is freed first).
void setOwnedText(ScriptValue& value, const std::string& text) {
  value.clear();
  value.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
  // Needed while the caller's string is still alive: callers pass locals that are destroyed when
  // evaluate returns, and the value must not go on pointing into them.
  value.makeTextOwned();
}

}  // namespace

int CommandWordsFunction::evaluate(ScriptValue& context) { return listCommandWords(context); }

int ConstantNamesFunction::evaluate(ScriptValue& context) { return listConstantNames(context); }

// The node owns the reference that parse creates. It is still null if parsing never got that far,
// which delete accepts.
ObjectExistsFunction::~ObjectExistsFunction() { delete object; }

ScanStatus ObjectExistsFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseObjectArgument(*this, scanner, object, articleFlag, false);
}

// Always succeeds: an object that cannot be resolved gives the false text, not a runtime error.
int ObjectExistsFunction::evaluate(ScriptValue& context) {
  context.setText(booleanText(resolveQuietly(object, context) != nullptr));
  return 1;
}

ArrayShapeFunction::~ArrayShapeFunction() { delete argument; }

ScanStatus ArrayShapeFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileExtentsArgument);
}

// A value that is no array is not an error; its shape is the empty text. The shape is collected in
// a separate string because the array belongs to context, and setOwnedText clears context before
// storing the text.
int ArrayShapeFunction::evaluate(ScriptValue& context) {
  if (!argument->evaluate(context)) return recordFunctionError(*this, kRuntimeExtentsArgument);
  const Variant* variant = context.getArray();
  std::string shape;
  if (const ArrayValue* array = variant ? variant->getArray() : nullptr) array->describeShape(shape);
  setOwnedText(context, shape);
  return 1;
}

int FunctionWordsFunction::evaluate(ScriptValue& context) {
  return listKeywordsOfKind(context, kWordFunction);
}

ObjectsIntersectFunction::~ObjectsIntersectFunction() {
  delete first;
  delete second;
}

// Reads "(", an object, a comma, an object and ")". When a later step fails, the references
// already made stay in first and second, and the destructor frees them.
ScanStatus ObjectsIntersectFunction::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  auto fail = [&](uint32_t code) {
    if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
    return kScanError;
  };
  if (scanner.expectKeyword(kCategoryExpression, kWordOpenParen, 0) != kScanToken)
    return fail(kCompileNoOpenParen);
  // A failed allocation gives null and is reported as the same compile error as an object that
  // does not parse.
  first = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!first || !first->parse(scanner, kNoArticle)) return fail(kCompileIntersectObjects);
  if (!scanner.takeComma()) return fail(kCompileIntersectObjects);
  second = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!second || !second->parse(scanner, kNoArticle)) return fail(kCompileIntersectObjects);
  if (scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0) != kScanToken)
    return fail(kCompileArgumentListEnd);
  return kScanToken;
}

// Unlike ObjectExistsFunction, an object that does not resolve is a runtime error here. The second
// reference is not tried once the first has failed, and cardId is only filled to satisfy resolve.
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
  // With an article the parenthesis is not even tried, so "the keys" must go on with "of". Without
  // one, either "(" or "of" may follow.
  const bool parenthesised =
      !articleFlag && scanner.expectKeyword(kCategoryExpression, kWordOpenParen, 0) == kScanToken;
  if (!parenthesised && scanner.expectKeyword(kCategoryExpression, kWordOf, 0) != kScanToken)
    return fail(kCompileNoKeywordArgument);
  // Tried before the general expression, which would otherwise take the word as a plain property.
  // A nonzero option leaves argument null, and evaluate chooses its branch by option.
  option = parseTransferWord(scanner);
  // Inside parentheses a whole expression is read; after "of" just one operand, so operators that
  // follow are left to the surrounding expression.
  if (!option &&
      !scanner.parseExpression(parenthesised ? kWholeExpression : kOneOperand, kCommaEnds, argument))
    return fail(kCompileKeysArgument);
  // The outcome is dropped on purpose: the parse succeeds whether or not a ")" follows.
  if (parenthesised) (void)scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0);
  return kScanToken;
}

// The names of the formats the clipboard or the drag data holds, one per line; the empty text
// when it cannot be read, and the result says so.
int ArrayKeysFunction::evaluate(ScriptValue& context) {
  if (option) {
    DataTransfer* transfer = option == kPropertyClipboardData ? gClipboard : gDragData;
    // Data that cannot be opened is no runtime error. The script goes on with an empty value and
    // finds the reason in the result.
    if (!transfer || !transfer->open()) {
      context.clear();
      if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(kTransferCantReadText));
      return 1;
    }
    // The names are copied out before the transfer is closed, and close is called only after a
    // successful open.
    const std::string names = transfer->listFormatNames();
    transfer->close();
    setOwnedText(context, names);
    return 1;
  }
  if (!argument || !argument->evaluate(context)) return recordFunctionError(*this, kRuntimeKeysArgument);
  Variant* array = context.getArray();
  if (!array) {
    context.setText(gEmptyText);
    return 1;
  }
  // The keys go into a second value because the array being listed belongs to context. The text is
  // then copied to a string before setOwnedText clears context.
  ScriptValue keys(context);
  keys.clear();
  array->listKeysOrClear(keys);
  setOwnedText(context, std::string(keys.getText().view()));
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

// A field or button answers its text, another object its name, and a missing target the empty
// text.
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
  // The block gets its own copy of the text, since scratch is reused for each block and is
  // overwritten by the outcome of an expression.
  scratch.setText(inside);
  scratch.makeTextOwned();
  if (statements) {
    // Only kExecError counts as failure; after any other status the block is replaced.
    if (runStatementsText(handler, scratch, line, column) == kExecError) return false;
    replacement.clear();
    if (gResultVariable) {
      ScriptValue result(scratch);
      result.clear();
      gResultVariable->value.toScriptValue(result, false);
      replacement.assign(result.getText().view());
      // Cleared so that a later block which sets no result does not insert this one's again.
      gResultVariable->clear();
    }
    return true;
  }
  if (!evaluateExpressionText(handler, scratch)) return false;
  replacement.assign(scratch.getText().view());
  return true;
}

}  // namespace

// Copies the text left to right, replacing each block. For "a[[1+2]]b", start is 1 and end is 6,
// so inside is the three characters "1+2"; "a", "3" and "b" are joined to "a3b". Replacements are
// not scanned again, because the search runs over source and not over merged.
int MergeFunction::evaluate(ScriptValue& context) {
  if (!argument->evaluate(context)) return recordFunctionError(*this, kRuntimeMergeArgument);
  const std::string source(context.getText().view());
  // The handler the node was compiled in comes first; the one in context serves when there was
  // none. With neither, the text is returned unmerged.
  Handler* running = handler ? handler : context.handler;
  if (source.empty() || !running) {
    context.makeOwned();
    return 1;
  }
  // A block that fails raises no error; its source text, delimiters included, stays in the output.
  SuppressedErrors suppressed;
  ScriptValue scratch(context);
  std::string merged;
  size_t at = 0;
  while (at < source.size()) {
    const size_t statementStart = source.find("<?", at);
    const size_t expressionStart = source.find("[[", at);
    // npos is the largest size_t, so the minimum picks whichever opener exists, and is npos only
    // when both are missing.
    const size_t start = std::min(statementStart, expressionStart);
    if (start == std::string::npos) break;
    const bool statements = start == statementStart;
    const size_t end = source.find(statements ? "?>" : "]]", start + 2);
    // An opener without its closer ends the scan. The rest, including any later complete block, is
    // copied as it stands after the loop.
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
  // Rounds to the nearest whole number and limits it to 0..65535 before the cast: 2.4 becomes 2,
  // 2.5 becomes 3, -1 becomes 0 and 70000 becomes 65535.
  const double rounded = number < 0 ? 0 : number + 0.5;
  const uint16_t n = rounded >= 65535 ? 65535 : static_cast<uint16_t>(rounded);
  if (!handler) {
    context.setText(gEmptyText);
    return 1;
  }
  // The error is recorded with the text left in context, so that text must not be cleared first.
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

ScanStatus ArrayDecodeFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileArrayDecodeArgument);
}

int ArrayDecodeFunction::evaluate(ScriptValue& context) {
  // Only a value that is no array is turned into text; an array skips the conversion and is
  // decoded as the empty text.
  if (!argument->evaluate(context) || (!context.getArray() && !context.ensureText()))
    return recordFunctionError(*this, kRuntimeArrayDecodeArgument);
  // An array is no encoded text.
  const StringRef text = context.getArray() ? gEmptyText : context.getText();
  // Decoded into a new Variant while text may still point into context, so context is changed only
  // after decoding has ended.
  auto* decoded = new (std::nothrow) Variant();
  if (!decoded || !decoded->makeArray() || !decodeArrayText(text, *decoded->getArray())) {
    delete decoded;
    context.clear();
    return recordFunctionError(*this, kRuntimeArrayDecodeFailed);
  }
  // From here the value holds decoded; this method deletes it only on the failure path.
  context.setArray(decoded, true);
  return 1;
}

ArrayEncodeFunction::~ArrayEncodeFunction() { delete argument; }

ScanStatus ArrayEncodeFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileArrayEncodeArgument);
}

// Any value that is no array is encoded as the empty array.
int ArrayEncodeFunction::evaluate(ScriptValue& context) {
  if (!argument->evaluate(context)) return recordFunctionError(*this, kRuntimeArrayEncodeArgument);
  const Variant* variant = context.getArray();
  const ArrayValue* array = variant ? variant->getArray() : nullptr;
  ArrayValue empty;
  std::string text;
  // Encoded into a separate string, since the array may belong to context, which setOwnedText
  // clears.
  if (!encodeArrayText(array ? *array : empty, text)) {
    context.clear();
    return recordFunctionError(*this, kRuntimeArrayEncodeFailed);
  }
  setOwnedText(context, text);
  return 1;
}
