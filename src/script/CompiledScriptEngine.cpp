// The installed script engine: the object model's entry points into compiling and running.
#include "script/CompiledScriptEngine.h"

#include <new>

#include "objects/BaseObject.h"
#include "script/ErrorList.h"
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

Script* CompiledScriptEngine::compileScript(BaseObject* object, StringRef text) {
  Script* script = new (std::nothrow) Script();
  if (!script) return nullptr;
  if (script->compile(object, text.chars() ? text.chars() : "")) return script;
  delete script;
  return nullptr;
}

void CompiledScriptEngine::deleteScript(Script* script) { delete script; }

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
