// Construction and destruction of property nodes; their parse and evaluation are not built yet.
#include "script/PropertyRef.h"

#include "script/ObjectRef.h"
#include "script/VariableNode.h"

PropertyRef::~PropertyRef() {
  delete object;
  delete variableNode;
  delete key;
}

int PropertyRef::parse(Scanner& scanner, int) {
  setPosition(scanner);
  return parseNotBuilt(scanner);
}

int PropertyRef::evaluate(ScriptValue&) { return evaluateNotBuilt(); }
