// The show and hide commands.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// show <object> [at <point>] [[with] [visual] <effect>], show all|marked cards, show <n> cards,
// show groups, show the message box or a display element of the window-system layer. An object
// shown with an effect takes its visible flag and is drawn in by the effect; the kinds of the
// category-23 words with nothing to show (3, 4, 10, 11, 13) parse and do nothing.
// Compile errors: kCompileShowEffect, kCompileShowPosition, kCompileShowObject. Run-time errors:
// kRuntimeShowEffect (recorded; the handler goes on), kRuntimeShowPositionRefused,
// kRuntimeShowCount, kRuntimeShowPosition, kRuntimeShowObject, kRuntimeAbortRequested.
class ShowCommand : public Statement {
 public:
  ~ShowCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 2;
  uint8_t side = 0;  // set for the card's picture (kind 11); not used when running
  ObjectRef* object = nullptr;
  Expression* position = nullptr;
  Statement* effect = nullptr;  // an embedded visual effect, or null
};

// hide <object> [[with] [visual] <effect>], hide groups, hide the message box or a display
// element. Hiding the control under the pointer with an effect finds what the pointer is over
// again. Compile errors: kCompileHideEffect, kCompileHideObject. Run-time errors:
// kRuntimeHideEffect (recorded; the handler goes on), kRuntimeHideObject, kRuntimeAbortRequested.
class HideCommand : public Statement {
 public:
  ~HideCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 2;
  ObjectRef* object = nullptr;
  uint8_t side = 0;
  Statement* effect = nullptr;  // an embedded visual effect, or null
};
