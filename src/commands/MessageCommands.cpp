// The command nodes of MessageCommands.h: members and destructors.
#include "commands/MessageCommands.h"

#include "script/Debugger.h"
#include "script/Expression.h"
#include "script/ObjectRef.h"
#include "script/Parameter.h"
#include "script/VariableNode.h"

SendCommand::~SendCommand() {
  delete message;
  delete withType;
  delete target;
  delete programOrDelay;
}

XK_COMMAND_NOT_BUILT(SendCommand)

DispatchCommand::~DispatchCommand() {
  delete message;
  delete target;
  deleteParameterList(parameters);
  delete result;
}

XK_COMMAND_NOT_BUILT(DispatchCommand)

CancelCommand::~CancelCommand() { delete id; }

XK_COMMAND_NOT_BUILT(CancelCommand)

InsertScriptCommand::~InsertScriptCommand() { delete object; }

XK_COMMAND_NOT_BUILT(InsertScriptCommand)

ScanStatus BreakpointCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  return kScanToken;
}

// The debugger's breakpoint notice at the command's own line and column; always goes on.
ExecStatus BreakpointCommand::execute(ScriptValue& context) {
  breakpointHook(context, line, column);
  return kExecContinue;
}

ReplyCommand::~ReplyCommand() {
  delete reply;
  delete keyword;
}

XK_COMMAND_NOT_BUILT(ReplyCommand)

RequestCommand::~RequestCommand() {
  delete item;
  delete programOrData;
  delete result;
}

XK_COMMAND_NOT_BUILT(RequestCommand)
