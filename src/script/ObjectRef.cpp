// Object references: construction, the chunk parts in force, and the container accessors.
#include "script/ObjectRef.h"

#include <new>

#include "script/ErrorList.h"
#include "script/Scanner.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"

// Frees what a reference owns and answers which chunk parts apply to the running operation. A
// reference deletes its clauses, source expression and variable node with itself. Parts that came
// from a text read again are held apart in Reread, and chunkParts lays them over the node's own.
// hasNoChunk asks that merged view, and refersToText, getContainer and getVariable ask hasNoChunk,
// so parts left from an earlier resolution change their answers until dropReread runs.
ObjectRefClause::~ObjectRefClause() {
  delete first;
  delete second;
}

// The next link is read before the delete, because a clause frees its two expressions but leaves
// the rest of the chain to this loop.
void deleteClauseChain(ObjectRefClause* first) {
  while (first) {
    ObjectRefClause* following = first->next;
    delete first;
    first = following;
  }
}

struct ObjectRef::Reread {
  Scanner* scanner = nullptr;
  ObjectRef* reference = nullptr;
  ~Reread() {
    delete reference;  // its expressions point into the scanner's text
    delete scanner;
  }
};

ObjectRef::ObjectRef(ReferenceKind startKind) : kind(startKind) {}

ObjectRef::~ObjectRef() {
  dropReread();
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

void ObjectRef::dropReread() {
  delete reread;
  reread = nullptr;
}

// Ownership passes to this call even when no memory is left: both are then deleted at once, the
// reference first, and the caller must not use either pointer again.
void ObjectRef::keepReread(Scanner* scanner, ObjectRef* reference) {
  dropReread();
  reread = new (std::nothrow) Reread();
  if (reread) {
    reread->scanner = scanner;
    reread->reference = reference;
  } else {
    delete reference;
    delete scanner;
  }
}

ChunkParts ObjectRef::chunkParts() const {
  ChunkParts parts{linePart, itemPart, wordPart, tokenPart, characterPart};
  if (reread && reread->reference) {
    const ObjectRef& other = *reread->reference;
    if (other.linePart) parts.line = other.linePart;
    if (other.itemPart) parts.item = other.itemPart;
    if (other.wordPart) parts.word = other.wordPart;
    if (other.tokenPart) parts.token = other.tokenPart;
    if (other.characterPart) parts.character = other.characterPart;
  }
  return parts;
}

void ObjectRef::takeChunkParts(ObjectRef& other) {
  ObjectRefClause** mine[] = {&characterPart, &tokenPart, &wordPart, &itemPart, &linePart};
  ObjectRefClause** theirs[] = {&other.characterPart, &other.tokenPart, &other.wordPart, &other.itemPart,
                                &other.linePart};
  for (int i = 0; i < 5; ++i) {
    // A part the other reference lacks leaves this one's in place; a moved part is nulled there,
    // so that only one destructor frees it.
    if (!*theirs[i]) continue;
    delete *mine[i];
    *mine[i] = *theirs[i];
    *theirs[i] = nullptr;
  }
}

bool ObjectRef::hasObjectClause() const {
  return stackChain || backgroundClause || cardClause || groupChain || controlClause;
}

bool ObjectRef::hasNoChunk() const { return !chunkParts().any(); }

bool ObjectRef::refersToText() const {
  if (!hasNoChunk()) return true;
  if (kind != kReferencePosition) return false;
  switch (functionCode) {
    case kFunctionClickField:
    case kFunctionFocusedObject:
    case kFunctionFoundField:
    case kFunctionMouseControl:
    case kFunctionSelectedField:
    case kFunctionSelectedImage: return false;  // these name an object
    default: return true;
  }
}

int ObjectRef::getContainer(ScriptValue& context, Variable*& variable, Variant*& value) {
  // A chunk of a variable is no container: with a chunk part in force both outputs are null and
  // the answer is 0.
  if (variableNode && hasNoChunk()) return variableNode->getContainer(context, variable, value);
  variable = nullptr;
  value = nullptr;
  return 0;
}

Variable* ObjectRef::getVariable(ScriptValue& context) {
  return variableNode && hasNoChunk() ? variableNode->getVariable(context) : nullptr;
}

VariableNode* ObjectRef::getVariableNode() {
  if (variableNode) return variableNode;
  return source ? source->getVariableNode() : nullptr;
}

void ObjectRef::recordRun(uint32_t code) const {
  if (gRuntimeErrors) gRuntimeErrors->recordRunError(code, line, column);
}

void ObjectRef::recordRun(uint32_t code, StringRef source_) const {
  if (gRuntimeErrors) gRuntimeErrors->record(code, line, column, source_);
}
