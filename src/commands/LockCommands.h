// The lock and unlock commands.
#pragma once
#include <cstdint>

#include "script/Statement.h"

// Sets one of eight engine-wide locks.
class LockCommand : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 0;
};

// Clears a lock, redrawing where needed, optionally through a visual effect.
class UnlockCommand : public Statement {
 public:
  ~UnlockCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 0;
  Statement* effect = nullptr;  // an embedded visual effect, or null
};
