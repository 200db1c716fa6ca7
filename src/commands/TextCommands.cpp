// Commands that rewrite a container: convert, replace and sort: members and destructors.
#include "commands/TextCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"
#include "script/VariableNode.h"

ConvertCommand::~ConvertCommand() {
  delete container;
  delete value;
  delete result;
}

XK_COMMAND_NOT_BUILT(ConvertCommand)

ReplaceCommand::~ReplaceCommand() {
  delete pattern;
  delete replacement;
  delete container;
}

XK_COMMAND_NOT_BUILT(ReplaceCommand)

SortCommand::~SortCommand() {
  delete container;
  delete key;
}

XK_COMMAND_NOT_BUILT(SortCommand)
