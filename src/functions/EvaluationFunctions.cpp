// The function nodes of EvaluationFunctions.h: members and destructors.
#include "functions/EvaluationFunctions.h"

#include "script/ObjectRef.h"
#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

XK_EVALUATE_NOT_BUILT(MessageQueryFunction)

XK_EVALUATE_NOT_BUILT(GlobalNamesFunction)

XK_EVALUATE_NOT_BUILT(HandlerCallTextFunction)

int ResultFunction::evaluate(ScriptValue& context) {
  if (!gResultVariable) {
    context.clear();
    return 1;
  }
  return gResultVariable->value.toScriptValue(context, false);
}

MessageArgumentQueryFunction::~MessageArgumentQueryFunction() { delete argument; }

XK_FUNCTION_NOT_BUILT(MessageArgumentQueryFunction)

ValueFunction::~ValueFunction() {
  delete expression;
  delete object;
}

XK_FUNCTION_NOT_BUILT(ValueFunction)

XK_EVALUATE_NOT_BUILT(VariableNamesFunction)
