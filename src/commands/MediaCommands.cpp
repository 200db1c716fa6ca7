// Playing sounds and movies, and starting and stopping activities: members and destructors.
#include "commands/MediaCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

PlayCommand::~PlayCommand() {
  delete name;
  delete tempo;
  delete location;
  delete options;
  delete stack;
}

XK_COMMAND_NOT_BUILT(PlayCommand)

StartCommand::~StartCommand() {
  delete object;
  delete name;
}

XK_COMMAND_NOT_BUILT(StartCommand)

StopCommand::~StopCommand() {
  delete object;
  delete name;
}

XK_COMMAND_NOT_BUILT(StopCommand)
