// The engine's run-time globals, the handler-frame stack and the message box output.
#include "script/RunState.h"

#include <cstdio>
#include <new>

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
  if (!gNoUserInterface) return 0;
  if (value.kind == kValueArray) return 1;  // an array has no text to show
  const StringRef text = value.getText();
  if (text.length == 0) return 1;
  std::fwrite(text.pointer, 1, text.length, stdout);
  if (text.pointer[text.length - 1] != '\n') std::fputc('\n', stdout);
  std::fflush(stdout);
  return 1;
}
