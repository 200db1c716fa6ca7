// The engine's run-time globals, the handler-frame stack and the message box output.
#include "script/RunState.h"

#include <cstdio>
#include <new>

#include "objects/Stack.h"
#include "script/MessageBoxStack.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

ScriptValue* gHandlerFrames[kMaxHandlerFrames] = {};
uint16_t gHandlerFrameDepth = 0;
uint8_t gNoDebugHooks = 0;
ScriptValue* gCurrentCallContext = nullptr;

uint16_t gSelectedFrameIndex = 0xFFFF;

namespace {

Variable* makeFixedVariable(const char* name) {
  static_assert(sizeof(char) == 1);
  return new (std::nothrow) Variable(StringRef::fromCString(name));
}

// The message box road with a user interface (putIntoMessageBox).
int showInMessageBox(ScriptValue& value) {
  Stack* box = messageBoxStack(value.target, true);
  if (!box) return 0;
  const uint32_t style = box->flags & kStackStyleMask;
  const uint32_t mode = style ? style + 2 : kWindowModeStyle1;
  Stack* placement = value.target ? value.target->getStack() : nullptr;
  // The same mode without a parent only brings an open window to the front.
  if (!box->openWindow(placement ? placement->rect : box->rect, mode, nullptr, 0, 0)) return 0;
  // Waiting: the text goes into the first field of the box's current card once fields hold
  // text (the fields issue); until then the message box cannot show it.
  return 0;
}

}  // namespace

Variable* messageBoxVariable() {
  static Variable* box = makeFixedVariable("message box");
  return box;
}

Variable* replyVariable() {
  static Variable* reply = makeFixedVariable("reply");
  return reply;
}

bool pushHandlerFrame(ScriptValue* context) {
  if (gHandlerFrameDepth >= kMaxHandlerFrames) return false;
  gHandlerFrames[gHandlerFrameDepth++] = context;
  return true;
}

void popHandlerFrame(bool pushed) {
  if (pushed && gHandlerFrameDepth > 0) --gHandlerFrameDepth;
}

int putIntoMessageBox(ScriptValue& value) {
  if (!gNoUserInterface) return showInMessageBox(value);
  if (value.kind == kValueArray) return 1;  // an array has no text to show
  const StringRef text = value.getText();
  if (text.length == 0) return 1;
  std::fwrite(text.pointer, 1, text.length, stdout);
  if (text.pointer[text.length - 1] != '\n') std::fputc('\n', stdout);
  std::fflush(stdout);
  return 1;
}
