// Construction and destruction of object references; parsing them is not built yet.
#include "script/ObjectRef.h"

#include "script/VariableNode.h"

ObjectRefClause::~ObjectRefClause() {
  delete first;
  delete second;
}

void deleteClauseChain(ObjectRefClause* first) {
  while (first) {
    ObjectRefClause* following = first->next;
    delete first;
    first = following;
  }
}

ObjectRef::ObjectRef(bool containerMode) : kind(containerMode ? 1 : 0) {}

ObjectRef::~ObjectRef() {
  delete resourceClause;
  deleteClauseChain(stackChain);
  delete backgroundClause;
  delete cardClause;
  deleteClauseChain(groupChain);
  delete controlClause;
  delete linePart;
  delete tokenPart;
  delete itemPart;
  delete wordPart;
  delete characterPart;
  delete source;
  delete variableNode;
}

int ObjectRef::parse(Scanner& scanner, int) {
  setPosition(scanner);
  return parseNotBuilt(scanner);
}

int ObjectRef::evaluate(ScriptValue&) { return evaluateNotBuilt(); }

VariableNode* ObjectRef::getVariableNode() {
  if (variableNode) return variableNode;
  return source ? source->getVariableNode() : nullptr;
}

bool ObjectRef::hasNoChunk() const { return !linePart && !tokenPart && !itemPart && !wordPart && !characterPart; }

bool ObjectRef::refersToText() const {
  if (!hasNoChunk()) return true;
  if (kind != 25) return false;
  switch (functionCode) {
    case 25: case 64: case 71: case 128: case 177: case 178: return false;  // these name an object
    default: return true;
  }
}
