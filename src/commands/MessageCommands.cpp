// The command nodes of MessageCommands.h: send and call, dispatch, cancel, insert, breakpoint,
// reply and request.
#include "commands/MessageCommands.h"

#include <new>
#include <string>

#include "commands/CommandClauses.h"
#include "commands/PrintJobOperations.h"
#include "commands/ResultText.h"
#include "objects/BaseObject.h"
#include "objects/MessageState.h"
#include "objects/ScriptEngine.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/Debugger.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Handler.h"
#include "script/HandlerCall.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Parameter.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/TokenClass.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

namespace {

// The words dispatch leaves in its result variable.
constexpr char kHandledWord[] = "handled";
constexpr char kPassedWord[] = "passed";
constexpr char kNotHandledWord[] = "unhandled";
// Messages to and from other programs have no counterpart on this system.
constexpr char kNoProgramMessagesText[] = "no messages to other programs";
// The length a with-type of a message to a program must have.
constexpr uint32_t kProgramMessageTypeLength = 8;

bool isBlank(uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// Splits the parameter text at commas outside double quotes (a quote runs to the next quote or
// the end) into parameters: a piece that reads as one expression in the handler holds its value,
// any other piece its text. Null for an empty text; a partial list when memory runs out.
Parameter* parametersFromText(StringRef text, Handler* handler, ScriptValue& context) {
  // Without this test the loop's closing step at i == 0 would cut one empty piece, and a message
  // without parameters would be sent with one.
  if (text.length == 0) return nullptr;
  Parameter* first = nullptr;
  // tail points at the link to fill next: first for the opening piece, then the next field of the
  // parameter just added. The list so keeps the order of the text without a special case for its
  // head.
  Parameter** tail = &first;
  // A piece that is no expression is an ordinary case here, so the errors of trying to evaluate it
  // must not reach the script.
  SuppressedErrors suppressed;
  uint32_t start = 0;
  bool quoted = false;
  // Runs one step past the last character so that the end of the text closes the last piece, even
  // inside an open quote. For 1+2,"a,b" (9 characters) the comma at 3 gives the piece 0 to 3; the
  // comma at 6 is quoted and skipped; i == 9 gives the piece 4 to 9. A trailing comma yields a
  // last, empty piece.
  for (uint32_t i = 0; i <= text.length; ++i) {
    if (i < text.length) {
      if (text.pointer[i] == '"') quoted = !quoted;
      if (quoted || text.pointer[i] != ',') continue;
    }
    StringRef piece(text.pointer + start, i - start);
    start = i + 1;
    Parameter* parameter = new (std::nothrow) Parameter();
    if (!parameter) break;
    ScriptValue value(context);
    value.setText(piece);
    // The value carries the source text into the evaluation and the result out of it, so it first
    // takes a copy of the text for itself.
    value.makeTextOwned();
    if (handler && evaluateExpressionText(handler, value)) {
      // A result that cannot be stored falls back to the piece's text, so the parameter still
      // takes its place and later ones do not shift.
      if (!parameter->storeValue(value)) parameter->value.setText(piece);
    } else {
      parameter->value.setText(piece);
    }
    *tail = parameter;
    tail = &parameter->next;
  }
  return first;
}

// The statement text a message nobody handled runs as: its name, and a space and the first
// parameter's text when it has parameters.
std::string statementOfMessage(StringRef name, Parameter* parameters, ScriptValue& context) {
  // Built as source text, because the result is compiled and run as a statement. For example, the
  // name beep with a first parameter of 3 gives "beep 3".
  std::string text(name.view());
  if (parameters) {
    // Works on a value of its own, so the caller's context is not overwritten while the parameter
    // is turned into text.
    ScriptValue value(context);
    value.clear();
    parameters->value.toScriptValue(value, false);
    text.push_back(' ');
    text.append(value.getText().view());
  }
  return text;
}

// Puts one word into the implicit result slot's variable.
void storeWord(VariableNode* slot, ScriptValue& context, const char* word) {
  // Without a slot there is nowhere to put the word, which is no error.
  if (!slot) return;
  ScriptValue value(context);
  value.setCString(word);
  (void)slot->assign(context, value, kPutInto);
}

// The word dispatch reports a handler's status with: handled (1, or a handler left with 4),
// passed (8), not handled (10, or 11); empty for any other.
const char* statusWord(int status) {
  // Callers cast a SendStatus to int and it is compared with ExecStatus codes here, so the numbers
  // of the two enumerations have to agree. Renumbering either one changes the words scripts see.
  switch (status) {
    case kExecContinue:
    case kExecLeaveHandler: return kHandledWord;
    case kExecPass: return kPassedWord;
    case kExecNotHandled:
    case kExecNotHandled + 1: return kNotHandledWord;
    default: return "";
  }
}

// Reads an optional "with" [keyword] operand clause into the slot: 1 when absent or read, 0 when
// the operand does not parse.
ScanStatus parseKeywordClause(Scanner& scanner, Expression*& slot) {
  // An absent clause leaves the slot as it was, so a null slot later means that no keyword was
  // given.
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) != kScanToken) return kScanToken;
  (void)scanner.expectKeyword(kCategoryClauseWord, kWordObject, 0);  // the optional "keyword"
  return scanner.parseExpression(kOneOperand, kCommaJoins, slot);
}

}  // namespace

// --- Send and call ---------------------------------------------------------------------------

SendCommand::~SendCommand() {
  // The node owns its expressions and deletes them here; deleting a null one does nothing. The
  // handler pointer is taken from the scanner and is not deleted.
  delete message;
  delete withType;
  delete target;
  delete programOrDelay;
}

ScanStatus SendCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  // Kept for the run, where the parameters inside the message text are evaluated as expressions of
  // this handler.
  handler = scanner.handler;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, message))
    return failParse(kCompileSendMessage, scanner);
  // With neither "to" nor "of" the statement ends here. target stays unset, and execute then sends
  // to the context's own target.
  if (scanner.expectKeyword(kCategoryExpression, kWordTo, 0) != kScanToken &&
      scanner.expectKeyword(kCategoryExpression, kWordOf, 0) != kScanToken)
    return kScanToken;
  if (scanner.expectKeyword(kCategoryDialogKind, 0, kDialogProgram) == kScanToken) {
    toProgram = 1;
    // programOrDelay has two roles: the program when toProgram is set, otherwise the delay of a
    // timed send. Test toProgram before reading it.
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, programOrDelay))
      return failParse(kCompileSendTarget, scanner);
    // The order of the tests matters: "with reply" is consumed as words, and only when "reply"
    // does not follow "with" is an expression read as the type.
    if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken &&
        scanner.expectKeyword(kCategoryStatement, kWordStatement, kStatementReply) != kScanToken &&
        !scanner.parseExpression(kWholeExpression, kCommaJoins, withType))
      return failParse(kCompileSendWithType, scanner);
    // Both words after "without" are optional, so "without", "without reply" and "without reply
    // waiting" all clear the flag.
    if (scanner.expectKeyword(kCategoryClauseWord, kWordPosition, kConnectWithout) == kScanToken) {
      (void)scanner.expectKeyword(kCategoryStatement, kWordStatement, kStatementReply);
      (void)scanner.expectKeyword(kCategoryWaitOption, 0, kWaitWaiting);
      waitForReply = 0;
    }
    return kScanToken;
  }
  if (!parseReference(scanner, target, kReferenceObject)) return failParse(kCompileSendTarget, scanner);
  // The presence of programOrDelay is what makes execute queue the message instead of sending it
  // at once.
  if (!parseTimeClause(scanner, programOrDelay, delayUnit)) return failParse(kCompileSendTarget, scanner);
  return kScanToken;
}

// To a program: refused in restricted mode (kRuntimeSendRestricted); the texts are evaluated
// (kRuntimeSendProgram, kRuntimeSendMessage, a with-type not of 8 characters kRuntimeSendMessage)
// and the result says that no program can be reached. To an object: see the header.
ExecStatus SendCommand::execute(ScriptValue& context) {
  if (toProgram) {
    if (gRestrictedMode) return failRun(kRuntimeSendRestricted);
    if (!programOrDelay->evaluate(context)) return failRun(kRuntimeSendProgram);
    if (withType) {
      if (!withType->evaluate(context)) return failRun(kRuntimeSendMessage);
      // Checked before the message is evaluated, because that evaluation reuses context and
      // replaces the type's text.
      if (context.getText().length != kProgramMessageTypeLength) {
        ScriptValue::recordError(kRuntimeSendMessage, line, column, context.getText());
        return kExecError;
      }
    }
    if (!message->evaluate(context)) return failRun(kRuntimeSendMessage);
    setResultText(kNoProgramMessagesText);
    return kExecContinue;
  }

  BaseObject* receiver = context.target;
  if (target) {
    SuppressedErrors suppressed;
    // A reference that finds nothing gives null and so kRuntimeSendTarget; it does not fall back
    // to the context's target. The lookup's own errors are suppressed, leaving this command to
    // report the failure.
    receiver = resolveObject(target, context);
  }
  if (!receiver) return failRun(kRuntimeSendTarget);
  double delay = 0;
  if (programOrDelay) {
    // The delay is evaluated and reduced to a plain double before the message, since both go
    // through context and the second overwrites the first.
    if (!programOrDelay->evaluate(context) || !context.tryNumber()) return failRun(kRuntimeSendDelay);
    double number = 0;
    if (!context.toDouble(number, line, column, kRuntimeSendDelay)) return kExecError;
    delay = secondsInUnit(number, delayUnit);
  }
  if (!message->evaluate(context)) return failRun(kRuntimeSendMessage);
  // A copy, because context may be reused while the parameters are evaluated and the message runs.
  // name and the parameter text point into it, so it must stay alive and unchanged until the end
  // of the method.
  const std::string text(context.getText().view());
  // Splits the text into the name and the rest, skipping any run of blanks between them. In "greet
  // a,b" with two spaces nameEnd becomes 5 and rest becomes 7, so the parameters are read from
  // "a,b".
  uint32_t nameEnd = 0;
  while (nameEnd < text.size() && !isBlank(static_cast<uint8_t>(text[nameEnd]))) ++nameEnd;
  const StringRef name(text.data(), nameEnd);
  uint32_t rest = nameEnd;
  while (rest < text.size() && isBlank(static_cast<uint8_t>(text[rest]))) ++rest;
  Parameter* parameters = parametersFromText(
      StringRef(text.data() + rest, static_cast<uint32_t>(text.size()) - rest), handler, context);

  if (programOrDelay) {
    // The platform takes an absolute time, so the delay in seconds is added to its current time.
    // The parameter list is handed over with the message and must not be deleted here after
    // queueing.
    const uint32_t id =
        gPlatform ? gPlatform->queueTimedMessage(receiver, name, gPlatform->now() + delay, parameters) : 0;
    // With no platform nobody took the list, so it is freed here, and the id is 0.
    if (!gPlatform) deleteParameterList(parameters);
    // The id goes into the result, where a script can pick it up and pass it to cancel.
    if (gResultVariable) gResultVariable->setText(StringRef::fromCString(std::to_string(id).c_str()));
    return kExecContinue;
  }

  // An immediate send goes through even while messages are locked. The lock and the handler frame
  // are both put back at the end, so a new exit from the code between must restore them too.
  const uint8_t wasLocked = gMessagesLocked;
  gMessagesLocked = 0;
  const bool pushed = pushHandlerFrame(&context);
  // Send makes the receiver the message target; call leaves that option out. Both pass
  // kSendCallerHandles.
  const SendOptions options =
      setTarget == kSend ? SendOptions(kSendSetsTarget | kSendCallerHandles) : kSendCallerHandles;
  SendStatus status = receiver->sendMessage(name, parameters, options);
  ExecStatus outcome = kExecContinue;
  // Only an unhandled message and an error need more work. Any other status, a passed message
  // included, counts as success.
  if (status == kSendNotHandled) {
    // A handler of this name that may only be called directly makes the send an error. Otherwise
    // the message is tried as a statement in the receiver, so sending the text of a built-in
    // command works too.
    Handler* direct = receiver->findHandler(kMessageHandler, name);
    if (direct && gScriptEngine->isDirectCallOnly(direct)) {
      ScriptValue::recordError(kRuntimeSendMessage, line, column, StringRef(text.data(), nameEnd));
      outcome = kExecError;
    } else {
      const std::string statement = statementOfMessage(name, parameters, context);
      if (!gScriptEngine->executeText(receiver,
                                      StringRef(statement.data(), static_cast<uint32_t>(statement.size())))) {
        // Has its own error code, so a statement that failed to run can be told from a handler
        // that ended in an error.
        ScriptValue::recordError(kRuntimeSendStatement, line, column, StringRef(text.data(), nameEnd));
        outcome = kExecError;
      }
    }
  } else if (status == kSendError) {
    ScriptValue::recordError(kRuntimeSendMessage, line, column, StringRef(text.data(), nameEnd));
    outcome = kExecError;
  }
  // Freed only now, because the statement text built for an unhandled message still reads the
  // first parameter.
  deleteParameterList(parameters);
  popHandlerFrame(pushed);
  gMessagesLocked = wasLocked;
  return outcome;
}

// --- Dispatch --------------------------------------------------------------------------------

DispatchCommand::~DispatchCommand() {
  delete message;
  delete target;
  // The parameters form a linked list, so the whole chain has to be freed, not just its head.
  deleteParameterList(parameters);
  delete result;
}

ScanStatus DispatchCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, message))
    return failParse(kCompileDispatchMessage, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordTo, 0) == kScanToken &&
      !parseReference(scanner, target, kReferenceObject))
    return failParse(kCompileDispatchTarget, scanner);
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanToken) {
    // Each parameter is linked in before it is parsed, so when the parse fails the destructor
    // still frees it with the rest. At least one parameter must follow "with", and one must follow
    // each comma.
    Parameter** tail = &parameters;
    for (;;) {
      Parameter* parameter = new (std::nothrow) Parameter();
      if (!parameter) return failParse(kCompileDispatchParameters, scanner);
      *tail = parameter;
      tail = &parameter->next;
      if (!parameter->parse(scanner)) return failParse(kCompileDispatchParameters, scanner);
      int tokenClass = 0;
      if (scanner.nextToken(tokenClass) != kScanToken) break;
      if (tokenClass != kTokenComma) {
        // A token other than a comma belongs to what follows the list, so it is returned for
        // parseTrailingPart to read.
        scanner.pushBack();
        break;
      }
    }
  }
  if (!parseTrailingPart(scanner, result)) return failParse(kCompileDispatchMessage, scanner);
  return kScanToken;
}

ExecStatus DispatchCommand::execute(ScriptValue& context) {
  if (gPlatform && gPlatform->isAbortRequested()) return failRun(kRuntimeAbortRequested);
  if (!message->evaluate(context)) return failRun(kRuntimeDispatchMessage);
  // The name is copied out because resolving the target and evaluating the arguments both use
  // context again before the name is needed.
  const std::string name(context.getText().view());
  const StringRef nameRef(name.data(), static_cast<uint32_t>(name.size()));
  BaseObject* receiver = context.target;
  if (target) {
    SuppressedErrors suppressed;
    receiver = resolveObject(target, context);
  }
  if (!receiver) return failRun(kRuntimeDispatchTarget);
  // The last step that can return early. It comes before the globals are changed, so none of the
  // failures above has anything to restore.
  if (!evaluateCallArguments(parameters, context, kRuntimeDispatchParameter, line, column)) return kExecError;

  Stack* stack = receiver->getStack();
  Stack* savedDefaultStack = gDefaultStack;
  BaseObject* savedTarget = gMessageTarget;
  const uint8_t savedHookPending = gHookPending;
  // During the dispatch the receiver's stack is the default stack and the receiver is the message
  // target, so the handlers run in the receiver's surroundings.
  gDefaultStack = stack;
  gMessageTarget = receiver;
  const bool pushed = pushHandlerFrame(&context);
  SendStatus status = dispatchToInterceptors(kMessageHandler, nameRef, parameters);
  // Interceptors see the message first, and the receiver gets it only if their status lets it go
  // on. combinePassed then merges both outcomes, so that an interceptor's pass is not lost when
  // the receiver has its say.
  if (goesOn(status)) {
    gHookPending = gHookCard ? 1 : 0;
    status = combinePassed(
        status, receiver->handleMessage(kMessageHandler, nameRef, parameters, receiver->callPathReach()));
  }
  // Restored only if it is still the stack set above. If a handler chose another default stack,
  // that choice outlives the dispatch.
  if (gDefaultStack == stack) gDefaultStack = savedDefaultStack;
  gMessageTarget = savedTarget;
  gHookPending = savedHookPending;
  popHandlerFrame(pushed);
  if (status == kSendError) {
    ScriptValue::recordError(kRuntimeDispatchFailed, line, column, nameRef);
    return kExecError;
  }
  // Unlike send, an unhandled message is neither an error nor run as a statement; the script
  // learns of it from the word in the result variable.
  storeWord(result, context, statusWord(static_cast<int>(status)));
  return kExecContinue;
}

// --- Cancel ----------------------------------------------------------------------------------

CancelCommand::~CancelCommand() { delete id; }

ScanStatus CancelCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  // Returns with id unset, which execute takes as the request to abort the print job.
  if (scanner.expectKeyword(kCategoryResetKind, 0, kResetPrinting) == kScanToken) return kScanToken;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, id))
    return failParse(kCompileCancelId, scanner);
  return kScanToken;
}

// Without an id the print job is aborted.
ExecStatus CancelCommand::execute(ScriptValue& context) {
  if (!id) {
    abortPrintJob();
    return kExecContinue;
  }
  if (!id->evaluate(context) || !context.tryNumber()) return failRun(kRuntimeCancelId);
  double number = 0;
  if (!context.toDouble(number, line, column, kRuntimeCancelId)) return kExecError;
  // Negative numbers are refused before the conversion to an unsigned id.
  if (number < 0) return failRun(kRuntimeCancelId);
  const uint32_t message = context.toNonNegativeInt();
  // An id of 0, which a send without a platform reports, is accepted and cancels nothing. The
  // outcome of the cancel is ignored, so an id that is no longer pending raises no error.
  if (message != 0 && gPlatform) (void)gPlatform->cancelMessageById(message);
  return kExecContinue;
}

// --- Insert ----------------------------------------------------------------------------------

InsertScriptCommand::~InsertScriptCommand() { delete object; }

ScanStatus InsertScriptCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  (void)scanner.expectKeyword(kCategoryExpression, kWordArticle, 0);
  if (scanner.expectKeyword(kCategoryExpression, kWordProperty, kPropertyScript) != kScanToken ||
      scanner.expectKeyword(kCategoryExpression, kWordOf, 0) != kScanToken)
    return failParse(kCompileInsertScriptWord, scanner);
  if (!parseReference(scanner, object, kReferenceObject)) return failParse(kCompileInsertObject, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordPosition, kConnectInto) != kScanToken)
    return failParse(kCompileInsertInto, scanner);
  // Any negative code, whether the word is missing or unknown, gives the same error here.
  const int word = nextWordOf(scanner, kCategoryScriptList);
  if (word < 0) return failParse(kCompileInsertList, scanner);
  list = static_cast<uint16_t>(word);
  return kScanToken;
}

ExecStatus InsertScriptCommand::execute(ScriptValue& context) {
  BaseObject* inserted = nullptr;
  {
    // The suppression covers only the lookup. It ends with this block, so that errors from
    // compiling the script below are reported.
    SuppressedErrors suppressed;
    inserted = resolveObject(object, context);
  }
  // The script must compile before the object enters a list; an object that does not exist or does
  // not compile leaves both lists as they were.
  if (!inserted || !inserted->parseScript(BaseObject::kParseReportingErrors))
    return failRun(kRuntimeInsertObject);
  // A reference to the global list head, so that prepending changes the list itself and not a
  // local copy. Every list word other than front selects the back scripts.
  ListNode*& ring = list == kScriptListFront ? gFrontScripts : gBackScripts;
  inserted->markInReferenceList(ring);
  auto* entry = new (std::nothrow) ScriptObjectEntry(inserted);
  if (!entry) return failRun(kRuntimeInsertObject);
  // The newest script goes to the head of its list, in the back scripts as well as the front ones.
  entry->prependTo(ring);
  // Must follow the change to the list, since the path messages take now includes the new object.
  noteMessagePathChanged();
  return kExecContinue;
}

// --- Breakpoint ------------------------------------------------------------------------------

// The debugger's breakpoint notice at the command's own line and column; always goes on.
ExecStatus BreakpointCommand::execute(ScriptValue& context) {
  breakpointHook(context, line, column);
  return kExecContinue;
}

// --- Reply and request -----------------------------------------------------------------------

ReplyCommand::~ReplyCommand() {
  delete reply;
  delete keyword;
}

ScanStatus ReplyCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  // The word "error" is optional and only sets the flag; the reply expression is read in either
  // case.
  if (scanner.expectKeyword(kCategoryLockSetting, 0, kLockError) == kScanToken) flag = 1;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, reply))
    return failParse(kCompileReplyValue, scanner);
  if (!parseKeywordClause(scanner, keyword)) return failParse(kCompileReplyKeyword, scanner);
  return kScanToken;
}

// Evaluates the keyword (kRuntimeReplyKeyword) and the reply (kRuntimeReplyValue); no program
// can be answered on this system, which the result says.
ExecStatus ReplyCommand::execute(ScriptValue& context) {
  // Neither value is sent anywhere, but both are evaluated, so functions called in them still run
  // and their errors still stop the handler.
  if (keyword && !keyword->evaluate(context)) return failRun(kRuntimeReplyKeyword);
  if (!reply->evaluate(context)) return failRun(kRuntimeReplyValue);
  setResultText(kNoProgramMessagesText);
  return kExecContinue;
}

RequestCommand::~RequestCommand() {
  delete item;
  delete programOrData;
  delete result;
}

ScanStatus RequestCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (scanner.expectKeyword(kCategoryEventWord, 0, kRequestEvent) == kScanToken) {
    const int word = nextWordOf(scanner, kCategoryEventWord);
    // -2 is kept apart from the other negative codes to tell a missing event word from one that is
    // not known.
    if (word == -2) return failParse(kCompileRequestNoEvent, scanner);
    if (word < 0) return failParse(kCompileRequestEventWord, scanner);
    // execute tells the two forms apart by this field: non-zero means event data, 0 means an item
    // asked of a program. The event form reads no item, so item may be evaluated only in the other
    // form.
    eventClass = static_cast<uint32_t>(word);
    if (!parseKeywordClause(scanner, programOrData)) return failParse(kCompileRequestItem, scanner);
  } else {
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, item))
      return failParse(kCompileRequestItem, scanner);
    // The program is optional; without "from" or "of" only the item is read and programOrData
    // stays unset.
    if (scanner.expectKeyword(kCategoryExpression, kWordFrom, 0) == kScanToken ||
        scanner.expectKeyword(kCategoryExpression, kWordOf, kConnectOf) == kScanToken) {
      (void)scanner.expectKeyword(kCategoryDialogKind, 0, kDialogProgram);
      if (!scanner.parseExpression(kWholeExpression, kCommaJoins, programOrData))
        return failParse(kCompileRequestProgram, scanner);
    }
  }
  if (!parseTrailingPart(scanner, result)) return failParse(kCompileRequestItem, scanner);
  return kScanToken;
}

// Refused in restricted mode (kRuntimeRequestRestricted); evaluates the event data
// (kRuntimeRequestData) or the program (kRuntimeRequestProgram) and the item
// (kRuntimeRequestItem). No program answers on this system: the reply is empty and the result
// says why.
ExecStatus RequestCommand::execute(ScriptValue& context) {
  if (gRestrictedMode) return failRun(kRuntimeRequestRestricted);
  if (eventClass) {
    if (programOrData && !programOrData->evaluate(context)) return failRun(kRuntimeRequestData);
  } else {
    if (programOrData && !programOrData->evaluate(context)) return failRun(kRuntimeRequestProgram);
    if (!item->evaluate(context)) return failRun(kRuntimeRequestItem);
  }
  // Empties the result variable, so that a value left from earlier is not mistaken for a reply.
  storeWord(result, context, "");
  setResultText(kNoProgramMessagesText);
  return kExecContinue;
}
