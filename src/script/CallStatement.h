// The statement a line becomes when it starts with a plain word: a message or command handler
// call with its arguments.
#pragma once
#include "objects/MessageState.h"  // HandlerReach
#include "script/Statement.h"
#include "values/StringRef.h"

class BaseObject;
class Handler;
class Parameter;
class Script;

// A handler name (a view of the word in the script text) and the arguments written after it:
// comma-separated expressions up to the end of the statement.
class CallStatement : public Statement {
 public:
  explicit CallStatement(StringRef name);
  ~CallStatement() override;  // deletes the arguments

  // Reads the arguments after the name. An empty argument between commas, and one after a
  // trailing comma, is the empty text. Compile errors: kCompileParameter and kCompileBadArgument
  // for an argument that does not parse, kCompileNotAComma for a token after an argument that is
  // no comma.
  ScanStatus parse(Scanner& scanner) override;
  // Evaluates the arguments (a variable is passed by reference) and calls the command: a
  // direct-call message handler of the script the statement was compiled in, else the message
  // sent along the message path from the context's target. 1 ok (also when the handler
  // passed); 0 after kRuntimeBadArgument (an argument failed) or kRuntimeCallFailed (the handler
  // failed, or nobody handled the message: with the name as source).
  ExecStatus execute(ScriptValue& context) override;

  StringRef name;
  Parameter* arguments = nullptr;
  BaseObject* compilingObject = nullptr;
  Script* compilingScript = nullptr;
  Handler* boundHandler = nullptr;
  HandlerReach reach;  // the handlers the message met on its path
  uint8_t looked = 0;  // the direct-call handler was looked for
};
