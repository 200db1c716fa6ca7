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
#include "values/ScriptValue.h"

int failParse(uint32_t code, const Scanner& scanner) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return 0;
}

int Statement::parse(Scanner& scanner) {
  recordPosition(scanner);
  return 1;
}

int Statement::execute(ScriptValue&) { return kExecContinue; }

void Statement::recordPosition(const Scanner& scanner) {
  line = scanner.line;
  column = scanner.column;
}

void Statement::deleteList(Statement* first) {
  while (first) {
    Statement* following = first->next;
    delete first;
    first = following;
  }
}

int Statement::parseTarget(Scanner& scanner, ObjectRef*& slot, int flag) {
  freeTarget(slot);
  slot = new (std::nothrow) ObjectRef(flag != 0);
  if (slot && slot->parse(scanner, 0)) return 1;
  freeTarget(slot);
  return 0;
}

void Statement::freeTarget(ObjectRef*& slot) {
  delete slot;
  slot = nullptr;
}

int Statement::failRun(uint32_t code) const {
  ScriptValue::recordError(code, line, column, StringRef());
  return kExecError;
}

int Statement::parseTrailingPart(Scanner& scanner, VariableNode*& slot) {
  delete slot;
  slot = nullptr;
  if (!scanner.handler) return 0;
  const StringRef name = StringRef::fromCString(kResultVariableName);
  if (scanner.handler->findVariable(name, slot)) return 1;
  return scanner.handler->makeImplicitLocal(name, StringRef(), slot);
}

int Statement::parseNotBuilt(const Scanner& scanner) {
  recordPosition(scanner);
  if (gCompileErrors) gCompileErrors->recordParseError(kErrorNotBuiltYet, scanner);
  return 0;
}

int Statement::executeNotBuilt() {
  if (gRuntimeErrors) gRuntimeErrors->recordRunError(kErrorNotBuiltYet, line, column);
  return kExecError;
}
