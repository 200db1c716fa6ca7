// The command nodes of ExternalCommands.h: members and destructors.
#include "commands/ExternalCommands.h"

#include "script/Expression.h"
#include "script/VariableNode.h"

LaunchCommand::~LaunchCommand() {
  delete first;
  delete second;
}

XK_COMMAND_NOT_BUILT(LaunchCommand)

RenameCommand::~RenameCommand() {
  delete oldPath;
  delete newPath;
}

XK_COMMAND_NOT_BUILT(RenameCommand)

RecordSoundCommand::~RecordSoundCommand() { delete path; }

XK_COMMAND_NOT_BUILT(RecordSoundCommand)

LoadLibraryCommand::~LoadLibraryCommand() {
  delete first;
  delete second;
}

XK_COMMAND_NOT_BUILT(LoadLibraryCommand)

UnloadLibraryCommand::~UnloadLibraryCommand() { delete expression; }

XK_COMMAND_NOT_BUILT(UnloadLibraryCommand)

PostCommand::~PostCommand() {
  delete data;
  delete destination;
  delete result;
}

XK_COMMAND_NOT_BUILT(PostCommand)
