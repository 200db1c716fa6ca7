// The pushed-card list and stack upkeep: push, pop, compact and save.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Puts a card on the pushed-card list.
class PushCardCommand : public Statement {
 public:
  ~PushCardCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  uint8_t recent = 0;
};

// Takes the front card off the list and goes to it, or stores its id into a container.
class PopCardCommand : public Statement {
 public:
  ~PopCardCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t putMode = 0;
  ObjectRef* container = nullptr;
};

// Tidies a stack and its substacks.
class CompactStackCommand : public Statement {
 public:
  ~CompactStackCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// Asks a stack to save itself, optionally under another path.
class SaveStackCommand : public Statement {
 public:
  ~SaveStackCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  Expression* path = nullptr;
};
