// The base script engine, whose answers are those of an engine without scripts (tests install
// doubles derived from it); it is the one installed until start-up installs the compiled one.
#include "objects/ScriptEngine.h"

#include <cstdio>
#include <string>

#include "objects/SharedScripts.h"
#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {
// The base engine loads no external library. Waiting: the network forms of the resource resolver
// come later; until then they answer failure, in the base and in the compiled-script engine alike.
constexpr char kCantResolveText[] = "can't resolve resource references yet";
constexpr char kCantOpenFileText[] = "can't open file";
constexpr char kCantWriteFileText[] = "can't write file";

void setResult(const char* text) {
  if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(text));
}

// The path of a "file:" (text) or "binfile:" (bytes) reference, or false for another one.
bool fileReference(StringRef reference, std::string& path, bool& binary) {
  for (const char* scheme : {"file:", "binfile:"}) {
    const StringRef prefix = StringRef::fromCString(scheme);
    if (reference.length >= prefix.length &&
        StringRef(reference.pointer, prefix.length).equalsNoCase(prefix)) {
      path.assign(reinterpret_cast<const char*>(reference.pointer) + prefix.length,
                  reference.length - prefix.length);
      binary = scheme[0] == 'b';
      return true;
    }
  }
  return false;
}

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
bool ScriptEngine::evaluateText(BaseObject*, StringRef, ScriptValue&) { return false; }
// Binding a shared script is the registry's, whichever engine runs the handlers.
BaseObject* ScriptEngine::resolveSharedScript(SharedScriptUse* use) { return bindSharedScript(use); }
BaseObject* ScriptEngine::resolveObjectText(BaseObject*, StringRef) { return nullptr; }
ExternalsLibrary* ScriptEngine::loadExternal(StringRef) { return nullptr; }
SendStatus ScriptEngine::callExternal(ExternalsLibrary*, BaseObject*, int, StringRef, Parameter*) {
  return kSendNotHandled;
}
void ScriptEngine::listExternalNames(ExternalsLibrary*, int, ScriptValue&, bool&) {}
StringRef ScriptEngine::getExternalName(ExternalsLibrary*) { return StringRef(); }
void ScriptEngine::deleteExternal(ExternalsLibrary*) {}
void ScriptEngine::sendTraceDone(ScriptValue&) {}

void ScriptEngine::forgetObject(BaseObject*) {}
void ScriptEngine::resolveValueSource(ScriptValue& value) {
  std::string path;
  bool binary = false;
  if (!value.ensureText() || !fileReference(value.getText(), path, binary)) {
    setResult(kCantResolveText);
    return;
  }
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file) {
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() < 0xFFFFFFFFull - n)
      bytes.append(buffer, n);
    if (std::ferror(file)) bytes.clear();
    std::fclose(file);
  }
  value.setText(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (!file) {
    setResult(kCantOpenFileText);
    return;
  }
  if (!binary) value.normalizeLineEnds();
  if (gResultVariable) gResultVariable->clear();
}

bool ScriptEngine::writeValueSource(StringRef reference, StringRef data) {
  std::string path;
  bool binary = false;
  if (!fileReference(reference, path, binary)) {
    setResult(kCantResolveText);
    return false;
  }
  // Text goes out with its line feeds as they are, the line end of this platform.
  FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file && (data.length == 0 || std::fwrite(data.pointer, 1, data.length, file) == data.length);
  if (file && std::fclose(file) != 0) written = false;
  if (!written) {
    setResult(kCantWriteFileText);
    return false;
  }
  if (gResultVariable) gResultVariable->clear();
  return true;
}
