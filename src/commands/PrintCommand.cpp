// The print command: members and destructors.
#include "commands/PrintCommand.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

PrintCommand::~PrintCommand() {
  delete reference;
  delete areaStart;
  delete areaEnd;
  delete destination;
}

XK_COMMAND_NOT_BUILT(PrintCommand)
