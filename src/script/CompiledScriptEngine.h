// The script engine that the object model reaches through gScriptEngine: compiling scripts into
// handler tables, finding and running handlers, and running statement texts.
#pragma once
#include "objects/ScriptEngine.h"

class CompiledScriptEngine : public ScriptEngine {
 public:
  // A Script compiled from the object's script text (zero-terminated); null after compile errors.
  Script* compileScript(BaseObject* object, StringRef text) override;
  void deleteScript(Script* script) override;
  Handler* findHandler(Script* script, int kind, StringRef name) override;
  bool hasHandlers(const Script* script) override;
  bool isDirectCallOnly(const Handler* handler) override;
  int getHandlerKind(const Handler* handler) override;
  StringRef getHandlerName(const Handler* handler) override;
  // Handler::run, its status read as a send status: 0 failed, 1 handled, 8 passed.
  SendStatus runHandler(Handler* handler, ScriptValue& context, Parameter* parameters) override;
  // Compiles and runs the text as statements through a temporary handler of the object's
  // script; false when it does not compile or a statement fails.
  bool executeText(BaseObject* object, StringRef text) override;
  bool evaluateText(BaseObject* object, StringRef text, ScriptValue& value) override;
  // Parses the whole text as an object reference and resolves it in the object's context.
  BaseObject* resolveObjectText(BaseObject* from, StringRef text) override;
  // External libraries: ExternalsLibrary::load, call, listNames and its destructor.
  ExternalsLibrary* loadExternal(StringRef path) override;
  SendStatus callExternal(ExternalsLibrary* library, BaseObject* object, int kind, StringRef name,
                          Parameter* parameters) override;
  void listExternalNames(ExternalsLibrary* library, int kind, ScriptValue& out, bool& first) override;
  StringRef getExternalName(ExternalsLibrary* library) override;
  void deleteExternal(ExternalsLibrary* library) override;
  // The debugger's trace-done notice (sendTraceDoneMessage).
  void sendTraceDone(ScriptValue& context) override;
  void forgetObject(BaseObject* object) override;
};

// The one compiled-script engine; start-up installs it as gScriptEngine.
ScriptEngine* compiledScriptEngine();
