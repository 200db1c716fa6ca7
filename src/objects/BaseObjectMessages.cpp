// Message sending and the base stage of the message path: the checks before a send, the
// bookkeeping around it, compiling scripts on first use, running handlers in an object's
// context, timed and posted messages, and the reporting of failed messages.
#include <cstdio>
#include <new>
#include <string>

#include "objects/BaseObject.h"
#include "objects/Card.h"
#include "objects/MessageState.h"
#include "objects/PropertyErrors.h"
#include "objects/ScriptEngine.h"
#include "objects/SharedScripts.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/Parameter.h"
#include "script/ScriptGlobals.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// Given to setDispatchTimeout before each walk along the path, so a send made from inside a
// running handler sets it again.
constexpr double kDispatchTimeout = 0.5;
// The diagnostic line of a failed message without a user interface.
constexpr char kFailedMessageLine[] = "%s: execution error at line %u, column %u\n";

// The seven cached messages and their bits.
struct CachedMessage {
  EngineMessage message;
  uint8_t bit;
};
// parseScript goes through these rows after each successful compile and sets the bit of a message
// whose handler it finds; sendCachedMessage then tests that bit instead of searching the script. A
// new cached message needs a row here as well as a bit, or its bit stays clear and
// sendCachedMessage does not send it on the strength of the object's own script.
constexpr CachedMessage kCachedMessages[] = {
    {kMessageIdleTick, kHandlesIdleTick},
    {kMessagePointerInside, kHandlesPointerInside},
    {kMessagePointerStillPressed, kHandlesPointerStillPressed},
    {kMessageGroupEntered, kHandlesGroupEntered},
    {kMessageGroupEntering, kHandlesGroupEntering},
    {kMessageGroupLeaving, kHandlesGroupLeaving},
    {kMessageObjectResized, kHandlesObjectResized},
};

// The word of a handler kind, as scripts write it.
StringRef handlerKindWord(int kind) {
  const KeywordEntry* table = keywordTable(kCategoryScriptLevel);
  for (uint16_t i = 0; i < keywordCount(kCategoryScriptLevel); ++i)
    if (table[i].kind == kWordHandler && table[i].code == kind) return StringRef::fromCString(table[i].name);
  // A kind without a word in the table gives an empty text, so a watch notice still goes out, with
  // an empty first parameter.
  return StringRef();
}

// The window counts only while the stack is open: with openCount at 0 the answer is null even if
// the window field still holds a pointer.
NativeWindow* openWindowOf(Stack* stack) {
  return stack && stack->openCount ? static_cast<NativeWindow*>(stack->window) : nullptr;
}

// Without a stack to ask, the help tool is still respected and any other tool counts as browse,
// which lets messages through to disabled-state checks as usual.
int effectiveToolFor(BaseObject* object, Stack* stack) {
  if (stack) return stack->getEffectiveTool(object);
  return gCurrentTool == kToolHelp ? kToolHelp : kToolBrowse;
}

void setParameterNumber(Parameter* parameter, double number) {
  if (parameter) parameter->value.setNumber(number);
}

// A parameter list of numbers; null when memory ran out.
Parameter* makeNumberParameters(const int32_t* numbers, int count) {
  // `tail` points at the place where the next node's address belongs: first the list head, then
  // the `next` field of the last node. The list keeps the order of the numbers without a special
  // case for the first.
  Parameter* first = nullptr;
  Parameter** tail = &first;
  for (int i = 0; i < count; ++i) {
    Parameter* parameter = new (std::nothrow) Parameter();
    if (!parameter) {
      // The caller gets the whole list or none of it: the nodes built so far are freed when one
      // allocation fails.
      deleteParameterList(first);
      return nullptr;
    }
    setParameterNumber(parameter, numbers[i]);
    *tail = parameter;
    tail = &parameter->next;
  }
  return first;
}

// The object's full id as a text, for error lines.
std::string fullIdString(BaseObject* object) {
  // No object gives an empty id, so recordNamedError can be called without knowing which object
  // failed.
  if (!object) return std::string();
  ScriptValue value(object, nullptr, nullptr);
  object->getFullIdText(value);
  StringRef text = value.getText();
  // The text is copied out because `value` goes away with this function. An empty value may have
  // no characters at all, and std::string must not be built from a null pointer.
  return std::string(text.chars() ? text.chars() : "", text.length);
}

void recordNamedError(ErrorList* list, uint32_t code, BaseObject* object) {
  if (!list) return;
  std::string id = fullIdString(object);
  list->record(code, 0, 0, StringRef(id.data(), static_cast<uint32_t>(id.size())));
}

// The handler of the script that a message of that kind and name reaches, or null when it has
// none (or one that only direct calls reach). While a call's record is in force the answers it
// holds for the script are used, and a new answer is added while it has room.
Handler* reachableHandler(Script* script, int kind, StringRef messageName) {
  // The name is compared by its address, not its letters. A name with the same letters at another
  // address bypasses the record and is searched for normally, so a mismatch costs time but never
  // gives a wrong handler.
  HandlerReach* reach = gCallReach;
  if (reach && (reach->kind != kind || reach->name != messageName.pointer)) reach = nullptr;
  if (reach) {
    // Answers gathered under another generation may point to handlers of a script that has since
    // been replaced, so the record is emptied before it is read.
    if (reach->generation != gMessagePathGeneration) {
      reach->generation = gMessagePathGeneration;
      reach->count = 0;
    }
    // A recorded null is an answer too: it means that this script was searched and has no
    // reachable handler, and it saves searching again.
    for (uint8_t i = 0; i < reach->count; ++i)
      if (reach->scripts[i] == script) return reach->handlers[i];
  }
  Handler* handler = gScriptEngine->findHandler(script, kind, messageName);
  if (handler && gScriptEngine->isDirectCallOnly(handler)) handler = nullptr;
  // A full record takes no more entries; the handler found is still returned and is searched for
  // again next time.
  if (reach && reach->count < HandlerReach::kEntries) {
    reach->scripts[reach->count] = script;
    reach->handlers[reach->count] = handler;
    ++reach->count;
  }
  return handler;
}

// Suspends the call record in force for the extent of a handler run or another send.
class SuspendedCallReach {
 public:
  // sendMessage and runHandlerFor each hold one of these. The messages sent inside have names and
  // kinds of their own, and the record of the outer call must neither answer them nor collect
  // their answers.
  SuspendedCallReach() : saved(gCallReach) { gCallReach = nullptr; }
  ~SuspendedCallReach() { gCallReach = saved; }
  // Not copyable, since a second copy would put the saved record back at a moment of its own.
  SuspendedCallReach(const SuspendedCallReach&) = delete;
  SuspendedCallReach& operator=(const SuspendedCallReach&) = delete;

 private:
  HandlerReach* saved;
};

}  // namespace

// Offers the message to the front scripts in ring order. Each gets it with kStageOnly, so it does
// not climb that object's owners. A script that handles the message or fails ends the walk and its
// status is the result; a pass is only remembered, and the next script is asked.
SendStatus dispatchToInterceptors(int kind, StringRef name, Parameter* parameters) {
  bool passed = false;
  ListNode* entry = gFrontScripts;
  while (entry) {
    // The successor and the end of the ring are read before the handler runs, because the handler
    // may change the list.
    ListNode* next = entry->next;
    bool last = next == gFrontScripts;
    auto* script = static_cast<ScriptObjectEntry*>(entry);
    // An entry can be marked as removed while it is still linked (see markInReferenceList), so the
    // mark has to be tested on each step.
    if (!script->removed && script->object) {
      SendStatus status = script->object->handleMessage(kind, name, parameters, kStageOnly);
      if (status == kSendPassed) passed = true;
      else if (status != kSendNotHandled) return status;
    }
    // If the handler emptied the list, the saved successor is no longer to be followed.
    if (last || !gFrontScripts) break;
    entry = next;
  }
  return passed ? kSendPassed : kSendNotHandled;
}

// Sends a message to this object: front scripts first, then the object's own stage and its owners
// through handleMessage. The default stack, target and hook state are saved around the walk and
// put back afterwards. With kSendCallerHandles an error is returned without being reported and the
// result variable is left alone, so the caller must do both.
SendStatus BaseObject::sendMessage(StringRef messageName, Parameter* parameters, SendOptions options) {
  const bool setTarget = options & kSendSetsTarget;
  const bool callerHandles = options & kSendCallerHandles;
  const bool reachDisabled = options & kSendReachesDisabled;
  Stack* stack = getStack();
  // An object without an owner receives nothing, which is why `owner` is used below without
  // another test.
  if (gMessagesLocked || gAbortScripts || (stateFlags & kNoMessages) || !owner) return kSendNotHandled;
  const SuspendedCallReach suspended;
  // A disabled object is skipped only under the browse tool; with an editing tool its messages
  // still arrive.
  if ((flags & kDisabled) && !callerHandles && !reachDisabled && effectiveToolFor(this, stack) == kToolBrowse)
    return kSendNotHandled;
  if (isEngineMessage(messageName, kMessagePointerPressed) && (messageCache & kHandlesPointerStillPressed) &&
      gPlatform)
    gPlatform->scheduleMessage(this, engineMessageText(kMessageIdleTick), gMessageRepeatInterval);
  if (gPlatform) gPlatform->noteStackWindow(openWindowOf(stack));

  Stack* savedDefaultStack = gDefaultStack;
  BaseObject* savedTarget = gMessageTarget;
  uint8_t savedHookPending = gHookPending;
  if (setTarget) {
    gDefaultStack = stack;
    gMessageTarget = this;
  }
  // Cleared for this walk and restored after it, so a hook still pending in an outer send is not
  // used up by this one.
  gHookPending = 0;

  SendStatus status;
  ++gSendNesting;
  // An abort request stops the send before any handler runs. It counts as an error of this object
  // and takes the same reporting path as a failed handler.
  if (gPlatform && gPlatform->isAbortRequested()) {
    gFailedMessageObject = this;
    status = kSendError;
  } else {
    setDispatchTimeout(kDispatchTimeout);
    gLookupFrameIndex = 0xFFFF;
    status = dispatchToInterceptors(kMessageHandler, messageName, parameters);
    // For objects of the debugger's own window only the front scripts are asked; their own
    // handlers and those of their owners do not run.
    bool debugged = gDebugWindow && stack && gDebugWindow == static_cast<NativeWindow*>(stack->window);
    if (goesOn(status) && !debugged) {
      // A card, or a control directly on a card, also reaches the backgrounds. A button owned by a
      // card does; a group, or a button inside a group, climbs by plain kPassUp.
      bool withBackgrounds =
          getType() == kCardType || (getType() != kGroupType && owner->getType() == kCardType);
      const SendStatus r = handleMessage(kMessageHandler, messageName, parameters,
                                         withBackgrounds ? kPassUpWithBackgrounds : kPassUp);
      status = combinePassed(status, r);
    }
  }
  // Read before the block below lowers gErrorSuppressDepth; afterwards a failure that should end
  // quietly would look like one to report.
  const bool quiet = gErrorSuppressDepth || gTryDepth;
  // A failure the debugger has seen ends quietly with the send it happened in.
  if (gQuietFailureLevel && gSendNesting <= gQuietFailureLevel) {
    gQuietFailureLevel = 0;
    if (gErrorSuppressDepth) --gErrorSuppressDepth;
  }
  --gSendNesting;

  // The caller's default stack comes back except in one case: the caller handles the outcome, this
  // send set the target, and a handler chose another default stack. That choice survives, and
  // deliverTimedMessage relies on it.
  if (!(callerHandles && setTarget && gDefaultStack != stack)) gDefaultStack = savedDefaultStack;
  gMessageTarget = savedTarget;
  gHookPending = savedHookPending;

  // A quiet failure returns here with kSendError still as its status; only the report is left out.
  if (status != kSendError || quiet) {
    if (!callerHandles && gResultVariable) gResultVariable->clear();
    return status;
  }
  if (gNoUserInterface) {
    uint32_t line = 0, column = 0;
    if (gRuntimeErrors) gRuntimeErrors->getPosition(line, column);
    std::fprintf(stderr, kFailedMessageLine, gProgramPath ? gProgramPath : "xk", line, column);
    // The run failed, and the exit code says so unless quit has already given its own.
    if (!gQuitFlag) gExitCode = 1;
    // This send is where the failure ends: the next one starts from an empty list, so that its
    // line names its own first error.
    if (!callerHandles) {
      if (gRuntimeErrors) gRuntimeErrors->clear();
      if (gCompileErrors) gCompileErrors->clear();
    }
  } else if (!callerHandles) {
    reportFailedMessage();
  }
  return kSendError;
}

// The parameter lives in this frame for the length of the send and needs no freeing.
SendStatus BaseObject::sendMessageWithText(StringRef messageName, StringRef text) {
  Parameter parameter(text);
  return sendMessage(messageName, &parameter, kSendSetsTarget);
}

SendStatus BaseObject::sendMessageWithTwoTexts(StringRef messageName, StringRef first, StringRef second) {
  Parameter parameter(first);
  Parameter* next = new (std::nothrow) Parameter(second);
  // If the second node could not be allocated, `next` is null and the message goes out with its
  // first text alone.
  parameter.next = next;
  SendStatus status = sendMessage(messageName, &parameter, kSendSetsTarget);
  // The second node is detached before it is freed, so `parameter` never points at freed memory.
  parameter.next = nullptr;
  deleteParameterList(next);
  return status;
}

SendStatus BaseObject::sendMessageWithNumber(StringRef messageName, int32_t number) {
  // When memory runs out the list is null and the message is still sent, without a parameter.
  Parameter* parameters = makeNumberParameters(&number, 1);
  SendStatus status = sendMessage(messageName, parameters, kSendSetsTarget);
  deleteParameterList(parameters);
  return status;
}

SendStatus BaseObject::sendMessageWithTwoNumbers(StringRef messageName, int32_t first, int32_t second) {
  const int32_t numbers[2] = {first, second};
  Parameter* parameters = makeNumberParameters(numbers, 2);
  SendStatus status = sendMessage(messageName, parameters, kSendSetsTarget);
  deleteParameterList(parameters);
  return status;
}

SendStatus BaseObject::sendMessageWithFourNumbers(StringRef messageName, int32_t a, int32_t b, int32_t c,
                                                  int32_t d) {
  // Each number is reduced to its low 16 bits, unlike in the forms with one or two numbers: -1
  // reaches the handler as 65535.
  const int32_t numbers[4] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c),
                              static_cast<uint16_t>(d)};
  Parameter* parameters = makeNumberParameters(numbers, 4);
  SendStatus status = sendMessage(messageName, parameters, kSendSetsTarget);
  deleteParameterList(parameters);
  return status;
}

SendStatus BaseObject::sendHelpMessage() {
  return sendMessage(engineMessageText(kMessageHelpRequested), nullptr, kSendSetsTarget);
}

bool BaseObject::dragDetected() {
  (void)sendMessage(engineMessageText(kMessageDragStarted), nullptr, kSendSetsTarget);  // a notice
  // Set after the notice, so handlers of the notice still see the previous drag source. The
  // outcome of the notice does not matter; the answer is true in any case.
  gDragSource = this;
  return true;
}

SendStatus BaseObject::sendIdToCurrentCard() {
  Stack* stack = getStack();
  Card* card = stack ? stack->findObject(kOrdinalThis, StringRef(), kCardType) : nullptr;
  if (!card) return kSendNotHandled;
  // The id is kept in a local string because the parameter built from it must stay valid through
  // the whole send.
  std::string id = fullIdString(this);
  return card->sendMessageWithText(engineMessageText(kMessageScriptEditRequested),
                                   StringRef(id.data(), static_cast<uint32_t>(id.size())));
}

// Sends the message only if the object's script or its borrowed script is known to handle it,
// which keeps frequent messages cheap. Otherwise nothing is sent, not even to the owners or front
// scripts, and the answer is kSendHandled. The script is compiled first if needed, since the bits
// are set only by a compile.
SendStatus BaseObject::sendCachedMessage(uint8_t bit, StringRef messageName) {
  if (!(messageCache & kScriptFailedToCompile)) {
    if (!script || !owner) messageCache = 0;
    else if (!compiledScript) parseScript(kParseReportingErrors);
  }
  if (messageCache & bit) return sendMessage(messageName, nullptr, kSendSetsTarget);
  if (sharedScriptUse) {
    BaseObject* shared = gScriptEngine->resolveSharedScript(sharedScriptUse);
    if (shared) {
      if (!(shared->messageCache & kScriptFailedToCompile) && !shared->compiledScript)
        shared->parseScript(kParseReportingErrors);
      // The borrowed script decides whether to send, but the message goes to this object;
      // dispatchToSharedScript then runs the button's handler in this object's context.
      if (shared->messageCache & bit) return sendMessage(messageName, nullptr, kSendSetsTarget);
    }
  }
  return kSendHandled;
}

// One stage of the path: the object's scripts answer first, then continueMessage takes the message
// to the owner, whose own handleMessage does the same. The recursion ends at an object without an
// owner or at a status that stops the message.
SendStatus BaseObject::handleMessage(int kind, StringRef messageName, Parameter* parameters,
                                     PathReach reach) {
  const SendStatus status = dispatchToScripts(kind, messageName, parameters);
  return continueMessage(kind, messageName, parameters, reach, status);
}

SendStatus BaseObject::continueMessage(int kind, StringRef messageName, Parameter* parameters,
                                       PathReach reach, SendStatus status) {
  if (reach != kStageOnly && owner && goesOn(status))
    status = combinePassed(status, owner->handleMessage(kind, messageName, parameters, reach));
  // The innermost object sets this first as the recursion returns, and the test keeps the owners
  // above it from replacing it.
  if (status == kSendError && !gFailedMessageObject) gFailedMessageObject = this;
  return status;
}

// This stage does nothing before its scripts, whatever the message. handleCallMessage asks before
// it jumps straight to a recorded handler.
bool BaseObject::scriptsComeFirst(StringRef) const { return true; }

// The rule sendMessage uses for its reach, with a test for a missing owner, because calls do not
// pass through sendMessage's check.
PathReach BaseObject::callPathReach() const {
  const int type = getType();
  const bool withBackgrounds =
      type == kCardType || (type != kGroupType && owner && owner->getType() == kCardType);
  return withBackgrounds ? kPassUpWithBackgrounds : kPassUp;
}

SendStatus BaseObject::handleCallMessage(int kind, StringRef messageName, Parameter* parameters) {
  // The first steps of the walk are known without taking them when no front script stands
  // before the object, nothing in its stage comes before its scripts, its script is compiled
  // (so that looking at it compiles nothing) and the call's record holds its script's handler:
  // the handler runs at once, and the path goes on after it as the walk would.
  if (!gFrontScripts && gCallReach && compiledScript && script && owner) {
    // The record must match in generation, kind and name address, as in reachableHandler, before
    // one of its handlers may be run without a search.
    const HandlerReach& known = *gCallReach;
    Handler* handler = nullptr;
    if (known.generation == gMessagePathGeneration && known.kind == kind && known.name == messageName.pointer)
      for (uint8_t i = 0; i < known.count; ++i)
        if (known.scripts[i] == compiledScript) handler = known.handlers[i];
    // No recorded handler, or a recorded null, leads to the full walk below.
    if (handler && scriptsComeFirst(messageName)) {
      SendStatus status = runOwnHandler(handler, parameters);
      if (status == kSendHandled) return status;  // the stages after it would answer it as it is
      // The status of the own handler goes along, so that a pass is not lost when the borrowed
      // scripts have no handler.
      if (goesOn(status)) status = dispatchToSharedScript(kind, messageName, parameters, status);
      return continueMessage(kind, messageName, parameters, callPathReach(), status);
    }
  }
  const SendStatus status = dispatchToInterceptors(kind, messageName, parameters);
  if (!goesOn(status)) return status;
  return combinePassed(status, handleMessage(kind, messageName, parameters, callPathReach()));
}

SendStatus BaseObject::dispatchToScripts(int kind, StringRef messageName, Parameter* parameters) {
  SendStatus status = kSendNotHandled;
  // A script that failed to compile is not tried again for each message. setScriptProperty clears
  // the mark when new text arrives.
  if (!(messageCache & kScriptFailedToCompile)) {
    if (!script || !owner) messageCache = 0;
    else if (!compiledScript) parseScript(kParseReportingErrors);
  }
  if (compiledScript) {
    if (Handler* handler = reachableHandler(compiledScript, kind, messageName)) {
      status = runOwnHandler(handler, parameters);
      if (!goesOn(status)) return status;
    }
  }
  return dispatchToSharedScript(kind, messageName, parameters, status);
}

// `status` is what the object's own script answered, and it comes back unchanged if no script in
// the chain has a reachable handler. A handler that passes the message lets the next borrowed
// script try; any other outcome ends the chain.
SendStatus BaseObject::dispatchToSharedScript(int kind, StringRef messageName, Parameter* parameters,
                                              SendStatus status) {
  // The borrowed script, then down its chain (the script that button borrows in turn).
  if (!sharedScriptUse || !gScriptEngine->resolveSharedScript(sharedScriptUse)) return status;
  for (SharedScriptUse* use = sharedScriptUse; use; use = use->getChild()) {
    BaseObject* shared = use->getEntry()->getObject();
    if (!shared) break;
    // parseScript also answers true for a button without a script, so the compiled script has to
    // be tested separately.
    if (shared->parseScript(kParseReportingErrors) && shared->compiledScript) {
      if (Handler* handler = reachableHandler(shared->compiledScript, kind, messageName)) {
        status = runSharedHandler(handler, parameters, use);
        if (!goesOn(status)) break;
      }
    }
  }
  return status;
}

// Compiles the script if that is still to be done and refreshes messageCache. False means that the
// script does not compile, now or on an earlier try; an object with no script or no owner gives
// true with nothing compiled.
bool BaseObject::parseScript(ParseMode mode) {
  const bool reportErrors = mode & kParseReportingErrors;
  const bool force = mode & kParseAgain;
  if (!force && (messageCache & kScriptFailedToCompile)) return false;
  if (!script || !owner) {
    messageCache = 0;
    return true;
  }
  if (!force && compiledScript) return true;
  // Idle ticks set up for the old script are cancelled; the end of this method schedules them
  // again if the new script handles them.
  if (gPlatform) gPlatform->cancelMessages(this, engineMessageText(kMessageIdleTick));
  dropCompiledScript();
  messageCache = 0;
  Script* compiled = gScriptEngine->compileScript(this, StringRef::fromCString(script));
  if (!compiled) {
    // Set before the notice below is sent. The notice travels through this object as well, and
    // without the mark dispatchToScripts would start compiling the same script again.
    messageCache = kScriptFailedToCompile;
    if (reportErrors && gCompileErrors) {
      recordNamedError(gCompileErrors, kCompileObjectScript, this);
      // Copied first, because the list is emptied before the notice is sent and must not hold
      // these errors while other handlers run.
      std::string errors(gCompileErrors->getText().text.view());
      gCompileErrors->clear();
      // a notice
      (void)sendMessageWithText(engineMessageText(kMessageScriptErrorNotice),
                                StringRef(errors.data(), static_cast<uint32_t>(errors.size())));
    }
    return false;
  }
  compiledScript = compiled;
  // Call records may still hold handlers of the script just dropped; this makes them out of date.
  noteMessagePathChanged();
  for (const CachedMessage& cached : kCachedMessages) {
    Handler* handler =
        gScriptEngine->findHandler(compiled, kMessageHandler, engineMessageText(cached.message));
    // A handler that only direct calls reach sets no bit, in line with reachableHandler, which
    // would not run it for a message.
    if (handler && !gScriptEngine->isDirectCallOnly(handler)) messageCache |= cached.bit;
  }
  if ((messageCache & kHandlesIdleTick) && openCount && gPlatform)
    gPlatform->scheduleMessage(this, engineMessageText(kMessageIdleTick), gMessageRepeatInterval);
  return true;
}

// Unlike reachableHandler, this also returns handlers that only direct calls reach, so a caller
// that minds must test for it, as deliverTimedMessage does.
Handler* BaseObject::findHandler(int kind, StringRef messageName) {
  if ((messageCache & kScriptFailedToCompile) || !parseScript(kParseWhenNeeded) || !compiledScript)
    return nullptr;
  return gScriptEngine->findHandler(compiledScript, kind, messageName);
}

SendStatus BaseObject::runOwnHandler(Handler* handler, Parameter* parameters) {
  return runHandlerFor(handler, parameters, nullptr, this);
}

// This object stays the context in which the handler runs, while the button supplies the compiled
// script.
SendStatus BaseObject::runSharedHandler(Handler* handler, Parameter* parameters, SharedScriptUse* use) {
  BaseObject* shared = use ? use->getEntry()->getObject() : nullptr;
  return runHandlerFor(handler, parameters, use, shared ? shared : this);
}

// The one place where handlers are started. It checks the machine stack, sends the watch notice,
// sets up the context and the locals of a borrowed script, runs the handler, and puts the shared
// state back whatever the outcome. `use` is null for the object's own script.
SendStatus BaseObject::runHandlerFor(Handler* handler, Parameter* parameters, SharedScriptUse* use,
                                     BaseObject* scriptObject) {
  // Handlers that call each other without end would exhaust the machine stack. The distance from
  // the current frame is checked before anything is changed, so this early return has nothing to
  // undo.
  if (gCheckStackDepth && machineStackDistance(__builtin_frame_address(0)) > gStackDepthLimit) {
    if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeTooDeep, 0, 0);
    gFailedMessageObject = this;
    return kSendError;
  }
  if (gMessageWatch)
    sendWatchNotice(gScriptEngine->getHandlerKind(handler), gScriptEngine->getHandlerName(handler), true);
  // While this count is above zero, setScriptProperty refuses to replace the script.
  if (++runningCount == 255) gFreeScriptsOnClose = 0;
  const SuspendedCallReach suspended;
  // The hook card was to see the message that reached this handler, not the ones its statements
  // send along the path themselves.
  const uint8_t savedHookPending = gHookPending;
  gHookPending = 0;

  ScriptValue context(this, scriptObject->compiledScript, handler);
  context.sharedScriptUse = use;
  // Handlers nest, so the borrowed-script locals of the outer run are kept aside and restored
  // after this one.
  const SharedLocalsInUse outerLocals = gSharedLocalsInUse;
  gSharedLocalsInUse = SharedLocalsInUse{use ? scriptObject->compiledScript : nullptr, use};
  SendStatus status;
  if (gDebuggerObject && gDebugResume) {
    uint8_t wasTracing = gTraceEnabled;
    if (gDebuggerObject == getStack()) gTraceEnabled = 1;
    status = gScriptEngine->runHandler(handler, context, parameters);
    // Tracing switched on during this run ends with it; tracing that was already on is left to the
    // outer run.
    if (gTraceEnabled && !wasTracing) {
      gScriptEngine->sendTraceDone(context);
      gTraceEnabled = 0;
    }
  } else {
    status = gScriptEngine->runHandler(handler, context, parameters);
  }
  gSharedLocalsInUse = outerLocals;
  gHookPending = savedHookPending;
  // Each handler that fails on the way out adds an entry, so the list names the chain of scripts.
  // For a borrowed script the entry names the button that holds it.
  if (status == kSendError)
    recordNamedError(gRuntimeErrors, kRuntimeHandlerFailed, use ? scriptObject : this);
  --runningCount;
  return status;
}

void BaseObject::sendWatchNotice(int kind, StringRef messageName, bool entering) {
  // Off while the notice is sent: its own handlers go through runHandlerFor too and would set off
  // notices about themselves without end.
  gMessageWatch = 0;
  Variant saved;
  // The send may clear or change the result variable, and watching must not change what the
  // watched script sees in it.
  if (gResultVariable) saved.assign(gResultVariable->value);
  EngineMessage notice = entering ? kMessageHandlerEnteredNotice : kMessageMessageUnhandledNotice;
  (void)sendMessageWithTwoTexts(engineMessageText(notice), handlerKindWord(kind), messageName);  // a notice
  if (gResultVariable) gResultVariable->value.assign(saved);
  gMessageWatch = 1;
}

// Takes over `parameters` and frees them on both ways out. Idle ticks are delivered and then
// scheduled anew; other messages are sent, and one from a script that nobody handled is tried as a
// command.
void BaseObject::deliverTimedMessage(StringRef messageName, Parameter* parameters) {
  if (namesEngineMessage(messageName, kMessageIdleTick)) {
    Stack* stack = getStack();
    // A tick that arrives when the object is closed, no longer handles ticks or is being edited is
    // dropped and not scheduled again.
    if (openCount && (messageCache & kHandlesIdleTick) && effectiveToolFor(this, stack) == kToolBrowse) {
      int r =
          sendMessage(engineMessageText(kMessageIdleTick), parameters, kSendSetsTarget | kSendCallerHandles);
      // After a failure no further tick is scheduled, so a failing handler does not report the
      // same error at every interval.
      if (r == kSendError) reportFailedMessage();
      else if (gPlatform)
        gPlatform->scheduleMessage(this, engineMessageText(kMessageIdleTick), gMessageRepeatInterval);
    }
    deleteParameterList(parameters);
    return;
  }
  // Read before the send, since the handlers it runs may change what the platform is delivering.
  bool fromEngine = gPlatform && gPlatform->isDeliveringEngineMessage();
  // The delivery is a context of its own, as a handler of the object would be: the object is the
  // target and its stack the default stack until the delivery ends, also for the statement text
  // a message nobody handled runs as.
  Stack* savedDefaultStack = gDefaultStack;
  BaseObject* savedTarget = gMessageTarget;
  Stack* ownStack = getStack();
  gDefaultStack = ownStack;
  gMessageTarget = this;
  // Cleared here so that its value after the send speaks of this message alone.
  gHandlerPassed = 0;
  int r = sendMessage(messageName, parameters, kSendSetsTarget | kSendCallerHandles);
  if (r == kSendNotHandled && !gHandlerPassed && !fromEngine) {
    // A message a script posted that no handler saw is tried as a command with its first
    // argument. Messages the engine posts are never run: their parameters may hold any text.
    std::string statement(messageName.view());
    if (parameters) {
      // Only the first parameter joins the statement: a message `beep` posted with 3 and 4 runs as
      // `beep 3`.
      ScriptValue value(this, nullptr, nullptr);
      parameters->value.toScriptValue(value, false);
      statement.push_back(' ');
      statement.append(value.getText().view());
    }
    // A handler of that name that only direct calls reach also keeps the text from running,
    // because the statement would call it.
    Handler* direct = findHandler(kMessageHandler, messageName);
    if (!(direct && gScriptEngine->isDirectCallOnly(direct)))
      executeScriptText(StringRef(statement.data(), static_cast<uint32_t>(statement.size())));
  } else if (r == kSendError && !namesEngineMessage(messageName, kMessageExecutionErrorNotice)) {
    // A failing handler of the error notice is not reported, or each report would cause the next.
    reportFailedMessage();
  }
  gMessageTarget = savedTarget;
  // Put back only if it is still this object's stack; a handler's own choice of default stack
  // stays in force.
  if (gDefaultStack == ownStack) gDefaultStack = savedDefaultStack;
  deleteParameterList(parameters);
}

void BaseObject::reportFailedMessage() {
  std::string compileText;
  bool hasCompileText = false;
  if (gCompileErrors && !gCompileErrors->isEmpty()) {
    // The object is named while the compile errors are still in the list, so that its id is part
    // of the copied text.
    recordNamedError(gCompileErrors, kCompileObjectScript,
                     gFailedMessageObject ? gFailedMessageObject : this);
    compileText.assign(gCompileErrors->getText().text.view());
    hasCompileText = true;
    gCompileErrors->clear();
  }
  if (!gFailedMessageObject) gFailedMessageObject = this;
  BaseObject* target = gErrorReportTarget ? gErrorReportTarget : gFailedMessageObject;
  std::string runtimeText(gRuntimeErrors ? gRuntimeErrors->getText().text.view() : std::string_view());
  if (gPlatform) {
    // The first parameter holds the runtime errors, even when empty, and a second follows only if
    // there were compile errors. If the first cannot be allocated, the notice is queued without
    // parameters.
    Parameter* first = new (std::nothrow)
        Parameter(StringRef(runtimeText.data(), static_cast<uint32_t>(runtimeText.size())));
    if (first && hasCompileText)
      first->next = new (std::nothrow)
          Parameter(StringRef(compileText.data(), static_cast<uint32_t>(compileText.size())));
    gPlatform->queueEngineMessage(target, engineMessageText(kMessageExecutionErrorNotice), gPlatform->now(),
                                  first);
  }
  // Both lists and the failed object are reset even without a platform to report to, so the next
  // failure starts fresh.
  if (gRuntimeErrors) gRuntimeErrors->clear();
  gFailedMessageObject = nullptr;
}

bool BaseObject::executeScriptText(StringRef text) {
  if (gScriptEngine->executeText(this, text)) return true;
  // Callers learn of a failure from the answer alone; its errors must not turn up in a later
  // report.
  if (gRuntimeErrors) gRuntimeErrors->clear();
  return false;
}

bool BaseObject::evaluateExpressionText(StringRef text, ScriptValue& value) {
  return gScriptEngine->evaluateText(this, text, value);
}

// Marks this object's entries instead of unlinking them, so a walk that stands on one, such as
// dispatchToInterceptors, can still go on to the next.
void BaseObject::markInReferenceList(ListNode* ring) {
  noteMessagePathChanged();
  ListNode* entry = ring;
  while (entry) {
    auto* script = static_cast<ScriptObjectEntry*>(entry);
    if (script->object == this) script->removed = 1;
    entry = entry->next;
    // The list is a ring: coming back to the start ends the walk, and a null `ring` never enters
    // it.
    if (entry == ring) break;
  }
}

void BaseObject::getFullIdText(ScriptValue& value) {
  {
    // This runs while errors are being written down, so a failure to form the id must not add an
    // error of its own.
    SuppressedErrors suppressed;
    if (!getProperty(0, kPropertyLongId, value, StringRef(), false)) value.clear();
  }
  value.ensureText();
}
