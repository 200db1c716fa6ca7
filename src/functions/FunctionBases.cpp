// The shared bases of built-in function classes.
#include "functions/FunctionBases.h"

#include "script/Parameter.h"
#include "script/Scanner.h"

int NoArgumentFunction::parse(Scanner& scanner, int) {
  setPosition(scanner);
  return parseNotBuilt(scanner);
}

ListArgumentFunction::~ListArgumentFunction() { deleteParameterList(parameters); }
