// The visual effect command.
#pragma once
#include <cstdint>

#include "graphics/VisualEffectFrames.h"
#include "script/Statement.h"

class Expression;

// visual [effect] <effect> [<direction>] [[very] <speed>] [to <ending>]: queues a visual effect for
// the next card change, show, hide or unlock of the screen. The effect may also be given as an
// expression whose text holds those words, read when the command runs.
// Compile error: kCompileVisualEffect. Run-time errors: kRuntimeVisualEffectValue (the expression),
// kRuntimeVisualEffectName (its text names no effect), kRuntimeVisualEffectQueue (no room).
class VisualEffectCommand : public Statement {
 public:
  ~VisualEffectCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  VisualEffect effect;                // the effect the words name
  Expression* description = nullptr;  // or the expression whose text names it
  int32_t firstCode = 32;
  int32_t secondCode = 38;
};

// Reads the words of an effect after the optional "effect": its name, then a direction, a speed
// and "to" with an ending, each optional. A token that is no such word is left for the caller.
// kScanToken with the effect filled; kScanNotFound (nothing read) when the first word names no
// effect; kScanError after recording kCompileVisualEffect for a direction the effect does not
// take, "very" without "slow" or "fast", or "to" without an ending.
ScanStatus parseVisualEffectWords(Scanner& scanner, VisualEffect& effect);
