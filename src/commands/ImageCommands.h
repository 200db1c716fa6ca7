// Commands that edit image pixels: flip, rotate and crop.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Mirrors an image or the paint selection.
class FlipImageCommand : public Statement {
 public:
  ~FlipImageCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t direction = 0;  // 1 horizontal, 2 vertical
  ObjectRef* image = nullptr;
};

// Rotates an image or the paint selection.
class RotateImageCommand : public Statement {
 public:
  ~RotateImageCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* angle = nullptr;
  ObjectRef* image = nullptr;
};

// Resizes an image's canvas to a rectangle.
class CropImageCommand : public Statement {
 public:
  ~CropImageCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* rectangle = nullptr;
  ObjectRef* image = nullptr;
};
