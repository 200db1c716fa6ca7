// Named Variants: script variables, handler locals and globals, parameters' storage.
#pragma once
#include <cstdint>

#include "values/StringRef.h"
#include "values/Variant.h"

class ScriptValue;

// A variable: a name (borrowed, or an owned copy), the next variable of its list and a value.
// Variables of one list (gGlobalVariables, a handler's locals, a script's globals) are linked
// through `next`; whoever owns the list destroys them.
class Variable {
 public:
  explicit Variable(StringRef name);
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;
  ~Variable();

  // Frees the owned name and releases the value; with bit 0 of the flags set the record itself
  // is deleted too (it must then have been made with new).
  void destroy(uint32_t flags);
  // Makes the name an owned copy of itself, so the bytes it was made from may go. False when
  // memory ran out (the name stays borrowed).
  bool ownName();
  // Stores a value (Variant::setFromScriptValue), then runs commit. Answers the store's result.
  int storeValue(const ScriptValue& value, int flag);
  // Runs after the variable's contents changed: the variable's own value holds the new
  // contents; `value` is the value stored (flag 0), or the running value of a command that
  // changed the contents in place (flag 1: arithmetic, appends, numbers stored directly).
  // Nothing watches variables yet, so the hook does nothing and costs nothing.
  void commit(const ScriptValue& /*value*/, int /*flag*/) {}
  // Releases the value; the variable is empty.
  void clear() { value.clear(); }
  // A non-empty text is copied as the value (callers pass texts that do not outlive the call);
  // an empty text empties the variable.
  void setText(StringRef text);
  // Releases the value and borrows the text (state text), whatever its length.
  void setTextRef(StringRef text) { value.setTextRef(text); }

  StringRef name;
  uint8_t* ownedName = nullptr;
  Variable* next = nullptr;
  Variant value;
};
