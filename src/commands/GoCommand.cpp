// The go command: members and destructors.
#include "commands/GoCommand.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"

GoCommand::~GoCommand() {
  delete backgroundClause;
  deleteClauseChain(stackClauses);
  delete cardClause;
  delete windowExpression;
}

XK_COMMAND_NOT_BUILT(GoCommand)
