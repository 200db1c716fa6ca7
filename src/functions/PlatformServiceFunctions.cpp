// Services of the system layer: shell commands, special folders, file paths, link targets, the
// system's version and new temporary files.
#include "functions/PlatformServiceFunctions.h"

#include <string>

#include "platform/SystemServices.h"
#include "script/ErrorCodes.h"
#include "script/ScriptGlobals.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

void setAnswer(ScriptValue& value, const std::string& text) {
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

void setAnswer(ScriptValue& value, const char* text) {
  if (text) value.setText(StringRef::fromCString(text));
  else value.setText(gEmptyText);
}

}  // namespace

// --- shell ------------------------------------------------------------------------------------

PlatformServiceAFunction::~PlatformServiceAFunction() { delete argument; }

ScanStatus PlatformServiceAFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileServiceArgument);
}

// The command's standard output; its exit status goes to the result.
int PlatformServiceAFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeShellRestricted)) return 0;
  std::string command, output;
  if (!evaluateArgumentText(argument, value, command))
    return recordFunctionError(*this, kRuntimeShellArgument);
  int status = 0;
  if (!runShellCommand(command, output, status)) return recordFunctionError(*this, kRuntimeShellStart);
  setAnswer(value, output);
  if (gResultVariable) gResultVariable->value.setNumber(status);
  return 1;
}

// --- specialFolderPath ------------------------------------------------------------------------

PlatformServiceBFunction::~PlatformServiceBFunction() { delete argument; }

ScanStatus PlatformServiceBFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileSpecialFolderPathArgument);
}

int PlatformServiceBFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeRestricted)) return 0;
  std::string name;
  if (!evaluateArgumentText(argument, value, name))
    return recordFunctionError(*this, kRuntimeSpecialFolderPathArgument);
  setAnswer(value, specialFolderPath(name));
  return 1;
}

// --- longFilePath, shortFilePath and aliasReference -------------------------------------------

PlatformServiceCFunction::~PlatformServiceCFunction() { delete argument; }

ScanStatus PlatformServiceCFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileLongFilePathArgument);
}

// Reads the file system, so restricted mode refuses it as it refuses the file queries.
int PlatformServiceCFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeRestricted)) return 0;
  std::string path;
  if (!evaluateArgumentText(argument, value, path))
    return recordFunctionError(*this, kRuntimeLongFilePathArgument);
  setAnswer(value, realFilePath(path));
  return 1;
}

PlatformServiceDFunction::~PlatformServiceDFunction() { delete argument; }

ScanStatus PlatformServiceDFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileShortFilePathArgument);
}

// Paths have no short form here: the path comes back unchanged.
int PlatformServiceDFunction::evaluate(ScriptValue& value) {
  std::string path;
  if (!evaluateArgumentText(argument, value, path))
    return recordFunctionError(*this, kRuntimeShortFilePathArgument);
  setAnswer(value, path);
  return 1;
}

PlatformServiceEFunction::~PlatformServiceEFunction() { delete argument; }

ScanStatus PlatformServiceEFunction::parse(Scanner& scanner, ArticleForm articleFlag) {
  return parseOneArgumentOr(*this, scanner, argument, articleFlag, kCompileProxyForUrlArguments);
}

// Reads the file system, so restricted mode refuses it as it refuses the file queries.
int PlatformServiceEFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeRestricted)) return 0;
  std::string path;
  if (!evaluateArgumentText(argument, value, path))
    return recordFunctionError(*this, kRuntimeAliasReferenceArgument);
  setAnswer(value, linkTarget(path));
  return 1;
}

// No desktop setting is read: the system's windows are drawn light.
int PlatformServiceFFunction::evaluate(ScriptValue& value) {
  setAnswer(value, "light");
  return 1;
}

// --- systemVersion and tempName ---------------------------------------------------------------

int PlatformTextFunction::evaluate(ScriptValue& value) {
  setAnswer(value, systemVersionText());
  return 1;
}

// Makes the file, so restricted mode refuses it.
int TemporaryFileNameFunction::evaluate(ScriptValue& value) {
  if (refusedInRestrictedMode(*this, kRuntimeRestricted)) return 0;
  setAnswer(value, newTemporaryFilePath());
  return 1;
}
