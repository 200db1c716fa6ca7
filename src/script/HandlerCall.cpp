// Calls of handlers from expressions and the argument passing that calls and commands share.
#include "script/HandlerCall.h"

#include "objects/BaseObject.h"
#include "objects/ObjectType.h"
#include "platform/Platform.h"
#include "script/Debugger.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Parameter.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/Script.h"
#include "script/ScriptGlobals.h"
#include "script/Statement.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

// Carries out function calls met in expressions. The arguments are bound or evaluated first,
// because both routes hand on the same parameter list: a handler bound to the call runs directly,
// and any other call goes out as a function message to the context's target. The value does not
// travel in the status; evaluate fetches it from gResultVariable once the call is over. Globals
// describing the current call are saved before it and put back afterwards, so that calls nested in
// a handler leave the outer call's state intact.
int evaluateCallArguments(Parameter* arguments, ScriptValue& context, uint32_t errorCode, uint32_t line,
                          uint32_t column) {
  for (Parameter* parameter = arguments; parameter; parameter = parameter->next) {
    if (Variable* variable = parameter->getVariable(context)) {
      parameter->value.clear();
      parameter->bindVariable(variable);
      continue;
    }
    parameter->value.clear();
    parameter->bindVariable(nullptr);
    // With the debugger active its error notice may have the argument evaluated again.
    bool evaluated = parameter->evaluate(context);
    while (!evaluated && debuggerActive() && retryAfterErrorNotice(context, line, column, errorCode))
      evaluated = parameter->evaluate(context);
    if (!evaluated || !parameter->storeValue(context)) {
      ScriptValue::recordError(errorCode, line, column, StringRef());
      return 0;
    }
  }
  return 1;
}

SendStatus runHandlerInObject(Handler* handler, BaseObject* object, ScriptValue& caller,
                              Parameter* arguments) {
  if (object) {
    return caller.sharedScriptUse ? object->runSharedHandler(handler, arguments, caller.sharedScriptUse)
                                  : object->runOwnHandler(handler, arguments);
  }
  // A script compiled for no object runs its handlers in a context of their own.
  ScriptValue callee(caller.target, handler->script, handler);
  // Pass-with (9) is folded into pass (8); every other status goes through unchanged.
  const ExecStatus status = handler->run(callee, arguments);
  // Read as a send status: the values of the two enums match.
  return static_cast<SendStatus>(status == kExecPassWith ? kExecPass : status);
}

SendStatus sendCallMessage(int kind, StringRef name, Parameter* arguments, ScriptValue& context,
                           HandlerReach* reach) {
  BaseObject* target = context.target;
  // Without a target there is no object to start from, so the call site's reach record stays
  // unused.
  if (!target) return dispatchToInterceptors(kind, name, arguments);
  // A script's own call is offered to the hook card when there is one.
  HandlerReach* savedReach = gCallReach;
  const uint8_t savedHookPending = gHookPending;
  // The handlers reached may send calls of their own, so both globals are set for this send only
  // and restored whatever its status.
  gCallReach = reach;
  gHookPending = gHookCard ? 1 : 0;
  const SendStatus status = target->handleCallMessage(kind, name, arguments);
  gCallReach = savedReach;
  gHookPending = savedHookPending;
  return status;
}

// The top bit of the length doubles as the not-yet-bound mark: a name of 5 bytes is stored as
// 0x80000005, and nameText() masks the bit off again.
HandlerCall::HandlerCall(StringRef nameView)
    : nameLength(nameView.length | kUnbound), name(nameView.pointer), reach(kFunctionHandler, nameView) {}

HandlerCall::~HandlerCall() { deleteParameterList(arguments); }

ScanStatus HandlerCall::parse(Scanner& scanner, ArticleForm) {
  setPosition(scanner);
  // A bound handler later runs in this object, whatever target the evaluating context has.
  compilingObject = scanner.contextObject;
  compilingScript = scanner.script;
  if (parseParameterList(scanner, arguments)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileHandlerCallArguments, scanner);
  return kScanError;
}

int HandlerCall::evaluate(ScriptValue& context) {
  if (gPlatform && gPlatform->abortCheckDue() && gPlatform->isAbortRequested()) {
    ScriptValue::recordError(kRuntimeAbortRequested, line, column, StringRef());
    return 0;
  }
  if (nameLength & kUnbound) {
    // Cleared before the lookup, so the script is searched once even when nothing suitable is
    // found; such a call stays a message on each evaluation.
    nameLength &= ~kUnbound;
    Handler* found = nullptr;
    if (compilingScript && compilingScript->findHandler(kFunctionHandler, nameText(), found) == 1 &&
        found->directCall)
      boundHandler = found;
  }
  // A flag still set would make runStatementList stop the called handler early with status 1.
  gAbortScripts = 0;
  if (!evaluateCallArguments(arguments, context, kRuntimeBadArgument, line, column)) return 0;

  // Set only after the arguments, whose own calls save and restore this pointer themselves.
  ScriptValue* savedCall = gCurrentCallContext;
  gCurrentCallContext = &context;
  context.currentLine = line;
  const bool pushed = pushHandlerFrame(&context);
  int result = 0;
  if (boundHandler) {
    result = runHandlerInObject(boundHandler, compilingObject, context, arguments);
    // A directly run handler has no message path to pass along, so passing counts as failure here.
    if (result == kExecError || result == kExecPass || result == kExecPassWith) {
      ScriptValue::recordError(kRuntimeCallFailed, line, column, StringRef());
      // While nested calls unwind, the innermost failing object is kept.
      if (!gFailedMessageObject) gFailedMessageObject = compilingObject;
      popHandlerFrame(pushed);
      gCurrentCallContext = savedCall;
      return 0;
    }
    if (result == kExecLeaveHandler) result = kExecContinue;
  } else {
    result = sendCallMessage(kFunctionHandler, nameText(), arguments, context, &reach);
  }
  gCurrentCallContext = savedCall;
  popHandlerFrame(pushed);
  if (result == kExecContinue || result == kExecLeaveHandler || result == kExecPass) {
    if (gResultVariable) gResultVariable->value.toScriptValue(context, true);
    else context.clear();
    return 1;
  }
  // A bound handler gets here only with a status such as 6, stop everything, which ends the
  // expression without an error entry for this call.
  if (!boundHandler) ScriptValue::recordError(kRuntimeCallFailed, line, column, nameText());
  return 0;
}
