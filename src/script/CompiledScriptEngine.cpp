// The installed script engine: the object model's entry points into compiling and running.
#include "script/CompiledScriptEngine.h"

#include <new>
#include <string>
#include <unordered_map>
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

// Serves the object model's requests to compile scripts, run handlers, evaluate loose texts and
// reach external libraries. Texts run through a temporary Handler on the stack, whose variable
// cells are deleted after the run. When script locals are kept, deleteScript parks them in
// gKeptLocals under their object and the next compileScript takes them out again. For a button
// that shares its script, the users' copies of the locals are remapped or dropped after that
// compile.
ScriptEngine* compiledScriptEngine() {
  static CompiledScriptEngine engine;
  return &engine;
}

namespace {

// What a value evaluated in an object's context holds when the text did not evaluate.
constexpr char kExpressionTextFailedText[] = "the text is no expression";

// Other objects hold copies of a donor's script locals, so dropping or recompiling its script has
// to reach those copies too. A null object is no donor.
bool isDonor(const BaseObject* object) {
  return object && object->getType() == kButtonType && (object->stateFlags & kOwnsSharedScript);
}

// The script locals of objects whose script was dropped while script locals are kept across
// compiles, in their order, for the object's next compile (their names owned copies).
std::unordered_map<const BaseObject*, std::vector<Variable*>> gKeptLocals;

// Deletes the variables as well as the map entry, since the vector holds plain pointers. An object
// without an entry is left alone.
void freeKeptLocals(const BaseObject* object) {
  auto found = gKeptLocals.find(object);
  if (found == gKeptLocals.end()) return;
  for (Variable* local : found->second) delete local;
  gKeptLocals.erase(found);
}

// After a donor's script compiled again: with the slot map of its kept locals, each user's copy
// moves to the new slot of its local (a reused one); without one (script locals not kept, or the
// compile failed) every copy is dropped, and made again on first use.
void remapBorrowedLocals(BaseObject* object, const Script* script, const std::vector<int32_t>* slotMap) {
  // Goes on only after a drop that deleteScript noted with noteDonorScriptDropped; a first compile
  // has no old copies to move.
  if (!takeDonorScriptDropped(object)) return;
  if (!script || !slotMap) {
    freeSharedScriptLocals(object);
    return;
  }
  remapSharedScriptLocals(object, slotMap->data(), static_cast<uint32_t>(slotMap->size()),
                          static_cast<uint32_t>(script->localVariables.size()),
                          script->localInitialValues.data());
}

}  // namespace

// Takes the kept locals out of the map before compiling, so they cannot be handed out twice.
// Without memory for a Script they are deleted here; otherwise compile receives them along with
// the slot map to fill.
Script* CompiledScriptEngine::compileScript(BaseObject* object, StringRef text) {
  std::vector<Variable*> kept;
  auto found = object ? gKeptLocals.find(object) : gKeptLocals.end();
  const bool keeps = found != gKeptLocals.end();
  if (keeps) {
    kept = std::move(found->second);
    gKeptLocals.erase(found);
  }
  // One entry per kept local, indexed by its old position. An entry that compile does not fill
  // stays -1.
  std::vector<int32_t> slotMap(kept.size(), -1);
  Script* script = new (std::nothrow) Script();
  if (!script) {
    for (Variable* local : kept) delete local;
  } else if (!script->compile(object, text.chars() ? text.chars() : "", keeps ? &kept : nullptr, &slotMap)) {
    delete script;
    script = nullptr;
  }
  // Runs after a failed compile too: script is then null, and the borrowed copies are dropped
  // rather than left with slots of a script that is gone.
  if (isDonor(object)) remapBorrowedLocals(object, script, keeps && script ? &slotMap : nullptr);
  return script;
}

void CompiledScriptEngine::deleteScript(Script* script) {
  if (!script) return;
  if (script->object && gKeepScriptLocals) {
    // The locals outlive the script (and the text their names view) until the next compile.
    std::vector<Variable*> locals;
    // Moves each variable from the linked list into the vector. The next pointer is read first,
    // because the variable may be deleted in this round.
    for (Variable* v = script->locals; v;) {
      Variable* next = v->next;
      v->next = nullptr;
      // A name that cannot get its own copy would view script text that is about to go away, so
      // such a local is deleted instead of kept.
      if (v->ownName()) locals.push_back(v);
      else delete v;
      v = next;
    }
    // The variables now belong to the vector. Both members are emptied so that deleting the script
    // cannot reach them.
    script->locals = nullptr;
    script->localVariables.clear();
    // Locals parked earlier for the same object must be deleted first; the assignment below would
    // overwrite their pointers and leak them.
    freeKeptLocals(script->object);
    gKeptLocals[script->object] = std::move(locals);
  }
  // Has to come before the delete, which ends the life of script->object.
  if (isDonor(script->object)) noteDonorScriptDropped(script->object);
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

// Every status other than an error or a pass counts as handled, a stop of all scripts included.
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
  // The old value is restored instead of zero, so a text run from inside another one does not turn
  // the hooks back on for the outer one.
  const uint8_t savedNoHooks = gNoDebugHooks;
  gNoDebugHooks = 1;
  const ExecStatus result = runStatementsText(&temporary, value, 0, 0);
  gNoDebugHooks = savedNoHooks;
  // The cells made by the text are deleted by hand, and the list is emptied before the temporary
  // handler is destroyed.
  for (Variable* cell : temporary.localCells) delete cell;
  temporary.localCells.clear();
  return result != kExecError;
}

// Evaluates in a separate ScriptValue and writes to value only at the end. On failure value holds
// a fixed message instead, so the return value must be checked before the result is used.
bool CompiledScriptEngine::evaluateText(BaseObject* object, StringRef text, ScriptValue& value) {
  // Brings the compiled script up to date before the temporary handler takes its pointer.
  if (object) (void)object->parseScript(BaseObject::kParseWhenNeeded);
  Handler temporary(kFunctionHandler, false);
  temporary.script = object ? object->compiledScript : nullptr;
  temporary.runDepth = 1;  // names the text makes live in the temporary handler's cells
  ScriptValue expression(object, temporary.script, &temporary);
  expression.copySettingsFrom(value);
  expression.setText(text);
  BaseObject* const savedTarget = gMessageTarget;
  // The object becomes the message target during the evaluation; the previous target comes back
  // afterwards, whether or not it succeeded.
  gMessageTarget = object;
  const uint8_t savedNoHooks = gNoDebugHooks;
  gNoDebugHooks = 1;
  const bool evaluated = evaluateExpressionText(&temporary, expression) != 0;
  gNoDebugHooks = savedNoHooks;
  gMessageTarget = savedTarget;
  if (evaluated) {
    value.clear();
    // The result may still view data of expression or of the cells deleted below, so value makes
    // its own copy before either goes away.
    if (expression.kind == kValueArray) {
      value.setArray(expression.getArray(), false);
      value.makeOwned();
    } else {
      value.setText(expression.getText());
      value.makeTextOwned();
    }
  } else {
    value.setCString(kExpressionTextFailedText);
  }
  for (Variable* cell : temporary.localCells) delete cell;
  temporary.localCells.clear();
  return evaluated;
}

BaseObject* CompiledScriptEngine::resolveObjectText(BaseObject* from, StringRef text) {
  ScriptValue context(from, from ? from->compiledScript : nullptr, nullptr);
  ScriptValue source(context);
  source.setText(text);
  Scanner scanner(source);
  ObjectRef reference(kReferenceObject);
  // Stays in scope to the end of the function, so it covers both the parse and the resolve; a text
  // that names no object just gives null.
  const SuppressedErrors suppressed;
  int tokenClass = 0;
  // The reference must use up the whole text: a valid reference followed by another word gives
  // null.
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

// gKeptLocals is keyed by address. Without this, a later object at the same address would inherit
// the locals of the deleted one.
void CompiledScriptEngine::forgetObject(BaseObject* object) {
  forgetDebuggedObject(object);
  freeKeptLocals(object);
}
