// Dialog commands: the dialog kinds' arguments, the dialog stacks that answer through the dialog
// data, and the terminal's answers without a user interface.
#include "commands/DialogCommands.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "commands/ResultText.h"
#include "media/MovieEffects.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/TokenClass.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// --- Fixed texts -------------------------------------------------------------------------------

// The result of a dialog the user cancelled.
constexpr const char* kCancelledText = "Cancel";
// The result when the dialog stack of the kind is not there.
constexpr const char* kNoDialogStackText = "can't find the dialog stack";
// There is no sound-compression dialog: the recording settings are set as properties.
constexpr const char* kNoSoundDialogText = "no sound settings";
// The reply of a message dialog that names no buttons, at a terminal.
constexpr const char* kDefaultButton = "OK";

// The dialog stacks, by the kinds they serve (docs/dialogs.md).
constexpr const char* kMessageDialogStack = "Answer Dialog";
constexpr const char* kInputDialogStack = "Ask Dialog";
constexpr const char* kFileDialogStack = "File Dialog";
constexpr const char* kColorDialogStack = "Color Dialog";
constexpr const char* kPrintDialogStack = "Print Dialog";
constexpr const char* kPageSetupDialogStack = "Page Setup Dialog";

// The kind of answer that "page setup" gives.
constexpr uint32_t kDialogPageSetup = 21;
// The kind of ask that "password clear" gives.
constexpr uint32_t kDialogClearPassword = 1;

// The kind words of the dialog data, by kind code (0: no kind word).
constexpr const char* kKindWords[] = {
    "plain",    "password clear", "color",   "effect",   "error",  "file",      "folder",  "information",
    "password", "printer",        "program", "question", "record", "titled",    "warning", "sheet",
    "files",    "types",          "folders", "page",     "setup",  "page setup"};

// File types are split into names at these bytes; runs of them give no empty names.
constexpr const char* kTypeSeparators = ",;\n\t";

const char* kindWord(uint32_t kind) {
  return kind < sizeof kKindWords / sizeof kKindWords[0] ? kKindWords[kind] : kKindWords[0];
}

bool isFileKind(uint32_t kind) { return kind == kDialogFile || kind == kDialogFiles; }
bool isFolderKind(uint32_t kind) { return kind == kDialogFolder || kind == kDialogFolders; }
bool isMessageKind(uint32_t kind) {
  return kind != kDialogColor && kind != kDialogEffect && kind != kDialogPrinter && kind != kDialogRecord &&
         kind != kDialogPageSetup && !isFileKind(kind) && !isFolderKind(kind);
}

// The code of the dialog word that comes next (consumed), or 0 when none does.
uint32_t readDialogWord(Scanner& scanner) {
  const KeywordEntry* entry = nullptr;
  if (scanner.expectKeyword(kCategoryDialogKind, 0, 0) != kScanToken ||
      scanner.lookupKeyword(kCategoryDialogKind, entry) != kScanToken)
    return 0;
  return entry->code;
}

bool expectWith(Scanner& scanner) {
  return scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken;
}

// Whether the statement word of the code comes next; nothing is consumed.
bool statementWordFollows(Scanner& scanner, int code) {
  if (scanner.expectKeyword(kCategoryStatement, kWordStatement, code) != kScanToken) return false;
  scanner.pushBack();
  return true;
}

// The evaluated text of an optional expression (empty when absent), copied out of the context.
bool evaluateOptional(Expression* expression, ScriptValue& context, std::string& out) {
  out.clear();
  if (!expression) return true;
  if (!expression->evaluate(context)) return false;
  if (context.kind != kValueArray) out.assign(context.getText().view());
  return true;
}

// The texts of the expressions, each evaluated in a value of the context's settings.
bool evaluateList(Expression** expressions, uint32_t count, ScriptValue& context,
                  std::vector<std::string>& out) {
  for (uint32_t i = 0; i < count; ++i) {
    ScriptValue scratch(context);
    std::string text;
    if (!evaluateOptional(expressions[i], scratch, text)) return false;
    out.push_back(std::move(text));
  }
  return true;
}

std::string joinLines(const std::vector<std::string>& texts) {
  std::string joined;
  for (size_t i = 0; i < texts.size(); ++i) joined.append(i ? "\n" : "").append(texts[i]);
  return joined;
}

// The file types' names: every text split at the separators, one list.
std::string splitTypes(const std::vector<std::string>& types) {
  std::vector<std::string> names;
  for (const std::string& type : types) {
    size_t start = 0;
    while (start < type.size()) {
      const size_t end = type.find_first_of(kTypeSeparators, start);
      const size_t stop = end == std::string::npos ? type.size() : end;
      if (stop > start) names.push_back(type.substr(start, stop - start));
      start = stop + 1;
    }
  }
  return joinLines(names);
}

// Without a user interface: one line of the standard input (its line feed dropped) into the
// reply; false at the end of the input, with nothing read.
bool readTerminalLine(std::string& reply) {
  reply.clear();
  std::fflush(stdout);
  int c = std::getc(stdin);
  if (c == EOF) return false;
  while (c != EOF && c != '\n') {
    reply += static_cast<char>(c);
    c = std::getc(stdin);
  }
  return true;
}

void writeTerminalLine(const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// What a dialog asks: the command's word, the kind, the stack that serves it and its arguments
// (for a message, the buttons are the last).
struct DialogRequest {
  bool input = false;  // ask, else answer
  const char* command = "answer";
  uint32_t kind = 0;
  const char* stackName = kMessageDialogStack;
  std::vector<std::string> arguments;
  std::string prompt;
  std::vector<std::string> buttons;
};

// How a dialog ended: answered (the reply in the context), or no dialog stack was found.
enum class DialogOutcome : uint8_t { kAnswered, kNoStack };

// Without a user interface a dialog shows its prompt on the standard output and replies as a
// person at a terminal would: a message with its first button, a print dialog cancelled, the
// others with a line of the standard input. At the end of the input ask replies with the zero
// byte of a cancelled input, the others with the empty text.
void answerAtTerminal(const DialogRequest& request, ScriptValue& context) {
  writeTerminalLine(request.prompt);
  std::string reply;
  if (!request.input && isMessageKind(request.kind)) {
    reply = request.buttons.empty() ? kDefaultButton : request.buttons.front();
  } else if (request.kind == kDialogPrinter || request.kind == kDialogPageSetup) {
    reply.clear();
  } else if (!readTerminalLine(reply) && request.input && request.kind != kDialogFile) {
    reply.assign(1, '\0');
  }
  context.setText(reply.data(), static_cast<uint32_t>(reply.size()));
}

// The dialog stack's way: the dialog data (the command's word, a space, the kind's word, then
// each argument after a zero byte) goes into the dialog data variable, the dialog stack (found
// from the stack of the context's target) opens modally and the call returns when it closed;
// what it left in the dialog data is the reply. The debugger's tracing is off meanwhile.
DialogOutcome runDialog(const DialogRequest& request, ScriptValue& context, uint8_t attached) {
  if (gNoUserInterface) {
    answerAtTerminal(request, context);
    return DialogOutcome::kAnswered;
  }
  std::string data = std::string(request.command) + " " + kindWord(request.kind);
  for (const std::string& argument : request.arguments) data.append(1, '\0').append(argument);
  context.clear();
  context.setText(data.data(), static_cast<uint32_t>(data.size()));
  if (gDialogDataVariable) (void)gDialogDataVariable->storeValue(context, 0);
  BaseObject* target = context.target ? context.target : gDefaultStack;
  Stack* from = target ? target->getStack() : gDefaultStack;
  Stack* dialog = from ? from->resolveStackReference(StringRef::fromCString(request.stackName)) : nullptr;
  context.clear();
  if (!dialog) return DialogOutcome::kNoStack;
  const uint8_t tracing = gTraceEnabled;
  gTraceEnabled = 0;
  Stack* placement = (gDefaultStack && (gDefaultStack->openCount || !gTopStack)) ? gDefaultStack : gTopStack;
  const Rect reference = placement ? placement->rect : dialog->rect;
  if (attached && gTopStack) (void)dialog->openWindow(reference, kWindowModeModalStyle4, gTopStack, 0, 0);
  else (void)dialog->openWindow(reference, kWindowModeModalStyle3, nullptr, 0, 0);
  gTraceEnabled = tracing;
  if (gDialogDataVariable) (void)gDialogDataVariable->value.toScriptValue(context, true);
  return DialogOutcome::kAnswered;
}

// The file kinds' arguments after the prompt: a default, then a filter or a list of types.
// Compile errors are the caller's.
ScanStatus parseFileArguments(Scanner& scanner, DialogCommand& command, std::vector<Expression*>& types) {
  bool withRead = false;
  if (expectWith(scanner)) {
    if (statementWordFollows(scanner, kStatementFilter) || statementWordFollows(scanner, kStatementType)) {
      withRead = true;
    } else if (!scanner.parseExpression(kWholeExpression, kCommaJoins, command.second)) {
      return kScanError;
    }
  }
  if (!withRead) {
    if (scanner.expectKeyword(kCategoryExpression, kWordOf, 0) == kScanToken) {
      if (scanner.expectKeyword(kCategoryStatement, kWordStatement, kStatementType) != kScanToken)
        return kScanError;
      return scanner.parseExpression(kWholeExpression, kCommaJoins, command.filter);
    }
    if (!expectWith(scanner)) return kScanToken;
  }
  if (scanner.expectKeyword(kCategoryStatement, kWordStatement, kStatementFilter) == kScanToken)
    return scanner.parseExpression(kWholeExpression, kCommaJoins, command.filter);
  if (scanner.expectKeyword(kCategoryStatement, kWordStatement, kStatementType) != kScanToken)
    return kScanError;
  for (;;) {
    Expression* type = nullptr;
    if (!scanner.parseExpression(kOneOperand, kCommaJoins, type)) {
      delete type;
      return kScanError;
    }
    types.push_back(type);
    if (scanner.expectKeyword(kCategoryExpression, kWordBinaryOperator, kOperatorOr) != kScanToken)
      return kScanToken;
    if (scanner.expectKeyword(kCategoryStatement, kWordStatement, kStatementType) != kScanToken &&
        scanner.expectKeyword(kCategoryDialogKind, 0, kDialogTypes) != kScanToken)
      return kScanError;
  }
}

// A message's buttons: "with" and operands joined by "or" or "and".
ScanStatus parseButtons(Scanner& scanner, std::vector<Expression*>& buttons) {
  if (!expectWith(scanner)) return kScanToken;
  for (;;) {
    Expression* button = nullptr;
    if (!scanner.parseExpression(kOneOperand, kCommaJoins, button)) {
      delete button;
      return kScanError;
    }
    buttons.push_back(button);
    if (scanner.expectKeyword(kCategoryExpression, kWordBinaryOperator, kOperatorOr) != kScanToken &&
        scanner.expectKeyword(kCategoryExpression, kWordBinaryOperator, kOperatorAnd) != kScanToken)
      return kScanToken;
  }
}

// The prompt form: a prompt and an optional default after "with".
ScanStatus parsePromptForm(Scanner& scanner, DialogCommand& command, uint32_t promptError,
                           uint32_t defaultError) {
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, command.first))
    return failParse(promptError, scanner);
  if (expectWith(scanner) && !scanner.parseExpression(kWholeExpression, kCommaJoins, command.second))
    return failParse(defaultError, scanner);
  return kScanToken;
}

// Moves the parsed types or buttons into the command's array (they are dropped when memory ran
// out).
void keepTypes(DialogCommand& command, std::vector<Expression*>& list) {
  if (list.empty()) return;
  command.types = new (std::nothrow) Expression*[list.size()];
  if (!command.types) {
    for (Expression* expression : list) delete expression;
    list.clear();
    return;
  }
  for (Expression* expression : list) command.types[command.typesCount++] = expression;
  list.clear();
}

// The options of both commands: a title after "titled", then "as sheet".
ScanStatus parseOptions(Scanner& scanner, DialogCommand& command) {
  if (scanner.expectKeyword(kCategoryDialogKind, 0, kDialogTitled) == kScanToken &&
      !scanner.parseExpression(kWholeExpression, kCommaJoins, command.title))
    return failParse(kCompileDialogTitle, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectAs) == kScanToken) {
    if (scanner.expectKeyword(kCategoryDialogKind, 0, kDialogSheet) != kScanToken)
      return failParse(kCompileDialogArguments, scanner);
    command.attached = 1;
  }
  return kScanToken;
}

// Evaluates the file and folder kinds' arguments into the request; 0 when one failed, with the
// code of its run-time error in `error`.
bool prepareFileRequest(DialogCommand& command, ScriptValue& context, const std::string& titleText,
                        DialogRequest& request, uint32_t& error) {
  std::string prompt, defaultName, filterText;
  std::vector<std::string> typeTexts;
  error = kRuntimeDialogPrompt;
  if (!evaluateOptional(command.first, context, prompt)) return false;
  error = kRuntimeDialogArgument;
  if (!evaluateOptional(command.second, context, defaultName) ||
      !evaluateOptional(command.filter, context, filterText) ||
      !evaluateList(command.types, command.typesCount, context, typeTexts))
    return false;
  request.stackName = kFileDialogStack;
  request.prompt = prompt;
  if (isFolderKind(command.kind)) request.arguments = {titleText, prompt, std::string(), defaultName};
  else request.arguments = {titleText, prompt, filterText, defaultName, splitTypes(typeTexts)};
  return true;
}

// Hands the reply in the context to the reply slot.
ExecStatus storeReply(DialogCommand& command, ScriptValue& context) {
  if (command.reply && !command.reply->assign(context, context, kPutInto)) return kExecError;
  return kExecContinue;
}

}  // namespace

DialogCommand::~DialogCommand() {
  delete reply;
  delete title;
  delete first;
  delete second;
  delete filter;
  for (uint32_t i = 0; i < typesCount; ++i) delete types[i];
  delete[] types;
}

// --- answer ------------------------------------------------------------------------------------

ScanStatus ChoiceDialogCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)parseTrailingPart(scanner, reply);
  if (scanner.expectKeyword(kCategoryDialogKind, 0, kDialogPage) == kScanToken) {
    if (scanner.expectKeyword(kCategoryDialogKind, 0, kDialogSetup) != kScanToken)
      return failParse(kCompileAnswerPageSetup, scanner);
    kind = kDialogPageSetup;
  } else {
    kind = readDialogWord(scanner);
  }
  std::vector<Expression*> list;
  ScanStatus status = kScanToken;
  if (kind == kDialogColor) {
    if (expectWith(scanner)) status = scanner.parseExpression(kWholeExpression, kCommaJoins, first);
  } else if (kind == kDialogEffect || kind == kDialogPrinter || kind == kDialogRecord ||
             kind == kDialogPageSetup) {
    status = kScanToken;
  } else if (isFileKind(kind)) {
    status = scanner.parseExpression(kWholeExpression, kCommaJoins, first);
    if (status) status = parseFileArguments(scanner, *this, list);
  } else if (isFolderKind(kind)) {
    status = scanner.parseExpression(kWholeExpression, kCommaJoins, first);
    if (status && expectWith(scanner))
      status = scanner.parseExpression(kWholeExpression, kCommaJoins, second);
  } else {
    status = scanner.parseExpression(kWholeExpression, kCommaJoins, first);
    if (status) status = parseButtons(scanner, list);
  }
  keepTypes(*this, list);
  if (status != kScanToken) return failParse(kCompileDialogArguments, scanner);
  return parseOptions(scanner, *this);
}

ExecStatus ChoiceDialogCommand::execute(ScriptValue& context) {
  std::string titleText;
  if (!evaluateOptional(title, context, titleText)) return failRun(kRuntimeDialogTitle);
  clearResult();
  if (kind == kDialogEffect) {
    (void)chooseMovieEffect(context);
    return storeReply(*this, context);
  }
  if (kind == kDialogRecord) {
    setResultText(kNoSoundDialogText);
    context.clear();
    return storeReply(*this, context);
  }
  DialogRequest request;
  request.kind = kind;
  if (kind == kDialogPrinter || kind == kDialogPageSetup) {
    request.stackName = kind == kDialogPrinter ? kPrintDialogStack : kPageSetupDialogStack;
  } else if (kind == kDialogColor) {
    std::string initial;
    if (!evaluateOptional(first, context, initial)) return failRun(kRuntimeDialogPrompt);
    request.stackName = kColorDialogStack;
    request.arguments = {titleText, initial};
  } else if (isFileKind(kind) || isFolderKind(kind)) {
    uint32_t error = 0;
    if (!prepareFileRequest(*this, context, titleText, request, error)) return failRun(error);
  } else {
    if (!evaluateOptional(first, context, request.prompt)) return failRun(kRuntimeDialogArgument);
    if (!evaluateList(types, typesCount, context, request.buttons)) return failRun(kRuntimeDialogArgument);
    request.arguments = {titleText, request.prompt, joinLines(request.buttons)};
  }
  if (runDialog(request, context, attached) == DialogOutcome::kNoStack) {
    setResultText(kNoDialogStackText);
    return storeReply(*this, context);
  }
  // An empty reply is a cancelled dialog; a file choice from a list of types says nothing.
  const bool empty = context.kind != kValueArray && context.getText().length == 0;
  if (empty && !(isFileKind(kind) && typesCount)) setResultText(kCancelledText);
  return storeReply(*this, context);
}

// --- ask ---------------------------------------------------------------------------------------

ScanStatus InputDialogCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)parseTrailingPart(scanner, reply);
  kind = readDialogWord(scanner);
  if (kind == kDialogFile) {
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, first))
      return failParse(kCompileAskPrompt, scanner);
    std::vector<Expression*> list;
    const ScanStatus status = parseFileArguments(scanner, *this, list);
    keepTypes(*this, list);
    if (status != kScanToken) return failParse(kCompileAskDefault, scanner);
    return parseOptions(scanner, *this);
  }
  if (kind == kDialogPassword && scanner.expectKeyword(kCategoryDialogKind, 0, kDialogClear) == kScanToken)
    kind = kDialogClearPassword;
  if (parsePromptForm(scanner, *this, kCompileAskPrompt, kCompileAskDefault) != kScanToken) return kScanError;
  return parseOptions(scanner, *this);
}

ExecStatus InputDialogCommand::execute(ScriptValue& context) {
  clearResult();
  std::string titleText;
  if (!evaluateOptional(title, context, titleText)) return failRun(kRuntimeDialogTitle);
  DialogRequest request;
  request.input = true;
  request.command = "ask";
  request.kind = kind;
  if (kind == kDialogFile) {
    uint32_t error = 0;
    if (!prepareFileRequest(*this, context, titleText, request, error)) return failRun(error);
  } else {
    std::string defaultAnswer;
    if (!evaluateOptional(first, context, request.prompt) ||
        !evaluateOptional(second, context, defaultAnswer))
      return failRun(kRuntimeAskArgument);
    request.stackName = kInputDialogStack;
    request.arguments = {titleText, request.prompt, defaultAnswer};
  }
  if (runDialog(request, context, attached) == DialogOutcome::kNoStack) {
    setResultText(kNoDialogStackText);
    return storeReply(*this, context);
  }
  const StringRef text = context.kind == kValueArray ? StringRef() : context.getText();
  if (kind == kDialogFile) {
    if (text.length == 0 && !typesCount) setResultText(kCancelledText);
  } else if (text.length == 1 && text.pointer[0] == 0) {
    // The input dialog's cancel: one zero byte.
    context.clear();
    setResultText(kCancelledText);
  }
  return storeReply(*this, context);
}
