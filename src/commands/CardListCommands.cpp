// The pushed-card list and stack upkeep: push, pop, compact and save: members and destructors.
#include "commands/CardListCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

PushCardCommand::~PushCardCommand() { delete object; }

XK_COMMAND_NOT_BUILT(PushCardCommand)

PopCardCommand::~PopCardCommand() { delete container; }

XK_COMMAND_NOT_BUILT(PopCardCommand)

CompactStackCommand::~CompactStackCommand() { delete object; }

XK_COMMAND_NOT_BUILT(CompactStackCommand)

SaveStackCommand::~SaveStackCommand() {
  delete object;
  delete path;
}

XK_COMMAND_NOT_BUILT(SaveStackCommand)
