// The go command.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Card;
class Expression;
class ScriptValue;
class Stack;
struct ObjectRefClause;

// Makes a card current, opening its stack's window in a window mode when needed. The destination
// is named by a card, a background and a stack (with one substack), by a step through the recent
// cards, or by a text that holds a whole stack file. Compile errors: 150-153, 156, 157, 159-161.
// Run-time errors: 72, 226, 228-231 and 921-923 (docs/errors.md). A destination that is not
// found is no error: the result says so and the handler goes on.
class GoCommand : public Statement {
 public:
  ~GoCommand() override;
  ScanStatus parse(Scanner& scanner) override;
  ExecStatus execute(ScriptValue& context) override;

  // The stack a text names for a clause key (26 by number, 41 stack data only, else by name or
  // as an object reference, whose card then goes into card). A text that begins like a stack file
  // is loaded as one. Null when none is found; the result then says why unless it holds a text.
  static Stack* findStack(ScriptValue& value, uint32_t key, Card*& card);

  ObjectRefClause* backgroundClause = nullptr;
  ObjectRefClause* stackClauses = nullptr;  // the outermost stack first
  ObjectRefClause* cardClause = nullptr;
  Expression* windowExpression = nullptr;
  uint32_t windowMode = 16;
  uint8_t markedOnly = 0;
  uint8_t show = 1;
  uint8_t thisWindow = 0;

 private:
  // Parses the clause expression after an object word into the clause; false after kCompileGoClause.
  ScanStatus parseClauseExpression(Scanner& scanner, ObjectRefClause* clause);
  // The window clause after "in", and the window mode after "as".
  ScanStatus parseWindowClause(Scanner& scanner);
  ScanStatus parseWindowMode(Scanner& scanner);
  // The steps of execute: the destination stack and the card on it; the window stack of a
  // take-over; opening. Each answers kExecContinue to go on, or the status the command ends with.
  ExecStatus findDestinationStack(ScriptValue& context, Stack*& stack, Card*& card);
  ExecStatus findCard(ScriptValue& context, Stack*& stack, Card*& card, bool& finished);
  ExecStatus findWindowStack(ScriptValue& context, Stack* destination, Stack*& windowStack);
};

// The text the go command leaves in the result when it finds no destination.
extern const char kGoFailedText[];
