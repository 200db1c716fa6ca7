// The command nodes of ValueCommands.h: members and destructors.
#include "commands/ValueCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"
#include "script/PropertyRef.h"
#include "script/VariableNode.h"

PutCommand::~PutCommand() {
  delete value;
  delete destination;
}

XK_COMMAND_NOT_BUILT(PutCommand)

GetCommand::~GetCommand() {
  delete value;
  delete result;
}

XK_COMMAND_NOT_BUILT(GetCommand)

SetCommand::~SetCommand() {
  delete property;
  delete value;
}

XK_COMMAND_NOT_BUILT(SetCommand)

ReturnCommand::~ReturnCommand() {
  delete value;
  delete secondValue;
  delete secondVariable;
}

XK_COMMAND_NOT_BUILT(ReturnCommand)

DoCommand::~DoCommand() {
  delete script;
  delete language;
}

XK_COMMAND_NOT_BUILT(DoCommand)

SetFlagCommand::~SetFlagCommand() {
  freeTarget(targets);
}

XK_COMMAND_NOT_BUILT(SetFlagCommand)
