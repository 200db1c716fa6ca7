// The lock and unlock commands.
#pragma once
#include <cstdint>

#include "script/Statement.h"

// Sets one of eight engine-wide locks.
class LockCommand : public Statement {
 public:
  int parse(Scanner& scanner) override;
  int execute(ScriptValue& context) override;

  uint32_t kind = 0;
};

// Clears a lock, redrawing where needed, optionally through a visual effect.
class UnlockCommand : public Statement {
 public:
  ~UnlockCommand() override;
  int parse(Scanner& scanner) override;
  int execute(ScriptValue& context) override;

  uint32_t kind = 0;
  Statement* effect = nullptr;  // an embedded visual effect, or null
};
