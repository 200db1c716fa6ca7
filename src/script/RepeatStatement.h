// The loop statement: counted, conditional, numeric and iterating loops.
#pragma once
#include <cstdint>

#include "script/Statement.h"

class Expression;
class VariableNode;

// repeat (code 87): runs its body a number of times, until or while a condition holds, for
// ever, with a numeric variable from a start to an end value, or once for every chunk of a
// value (items, lines, words, tokens, characters) or every element or key of an array.
class RepeatStatement : public Statement {
 public:
  // The forms: the code of the preposition after the repeat word.
  enum Form : uint32_t {
    kCount = 2,  // a count, or (with a variable) iterating over chunks
    kForever = 3,
    kUntil = 5,
    kWhile = 6,
    kNumeric = 7,
  };
  // Chunk kinds of the iterating form (the chunk-unit word's code); any other is characters.
  enum ChunkKind : uint16_t {
    kItems = 6,
    kLines = 7,
    kTokens = 10,
    kWords = 11,
    kElements = 16,
    kKeys = 17,
  };

  ~RepeatStatement() override;
  // Reads the form's words, the rest of the repeat line and the body up to "end repeat".
  // 1 ok; 0 after the compile error of the missing or failing piece.
  ScanStatus parse(Scanner& scanner) override;
  // Runs the loop. Answers 1 when the loop ended (also after exit repeat), the body's status
  // when it left the loop otherwise (leave handler, leave switch, return, pass ...), or 0 after
  // a run-time error (the error of the failing piece, after the body's own).
  ExecStatus execute(ScriptValue& context) override;

  uint32_t form = kForever;
  Expression* start = nullptr;
  Expression* main = nullptr;  // the count, the condition, the end value or what is iterated
  VariableNode* variable = nullptr;
  double step = 0;
  Expression* stepExpression = nullptr;
  Statement* body = nullptr;
  uint16_t chunkKind = 0;

 private:
  ScanStatus parseVariable(class Scanner& scanner, uint32_t missingError);
  ScanStatus parseBody(class Scanner& scanner, bool bareRepeat);
  ExecStatus executeIterating(ScriptValue& context);
  ExecStatus executeNumeric(ScriptValue& context);
  // Runs the body once: leave false to go on, else true with the status the loop answers.
  ExecStatus runRound(ScriptValue& context, bool& leave);
};
