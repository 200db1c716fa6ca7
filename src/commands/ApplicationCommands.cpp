// The command nodes of ApplicationCommands.h: members and destructors.
#include "commands/ApplicationCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

QuitCommand::~QuitCommand() {
  delete exitCode;
}

XK_COMMAND_NOT_BUILT(QuitCommand)

WaitCommand::~WaitCommand() {
  delete value;
}

XK_COMMAND_NOT_BUILT(WaitCommand)

XK_COMMAND_NOT_BUILT(ResetCommand)

XK_COMMAND_NOT_BUILT(RevertCommand)

XK_COMMAND_NOT_BUILT(UndoCommand)

WordSettingCommand::~WordSettingCommand() {
  delete value;
}

XK_COMMAND_NOT_BUILT(WordSettingCommand)

IgnoredCommand::~IgnoredCommand() {
  delete referenceSlot;
  delete object;
}

XK_COMMAND_NOT_BUILT(IgnoredCommand)

XK_COMMAND_NOT_BUILT(NoOpCommand)

XK_COMMAND_NOT_BUILT(ScrollSelectionCommand)
