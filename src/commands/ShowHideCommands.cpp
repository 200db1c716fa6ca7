// The show and hide commands: members and destructors.
#include "commands/ShowHideCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

ShowCommand::~ShowCommand() {
  delete object;
  delete position;
  delete effect;
}

XK_COMMAND_NOT_BUILT(ShowCommand)

HideCommand::~HideCommand() {
  delete object;
  delete effect;
}

XK_COMMAND_NOT_BUILT(HideCommand)
