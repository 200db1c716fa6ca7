// The command nodes of ApplicationCommands.h: members and destructors.
#include "commands/ApplicationCommands.h"

#include "objects/Card.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "script/Debugger.h"
#include "script/EngineMessages.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

QuitCommand::~QuitCommand() { delete exitCode; }

// The exit code is optional: a text that does not read as an expression gives no exit code
// and no compile error, and the rest of its line is skipped so that it is not taken as a
// statement of its own.
ScanStatus QuitCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  Scanner start(scanner);
  int tokenClass = 0;
  const int status = scanner.nextToken(tokenClass);
  if (status != kScanToken) {
    scanner.copyPositionFrom(start);
    return kScanToken;
  }
  scanner.pushBack();
  SuppressedErrors suppressed;
  if (!scanner.parseExpression(kWholeExpression, kCommaEnds, exitCode)) {
    delete exitCode;
    exitCode = nullptr;
    while (scanner.nextToken(tokenClass) == kScanToken) {}
    scanner.pushBack();
  }
  return kScanToken;
}

// Asks the current card of the default stack whether the program may quit; unless a handler
// takes the request, the program quits with the exit code given and every running handler
// stops. Always goes on.
ExecStatus QuitCommand::execute(ScriptValue& context) {
  Card* card = gDefaultStack ? gDefaultStack->getCard(0) : nullptr;
  const int answer =
      card ? card->sendMessage(engineMessageText(kMessageShutdownRequest), nullptr, kSendSetsTarget)
           : kSendNotHandled;
  if (answer != kSendPassed && answer != kSendNotHandled) return kExecContinue;
  // a notice
  if (card) (void)card->sendMessage(engineMessageText(kMessageShutdownNotice), nullptr, kSendSetsTarget);
  if (exitCode && exitCode->evaluate(context) && context.tryNumber()) gExitCode = context.toRoundedInt();
  gQuitFlag = 1;
  gAbortScripts = 1;
  // A handler suspended in the debugger ends as well.
  gDebuggerObject = nullptr;
  gDebugAbort = 1;
  gDebugResume = 1;
  noteMessagePathChanged();
  return kExecContinue;
}

WaitCommand::~WaitCommand() { delete value; }

XK_COMMAND_NOT_BUILT(WaitCommand)

XK_COMMAND_NOT_BUILT(ResetCommand)

XK_COMMAND_NOT_BUILT(RevertCommand)

XK_COMMAND_NOT_BUILT(UndoCommand)

WordSettingCommand::~WordSettingCommand() { delete value; }

XK_COMMAND_NOT_BUILT(WordSettingCommand)

IgnoredCommand::~IgnoredCommand() {
  delete referenceSlot;
  delete object;
}

XK_COMMAND_NOT_BUILT(IgnoredCommand)

XK_COMMAND_NOT_BUILT(NoOpCommand)

XK_COMMAND_NOT_BUILT(ScrollSelectionCommand)
