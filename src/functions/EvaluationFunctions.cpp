// Evaluation of text, the handler's call, and the results and requests scripts answer.
#include "functions/EvaluationFunctions.h"

#include <string>

#include "objects/BaseObject.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Parameter.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// The value becomes the content of the result variable (arrays shared, not copied).
int takeResult(ScriptValue& value) {
  // With no result variable the value is emptied, so text a caller left in it, such as an
  // evaluated argument, is not answered as the result.
  if (!gResultVariable) {
    value.clear();
    return 1;
  }
  return gResultVariable->value.toScriptValue(value, false);
}

// The marks of the call as text: name("a","b") for a function, name "a","b" for a message.
constexpr char kCallOpen = '(';
constexpr char kCallClose = ')';
constexpr char kMessageSeparator = ' ';
constexpr char kArgumentOpen = '"';
constexpr char kArgumentClose = '"';
constexpr char kArgumentSeparator = ',';

}  // namespace

int MessageQueryFunction::evaluate(ScriptValue& context) {
  // The send's outcome is ignored and a missing target is no error: either way the answer is what
  // the result variable holds afterwards.
  if (context.target)
    (void)context.target->sendMessage(engineMessageText(kMessageQueryMessage), nullptr, kSendCallerHandles);
  return takeResult(context);
}

int GlobalNamesFunction::evaluate(ScriptValue& context) {
  std::string names;
  ScriptValue probe(context);
  for (Variable* global = gGlobalVariables; global; global = global->next) {
    probe.clear();
    global->value.toScriptValue(probe, false);
    // An array is listed without being asked for its text; any other global whose text is empty is
    // left out.
    if (probe.kind != kValueArray && probe.getText().length == 0) continue;
    if (!names.empty()) names.push_back(',');
    names.append(global->name.view());
  }
  context.setText(StringRef(names.data(), static_cast<uint32_t>(names.size())));
  // The list is built in a local string, so the value needs a text of its own before this returns.
  context.makeTextOwned();
  return 1;
}

ScanStatus HandlerCallTextFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  // Kept at parse time because evaluate reads the name, kind and arguments from this handler; when
  // it is null the answer is empty.
  handler = scanner.handler;
  return NoArgumentFunction::parse(scanner, articleFlag);
}

int HandlerCallTextFunction::evaluate(ScriptValue& context) {
  if (!handler) {
    context.setText(gEmptyText);
    return 1;
  }
  std::string call(handler->name.view());
  const bool function = handler->kind == kFunctionHandler;
  const uint16_t count = handler->getArgumentCount();
  // A function keeps its parentheses even without arguments, a message gets its space only before
  // a first one: f(), f("1","2"), m, m "1".
  if (function) call.push_back(kCallOpen);
  else if (count > 0) call.push_back(kMessageSeparator);
  ScriptValue argument(context);
  for (uint16_t n = 1; n <= count; ++n) {
    // Fetching a parameter may fail unnoticed below; clearing first keeps the previous argument's
    // text from appearing in its place.
    argument.clear();
    (void)handler->getParameterValue(n, argument);
    call.push_back(kArgumentOpen);
    call.append(argument.getText().view());
    call.push_back(kArgumentClose);
    if (n < count) call.push_back(kArgumentSeparator);
  }
  if (function) call.push_back(kCallClose);
  context.setText(StringRef(call.data(), static_cast<uint32_t>(call.size())));
  context.makeTextOwned();
  return 1;
}

int ResultFunction::evaluate(ScriptValue& context) { return takeResult(context); }

MessageArgumentQueryFunction::~MessageArgumentQueryFunction() { delete argument; }

ScanStatus MessageArgumentQueryFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileUrlStatusArgument);
}

int MessageArgumentQueryFunction::evaluate(ScriptValue& context) {
  if (!argument->evaluate(context)) return recordFunctionError(*this, kRuntimeUrlStatusArgument);
  // The copy keeps the argument's bytes alive and apart from the context until the send has
  // returned.
  const std::string text(context.getText().view());
  Parameter parameter(StringRef(text.data(), static_cast<uint32_t>(text.size())));
  if (context.target)
    (void)context.target->sendMessage(engineMessageText(kMessageArgumentQueryMessage), &parameter,
                                      kSendCallerHandles);
  return takeResult(context);
}

ValueFunction::~ValueFunction() {
  delete expression;
  delete object;
}

ScanStatus ValueFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  handler = scanner.handler;
  // The article form takes a single argument, so the object stays null; only the parenthesised
  // form below can name one.
  if (articleFlag)
    return parseOneArgumentOr(*this, scanner, expression, articleFlag, kCompileValueExpression);
  setPosition(scanner);
  // What was parsed before a failure stays in the members and is freed by the destructor.
  auto fail = [&](uint32_t code) {
    if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
    return kScanError;
  };
  if (scanner.expectKeyword(kCategoryExpression, kWordOpenParen, 0) != kScanToken)
    return fail(kCompileNoOpenParen);
  // The expression must stop at a comma, since that comma separates it from the optional object.
  if (!scanner.parseExpression(kWholeExpression, kCommaEnds, expression))
    return fail(kCompileValueExpression);
  if (scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0) == kScanToken) return kScanToken;
  if (!scanner.takeComma()) return fail(kCompileArgumentListEnd);
  // A failed allocation is reported like an object that does not parse.
  object = new (std::nothrow) ObjectRef(kReferenceObject);
  if (!object || !object->parse(scanner, kNoArticle)) return fail(kCompileValueObject);
  if (scanner.expectKeyword(kCategoryExpression, kWordCloseParen, 0) != kScanToken)
    return fail(kCompileArgumentListEnd);
  return kScanToken;
}

int ValueFunction::evaluate(ScriptValue& context) {
  if (!expression) {
    context.setText(gEmptyText);
    return 1;
  }
  if (!expression->evaluate(context)) return recordFunctionError(*this, kRuntimeValueExpression);
  // An array or an empty text answers empty without an error and without resolving the object.
  if (context.kind == kValueArray || context.getText().length == 0) {
    context.setText(gEmptyText);
    return 1;
  }
  // Resolving and evaluating both work in the context, so the source is copied first; the error at
  // the end still needs it.
  const std::string text(context.getText().view());
  const StringRef source(text.data(), static_cast<uint32_t>(text.size()));
  bool evaluated = false;
  if (object) {
    BaseObject* resolved = nullptr;
    uint32_t cardId = 0;
    if (!object->resolve(context, resolved, cardId, false))
      return recordFunctionError(*this, kRuntimeValueObject);
    evaluated = resolved->evaluateExpressionText(source, context);
  } else {
    // The handler noted at parse time goes before the context's own; with neither, nothing is
    // evaluated and the error below is recorded.
    Handler* running = handler ? handler : context.handler;
    // The source goes in through the context, and the answer comes back in it.
    context.setText(source);
    evaluated = running && evaluateExpressionText(running, context);
  }
  if (evaluated) return 1;
  ScriptValue::recordError(kRuntimeValueText, line, column, source);
  return 0;
}

ScanStatus VariableNamesFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  handler = scanner.handler;
  return NoArgumentFunction::parse(scanner, articleFlag);
}

int VariableNamesFunction::evaluate(ScriptValue& context) {
  // Without a handler there are no variables to list, which gives an empty text rather than an
  // error.
  if (!handler) {
    context.setText(gEmptyText);
    return 1;
  }
  return handler->listVariables(context, true);
}
