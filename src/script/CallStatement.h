// The statement a line becomes when it starts with a plain word: a message or command handler
// call with its arguments.
#pragma once
#include "script/Statement.h"
#include "values/StringRef.h"

class Parameter;

// A handler name (a view of the word in the script text) and the arguments written after it:
// comma-separated expressions up to the end of the statement.
class CallStatement : public Statement {
 public:
  explicit CallStatement(StringRef name);
  ~CallStatement() override;  // deletes the arguments

  // Reads the arguments after the name. An empty argument between commas, and one after a
  // trailing comma, is the empty text. Compile errors: 265 and 122 for an argument that does
  // not parse, 126 for a token after an argument that is no comma.
  int parse(Scanner& scanner) override;
  // Waiting: sending the message along the message path comes with the handlers issue;
  // run-time error 900.
  int execute(ScriptValue& context) override;

  StringRef name;
  Parameter* arguments = nullptr;
};
