// The filter command: members and destructors.
#include "commands/FilterCommand.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

FilterCommand::~FilterCommand() {
  delete container;
  delete pattern;
}

XK_COMMAND_NOT_BUILT(FilterCommand)
