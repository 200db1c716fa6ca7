// Find, mark, select, named actions, script edit requests and grab: members and destructors.
#include "commands/SearchCommands.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

FindCommand::~FindCommand() {
  delete text;
  delete field;
}

XK_COMMAND_NOT_BUILT(FindCommand)

MarkCommand::~MarkCommand() {
  delete condition;
  delete text;
  delete field;
  delete card;
}

XK_COMMAND_NOT_BUILT(MarkCommand)

SelectCommand::~SelectCommand() { freeTarget(targets); }

XK_COMMAND_NOT_BUILT(SelectCommand)

NamedActionCommand::~NamedActionCommand() { delete name; }

XK_COMMAND_NOT_BUILT(NamedActionCommand)

ScriptEditRequestCommand::~ScriptEditRequestCommand() { delete object; }

XK_COMMAND_NOT_BUILT(ScriptEditRequestCommand)

GrabCommand::~GrabCommand() { freeTarget(targets); }

XK_COMMAND_NOT_BUILT(GrabCommand)
