// The command nodes of StreamCommands.h: members and destructors.
#include "commands/StreamCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"
#include "script/VariableNode.h"

OpenCommand::~OpenCommand() {
  delete name;
  delete message;
  delete goCommand;
}

XK_COMMAND_NOT_BUILT(OpenCommand)

CloseCommand::~CloseCommand() {
  delete name;
  delete stack;
}

XK_COMMAND_NOT_BUILT(CloseCommand)

SeekCommand::~SeekCommand() {
  delete position;
  delete file;
}

XK_COMMAND_NOT_BUILT(SeekCommand)

KillCommand::~KillCommand() {
  delete signal;
  delete process;
}

XK_COMMAND_NOT_BUILT(KillCommand)

AcceptCommand::~AcceptCommand() {
  delete port;
  delete message;
}

XK_COMMAND_NOT_BUILT(AcceptCommand)

ReadCommand::~ReadCommand() {
  delete name;
  delete amount;
  delete timeout;
  delete result;
  delete positionOrMessage;
}

XK_COMMAND_NOT_BUILT(ReadCommand)

WriteCommand::~WriteCommand() {
  delete data;
  delete name;
  delete positionOrMessage;
}

XK_COMMAND_NOT_BUILT(WriteCommand)
