// The lock and unlock commands.
#pragma once
#include <cstdint>

#include "script/Statement.h"

// lock <setting>: sets one of the seven engine-wide locks (colormap, cursor, errors, menus,
// messages, moves, recent; they do not nest), or raises the screen-update hold (screen).
// Compile errors: kCompileLockNoSetting, kCompileLockSetting.
class LockCommand : public Statement {
 public:
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 0;
};

// unlock <setting> [with [visual] <effect>]: clears a lock, or lowers the screen-update hold; the
// unlock that lets the screen go plays the queued effects over the default stack's card and
// redraws what waited. Compile errors: kCompileUnlockEffect, kCompileUnlockNoSetting,
// kCompileUnlockSetting. Run-time error: kRuntimeUnlockEffect (recorded; the handler goes on).
class UnlockCommand : public Statement {
 public:
  ~UnlockCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 0;
  Statement* effect = nullptr;  // an embedded visual effect, or null
};
