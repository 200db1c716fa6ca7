// Construction, parsing and destruction of arguments.
#include "script/Parameter.h"

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Scanner.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

Parameter::Parameter(StringRef text) { value.setText(text); }

Parameter::~Parameter() {
  delete expression;
  value.clear();
}

ScanStatus Parameter::parse(Scanner& scanner) {
  // Saved before parseExpression moves the scanner on; the compile error below and
  // kRuntimeParameter in evaluate() both report this place.
  line = scanner.line;
  column = scanner.tokenColumn();
  if (scanner.parseExpression(kWholeExpression, kCommaEnds, expression)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordRunError(kCompileParameter, line, column);
  return kScanError;
}

// The expression's result is not kept in value, so a second call runs the expression again, side
// effects included.
int Parameter::evaluate(ScriptValue& context) {
  if (value.state == kValueEmpty && expression) {
    if (expression->evaluate(context)) return 1;
    ScriptValue::recordError(kRuntimeParameter, line, column, StringRef());
    return 0;
  }
  if (value.state == kValueEmpty) {
    context.clear();
    return 1;
  }
  return value.toScriptValue(context, false);
}

Variable* Parameter::getVariable(ScriptValue& context) {
  return expression ? expression->getVariable(context) : nullptr;
}

// Never runs the expression: with no binding and no held value the context is merely cleared.
int Parameter::fetchValue(ScriptValue& context) {
  if (boundVariable) return boundVariable->value.toScriptValue(context, false);
  if (value.state == kValueEmpty) {
    context.clear();
    return 1;
  }
  return value.toScriptValue(context, false);
}

int Parameter::storeValue(const ScriptValue& result) {
  // fetchValue() prefers the bound variable, so a binding left in place would hide the value
  // stored here.
  boundVariable = nullptr;
  return value.setFromScriptValue(result);
}

void deleteParameterList(Parameter* first) {
  while (first) {
    // The link must be read before the delete, which destroys it.
    Parameter* next = first->next;
    delete first;
    first = next;
  }
}
