// The command nodes of ExternalCommands.h: members, destructors and the library form of load.
#include "commands/ExternalCommands.h"

#include "script/CodeLibrary.h"
#include "script/ErrorCodes.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/Scanner.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

LaunchCommand::~LaunchCommand() {
  delete first;
  delete second;
}

XK_COMMAND_NOT_BUILT(LaunchCommand)

RenameCommand::~RenameCommand() {
  delete oldPath;
  delete newPath;
}

XK_COMMAND_NOT_BUILT(RenameCommand)

RecordSoundCommand::~RecordSoundCommand() { delete path; }

XK_COMMAND_NOT_BUILT(RecordSoundCommand)

LoadLibraryCommand::~LoadLibraryCommand() {
  delete first;
  delete second;
}

ScanStatus LoadLibraryCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryPathWord, 0, kPathLibrary) == kScanToken) libraryFlag = 1;
  if (!scanner.parseExpression(kWholeExpression, kCommaEnds, first))
    return failParse(kCompileLoadLibrary, scanner);
  if (libraryFlag || scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken)
    return kScanToken;
  if (!scanner.parseExpression(kWholeExpression, kCommaEnds, second))
    return failParse(kCompileLoadLibrary, scanner);
  return kScanToken;
}

ExecStatus LoadLibraryCommand::execute(ScriptValue& context) {
  // Waiting: the request form, handed to scripts as a message, comes with the commands that
  // talk to scripts; until then it fails.
  if (!libraryFlag) return executeNotBuilt();
  if (gRestrictedMode) return failRun(kRuntimeRestricted);
  if (!first->evaluate(context)) return kExecError;
  if (context.kind == kValueArray) context.clear();
  const StringRef path = context.getText();
  if (const uint32_t code = loadCodeLibrary(path)) {
    ScriptValue::recordError(code, line, column, path);
    return kExecError;
  }
  return kExecContinue;
}

UnloadLibraryCommand::~UnloadLibraryCommand() { delete expression; }

XK_COMMAND_NOT_BUILT(UnloadLibraryCommand)

PostCommand::~PostCommand() {
  delete data;
  delete destination;
  delete result;
}

XK_COMMAND_NOT_BUILT(PostCommand)
