// The base script engine, whose answers are those of an engine without scripts (tests install
// doubles derived from it); it is the one installed until start-up installs the compiled one.
#include "objects/ScriptEngine.h"

#include "objects/SharedScripts.h"
#include "script/ScriptGlobals.h"
#include "values/Variable.h"

namespace {
// Waiting: external libraries and the resource resolver come later; until then each answers
// failure, in the base and in the compiled-script engine alike.
constexpr char kCantResolveText[] = "can't resolve resource references yet";

ScriptEngine gBaseScriptEngine;
}  // namespace

ScriptEngine* gScriptEngine = &gBaseScriptEngine;

Script* ScriptEngine::compileScript(BaseObject*, StringRef) { return nullptr; }
void ScriptEngine::deleteScript(Script*) {}
Handler* ScriptEngine::findHandler(Script*, int, StringRef) { return nullptr; }
bool ScriptEngine::hasHandlers(const Script*) { return false; }
bool ScriptEngine::isDirectCallOnly(const Handler*) { return false; }
int ScriptEngine::getHandlerKind(const Handler*) { return 0; }
StringRef ScriptEngine::getHandlerName(const Handler*) { return StringRef(); }
SendStatus ScriptEngine::runHandler(Handler*, ScriptValue&, Parameter*) { return kSendError; }
bool ScriptEngine::executeText(BaseObject*, StringRef) { return false; }
// Binding a shared script is the registry's, whichever engine runs the handlers.
BaseObject* ScriptEngine::resolveSharedScript(SharedScriptUse* use) { return bindSharedScript(use); }
BaseObject* ScriptEngine::resolveObjectText(BaseObject*, StringRef) { return nullptr; }
SendStatus ScriptEngine::callExternal(ExternalsLibrary*, StringRef, Parameter*, ScriptValue*, int) {
  return kSendNotHandled;
}
void ScriptEngine::deleteExternal(ExternalsLibrary*) {}
void ScriptEngine::sendTraceDone(ScriptValue&) {}
void ScriptEngine::resolveValueSource(ScriptValue&) {
  if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(kCantResolveText));
}
