// The lookups of handlers that the parsers use while compiling.
#include "script/Handler.h"

#include "script/Statement.h"

Handler::Handler(uint8_t kind_, bool directCall_) : kind(kind_), directCall(directCall_ ? 1 : 0) {}

Handler::~Handler() { Statement::deleteList(statements); }

// Waiting: names resolve once handlers keep their locals, parameters and constants.
int Handler::findVariable(StringRef, VariableNode*& node) {
  node = nullptr;
  return 0;
}

int Handler::makeImplicitLocal(StringRef, StringRef, VariableNode*& node) {
  node = nullptr;
  return 0;
}

int Handler::findConstant(StringRef, Expression*& node) {
  node = nullptr;
  return 0;
}
