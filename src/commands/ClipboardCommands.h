// Copy, cut and paste.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class ObjectRef;
class VariableNode;

// What copy and cut hold: the objects or text chunk, an optional destination and the result slot.
// The two codes are two classes that differ only in isCut.
class CopyCommand : public Statement {
 public:
  CopyCommand() = default;
  ~CopyCommand() override;
  // Whether the command removes what it copies (cut).
  virtual bool isCut() const = 0;

  ObjectRef* targets = nullptr;
  ObjectRef* destination = nullptr;
  VariableNode* result = nullptr;
};

// copy: copies to the clipboard or a destination.
class PlainCopyCommand : public CopyCommand {
 public:
  bool isCut() const override { return false; }
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// cut: copies and removes.
class CutCommand : public CopyCommand {
 public:
  bool isCut() const override { return true; }
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;
};

// Pastes the clipboard.
class PasteCommand : public Statement {
 public:
  ~PasteCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  VariableNode* result = nullptr;
};
