// Conversions between delimited text and arrays, and array merging: members and destructors.
#include "commands/ArrayCommands.h"

#include "script/Expression.h"
#include "script/VariableNode.h"

SplitCombineCommand::~SplitCombineCommand() {
  delete variable;
  delete primary;
  delete secondary;
}

XK_COMMAND_NOT_BUILT(SplitCombineCommand)

UnionIntersectCommand::~UnionIntersectCommand() {
  delete variable;
  delete value;
}

XK_COMMAND_NOT_BUILT(UnionIntersectCommand)
