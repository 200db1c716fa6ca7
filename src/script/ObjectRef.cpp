// Object references: construction, and the container form that names a variable.
#include "script/ObjectRef.h"

#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/NamedConstants.h"
#include "script/Scanner.h"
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
  if (kind == 1 && scanner.handler) {
    Scanner start(scanner);
    int tokenClass = 0;
    const KeywordEntry* entry = nullptr;
    if (scanner.nextToken(tokenClass) == kScanToken && tokenClass == kTokenLetter &&
        scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken && !findNamedConstant(scanner.tokenText())) {
      setPosition(scanner);
      const StringRef name = scanner.token;
      VariableNode* node = nullptr;
      if (scanner.handler->findVariable(name, node) ||
          (!gExplicitVariables && scanner.handler->makeImplicitLocal(name, StringRef(), node))) {
        variableNode = node;
        return node->parse(scanner, 0);
      }
    }
    scanner.copyPositionFrom(start);
  }
  return parseNotBuilt(scanner);
}

int ObjectRef::evaluate(ScriptValue& context) {
  if (variableNode) return variableNode->evaluate(context);
  return evaluateNotBuilt();
}

int ObjectRef::getContainer(ScriptValue& context, Variable*& variable, Variant*& value) {
  if (variableNode) return variableNode->getContainer(context, variable, value);
  variable = nullptr;
  value = nullptr;
  return 0;
}

Variable* ObjectRef::getVariable(ScriptValue& context) {
  return variableNode ? variableNode->getVariable(context) : nullptr;
}

int ObjectRef::putValue(ScriptValue& context, int mode) {
  if (variableNode) return variableNode->assign(context, context, mode);
  return evaluateNotBuilt();
}

int ObjectRef::resolve(ScriptValue&, BaseObject*& object, uint32_t& cardId, bool) {
  object = nullptr;
  cardId = 0;
  return evaluateNotBuilt();
}

int ObjectRef::countParts(int, int, ScriptValue&) { return evaluateNotBuilt(); }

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
