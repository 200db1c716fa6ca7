// Handler-call statements: the name and the arguments after it.
#include "script/CallStatement.h"

#include <new>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/HandlerCall.h"
#include "script/Parameter.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/Script.h"
#include "values/ScriptValue.h"

// Runs a line that starts with a plain word as a handler call. parse links one Parameter per
// argument into a list and remembers the object and script being compiled. execute looks once for
// a direct-call handler in that script, evaluates the arguments, pushes a handler frame, then runs
// that handler or sends the name as a message. The many ways a handler can end are folded into
// continue or error.
CallStatement::CallStatement(StringRef name_) : name(name_), reach(kMessageHandler, name_) {}

CallStatement::~CallStatement() { deleteParameterList(arguments); }

ScanStatus CallStatement::parse(Scanner& scanner) {
  recordPosition(scanner);
  compilingObject = scanner.contextObject;
  compilingScript = scanner.script;
  // tail is the slot the next parameter goes into, so source order is kept. A parameter is linked
  // before it is parsed; after a failed parse the destructor still finds and deletes it.
  Parameter** tail = &arguments;
  auto fail = [&](uint32_t code) {
    if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
    return kScanError;
  };
  auto append = [&]() -> Parameter* {
    Parameter* parameter = new (std::nothrow) Parameter();
    if (parameter) {
      *tail = parameter;
      tail = &parameter->next;
    }
    return parameter;
  };
  int tokenClass = 0;
  int status = scanner.nextToken(tokenClass);
  if (status != kScanToken) return status == kScanError ? kScanError : kScanToken;  // no arguments
  scanner.pushBack();
  for (;;) {
    Parameter* parameter = append();
    if (!parameter || !parameter->parse(scanner)) return fail(kCompileBadArgument);
    status = scanner.nextToken(tokenClass);
    if (status == kScanLineEnd || status == kScanTextEnd) return kScanToken;
    if (status == kScanError) return kScanError;
    if (tokenClass != kTokenComma) return fail(kCompileNotAComma);
    status = scanner.nextToken(tokenClass);
    if (status == kScanError) return kScanError;
    if (status != kScanToken) return append() ? kScanToken : fail(kCompileBadArgument);  // a trailing comma
    scanner.pushBack();
  }
}

ExecStatus CallStatement::execute(ScriptValue& context) {
  if (!looked) {
    // Set before the search, so a search that finds nothing is not repeated: boundHandler stays
    // null and later runs send the message.
    looked = 1;
    Handler* found = nullptr;
    if (compilingScript && compilingScript->findHandler(kMessageHandler, name, found) == 1 &&
        found->directCall)
      boundHandler = found;
  }
  gAbortScripts = 0;
  if (!evaluateCallArguments(arguments, context, kRuntimeBadArgument, line, column)) return kExecError;
  context.currentLine = line;
  const bool pushed = pushHandlerFrame(&context);
  const int result = boundHandler ? runHandlerInObject(boundHandler, compilingObject, context, arguments)
                                  : sendCallMessage(kMessageHandler, name, arguments, context, &reach);
  popHandlerFrame(pushed);
  switch (result) {
    case kExecContinue:
    case kExecLeaveHandler:
    case kExecPass:
    case kExecPassWith: return kExecContinue;
    // Stopping everything travels in gAbortScripts, not in the status, just as in
    // ExitStatement::execute.
    case kExecStopAll: gAbortScripts = 1; return kExecContinue;
    default:
      ScriptValue::recordError(kRuntimeCallFailed, line, column, boundHandler ? StringRef() : name);
      return kExecError;
  }
}
