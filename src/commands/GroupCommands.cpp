// Group, ungroup, place and remove: members and destructors.
#include "commands/GroupCommands.h"

#include "script/ObjectRef.h"

GroupCommand::~GroupCommand() { freeTarget(targets); }

XK_COMMAND_NOT_BUILT(GroupCommand)

UngroupCommand::~UngroupCommand() { delete group; }

XK_COMMAND_NOT_BUILT(UngroupCommand)

PlaceGroupCommand::~PlaceGroupCommand() {
  delete group;
  delete card;
}

XK_COMMAND_NOT_BUILT(PlaceGroupCommand)

RemoveCommand::~RemoveCommand() {
  delete object;
  delete card;
}

XK_COMMAND_NOT_BUILT(RemoveCommand)
