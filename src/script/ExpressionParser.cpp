// Waiting: the expression parser (temporary stub for the node commit).
#include "script/Scanner.h"

int Scanner::parseExpression(bool, bool, Expression*& root) {
  root = nullptr;
  return 0;
}
