// Commands that make and remove objects: create, clone and delete; delete removes variables,
// elements and chunks.
#include "commands/ObjectCommands.h"

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/Scanner.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

#include "script/Expression.h"
#include "script/ObjectRef.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"

CreateCommand::~CreateCommand() {
  delete name;
  delete aliasTarget;
  delete container;
  delete result;
}

XK_COMMAND_NOT_BUILT(CreateCommand)

CloneCommand::~CloneCommand() {
  delete source;
  delete name;
  delete result;
}

XK_COMMAND_NOT_BUILT(CloneCommand)

DeleteCommand::~DeleteCommand() {
  delete path;
  freeTarget(targets);
  delete variable;
}

namespace {

// Deletes what a variable node names: an element leaves its array; a whole variable loses its
// value. Answers the statement status.
ExecStatus deleteVariable(VariableNode* node, ScriptValue& context) {
  Variable* variable = node->resolve();
  if (!variable) return kExecError;
  if (node->keyPart) {
    ScriptValue key(context);
    key.clear();
    if (!node->keyPart->evaluate(key)) return kExecError;
    if (ArrayValue* array = variable->value.getArray()) array->remove(key.getText(), context.caseSensitive);
  } else {
    variable->value.clear();
  }
  variable->commit(context, 0);
  return kExecContinue;
}

}  // namespace

ScanStatus DeleteCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryScriptLevel, kWordDeclaration, 0) == kScanToken) {
    int tokenClass = 0;
    if (scanner.nextToken(tokenClass) != kScanToken || tokenClass != kTokenLetter || !scanner.handler ||
        !scanner.handler->findVariable(scanner.token, variable))
      return failParse(kCompileDeleteVariable, scanner);
    if (!variable->parseKey(scanner)) return failParse(kCompileDeleteVariable, scanner);
    return kScanToken;
  }
  for (int code : {kPathFile, kPathFolder, kPathUrl}) {
    if (scanner.expectKeyword(kCategoryPathWord, 0, code) != kScanToken) continue;
    folder = code == kPathFolder;
    url = code == kPathUrl;
    if (!scanner.parseExpression(kWholeExpression, kCommaEnds, path))
      return failParse(kCompileDeletePath, scanner);
    return kScanToken;
  }
  Scanner start(scanner);
  int parsed = 0;
  {
    SuppressedErrors suppressed;
    parsed = parseTarget(scanner, targets, kReferenceContainer);
  }
  if (!parsed) {
    freeTarget(targets);
    scanner.copyPositionFrom(start);
  }
  return kScanToken;
}

ExecStatus DeleteCommand::execute(ScriptValue& context) {
  if (variable) return deleteVariable(variable, context);
  // Waiting: files, folders, URLs and the selection are deleted once the file system layer,
  // the URL messages and the edit-mode selection exist.
  if (path || !targets) return executeNotBuilt();
  for (ObjectRef* target = targets; target; target = target->next) {
    if (!target->deleteTarget(context)) {
      ScriptValue::recordError(kRuntimeDeleteObject, line, column, StringRef());
      return kExecError;
    }
  }
  return kExecContinue;
}
