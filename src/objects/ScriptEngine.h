// The script engine as the object model reaches it: compiling an object's script, finding and
// running its handlers, running statement text, shared scripts, external libraries, the
// debugger's trace notice and the resolution of resource references.
#pragma once
#include <cstdint>

#include "objects/MessageState.h"  // SendStatus
#include "values/StringRef.h"

class BaseObject;
class ExternalsLibrary;
class Handler;
class Parameter;
class Script;
class ScriptValue;
class SharedScriptUse;

// One instance, gScriptEngine, is always installed. Until start-up installs the compiled-script
// engine (script/CompiledScriptEngine.h), the installed engine is this base one: nothing
// compiles, no handler exists, and every run or resolution reports failure. Tests install
// doubles derived from it.
class ScriptEngine {
 public:
  virtual ~ScriptEngine() = default;

  // A new compiled script made from the object's script text, which is zero-terminated (the
  // compiler reads to its zero byte); null when the text does not compile (the compiler records
  // its errors in gCompileErrors).
  virtual Script* compileScript(BaseObject* object, StringRef text);
  virtual void deleteScript(Script* script);
  // The script's handler of the kind whose name equals the name without regard to case
  // (direct-call handlers included), or null.
  virtual Handler* findHandler(Script* script, int kind, StringRef name);
  // Whether the script defines any handler at all.
  virtual bool hasHandlers(const Script* script);
  // Whether the handler may only be called directly (messages never reach it).
  virtual bool isDirectCallOnly(const Handler* handler);
  virtual int getHandlerKind(const Handler* handler);
  virtual StringRef getHandlerName(const Handler* handler);
  // Runs the handler in the context with the arguments: 0 error, 1 handled, 8 passed.
  virtual SendStatus runHandler(Handler* handler, ScriptValue& context, Parameter* parameters);
  // Runs the text as statements in the object's context; false when it failed.
  virtual bool executeText(BaseObject* object, StringRef text);
  // Evaluates the text as one expression in the object's context (the object as `me` and as
  // the target, its script's variables and handlers in reach) into the value. False when the
  // text is no single expression or its evaluation failed; the value then holds a failure text.
  virtual bool evaluateText(BaseObject* object, StringRef text, ScriptValue& value);
  // The object whose script the shared-script use names (bound now when it can be), or null.
  virtual BaseObject* resolveSharedScript(SharedScriptUse* use);
  // The object an object reference text names, resolved from the object; null when the text is
  // no reference or names nothing (no error is recorded).
  virtual BaseObject* resolveObjectText(BaseObject* from, StringRef text);
  // Loads the externals library at the path; null when it does not load.
  virtual ExternalsLibrary* loadExternal(StringRef path);
  // Offers a message of the kind to a loaded external library for the object: its message status
  // (kSendNotHandled when the library has no entry of that name and kind).
  virtual SendStatus callExternal(ExternalsLibrary* library, BaseObject* object, int kind, StringRef name,
                                  Parameter* parameters);
  // Appends the library's command names (kind 1) or function names (kind 2), one per line; see
  // ExternalsLibrary::listNames for `first`.
  virtual void listExternalNames(ExternalsLibrary* library, int kind, ScriptValue& out, bool& first);
  // The name the library was loaded by.
  virtual StringRef getExternalName(ExternalsLibrary* library);
  virtual void deleteExternal(ExternalsLibrary* library);
  // The debugger's notice that a traced handler finished.
  virtual void sendTraceDone(ScriptValue& context);
  // Drops what the engine keeps of an object being destroyed (breakpoints, watched variables,
  // script locals set aside for its next compile).
  virtual void forgetObject(BaseObject* object);
  // Replaces a value holding a resource reference by the resource's contents; a failure leaves
  // a reason in the result variable (and the value empty when the file could not be read).
  // "file:" reads a file as text (CR LF and CR become LF), "binfile:" as bytes.
  virtual void resolveValueSource(ScriptValue& value);
  // Writes the data as the whole contents of the resource the reference names ("file:" and
  // "binfile:" alike: the bytes as they are). False with a reason in the result variable.
  virtual bool writeValueSource(StringRef reference, StringRef data);
};

extern ScriptEngine* gScriptEngine;
