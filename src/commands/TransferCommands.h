// Import and export.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Makes objects from files: images, snapshots, clips, EPS objects, stacks.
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

// Writes an image or a snapshot to a file or a container.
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
