// The run-time state of the script engine shared by handlers, calls and control structures: the
// stack of running handler contexts, the abort flag, the try depth and the current call.
#pragma once
#include <cstdint>

#include "objects/MessageState.h"  // gAbortScripts, gTryDepth, gHandlerPassed

class ScriptValue;

inline constexpr uint16_t kMaxHandlerFrames = 100;

// The contexts of the running handler calls, innermost last; gHandlerFrameDepth entries in use.
extern ScriptValue* gHandlerFrames[kMaxHandlerFrames];
extern uint16_t gHandlerFrameDepth;
// Set while a text runs through a temporary handler.
extern uint8_t gNoDebugHooks;
// The context of the innermost function call under way.
extern ScriptValue* gCurrentCallContext;

// The index into gHandlerFrames that the caller-context form of do runs in (clamped to the top).
extern uint16_t gSelectedFrameIndex;

// The variable whose value the message box shows, and the variable that receives a return
// statement's second value; made on first use (null only when memory ran out).
class Variable;
Variable* messageBoxVariable();
Variable* replyVariable();

// Pushes a context when fewer than 100 are recorded; answers whether it was pushed, so that the
// caller pops exactly what it pushed.
bool pushHandlerFrame(ScriptValue* context);
void popHandlerFrame(bool pushed);

// The name of the stack that is the message box.
inline constexpr const char* kMessageBoxStackName = "Message Box";

// Without a user interface: writes the value's text (a number formatted first) to standard
// output, with a line feed unless the text is empty or already ends with one; answers 1.
// Waiting: with a user interface the message box stack shows the text once stacks open windows;
// until then the answer is 0 (the message box cannot be shown).
int putIntoMessageBox(ScriptValue& value);
