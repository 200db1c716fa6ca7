// Where the last click landed, what lies under the pointer, what the last find found, drags, the focus and
// the modifier keys.
#pragma once
#include <cstdint>

#include "functions/FunctionBases.h"

// The word a key or button state is given by: "down" while held, else "up".
const char* keyStateWord(bool down);

// clickChar.
class ClickCharFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// clickCharChunk.
class ClickCharChunkFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// clickChunk.
class ClickWordChunkFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// clickField.
class ClickFieldFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// clickH.
class ClickXFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// clickLine.
class ClickLineFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// clickLoc.
class ClickLocationFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// clickStack.
class ClickStackFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// clickText.
class ClickWordFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// clickV.
class ClickYFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// commandKey: the state of modifier bit 1.
class ModifierBit1Function : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// controlKey: the same key under its second word.
class ModifierBit1SecondFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// capsLockKey: the state of modifier bit 7.
class ModifierBit7Function : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// optionKey: the state of modifier bit 2.
class ModifierBit2Function : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// dragDestination.
class DragDestinationFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// dragSource.
class DragSourceFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// dropChunk.
class DropChunkFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// focusedObject.
class FocusedObjectFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// foundChunk.
class FoundChunkFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// foundField.
class FoundFieldFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// foundLine.
class FoundLineFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// foundLoc.
class FoundLocationFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// foundText.
class FoundTextFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouse: the state of a mouse button (button 0 without an argument).
class MouseButtonFunction : public Expression {
 public:
  ~MouseButtonFunction() override;
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  int evaluate(ScriptValue& context) override;

  Expression* button = nullptr;
};

// mouseChar.
class MouseCharFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseCharChunk.
class MouseCharChunkFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseChunk.
class MouseWordChunkFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseClick.
class MouseClickFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseColor.
class MouseColorFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseControl.
class MouseControlFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseH.
class MouseXFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseLine.
class MouseLineFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseLoc.
class MouseLocationFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseStack.
class MouseStackFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseText.
class MouseWordFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// mouseV.
class MouseYFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};

// monitorNames: what the window-system layer reports.
class PlatformReportCFunction : public NoArgumentFunction {
 public:
  int evaluate(ScriptValue& context) override;
};
