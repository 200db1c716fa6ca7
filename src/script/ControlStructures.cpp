// Control structures and declarations: members and destructors; parsing and running not built yet.
#include "script/ControlStructures.h"

#include "script/Expression.h"
#include "script/VariableNode.h"

IfStatement::~IfStatement() {
  delete condition;
  deleteList(thenList);
  deleteList(elseList);
}

SwitchStatement::~SwitchStatement() {
  delete expression;
  for (uint16_t i = 0; i < caseCount; ++i) delete caseExpressions[i];
  delete[] caseExpressions;
  deleteList(body);
  delete[] caseStarts;
}

ThrowStatement::~ThrowStatement() { delete expression; }

TryStatement::~TryStatement() {
  deleteList(tryList);
  deleteList(catchList);
  deleteList(finallyList);
  delete catchVariable;
}

XK_COMMAND_NOT_BUILT(LocalDeclaration)
XK_COMMAND_NOT_BUILT(GlobalDeclaration)
XK_COMMAND_NOT_BUILT(IfStatement)
XK_COMMAND_NOT_BUILT(SwitchStatement)
XK_COMMAND_NOT_BUILT(ThrowStatement)
XK_COMMAND_NOT_BUILT(TryStatement)
XK_COMMAND_NOT_BUILT(ExitStatement)
XK_COMMAND_NOT_BUILT(NextRoundStatement)
XK_COMMAND_NOT_BUILT(PassStatement)
XK_COMMAND_NOT_BUILT(LeaveSwitchStatement)
