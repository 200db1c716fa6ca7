// The installed script engine: the object model's entry points into compiling and running.
#include "script/CompiledScriptEngine.h"

#include <new>
#include <string>
#include <vector>

#include "objects/BaseObject.h"
#include "objects/Control.h"
#include "objects/ObjectType.h"
#include "objects/SharedScripts.h"
#include "script/Debugger.h"
#include "script/EngineProperties.h"
#include "script/ErrorList.h"
#include "script/ExternalsLibrary.h"
#include "script/Handler.h"
#include "script/ObjectRef.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/Script.h"
#include "script/Statement.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

ScriptEngine* compiledScriptEngine() {
  static CompiledScriptEngine engine;
  return &engine;
}

namespace {

bool isDonor(const BaseObject* object) {
  return object && object->getType() == kButtonType && (object->stateFlags & kOwnsSharedScript);
}

// After a donor's script compiled again: while script locals are kept across compiles, each
// user's copy of an old local declared without an initial value moves to the new local of that
// name (declared without one too); every other copy is dropped, and made again on first use.
void remapBorrowedLocals(BaseObject* object, const Script* script) {
  std::vector<DroppedLocal> old;
  if (!takeDroppedLocals(object, old)) return;
  if (!script || !gKeepScriptLocals) {
    freeSharedScriptLocals(object);
    return;
  }
  std::vector<int32_t> newIndex(old.size(), -1);
  const auto& now = script->localVariables;
  for (size_t i = 0; i < old.size(); ++i) {
    if (old[i].initialized) continue;
    const StringRef name(old[i].name.data(), static_cast<uint32_t>(old[i].name.size()));
    for (size_t j = 0; j < now.size(); ++j)
      if (script->localInitialValues[j].length == 0 && now[j]->name.length == name.length &&
          now[j]->name.equalsNoCase(name))
        newIndex[i] = static_cast<int32_t>(j);
  }
  remapSharedScriptLocals(object, newIndex.data(), static_cast<uint32_t>(old.size()),
                          static_cast<uint32_t>(now.size()), script->localInitialValues.data());
}

}  // namespace

Script* CompiledScriptEngine::compileScript(BaseObject* object, StringRef text) {
  Script* script = new (std::nothrow) Script();
  if (script && !script->compile(object, text.chars() ? text.chars() : "")) {
    delete script;
    script = nullptr;
  }
  if (isDonor(object)) remapBorrowedLocals(object, script);
  return script;
}

void CompiledScriptEngine::deleteScript(Script* script) {
  if (script && isDonor(script->object)) {
    std::vector<DroppedLocal> locals;
    size_t i = 0;
    for (const Variable* v = script->locals; v; v = v->next, ++i)
      locals.push_back({std::string(v->name.view()),
                        i < script->localInitialValues.size() && script->localInitialValues[i].length != 0});
    keepDroppedLocals(script->object, locals);
  }
  delete script;
}

Handler* CompiledScriptEngine::findHandler(Script* script, int kind, StringRef name) {
  Handler* handler = nullptr;
  return script && script->findHandler(kind, name, handler) == 1 ? handler : nullptr;
}

bool CompiledScriptEngine::hasHandlers(const Script* script) {
  if (!script) return false;
  for (const auto& table : script->tables)
    if (!table.empty()) return true;
  return false;
}

bool CompiledScriptEngine::isDirectCallOnly(const Handler* handler) { return handler && handler->directCall; }

int CompiledScriptEngine::getHandlerKind(const Handler* handler) { return handler ? handler->kind : 0; }

StringRef CompiledScriptEngine::getHandlerName(const Handler* handler) {
  return handler ? handler->name : StringRef();
}

SendStatus CompiledScriptEngine::runHandler(Handler* handler, ScriptValue& context, Parameter* parameters) {
  switch (handler->run(context, parameters)) {
    case kExecError: return kSendError;
    case kExecPass:
    case kExecPassWith: return kSendPassed;
    default: return kSendHandled;
  }
}

bool CompiledScriptEngine::executeText(BaseObject* object, StringRef text) {
  Handler temporary(kMessageHandler, false);
  temporary.script = object ? object->compiledScript : nullptr;
  temporary.runDepth = 1;  // the text's locals live in the temporary handler's cells
  ScriptValue value(object, temporary.script, &temporary);
  value.setText(text);
  const uint8_t savedNoHooks = gNoDebugHooks;
  gNoDebugHooks = 1;
  const ExecStatus result = runStatementsText(&temporary, value, 0, 0);
  gNoDebugHooks = savedNoHooks;
  for (Variable* cell : temporary.localCells) delete cell;
  temporary.localCells.clear();
  return result != kExecError;
}

BaseObject* CompiledScriptEngine::resolveObjectText(BaseObject* from, StringRef text) {
  ScriptValue context(from, from ? from->compiledScript : nullptr, nullptr);
  ScriptValue source(context);
  source.setText(text);
  Scanner scanner(source);
  ObjectRef reference(kReferenceObject);
  const SuppressedErrors suppressed;
  int tokenClass = 0;
  if (!reference.parse(scanner, kNoArticle) || scanner.nextToken(tokenClass) != kScanTextEnd) return nullptr;
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  return reference.resolve(context, object, cardId, false) ? object : nullptr;
}

ExternalsLibrary* CompiledScriptEngine::loadExternal(StringRef path) { return ExternalsLibrary::load(path); }

SendStatus CompiledScriptEngine::callExternal(ExternalsLibrary* library, BaseObject* object, int kind,
                                              StringRef name, Parameter* parameters) {
  return library ? library->call(object, kind, name, parameters) : kSendNotHandled;
}

void CompiledScriptEngine::listExternalNames(ExternalsLibrary* library, int kind, ScriptValue& out,
                                             bool& first) {
  if (library) library->listNames(kind, out, first);
}

StringRef CompiledScriptEngine::getExternalName(ExternalsLibrary* library) {
  return library ? StringRef::fromCString(library->getName()) : StringRef();
}

void CompiledScriptEngine::deleteExternal(ExternalsLibrary* library) { delete library; }

void CompiledScriptEngine::sendTraceDone(ScriptValue& context) { sendTraceDoneMessage(context); }

void CompiledScriptEngine::forgetObject(BaseObject* object) { forgetDebuggedObject(object); }
