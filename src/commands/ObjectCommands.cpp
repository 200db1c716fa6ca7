// Commands that make and remove objects: create, clone and delete: members and destructors.
#include "commands/ObjectCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"
#include "script/VariableNode.h"

CreateCommand::~CreateCommand() {
  delete name;
  delete aliasTarget;
  delete container;
  delete result;
}

XK_COMMAND_NOT_BUILT(CreateCommand)

CloneCommand::~CloneCommand() {
  delete source;
  delete name;
  delete result;
}

XK_COMMAND_NOT_BUILT(CloneCommand)

DeleteCommand::~DeleteCommand() {
  delete path;
  freeTarget(targets);
  delete variable;
}

XK_COMMAND_NOT_BUILT(DeleteCommand)
