// The window-mode commands, and what they share with the go command: the window mode of each
// command word and the screen rectangle of an object.
#pragma once
#include <cstdint>

#include "platform/Geometry.h"
#include "script/Statement.h"
#include "values/StringRef.h"

class BaseObject;
class Expression;
class ObjectRef;
class Stack;
enum WindowMode : uint32_t;  // objects/Stack.h

// The window mode that a window-mode command's statement code opens (topLevel 1, modeless 3,
// palette 4, modal 5, sheet 6, pulldown 7, popup 8, option 9, drawer 13); 0 for any other code.
uint32_t windowModeOfStatement(int statementCode);

// The object's rectangle in screen coordinates (a stack's is its own).
Rect screenRectOf(BaseObject* object);

// A drawer's edge and alignment codes from its position text ("edge,alignment"; alignment words
// from the second text instead when one is given): each word matches an input that begins with it,
// case ignored. An unknown edge is 0; an unknown or missing alignment is 3.
void drawerCodes(StringRef position, const StringRef* alignmentWord, uint32_t& edge, uint32_t& align);

// Opens a stack's window in a window mode, or pops up a button's menu (see makeStatement for the
// mode of each command word). Compile error 407; run-time errors 582 and 583, 923 when memory ran
// short while a popup opened; a stack that is not found is no error: the result says so.
class Button;

class OpenWindowCommand : public Statement {
 public:
  explicit OpenWindowCommand(WindowMode mode) : windowMode(static_cast<int32_t>(mode)) {}
  ~OpenWindowCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* reference = nullptr;
  uint8_t thisStack = 0;
  Expression* parent = nullptr;
  Expression* position = nullptr;
  Expression* alignment = nullptr;
  int32_t windowMode = 0;

 private:
  // The stack or button the reference names; null when none (the result then says so).
  BaseObject* findTarget(ScriptValue& context, ExecStatus& status);
  // The parent stack of modes 6 and 13; false after kRuntimeWindowModeArgument.
  bool findParent(ScriptValue& context, Stack*& parentStack);
  // The edge and alignment codes of a drawer from the position text (and the alignment word).
  bool findDrawerCodes(ScriptValue& context, uint32_t& edge, uint32_t& align);
  // Evaluates the position expression as a point into the pointer position; false after 582.
  bool takePointerPosition(ScriptValue& context);
  // The popup of a button: its menu pops up as a popup menu at the pointer or the position.
  // Run-time error 583 in another mode or with the pointer outside the program's windows, 582
  // for a position that is no point.
  ExecStatus popUpButtonMenu(ScriptValue& context, Button* button);
};

// The text the window-mode commands leave in the result when they find no stack.
extern const char kWindowModeFailedText[];
