// Parsing of handler calls; their evaluation is not built yet.
#include "script/HandlerCall.h"

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Parameter.h"
#include "script/Scanner.h"

HandlerCall::HandlerCall(StringRef nameView) : nameLength(nameView.length | kUnbound), name(nameView.pointer) {}

HandlerCall::~HandlerCall() { deleteParameterList(arguments); }

int HandlerCall::parse(Scanner& scanner, int) {
  setPosition(scanner);
  compilingObject = scanner.contextObject;
  if (parseParameterList(scanner, arguments)) return 1;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileHandlerCallArguments, scanner);
  return 0;
}

int HandlerCall::evaluate(ScriptValue&) { return evaluateNotBuilt(); }
