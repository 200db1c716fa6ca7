// The debugger hooks: the notices sent to a debugger written as a stack, the wait for its
// resume, breakpoints and watched variables.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "objects/MessageState.h"  // gTraceEnabled, gDebuggerObject, gDebugResume
#include "script/EngineMessages.h"
#include "values/StringRef.h"

class BaseObject;
class Expression;
class ScriptValue;

// Frame depth at which the next step notice is due; kAnyTraceDepth: at any depth.
inline constexpr uint16_t kAnyTraceDepth = 0xFFFF;
extern uint16_t gTraceDepth;
// Set at resume to stop the interrupted scripts.
extern uint8_t gDebugAbort;
// Breakpoints and watched variables together: while non-zero the hooks run.
extern uint16_t gDebugEntryCount;

// Whether handlers, loops and calls call the hooks: tracing is on, or a breakpoint or a watched
// variable exists.
inline bool debuggerActive() { return gTraceEnabled || gDebugEntryCount; }

struct Breakpoint {
  BaseObject* object;
  uint32_t line;
};
struct WatchedVariable {
  BaseObject* object;
  std::string handler;
  std::string variable;
  std::string condition;  // an expression, empty for none
  std::string lastValue;  // the value the last value notice showed
  bool seen = false;
};
inline constexpr size_t kMaxDebugEntries = 100;

const std::vector<Breakpoint>& debugBreakpoints();
void setDebugBreakpoints(std::vector<Breakpoint> breakpoints);
const std::vector<WatchedVariable>& debugWatches();
void setDebugWatches(std::vector<WatchedVariable> watches);
// Drops every breakpoint and watch of the object, and the debugger's hold on it.
void forgetDebuggedObject(BaseObject* object);

// How a debugger resumes the scripts a notice stopped (the traceAction property).
enum TraceAction : uint8_t {
  kTraceRun,       // tracing off; breakpoints still stop
  kTraceStep,      // a step notice before the next statement at any depth
  kTraceStepOver,  // the next step notice at the interrupted statement's depth
  kTraceStepOut,   // the next step notice at its caller's depth
  kTraceAbort,     // the interrupted scripts stop
};
// The words of the actions, by TraceAction; false for a text that is none of them.
bool traceActionOfText(StringRef text, TraceAction& action);
const char* traceActionWord(TraceAction action);
TraceAction lastTraceAction();
// Ends the wait of the innermost notice with the action. Without a notice waiting, the action
// applies at once from the frame depth of the running handler (abort stops the running scripts).
void resumeDebugger(TraceAction action);

// Sends the notice with the parameters to the context's target and, when a handler took it,
// waits pumping events until the debugger resumes (or nothing is left that could resume it:
// without a user interface, no queued message and no open socket). Frees nothing.
SendStatus sendAndWait(ScriptValue& context, EngineMessage notice, class Parameter* parameters);
// The step, breakpoint or error notice for the context at the line and column: parameters
// handler name, line, column and, with a non-zero error (recorded first, with
// kRuntimeHandlerFailed naming the object), the run-time error text, after which the errors
// are cleared. The context is a frame while the notice runs.
SendStatus callDebuggerMessage(ScriptValue& context, EngineMessage notice, uint32_t line, uint32_t column,
                               uint32_t error);
// Before each statement, at a handler's first and last lines and after each loop round: the step
// notice when tracing is due at this depth, else the breakpoint notice for a breakpoint on the
// line of the object the context runs for (the shared script's button when it runs one), and
// the value notices of the watched variables of the handler that changed.
void stepHook(ScriptValue& context, uint32_t line, uint32_t column);
// The breakpoint statement: the breakpoint notice at once.
void breakpointHook(ScriptValue& context, uint32_t line, uint32_t column);
// The error notice; kSendError without a notice while one already runs.
SendStatus errorHook(ScriptValue& context, uint32_t line, uint32_t column, uint32_t error);
// The notice that a traced handler finished, and its wait.
void sendTraceDoneMessage(ScriptValue& context);
// The value notice: parameters the context's current line, the name and the context's value.
void sendDebugValueNotice(ScriptValue& context, StringRef name);

// After a failure at the line and column, while the debugger is active outside try blocks and
// temporary handlers: sends the error notice and answers whether the failed part is to be run
// again (tracing still on). When it is not, the failure goes on quietly: error recording stays
// suppressed until the message send the failure happened in has ended, and no further error
// notice comes for it. False at once when no notice is due.
bool retryAfterErrorNotice(ScriptValue& context, uint32_t line, uint32_t column, uint32_t error);
// Evaluates the expression of a control structure into the value; while it fails and the
// debugger's error notice has it run again, again. False when it still fails: the caller
// records the error code (unless scripts are being aborted, when it ends with go on).
bool evaluateWithNotices(Expression& expression, ScriptValue& value, uint32_t line, uint32_t column,
                         uint32_t error);
