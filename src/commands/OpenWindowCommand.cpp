// The window-mode commands: members and destructors.
#include "commands/OpenWindowCommand.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

OpenWindowCommand::~OpenWindowCommand() {
  delete reference;
  delete parent;
  delete position;
  delete alignment;
}

XK_COMMAND_NOT_BUILT(OpenWindowCommand)
