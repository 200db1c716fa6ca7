// Commands that reach outside the stack: launch, rename, record, load and unload, post.
#include "commands/ExternalCommands.h"

#include <sys/types.h>

#include <cstdio>
#include <new>
#include <string>

#include "commands/ResultText.h"
#include "objects/BaseObject.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "platform/EventPump.h"
#include "platform/Platform.h"
#include "script/CodeLibrary.h"
#include "script/EngineMessages.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/Parameter.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/SoundRecording.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "stackfile/ChildProcess.h"
#include "stackfile/FileSystemEntries.h"
#include "stackfile/OpenFileTable.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// --- Fixed texts -------------------------------------------------------------------------------

constexpr const char* kAlreadyRunningText = "program is already running";
// Before the reason a program, document or URL could not be started.
constexpr const char* kCannotLaunchText = "can't launch: ";
constexpr const char* kCannotRenameText = "can't rename file";
// The program that opens documents and URLs with the programs the desktop associates with them.
constexpr const char* kDesktopOpener = "xdg-open";
// Bytes a URL keeps as they are besides letters and digits; the rest are written as %XX.
constexpr const char* kUrlPunctuation = "-._~:/?#[]@!$&'()*+,;=%";

// Marks the open-process entry of a launched program that ended; the processes that open
// documents and URLs are only reaped.
class LaunchedProcessWatcher : public ChildProcessWatcher {
 public:
  void childEnded(pid_t process, int) override { noteProcessEnded(process); }
};
LaunchedProcessWatcher gLaunchedProcessWatcher;

// The value's text (an array gives the empty text) copied out, so that the context can take the
// next argument. False when the expression failed.
bool evaluateToText(Expression* expression, ScriptValue& context, std::string& out) {
  if (!expression->evaluate(context)) return false;
  if (context.kind == kValueArray) context.clear();
  out.assign(context.getText().view());
  return true;
}

StringRef refOf(const std::string& text) {
  return StringRef(text.data(), static_cast<uint32_t>(text.size()));
}

bool isAsciiLetterOrDigit(uint8_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The URL with every byte of 0x80 and above, and every byte that is neither a letter, a digit
// nor one of the URL's punctuation, written as % and two upper-case hexadecimal digits.
std::string escapeUrl(const std::string& url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char c : url) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80 &&
        (isAsciiLetterOrDigit(byte) || std::string_view(kUrlPunctuation).find(c) != std::string_view::npos)) {
      escaped += c;
    } else {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0F];
    }
  }
  return escaped;
}

// Starts the program of the command line with the document as its one further argument (none
// when empty), detached and reading nothing; its end is watched. False with the reason in the
// result.
bool startDetached(const std::string& commandLine, const std::string& document, pid_t& process) {
  StartedProcess started;
  std::string error;
  if (!startProcess(refOf(commandLine), refOf(document), false, false, true, started, error)) {
    const std::string reason = kCannotLaunchText + error;
    if (gResultVariable) (void)gResultVariable->value.setText(refOf(reason));
    return false;
  }
  process = started.process;
  if (gPlatform) (void)gPlatform->watchChildProcess(process, &gLaunchedProcessWatcher);
  return true;
}

// Sends a request to the scripts of the context's target (the default stack when none), with
// messages unlocked for the call; the result the handlers leave is kept. The commands go on
// whatever the scripts answered; a handler that failed is reported once (without a user
// interface the send has printed its line already), and the error lists start empty again.
void sendRequest(ScriptValue& context, EngineMessage message, Parameter* parameters, SendOptions options) {
  BaseObject* target = context.target ? context.target : gDefaultStack;
  if (!target) return;
  const uint8_t locked = gMessagesLocked;
  gMessagesLocked = 0;
  const SendStatus status =
      target->sendMessage(engineMessageText(message), parameters, options | kSendCallerHandles);
  gMessagesLocked = locked;
  if (status != kSendError || gErrorSuppressDepth || gTryDepth) return;
  if (!gNoUserInterface) {
    target->reportFailedMessage();
    return;
  }
  if (gRuntimeErrors) gRuntimeErrors->clear();
  if (gCompileErrors) gCompileErrors->clear();
}

}  // namespace

// --- Launch ------------------------------------------------------------------------------------

LaunchCommand::~LaunchCommand() {
  delete first;
  delete second;
}

ScanStatus LaunchCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectUrl) == kScanToken) urlFlag = 1;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, first))
    return failParse(kCompileLaunchTarget, scanner);
  if (urlFlag || scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken)
    return kScanToken;
  (void)scanner.expectKeyword(kCategoryClauseWord, kWordObject, 0);  // an optional "program"
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, second))
    return failParse(kCompileLaunchProgram, scanner);
  return kScanToken;
}

ExecStatus LaunchCommand::execute(ScriptValue& context) {
  if (gRestrictedMode) return failRun(kRuntimeOpenRestricted);
  std::string program, target;
  if (second && !evaluateToText(second, context, program)) return failRun(kRuntimeLaunchArgument);
  if (!evaluateToText(first, context, target)) return failRun(kRuntimeLaunchArgument);
  pid_t process = 0;
  if (!second) {
    // Documents and URLs open through the desktop's opener, with the text as one argument.
    if (startDetached(kDesktopOpener, urlFlag ? escapeUrl(target) : target, process)) clearResult();
    return kExecContinue;
  }
  uint16_t index = 0;
  if (findOpenProcess(program.c_str(), index)) {
    setResultText(kAlreadyRunningText);
    return kExecContinue;
  }
  if (!startDetached(program, target, process)) return kExecContinue;
  clearResult();
  // The program is the script's to list, close and kill by its name, like an opened process.
  OpenFileEntry entry;
  entry.name = refOf(program).toCString();
  entry.mode = kOpenModeNeither;
  entry.processHandle = process;
  if (!entry.name || !appendOpenProcess(entry)) freeMemory(entry.name);
  return kExecContinue;
}

// --- Rename ------------------------------------------------------------------------------------

RenameCommand::~RenameCommand() {
  delete oldPath;
  delete newPath;
}

ScanStatus RenameCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryPathWord, 0, kPathFile);
  (void)scanner.expectKeyword(kCategoryPathWord, 0, kPathFolder);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, oldPath))
    return failParse(kCompileRenamePath, scanner);
  (void)scanner.expectKeyword(kCategoryLoopWord, 0, kLoopTo);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, newPath))
    return failParse(kCompileRenamePath, scanner);
  return kScanToken;
}

ExecStatus RenameCommand::execute(ScriptValue& context) {
  if (gRestrictedMode) return failRun(kRuntimeOpenRestricted);
  std::string from, to;
  if (!evaluateToText(oldPath, context, from)) return failRun(kRuntimeRenameOld);
  if (!evaluateToText(newPath, context, to)) return failRun(kRuntimeRenameNew);
  if (renamePath(from.c_str(), to.c_str())) clearResult();
  else setResultText(kCannotRenameText);
  return kExecContinue;
}

// --- Record ------------------------------------------------------------------------------------

RecordSoundCommand::~RecordSoundCommand() { delete path; }

ScanStatus RecordSoundCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryRecordWord, 0, kRecordSound);
  (void)scanner.expectKeyword(kCategoryPathWord, 0, kPathFile);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, path))
    return failParse(kCompileRecordPath, scanner);
  return kScanToken;
}

ExecStatus RecordSoundCommand::execute(ScriptValue& context) {
  if (gRestrictedMode) return failRun(kRuntimeOpenRestricted);
  std::string file;
  if (!evaluateToText(path, context, file)) return failRun(kRuntimeRecordPath);
  startSoundRecording(file);
  return kExecContinue;
}

// --- Load and unload ---------------------------------------------------------------------------

LoadLibraryCommand::~LoadLibraryCommand() {
  delete first;
  delete second;
}

ScanStatus LoadLibraryCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryPathWord, 0, kPathLibrary) == kScanToken) libraryFlag = 1;
  const bool url =
      !libraryFlag && scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectUrl) == kScanToken;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, first))
    return failParse(kCompileLoadLibrary, scanner);
  if (libraryFlag || url || scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken)
    return kScanToken;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, second))
    return failParse(kCompileLoadLibrary, scanner);
  return kScanToken;
}

ExecStatus LoadLibraryCommand::execute(ScriptValue& context) {
  if (libraryFlag) {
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
  std::string message, resource;
  if (second && !evaluateToText(second, context, message)) return failRun(kRuntimeLoadSecond);
  if (!evaluateToText(first, context, resource)) return failRun(kRuntimeLoadFirst);
  Parameter parameters(refOf(resource));
  Parameter* messageParameter = new (std::nothrow) Parameter(refOf(message));
  parameters.next = messageParameter;
  sendRequest(context, kMessageLoadRequest, &parameters, kSendSetsTarget);
  parameters.next = nullptr;
  delete messageParameter;
  return kExecContinue;
}

UnloadLibraryCommand::~UnloadLibraryCommand() { delete expression; }

ScanStatus UnloadLibraryCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryPathWord, 0, kPathLibrary) == kScanToken) libraryFlag = 1;
  else (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectUrl);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, expression))
    return failParse(kCompileUnloadName, scanner);
  return kScanToken;
}

ExecStatus UnloadLibraryCommand::execute(ScriptValue& context) {
  std::string name;
  if (libraryFlag) {
    if (!evaluateToText(expression, context, name)) return kExecError;
    if (const uint32_t code = unloadCodeLibrary(refOf(name))) {
      ScriptValue::recordError(code, line, column, refOf(name));
      return kExecError;
    }
    return kExecContinue;
  }
  if (!evaluateToText(expression, context, name)) return failRun(kRuntimeUnloadName);
  Parameter parameter(refOf(name));
  sendRequest(context, kMessageUnloadRequest, &parameter, kSendPlain);
  return kExecContinue;
}

// --- Post --------------------------------------------------------------------------------------

PostCommand::~PostCommand() {
  delete data;
  delete destination;
  delete result;
}

ScanStatus PostCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, data))
    return failParse(kCompilePostData, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordTo, 0) != kScanToken)
    return failParse(kCompilePostNoTo, scanner);
  (void)scanner.expectKeyword(kCategoryExpression, kWordObject, kObjectUrl);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, destination))
    return failParse(kCompilePostDestination, scanner);
  (void)parseTrailingPart(scanner, result);
  return kScanToken;
}

ExecStatus PostCommand::execute(ScriptValue& context) {
  std::string posted, where;
  if (!evaluateToText(data, context, posted)) return failRun(kRuntimePostData);
  if (!evaluateToText(destination, context, where)) return failRun(kRuntimePostDestination);
  Parameter parameters(refOf(posted));
  Parameter* whereParameter = new (std::nothrow) Parameter(refOf(where));
  parameters.next = whereParameter;
  sendRequest(context, kMessagePostRequest, &parameters, kSendPlain);
  parameters.next = nullptr;
  delete whereParameter;
  // The reply is what a handler left in the reply variable (what it held before when none did).
  context.clear();
  if (Variable* reply = replyVariable()) (void)reply->value.toScriptValue(context, true);
  if (result && !result->assign(context, context, kPutInto)) return kExecError;
  return kExecContinue;
}
