// Commands that act as the user: click, drag, type, move, beep and focus.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Clicks at a point of the default stack's window: a pointer move there, a press and, after a
// short pause, a release, with the button (1 unless given) and modifier keys held; the pointer
// state is put back after. Compile errors kCompileClickButton, kCompileClickNoAt,
// kCompileClickPoint; run-time errors kRuntimeClickButton, kRuntimeClickPoint,
// kRuntimeClickNotPoint, kRuntimeClickNoWindow (the default stack is not open) and
// kRuntimeClickInterrupted.
class ClickCommand : public Statement {
 public:
  ~ClickCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* button = nullptr;
  Expression* point = nullptr;
  uint16_t modifiers = 0;
  uint16_t buttonNumber = 1;
};

// Drags from a point to a point with a button held: at the drag speed 0 one move to the end,
// else moves paced by the repeat rate that reach the end after distance / dragSpeed seconds.
// Compile errors kCompileDragButton, kCompileDragNoFrom, kCompileDragStart, kCompileDragNoTo,
// kCompileDragEnd; run-time errors kRuntimeDragButton, kRuntimeDragStart,
// kRuntimeDragStartNotPoint, kRuntimeDragEnd, kRuntimeDragEndNotPoint, kRuntimeDragInterrupted.
class DragCommand : public Statement {
 public:
  ~DragCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* button = nullptr;
  Expression* from = nullptr;
  Expression* to = nullptr;
  uint16_t modifiers = 0;
  uint16_t buttonNumber = 1;
};

// Types a text of any length into the default stack, one key per byte, paced by the type rate:
// a line feed is the Return key, other control bytes and byte 255 function keys (0xFF00 | byte)
// without text. Compile error kCompileTypeText; run-time errors kRuntimeTypeText,
// kRuntimeTypeInterrupted.
class TypeCommand : public Statement {
 public:
  ~TypeCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* text = nullptr;
  uint16_t modifiers = 0;
};

// Moves an object's centre along a path over a time: to a point (from its centre), by an offset,
// through a list of points, or from a start to a point; it waits for the end unless "without
// waiting", and lets messages in meanwhile unless "without messages". Compile errors
// kCompileMoveObject, kCompileMoveStart, kCompileMoveNoTo, kCompileMoveDestination,
// kCompileMoveWithout; run-time errors kRuntimeMoveObject, kRuntimeMoveDestination,
// kRuntimeMoveNotPoints, kRuntimeMoveStart, kRuntimeMoveStartNotPoint, kRuntimeMoveDuration,
// kRuntimeMoveDurationNumber, kRuntimeMoveInterrupted.
class MoveCommand : public Statement {
 public:
  ~MoveCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  Expression* from = nullptr;
  Expression* destination = nullptr;
  Expression* duration = nullptr;
  uint32_t timeUnit = 0;
  uint8_t relative = 0;
  uint8_t handleMessages = 1;
  uint8_t wait = 1;
};

// Sounds the system beep once or a number of times, half a second apart but for the last two.
// Run-time errors kRuntimeBeepCount, kRuntimeWaitInterrupted.
class BeepCommand : public Statement {
 public:
  ~BeepCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* count = nullptr;
};

// Moves the keyboard focus to a control that takes it, or takes it from the focused card
// ("nothing"). Compile error kCompileFocusObject; run-time error kRuntimeFocusRefused.
class FocusCommand : public Statement {
 public:
  ~FocusCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};
