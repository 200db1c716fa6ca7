// The visual effect command: members and destructors.
#include "commands/VisualEffectCommand.h"

#include "script/Expression.h"

VisualEffectCommand::~VisualEffectCommand() {
  delete effectName;
  delete speed;
  delete direction;
  delete destination;
  delete sound;
}

XK_COMMAND_NOT_BUILT(VisualEffectCommand)
