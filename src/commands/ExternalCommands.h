// Commands that reach outside the stack: launch, rename, record, load and unload, post.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class VariableNode;

// Starts a program, opens a document with its program, or opens a URL.
class LaunchCommand : public Statement {
 public:
  ~LaunchCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* first = nullptr;
  Expression* second = nullptr;
  uint32_t urlFlag = 0;
};

// Renames a file or folder.
class RenameCommand : public Statement {
 public:
  ~RenameCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* oldPath = nullptr;
  Expression* newPath = nullptr;
};

// Starts recording sound into a file.
class RecordSoundCommand : public Statement {
 public:
  ~RecordSoundCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* path = nullptr;
};

// Loads an external code library, or hands a load request to scripts.
class LoadLibraryCommand : public Statement {
 public:
  ~LoadLibraryCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* first = nullptr;
  Expression* second = nullptr;
  uint8_t libraryFlag = 0;
};

// Unloads an external code library, or hands an unload request to scripts.
class UnloadLibraryCommand : public Statement {
 public:
  ~UnloadLibraryCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* expression = nullptr;
  uint32_t libraryFlag = 0;
};

// Hands data and a destination to scripts and keeps their reply.
class PostCommand : public Statement {
 public:
  ~PostCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  Expression* data = nullptr;
  Expression* destination = nullptr;
  VariableNode* result = nullptr;
};
