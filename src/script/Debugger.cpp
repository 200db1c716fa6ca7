// The debugger hooks: notices, the wait for the debugger's resume, breakpoints and watches.
#include "script/Debugger.h"

#include <iterator>
#include <new>
#include <utility>

#include "net/Socket.h"
#include "objects/BaseObject.h"
#include "objects/SharedScripts.h"
#include "objects/Stack.h"
#include "platform/Platform.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Handler.h"
#include "script/Parameter.h"
#include "script/RunState.h"
#include "script/ScriptGlobals.h"
#include "script/VariableNode.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

uint16_t gTraceDepth = kAnyTraceDepth;
uint8_t gDebugAbort = 0;
uint16_t gDebugEntryCount = 0;

namespace {

std::vector<Breakpoint> gBreakpoints;
std::vector<WatchedVariable> gWatches;

// Notices whose send is under way: the debugger's own handlers call no hooks.
uint16_t gNoticeSends = 0;
// Notices whose send or wait is under way, and the action the innermost one resumes with.
uint16_t gNoticesWaiting = 0;
bool gActionPending = false;
TraceAction gPendingAction = kTraceRun;
TraceAction gLastAction = kTraceRun;
uint8_t gInErrorHook = 0;

// How long one turn of a notice's wait may sleep.
constexpr double kNoticeWaitSeconds = 0.1;
// The name of the result variable a notice's handlers see (a fresh one for each notice).
constexpr const char* kNoticeResultName = "debuggerValue";

constexpr const char* kActionWords[] = {"run", "step", "step over", "step out", "abort"};

void countEntries() { gDebugEntryCount = static_cast<uint16_t>(gBreakpoints.size() + gWatches.size()); }

// The object the context runs for: the button whose script a shared-script context runs, else
// the target.
BaseObject* objectRunFor(const ScriptValue& context) {
  if (context.sharedScriptUse) {
    BaseObject* shared = context.sharedScriptUse->getEntry()->getObject();
    if (shared) return shared;
  }
  return context.target;
}

Parameter* textParameter(StringRef text) { return new (std::nothrow) Parameter(text); }

Parameter* numberParameter(double number) {
  Parameter* parameter = new (std::nothrow) Parameter();
  if (parameter) parameter->value.setNumber(number);
  return parameter;
}

// Appends the parameter to the list whose last link is *tail; false when memory ran out.
bool append(Parameter**& tail, Parameter* parameter) {
  if (!parameter) return false;
  *tail = parameter;
  tail = &parameter->next;
  return true;
}

// Tracing from the action, for the handler at the frame depth.
void applyAction(TraceAction action, uint16_t depth) {
  switch (action) {
    case kTraceRun: gTraceEnabled = 0; break;
    case kTraceStep:
      gTraceEnabled = 1;
      gTraceDepth = kAnyTraceDepth;
      break;
    case kTraceStepOver:
      gTraceEnabled = 1;
      gTraceDepth = depth;
      break;
    case kTraceStepOut:
      // A handler nobody called has no caller to stop in: it runs on untraced.
      gTraceEnabled = depth > 0;
      gTraceDepth = static_cast<uint16_t>(depth - 1);
      break;
    case kTraceAbort: break;
  }
}

// Whether something could still end a notice's wait: without a user interface only a queued
// message or an open socket can run a script that resumes.
bool waitCanEnd() {
  if (!gPlatform) return false;
  return !gNoUserInterface || gPlatform->pendingMessageCount() != 0 || !gSockets.empty();
}

SendStatus sendAndWaitAt(ScriptValue& context, EngineMessage notice, Parameter* parameters, uint16_t depth) {
  BaseObject* target = context.target;
  if (!target) return kSendNotHandled;
  uint8_t savedAbort = gAbortScripts;
  gTraceEnabled = 0;  // the debugger's own handlers are not traced
  BaseObject* watched = gDebuggerObject ? gDebuggerObject : target;
  Stack* watchedStack = watched->getStack();
  gDebugWindow = watchedStack ? static_cast<NativeWindow*>(watchedStack->window) : nullptr;
  Variable* savedResult = gResultVariable;
  Variable* noticeResult = new (std::nothrow) Variable(StringRef::fromCString(kNoticeResultName));
  if (noticeResult) gResultVariable = noticeResult;
  // A notice sent while another waits leaves the outer one waiting.
  const uint8_t savedResume = gDebugResume;
  gDebugResume = 0;
  gDebugAbort = 0;
  const bool savedPending = gActionPending;
  const TraceAction savedAction = gPendingAction;
  gActionPending = false;
  ++gNoticesWaiting;

  ++gNoticeSends;
  const SendStatus status = target->sendMessage(engineMessageText(notice), parameters, kSendSetsTarget);
  --gNoticeSends;
  if (status == kSendHandled) {
    while (!gDebugResume && !gQuitFlag && waitCanEnd()) gPlatform->wait(kNoticeWaitSeconds, 1, 1);
    if (!gPendingTraceDone) gPendingTraceDone = target;
    if (gDebugAbort || gQuitFlag) {
      gDebugAbort = 0;
      savedAbort = 1;
    } else {
      if (gDebuggerObject) gTraceEnabled = 1;
      if (gActionPending) applyAction(gPendingAction, depth);
    }
  }

  --gNoticesWaiting;
  gDebugResume = savedResume;
  gActionPending = savedPending;
  gPendingAction = savedAction;
  gDebugWindow = nullptr;
  if (noticeResult) {
    gResultVariable = savedResult;
    delete noticeResult;
  }
  gAbortScripts = savedAbort;
  return status;
}

// The watched variables of the handler the context runs: a value notice for each whose value
// changed since the last notice (and whose condition, when it has one, holds).
void checkWatches(ScriptValue& context, BaseObject* object, uint32_t line) {
  Handler* handler = context.handler;
  if (!handler) return;
  for (size_t i = 0; i < gWatches.size(); ++i) {
    WatchedVariable& watch = gWatches[i];
    if (watch.object != object) continue;
    const StringRef handlerName(watch.handler.data(), static_cast<uint32_t>(watch.handler.size()));
    if (handlerName.length != handler->name.length || !handlerName.equalsNoCase(handler->name)) continue;
    // A variable not set yet has no value to show.
    const StringRef name(watch.variable.data(), static_cast<uint32_t>(watch.variable.size()));
    VariableNode* node = nullptr;
    if (!handler->findVariable(name, node)) continue;
    Variable* variable = node->resolve();
    delete node;
    if (!variable || variable->value.isArray()) continue;
    ScriptValue value(context);
    value.currentLine = line;
    value.clear();
    if (variable->value.state != kValueEmpty) variable->value.toScriptValue(value, true);
    value.makeOwned();
    const std::string now(value.getText().view());
    if (now == watch.lastValue) continue;
    watch.lastValue = now;
    if (!watch.condition.empty()) {
      ScriptValue condition(context);
      condition.setText(watch.condition.data(), static_cast<uint32_t>(watch.condition.size()));
      const SuppressedErrors quiet;
      if (!evaluateExpressionText(handler, condition) || condition.kind == kValueArray ||
          !condition.getText().equalsNoCase(gTrueText))
        continue;
    }
    const std::string shown = watch.variable;  // the list may change while the notice runs
    sendDebugValueNotice(value, StringRef(shown.data(), static_cast<uint32_t>(shown.size())));
    if (gAbortScripts) return;
  }
}

}  // namespace

const std::vector<Breakpoint>& debugBreakpoints() { return gBreakpoints; }

void setDebugBreakpoints(std::vector<Breakpoint> breakpoints) {
  gBreakpoints = std::move(breakpoints);
  countEntries();
}

const std::vector<WatchedVariable>& debugWatches() { return gWatches; }

void setDebugWatches(std::vector<WatchedVariable> watches) {
  gWatches = std::move(watches);
  countEntries();
}

void forgetDebuggedObject(BaseObject* object) {
  std::erase_if(gBreakpoints, [object](const Breakpoint& b) { return b.object == object; });
  std::erase_if(gWatches, [object](const WatchedVariable& w) { return w.object == object; });
  countEntries();
  if (gDebuggerObject == object) gDebuggerObject = nullptr;
  if (gPendingTraceDone == object) gPendingTraceDone = nullptr;
}

bool traceActionOfText(StringRef text, TraceAction& action) {
  for (size_t i = 0; i < std::size(kActionWords); ++i) {
    const StringRef word = StringRef::fromCString(kActionWords[i]);
    if (text.length == word.length && text.equalsNoCase(word)) {
      action = static_cast<TraceAction>(i);
      return true;
    }
  }
  return false;
}

const char* traceActionWord(TraceAction action) { return kActionWords[action]; }

TraceAction lastTraceAction() { return gLastAction; }

void resumeDebugger(TraceAction action) {
  gLastAction = action;
  if (gNoticesWaiting == 0) {
    if (action == kTraceAbort) gAbortScripts = 1;
    else applyAction(action, gHandlerFrameDepth);
    return;
  }
  gActionPending = true;
  gPendingAction = action;
  if (action == kTraceAbort) gDebugAbort = 1;
  gDebugResume = 1;
}

SendStatus sendAndWait(ScriptValue& context, EngineMessage notice, Parameter* parameters) {
  return sendAndWaitAt(context, notice, parameters, gHandlerFrameDepth);
}

SendStatus callDebuggerMessage(ScriptValue& context, EngineMessage notice, uint32_t line, uint32_t column,
                               uint32_t error) {
  const uint16_t depth = gHandlerFrameDepth;
  const uint32_t savedLine = context.currentLine;
  context.currentLine = line;
  const bool pushed = pushHandlerFrame(&context);
  Parameter* first = nullptr;
  Parameter** tail = &first;
  bool made = append(tail, textParameter(context.handler ? context.handler->name : gEmptyText)) &&
              append(tail, numberParameter(line)) && append(tail, numberParameter(column));
  if (made && error && gRuntimeErrors) {
    gRuntimeErrors->recordRunError(error, line, column);
    if (context.target) {
      ScriptValue id(context);
      context.target->getFullIdText(id);
      id.makeOwned();
      gRuntimeErrors->record(kRuntimeHandlerFailed, line, column, id.getText());
    }
    made = append(tail, textParameter(gRuntimeErrors->getText().text));
  }
  const SendStatus status = made ? sendAndWaitAt(context, notice, first, depth) : kSendError;
  if (error && gRuntimeErrors) gRuntimeErrors->clear();
  deleteParameterList(first);
  popHandlerFrame(pushed);
  context.currentLine = savedLine;
  return status;
}

void stepHook(ScriptValue& context, uint32_t line, uint32_t column) {
  if (gNoticeSends) return;
  if (gTraceEnabled && (gTraceDepth == kAnyTraceDepth || gTraceDepth == gHandlerFrameDepth)) {
    gTraceDepth = kAnyTraceDepth;
    (void)callDebuggerMessage(context, kMessageDebugStepNotice, line, column, 0);  // a notice
    return;
  }
  if (!gDebugEntryCount) return;
  BaseObject* object = objectRunFor(context);
  for (const Breakpoint& breakpoint : gBreakpoints) {
    if (breakpoint.line != line || breakpoint.object != object) continue;
    (void)callDebuggerMessage(context, kMessageBreakpointNotice, line, column, 0);  // a notice
    if (gAbortScripts) return;
    break;
  }
  if (!gWatches.empty()) checkWatches(context, object, line);
}

void breakpointHook(ScriptValue& context, uint32_t line, uint32_t column) {
  if (gNoticeSends) return;
  (void)callDebuggerMessage(context, kMessageBreakpointNotice, line, column, 0);  // a notice
}

SendStatus errorHook(ScriptValue& context, uint32_t line, uint32_t column, uint32_t error) {
  if (gInErrorHook) return kSendError;
  gInErrorHook = 1;
  const SendStatus status = callDebuggerMessage(context, kMessageErrorHookNotice, line, column, error);
  gInErrorHook = 0;
  return status;
}

void sendTraceDoneMessage(ScriptValue& context) {
  (void)sendAndWait(context, kMessageTraceDoneNotice, nullptr);  // a notice
}

void sendDebugValueNotice(ScriptValue& context, StringRef name) {
  const bool pushed = pushHandlerFrame(&context);
  Parameter* first = nullptr;
  Parameter** tail = &first;
  if (append(tail, numberParameter(context.currentLine)) && append(tail, textParameter(name)) &&
      append(tail, textParameter(context.kind == kValueArray ? gEmptyText : context.getText())))
    (void)sendAndWait(context, kMessageDebugValueNotice, first);  // a notice
  deleteParameterList(first);
  popHandlerFrame(pushed);
}

bool retryAfterErrorNotice(ScriptValue& context, uint32_t line, uint32_t column, uint32_t error) {
  if (!debuggerActive() || gTryDepth || gNoDebugHooks || gNoticeSends || gInErrorHook || gQuietFailureLevel ||
      gAbortScripts)
    return false;
  (void)errorHook(context, line, column, error);  // a notice
  if (gTraceEnabled && !gAbortScripts) return true;
  // The debugger has seen this failure: it unwinds without recording or reporting more, until
  // the message send it happened in ends (BaseObject::sendMessage lowers the suppression).
  if (gSendNesting > 0) {
    ++gErrorSuppressDepth;
    gQuietFailureLevel = gSendNesting;
  }
  return false;
}

bool evaluateWithNotices(Expression& expression, ScriptValue& value, uint32_t line, uint32_t column,
                         uint32_t error) {
  while (!expression.evaluate(value))
    if (!debuggerActive() || !retryAfterErrorNotice(value, line, column, error)) return false;
  return true;
}
