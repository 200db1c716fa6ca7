// Import and export: images from picture files and snapshots onto cards, images into files and
// containers.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Makes objects from files: images (with a mask file), snapshots of the screen or of an object;
// clips, EPS objects and stacks wait for their loaders. Compile errors 191-197 (and 65 for the
// destination); run-time errors 261-264, 131 (a destination that is no card or group), 636.
class ImportCommand : public Statement {
 public:
  ~ImportCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t kind = 0;
  Expression* fileOrRectangle = nullptr;
  Expression* maskOrWindow = nullptr;
  Expression* display = nullptr;
  ObjectRef* destination = nullptr;
};

// Writes an image or a snapshot in a format (GIF, JPEG, PNG, else PPM with its mask as PBM) to a
// file, written beside it and renamed onto it when whole, or into a container. Compile errors
// 102-108; run-time errors 188-192, 635, 636.
class ExportCommand : public Statement {
 public:
  ~ExportCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t format = 0;
  uint32_t kind = 0;
  Expression* rectangle = nullptr;
  Expression* window = nullptr;
  Expression* display = nullptr;
  Expression* file = nullptr;
  Expression* maskFile = nullptr;
  ObjectRef* image = nullptr;
  ObjectRef* destination = nullptr;
};
