// The debugger's engine-wide properties: breakpoints, watches, contexts and the trace stack.
#include "script/EngineProperties.h"

#include <string>
#include <vector>

#include "objects/BaseObject.h"
#include "objects/MessageState.h"
#include "objects/ScriptEngine.h"
#include "objects/Stack.h"
#include "script/Debugger.h"
#include "script/EnginePropertyFamilies.h"
#include "script/ErrorCodes.h"
#include "script/PropertyRef.h"
#include "script/RunState.h"
#include "script/VocabularyCodes.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace engine_properties {
namespace {

// Cuts a text into entries at line ends, carriage returns and semicolons; empty entries skipped.
std::vector<std::string> debugEntries(StringRef text) {
  // A line feed, a carriage return and a semicolon all end an entry, so "a,1;b,2" followed by a CR
  // LF pair gives two entries: the LF finds nothing gathered and adds none. Spaces stay part of
  // the entry.
  std::vector<std::string> entries;
  std::string current;
  for (uint32_t i = 0; i < text.length; ++i) {
    const char c = static_cast<char>(text.pointer[i]);
    if (c == '\n' || c == '\r' || c == ';') {
      if (!current.empty()) entries.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last entry needs no separator after it.
  if (!current.empty()) entries.push_back(current);
  return entries;
}

// The text goes into a separate value, so the caller's value, which still holds the property text,
// is left alone. Callers skip the entry on null.
BaseObject* objectOfText(ScriptValue& context, const std::string& text) {
  ScriptValue reference(context);
  reference.setText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
  return resolveObjectText(reference);
}

// An empty string stands for a null object or a refused property, so the line built from it starts
// with its comma and is not dropped.
std::string longIdOf(BaseObject* object, ScriptValue& context) {
  ScriptValue id(context);
  if (!object || !object->getProperty(0, kPropertyLongId, id, StringRef(), false)) return std::string();
  return std::string(id.getText().view());
}

// The new list replaces the old one as a whole: an empty text passes on an empty list, and an
// entry that can't be used is left out without an error.
void setBreakpoints(ScriptValue& value) {
  std::vector<Breakpoint> kept;
  for (const std::string& entry : debugEntries(value.getText())) {
    // Only kept entries count towards the limit; skipped ones take up no room.
    if (kept.size() >= kMaxDebugEntries) break;
    const size_t comma = entry.rfind(',');
    if (comma == std::string::npos) continue;
    int32_t line = 0;
    if (!parseInteger(StringRef(entry.data() + comma + 1, static_cast<uint32_t>(entry.size() - comma - 1)),
                      line) ||
        line == 0)
      continue;
    BaseObject* object = objectOfText(value, entry.substr(0, comma));
    if (object) kept.push_back({object, static_cast<uint32_t>(line)});
  }
  setDebugBreakpoints(std::move(kept));
}

// The value serves as the context for reading the ids, so the text is gathered apart and stored at
// the end.
void getBreakpoints(ScriptValue& value) {
  std::string text;
  for (const Breakpoint& b : debugBreakpoints()) {
    if (!text.empty()) text += '\n';
    text += longIdOf(b.object, value) + "," + std::to_string(b.line);
  }
  putString(value, text);
}

// The last three commas split an entry into object, handler, variable and condition. In "card
// 1,doIt,x,x > 3" the watch is on x in doIt of card 1, with the condition x > 3. An entry with
// fewer than three commas is skipped.
void setWatchedVariables(ScriptValue& value) {
  std::vector<WatchedVariable> watches;
  for (const std::string& entry : debugEntries(value.getText())) {
    if (watches.size() >= kMaxDebugEntries) break;
    const size_t third = entry.rfind(',');
    // The test for 0 keeps third - 1 from wrapping round to the largest size, which would start
    // the next search at the end of the entry again. The test on second does the same.
    if (third == std::string::npos || third == 0) continue;
    const size_t second = entry.rfind(',', third - 1);
    if (second == std::string::npos || second == 0) continue;
    const size_t first = entry.rfind(',', second - 1);
    if (first == std::string::npos) continue;
    BaseObject* object = objectOfText(value, entry.substr(0, first));
    if (!object) continue;
    // The last value and the seen flag keep their defaults, so a watch is passed on as new even if
    // the old list had the same one.
    WatchedVariable watch;
    watch.object = object;
    watch.handler = entry.substr(first + 1, second - first - 1);
    watch.variable = entry.substr(second + 1, third - second - 1);
    watch.condition = entry.substr(third + 1);
    watches.push_back(std::move(watch));
  }
  setDebugWatches(std::move(watches));
}

void getWatchedVariables(ScriptValue& value) {
  std::string text;
  for (const WatchedVariable& w : debugWatches()) {
    if (!text.empty()) text += '\n';
    text += longIdOf(w.object, value) + "," + w.handler + "," + w.variable;
    if (!w.condition.empty()) text += "," + w.condition;
  }
  putString(value, text);
}

// A frame without a handler or a target has no name to look up and gives an empty string.
std::string handlerNameOf(const ScriptValue* frame) {
  if (!frame->handler || !frame->target) return std::string();
  const StringRef name = gScriptEngine->getHandlerName(frame->handler);
  return std::string(name.view());
}

void getDebugContext(ScriptValue& value) {
  // 0xFFFF means that no frame is chosen. An index at or above the depth was chosen while more
  // frames were running and no longer names one; both cases read as empty.
  if (gLookupFrameIndex == 0xFFFF || gLookupFrameIndex >= gHandlerFrameDepth) {
    value.clear();
    return;
  }
  const ScriptValue* frame = gHandlerFrames[gLookupFrameIndex];
  putString(value, longIdOf(frame->target, value) + "," + handlerNameOf(frame) + "," +
                       std::to_string(frame->currentLine));
}

// Takes two forms: a text with a comma names an object and a line, one without is a frame number
// counted from 1. In the first form a bad line, an unknown object or no matching frame leaves the
// earlier choice as it was, with no error.
void setDebugContext(ScriptValue& value) {
  const std::string text(value.getText().view());
  const size_t comma = text.rfind(',');
  if (comma != std::string::npos) {
    int32_t line = 0;
    if (!parseInteger(StringRef(text.data() + comma + 1, static_cast<uint32_t>(text.size() - comma - 1)),
                      line))
      return;
    BaseObject* object = objectOfText(value, text.substr(0, comma));
    if (!object) return;
    // The lowest matching index wins when recursion has the same object at the same line in
    // several frames. The sign is tested because -1 would turn into 4294967295 in the cast.
    for (uint16_t i = 0; i < gHandlerFrameDepth; ++i)
      if (gHandlerFrames[i]->target == object && line >= 0 &&
          gHandlerFrames[i]->currentLine == static_cast<uint32_t>(line)) {
        gLookupFrameIndex = i;
        return;
      }
    return;
  }
  int32_t n = 0;
  // With five frames, "3" chooses index 2, while "0", "6" or a text that is no number drops the
  // choice.
  const bool numbered = parseInteger(value.getText(), n) && n >= 1 && n <= gHandlerFrameDepth;
  gLookupFrameIndex = numbered ? static_cast<uint16_t>(n - 1) : 0xFFFF;
}

void getActiveFrames(PropertyRef& node, ScriptValue& value) {
  ScriptValue listing(value);
  listing.currentLine = node.line;
  // The reading statement gets a frame of its own, carrying the node's line, so that it is listed
  // too. The frame list then refers to this local value, so every path after the push must reach
  // popHandlerFrame, which is told whether the push took place.
  const bool pushed = pushHandlerFrame(&listing);
  std::string text;
  for (uint16_t i = 0; i < gHandlerFrameDepth; ++i) {
    const ScriptValue* frame = gHandlerFrames[i];
    if (i) text += '\n';
    text += longIdOf(frame->target, listing) + "," + handlerNameOf(frame) + "," +
            std::to_string(frame->currentLine);
    // A frame that runs a shared script gets a fourth item, the long id of the object that the
    // script use resolves to.
    if (frame->sharedScriptUse && frame->script && frame->target) {
      BaseObject* shared = gScriptEngine->resolveSharedScript(frame->sharedScriptUse);
      if (shared) text.append(",").append(longIdOf(shared, listing));
    }
  }
  popHandlerFrame(pushed);
  putString(value, text);
}

}  // namespace

// Gives 1 once the value is filled in and 0 for a code that is not handled here. Having no
// debugger object is no error and reads as empty.
int getDebugProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  switch (code) {
    case kPropertyTraceStack:
      if (!gDebuggerObject) {
        value.clear();
        return 1;
      }
      return gDebuggerObject->getProperty(0, kPropertyName, value, StringRef(), false)
                 ? 1
                 : fail(node, kRuntimeObjectRefusedGet);
    case kPropertyTraceAction: putString(value, traceActionWord(lastTraceAction())); return 1;
    case kPropertyBreakpoints: getBreakpoints(value); return 1;
    case kPropertyDebugContext: getDebugContext(value); return 1;
    case kPropertyWatchedVariables: getWatchedVariables(value); return 1;
    case kPropertyExecutionContexts: getActiveFrames(node, value); return 1;
    default: return 0;
  }
}

int setDebugProperty(PropertyRef& node, uint32_t code, ScriptValue& value) {
  const StringRef text = value.getText();
  switch (code) {
    case kPropertyTraceStack: {
      Stack* stack = nullptr;
      // An empty text leaves the pointer null and so takes the debugger away. An unknown stack
      // returns before the assignment, which keeps the present one.
      if (!text.isEmpty()) {
        stack = gApplication ? gApplication->findStack(text) : nullptr;
        if (!stack) return fail(node, kRuntimeNoTraceStack, text);
      }
      gDebuggerObject = stack;
      // Clearing the stack changes the path as much as setting one, so both are noted, after the
      // new pointer is in place.
      noteMessagePathChanged();
      return 1;
    }
    case kPropertyTraceAction: {
      // The starting value is never applied: an unknown word returns before the resume.
      TraceAction action = kTraceRun;
      if (!traceActionOfText(text, action)) return fail(node, kRuntimeBadTraceAction, text);
      resumeDebugger(action);
      return 1;
    }
    case kPropertyBreakpoints: setBreakpoints(value); return 1;
    case kPropertyDebugContext: setDebugContext(value); return 1;
    case kPropertyWatchedVariables: setWatchedVariables(value); return 1;
    default: return 0;
  }
}

}  // namespace engine_properties
