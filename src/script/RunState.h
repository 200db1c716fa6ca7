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

// Without a user interface: writes the value's text (a number formatted first) to standard
// output, with a line feed unless the text is empty or already ends with one; answers 1.
// With one: opens the message box stack (messageBoxStack, made when none resolves from the
// value's target) in its style's window mode (style + 2, else 3), placed against the target's
// stack, or brings it to the front, and shows the text in the first field of its current card.
// Answers 0, with no error of its own, when the stack is not found or made, its open fails, or
// it has no field. Waiting: the field's text comes with fields, so the answer is 0 until then.
int putIntoMessageBox(ScriptValue& value);
