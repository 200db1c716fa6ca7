// The pushed-card list and stack upkeep: push, pop, compact and save.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class ObjectRef;

// Puts a card at the front of the pushed-card list: the card named, the current entry of the
// recent cards ("push recent card") or the current card of the default stack. Compile error
// 299 (the reference); run-time errors 464 (no such object), 463 (not a card).
class PushCardCommand : public Statement {
 public:
  ~PushCardCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  uint8_t recent = 0;
};

// Takes the front card off the pushed-card list (the current card of the first open stack when
// it is empty) and goes to it, or stores its long id into a container and stays. Compile errors
// 279 (the container), 280 (a position word other than into, before and after), 281 (no object
// word); run-time errors 397 (the container refused the id), kRuntimePopCardFailed (the card
// or its window did not open).
class PopCardCommand : public Statement {
 public:
  ~PopCardCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  uint32_t putMode = 0;
  ObjectRef* container = nullptr;
};

// Tidies a stack and its substacks: each object compacts itself, and the card-only groups no
// card shows are deleted. Compile error 53; run-time errors 110 (no such object), 111 (not a
// stack).
class CompactStackCommand : public Statement {
 public:
  ~CompactStackCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
};

// Asks a stack to save itself (its main stack's file), optionally under another path: unless a
// handler of the save-request message takes it, the file is written; a save that fails leaves
// its reason in the result. Compile errors 355 (the stack), 356 (the path); run-time errors 517
// (the path), 518 (restricted mode, before anything is looked up), 519 (no such object), 520
// (not a stack).
class SaveStackCommand : public Statement {
 public:
  ~SaveStackCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  ObjectRef* object = nullptr;
  Expression* path = nullptr;
};
