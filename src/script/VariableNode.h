// The expression node that names a variable: a handler cell, a script local or a global, with an
// optional key in square brackets that names an element of the variable's array.
#pragma once
#include <cstdint>

#include "objects/SharedScripts.h"
#include "script/Expression.h"
#include "script/Handler.h"

class Variable;

// Put modes of containers: replace, after the current value, before it.
enum ContainerMode : int {
  kPutAfter = 1,
  kPutBefore = 4,
  kPutInto = 7,
};

class VariableNode : public Expression {
 public:
  // A cell of the handler: an argument cell with the parameter flag, else a local cell.
  VariableNode(Handler* handler, uint16_t slot, bool parameterFlag);
  ~VariableNode() override;

  // Records the position and reads the optional key part.
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Reads "[" expression "]" when an opening square bracket follows; 1 when there is none or
  // it parsed, 0 after kCompileVariableKeyFailed or kCompileVariableKeyNotClosed.
  ScanStatus parseKey(Scanner& scanner);
  // The value of the variable, or of its element when a key part is given (the empty text
  // when the variable holds no such element); borrowed. 0 after kRuntimeVariableNotRunning
  // when the handler has no cell for the slot, or kRuntimeVariableKeyFailed when the key fails.
  int evaluate(ScriptValue& context) override;
  // The variable and the value to change: the variable's own value, or with a key part its
  // element, made on demand (a variable that holds no array becomes an empty one).
  int getContainer(ScriptValue& context, Variable*& variable, Variant*& value) override;
  // The variable named, without a key part; else null (an element is passed by value).
  Variable* getVariable(ScriptValue& context) override;
  VariableNode* getVariableNode() override { return this; }
  // Without a key part, while the variable holds a number (alone or with its text): that number.
  PeekedNumber peekNumber() override;

  // The Variable in use: the global or script local, or the handler's cell in the running call.
  Variable* resolve() const {
    if (variable) return (flags & 2) && gSharedLocalsInUse.use ? borrowedScriptLocal() : variable;
    return handler ? handler->cell(slot, flags & 1) : nullptr;
  }
  // The Variable when the node has no key part and the variable exists, else null: the
  // storage a fast path may read and change directly.
  Variable* plainVariable() const { return keyPart ? nullptr : resolve(); }
  // Stores the value into the container by mode (kPutInto replaces; kPutAfter and kPutBefore
  // join the texts), then commits the variable. 1 ok; 0 when the container cannot be reached
  // (kRuntimeVariableNotRunning, kRuntimeVariableKeyFailed) or the value cannot be joined (an
  // array: kRuntimeJoinArray).
  int assign(ScriptValue& context, ScriptValue& value, int mode);
  // Whether two nodes name the same storage: one variable and, without keys, the same value.
  static bool isSameVariable(const VariableNode* a, const VariableNode* b);

  // A script local of the borrowed script whose handler runs stands for the running object's own
  // copy of it; any other variable is itself.
  Variable* borrowedScriptLocal() const;

  Variable* variable = nullptr;  // a global or a script local, or null
  Handler* handler = nullptr;    // the handler whose cell is meant, or null
  Expression* keyPart = nullptr;
  uint16_t slot = 0;
  uint8_t reserved = 0;
  uint8_t flags = 0;  // bit 0: an argument cell; bit 1: a script local
};
