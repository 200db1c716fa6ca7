// The compiled form of an object's script: handler tables by kind and the script-level
// declarations (locals, globals, constants).
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "script/ScanStatus.h"
#include "values/StringRef.h"

class BaseObject;
class Expression;
class Handler;
class ScriptValue;
class Variable;
class VariableNode;

// Four handler tables (kind 1 messages, 2 functions, 3 property getters, 4 property setters),
// each sorted by name after a successful compile, plus the script locals (owned, their values
// last between calls), the script globals and the script constants. Names are views into the
// object's script text, which lives as long as the compiled script.
class Script {
 public:
  Script() = default;
  ~Script();  // clears, deleting every handler and script local
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // Compiles the text (zero-terminated, scanned in place) of the object's script. 1 ok; 0 after
  // compile errors (kCompileScanAtLineStart, kCompileLineNotSkipped, kCompileHandlerFailed for a
  // handler that did not compile or a direct-call prefix without a handler word,
  // kCompileDeclarationFailed for a script-level declaration that did not parse). After a
  // failure the tables keep the handlers compiled so far, unsorted. The first of two handlers of
  // one kind and name wins.
  // keptLocals, when given, holds the script locals of the object's previous script in their
  // order, taken over: a script local declared without an initial value reuses the kept one of
  // its name, value and all, and slotMap (sized like keptLocals, -1 each) gets that local's new
  // index at its old one. The kept locals not reused are deleted; the vector is left empty.
  ScanStatus compile(BaseObject* object, const char* text, std::vector<Variable*>* keptLocals = nullptr,
                     std::vector<int32_t>* slotMap = nullptr);
  // Binary search of table (kind 1-4); 1 and the handler, or 11 when there is none.
  int findHandler(int kind, StringRef name, Handler*& handler) const;
  // 1 and a new node for the script local, script global or sort variable of that name, or 4.
  int findVariable(StringRef name, VariableNode*& node);
  // 1 and a new literal node holding the value of the script constant of that name, or 4.
  int findConstant(StringRef name, Expression*& node);
  int addConstant(StringRef name, StringRef value);
  void declareGlobal(StringRef name);
  // A new script local with its initial value (hasInitialValue) and a node for it; 1, or 0 when
  // memory ran out.
  int addLocal(StringRef name, StringRef initialValue, VariableNode*& node, bool hasInitialValue);
  // The script locals' names, and the script globals' names, comma-separated, appended to the
  // value (the first name without a separator when `first`).
  void listLocals(ScriptValue& out, bool first) const;
  void listGlobals(ScriptValue& out, bool first) const;
  // Deletes the handlers and the declarations.
  void clear();

  std::vector<Handler*> tables[4];
  Variable* locals = nullptr;  // in declaration order
  BaseObject* object = nullptr;
  std::vector<Variable*> globals;
  std::vector<std::pair<StringRef, StringRef>> constants;
  std::vector<StringRef> localInitialValues;
  std::vector<Variable*> localVariables;  // the script locals by index

 private:
  // While compile runs: the previous script's locals still to be reused, and their new slots.
  std::vector<Variable*>* reusableLocals = nullptr;
  std::vector<int32_t>* reusedSlots = nullptr;
};

// The global of that name in gGlobalVariables (compared without regard to case), made at the
// head of the list with an owned copy of the name on first use. Null when memory ran out.
Variable* findOrMakeGlobal(StringRef name);
