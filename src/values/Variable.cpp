// Variables: names, stores with their commit hook, and destruction.
#include "values/Variable.h"

#include "shell/Allocator.h"
#include "values/ScriptValue.h"

// Manages a variable's name and value together with the memory behind them: ownedName is the block
// to free, while name is only a view that may point into it or at borrowed bytes.
Variable::Variable(StringRef name_) : name(name_) {}

Variable::~Variable() { freeMemory(ownedName); }

void Variable::destroy(uint32_t flags) {
  if (flags & 1) {
    delete this;
    return;
  }
  if (ownedName) {
    // Only a name that views the block about to be freed is reset; a borrowed one stays.
    if (name.pointer == ownedName) name = StringRef();
    freeMemory(ownedName);
    ownedName = nullptr;
  }
  value.release();
}

bool Variable::ownName() {
  if (ownedName && name.pointer == ownedName) return true;
  uint8_t* copy = nullptr;
  if (name.length) {
    copy = static_cast<uint8_t*>(allocateMemory(name.length));
    if (!copy) return false;
    copyBytes(copy, name.pointer, name.length);
  }
  // Freed only after copying, since name may view part of the old block.
  freeMemory(ownedName);
  ownedName = copy;
  name = copy ? StringRef(copy, name.length) : StringRef();
  return true;
}

int Variable::storeValue(const ScriptValue& newValue, int flag) {
  int stored = value.setFromScriptValue(newValue);
  commit(newValue, flag);
  return stored;
}

void Variable::setText(StringRef text) {
  if (text.length == 0) value.clear();
  else value.setText(text);
}
