// The command nodes of DialogCommands.h: members and destructors.
#include "commands/DialogCommands.h"

#include "script/Expression.h"
#include "script/VariableNode.h"

DialogCommand::~DialogCommand() {
  delete reply;
  delete title;
  delete first;
  delete second;
  delete filter;
  for (uint32_t i = 0; i < typesCount; ++i) delete types[i];
  delete[] types;
}

XK_COMMAND_NOT_BUILT(ChoiceDialogCommand)

XK_COMMAND_NOT_BUILT(InputDialogCommand)
