// The base of every statement node (commands and control structures) and the statement results.
#pragma once
#include <cstdint>

#include "script/ScanStatus.h"

class BaseObject;
class ObjectRef;
enum ReferenceKind : uint32_t;  // script/ObjectRef.h
class Scanner;
class ScriptValue;
class VariableNode;

// What executing a statement (or running a handler or a statement list) answers.
// (clang-format 14 misreads an attribute on an enum.)
// clang-format off
enum [[nodiscard]] ExecStatus : int {
  kExecError = 0,         // a run-time error was recorded
  kExecContinue = 1,      // go on; for a message: handled
  kExecNextRound = 2,     // next round of the innermost loop
  kExecLeaveLoop = 3,     // leave the innermost loop
  kExecLeaveHandler = 4,  // leave the handler
  kExecLeaveSwitch = 5,   // leave the innermost switch (outside one, like 4)
  kExecStopAll = 6,       // stop all running handlers
  kExecReturn = 7,
  kExecPass = 8,
  kExecPassWith = 9,      // pass with the optional clause
  kExecNotHandled = 10,
};
// clang-format on

// Whether a command's target slot takes several references joined by "and", or one.
enum TargetCount : uint8_t { kSeveralTargets, kOneTarget };

// Records compile error `code` at the scanner's current token (when compile errors are kept)
// and answers 0, the result of a failed parse. Statements and expression nodes share it.
ScanStatus failParse(uint32_t code, const Scanner& scanner);

// A statement of a handler. Statements of a block form a singly linked chain that the block or
// handler owns. The plain Statement (codes 84 and 115, and codes outside 1-128) reads nothing
// and does nothing.
class Statement {
 public:
  Statement() = default;
  virtual ~Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parses the statement after its keyword: 1 ok, 0 after a compile error. The base records
  // the position and answers 1.
  virtual ScanStatus parse(Scanner& scanner);
  // Executes the statement against the running context; answers an ExecStatus. The base
  // answers go on.
  virtual ExecStatus execute(ScriptValue& context);

  // The first step of every statement parse: the scanner's line and column.
  void recordPosition(const Scanner& scanner);
  // Deletes every statement of a chain.
  static void deleteList(Statement* first);
  // The references to the objects (kReferenceObject) or the containers and chunks
  // (kReferenceContainer) a command acts on, joined by "and" in the text: 1 with the chain in
  // the slot (linked through next, in text order), 0 when one did not parse (slot empty). A
  // command that takes one target asks for kOneTarget: an "and" after it is left unread.
  ScanStatus parseTarget(Scanner& scanner, ObjectRef*& slot, ReferenceKind kind,
                         TargetCount count = kSeveralTargets);
  // Deletes every reference of the chain.
  static void freeTarget(ObjectRef*& slot);
  // Records run-time error `code` at the statement's position and answers kExecError.
  ExecStatus failRun(uint32_t code) const;
  // Binds the implicit result slot to the handler variable that receives command results; reads
  // no tokens. 1 bound, 0 when the scanner has no handler that could give the variable.
  ScanStatus parseTrailingPart(Scanner& scanner, VariableNode*& slot);
  // One reference to an object (kReferenceObject) or a container (kReferenceContainer) into the
  // slot, which is emptied first: 1 parsed, 0 when it did not parse (slot empty, the reference's
  // own compile error recorded).
  static ScanStatus parseReference(Scanner& scanner, ObjectRef*& slot, ReferenceKind kind);
  // Targets that may be absent: parsed with errors suppressed; when they do not parse the slot
  // is empty and the scanner is back where it was. Records nothing.
  void parseOptionalTarget(Scanner& scanner, ObjectRef*& slot, ReferenceKind kind);
  // The object the reference names when the statement runs (re-reading allowed), or null (the
  // reference's own errors are recorded); a null reference names nothing.
  static BaseObject* resolveObject(ObjectRef* reference, ScriptValue& context);

  uint32_t line = 0;
  uint32_t column = 0;
  Statement* next = nullptr;

 protected:
  // Waiting: the answers of a parse and an execute that are not built yet: kErrorNotBuiltYet (compile
  // error at the scanner, run-time error at the statement's position) and 0.
  ScanStatus parseNotBuilt(const Scanner& scanner);
  ExecStatus executeNotBuilt();
};

// Waiting: defines parse and execute of a command class whose behaviour is not built yet.
#define XK_COMMAND_NOT_BUILT(Class)                                            \
  ScanStatus Class::parse(Scanner& scanner) { return parseNotBuilt(scanner); } \
  ExecStatus Class::execute(ScriptValue&) { return executeNotBuilt(); }
