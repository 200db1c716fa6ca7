// The loop statement: members and destructor; parsing and running not built yet.
#include "script/RepeatStatement.h"

#include "script/Expression.h"
#include "script/VariableNode.h"

RepeatStatement::~RepeatStatement() {
  delete start;
  delete main;
  delete variable;
  delete stepExpression;
  deleteList(body);
}

XK_COMMAND_NOT_BUILT(RepeatStatement)
