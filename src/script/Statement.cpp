// Statement node base: position, chains, target and result-slot parsing.
#include "script/Statement.h"

#include <new>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"

// Shared groundwork for statement nodes, from parsing to running. A parse first stores the
// scanner's line and column, and run-time errors are later reported at that stored place, so a
// node that skips recordPosition reports 0, 0. The reference helpers fill a slot with nodes made
// here and empty it again when the parse fails. A failed parse answers kScanError even while
// gCompileErrors is null and nothing is recorded.
ScanStatus failParse(uint32_t code, const Scanner& scanner) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return kScanError;
}

ScanStatus Statement::parse(Scanner& scanner) {
  recordPosition(scanner);
  return kScanToken;
}

ExecStatus Statement::execute(ScriptValue&) { return kExecContinue; }

void Statement::recordPosition(const Scanner& scanner) {
  line = scanner.line;
  column = scanner.column;
}

// Reads next before the delete, since the node is gone afterwards; a null first is an empty chain
// and nothing happens.
void Statement::deleteList(Statement* first) {
  while (first) {
    Statement* following = first->next;
    delete first;
    first = following;
  }
}

ScanStatus Statement::parseTarget(Scanner& scanner, ObjectRef*& slot, ReferenceKind kind, TargetCount count) {
  freeTarget(slot);
  // tail is where the next reference goes: the slot itself, then the last node's next. Two
  // references A and B joined by "and" give slot = A and A->next = B.
  ObjectRef** tail = &slot;
  do {
    *tail = new (std::nothrow) ObjectRef(kind);
    if (!*tail || !(*tail)->parse(scanner, kNoArticle)) {
      freeTarget(slot);
      return kScanError;
    }
    tail = &(*tail)->next;
  } while (count == kSeveralTargets &&
           scanner.expectKeyword(kCategoryExpression, kWordBinaryOperator, kOperatorAnd) == kScanToken);
  return kScanToken;
}

void Statement::freeTarget(ObjectRef*& slot) {
  while (slot) {
    ObjectRef* following = slot->next;
    delete slot;
    slot = following;
  }
}

ExecStatus Statement::failRun(uint32_t code) const {
  ScriptValue::recordError(code, line, column, StringRef());
  return kExecError;
}

ScanStatus Statement::parseTrailingPart(Scanner& scanner, VariableNode*& slot) {
  delete slot;
  slot = nullptr;
  if (!scanner.handler) return kScanError;
  const StringRef name = StringRef::fromCString(kResultVariableName);
  // Looks the name up first, so an implicit local is made only when the handler finds none.
  if (scanner.handler->findVariable(name, slot)) return kScanToken;
  return scanner.handler->makeImplicitLocal(name, StringRef(), slot) ? kScanToken : kScanError;
}

ScanStatus Statement::parseReference(Scanner& scanner, ObjectRef*& slot, ReferenceKind kind) {
  delete slot;
  slot = new (std::nothrow) ObjectRef(kind);
  if (slot && slot->parse(scanner, kNoArticle)) return kScanToken;
  delete slot;
  slot = nullptr;
  return kScanError;
}

void Statement::parseOptionalTarget(Scanner& scanner, ObjectRef*& slot, ReferenceKind kind) {
  // A copy taken before any token is read: a parse may fail several tokens in, and
  // copyPositionFrom then takes the scanner back here.
  Scanner start(scanner);
  int parsed = 0;
  {
    SuppressedErrors suppressed;
    parsed = parseTarget(scanner, slot, kind);
  }
  if (parsed) return;
  freeTarget(slot);
  scanner.copyPositionFrom(start);
}

BaseObject* Statement::resolveObject(ObjectRef* reference, ScriptValue& context) {
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  if (!reference || !reference->resolve(context, object, cardId, true)) return nullptr;
  return object;
}

ScanStatus Statement::parseNotBuilt(const Scanner& scanner) {
  recordPosition(scanner);
  if (gCompileErrors) gCompileErrors->recordParseError(kErrorNotBuiltYet, scanner);
  return kScanError;
}

ExecStatus Statement::executeNotBuilt() {
  if (gRuntimeErrors) gRuntimeErrors->recordRunError(kErrorNotBuiltYet, line, column);
  return kExecError;
}
