// Commands that edit image pixels: flip, rotate and crop.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// While flip or rotate names an image, the whole image is the paint selection and the tool in
// force comes back afterwards; without one they work on the selection of the image being
// painted, and do nothing when there is none.

// Mirrors an image or the paint selection. Compile errors 133 (the image) and 134 (no direction
// word); run-time errors 210 (no such image) and 211 (not an image).
class FlipImageCommand : public Statement {
 public:
  ~FlipImageCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t direction = 0;  // 1 horizontal, 2 vertical
  ObjectRef* image = nullptr;
};

// Rotates an image or the paint selection by a whole number of degrees (rounded half away from
// zero, taken modulo 360). Compile errors 352 (the image) and 353 (the angle); run-time errors
// 513 (no such image), 514 (not an image, or linked to its file) and 515 (the angle is no number).
class RotateImageCommand : public Statement {
 public:
  ~RotateImageCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* angle = nullptr;
  ObjectRef* image = nullptr;
};

// Resizes an image's canvas to a rectangle of the card (left, top, right, bottom; a width or height
// below 1 becomes 1), keeping the pixels under it; without an image it does nothing. Compile
// errors 72 (the image) and 73 (the rectangle); run-time errors 135 (no such image), 136 (not an
// image, or linked to its file), 137 (the rectangle's expression) and 138 (not a rectangle).
class CropImageCommand : public Statement {
 public:
  ~CropImageCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* rectangle = nullptr;
  ObjectRef* image = nullptr;
};
