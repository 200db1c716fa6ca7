// The expression node of a call of a function handler: a name and a parenthesised argument list.
#pragma once
#include <cstdint>

#include "objects/MessageState.h"  // HandlerReach, SendStatus
#include "script/Expression.h"
#include "values/StringRef.h"

class BaseObject;
class Handler;
class Parameter;
class Script;

// A name followed by a parenthesised argument list inside an expression. Until its first
// evaluation the name is a view into the script text and bit 31 of the name length is set.
class HandlerCall : public Expression {
 public:
  static constexpr uint32_t kUnbound = 0x80000000u;

  explicit HandlerCall(StringRef name);
  ~HandlerCall() override;  // deletes every argument

  // Records the position and the compiling object, then reads the argument list;
  // kCompileHandlerCallArguments (after the list's own error) when it does not parse.
  ScanStatus parse(Scanner& scanner, ArticleForm articleFlag) override;
  // Calls the function: binds once to a direct-call function handler of the script the call
  // was compiled in (that script owns this node, so the binding cannot outlive it), else sends
  // the function message to the context's target. The handler's result comes back through
  // gResultVariable into the context. 0 after kRuntimeAbortRequested, kRuntimeBadArgument (an
  // argument failed) or kRuntimeCallFailed (the handler failed, a bound handler passed, or nobody
  // handled the message; with the name as source for a message call).
  int evaluate(ScriptValue& context) override;

  StringRef nameText() const { return StringRef(name, nameLength & ~kUnbound); }

  uint32_t nameLength = 0;
  const uint8_t* name = nullptr;
  BaseObject* compilingObject = nullptr;
  Parameter* arguments = nullptr;
  Script* compilingScript = nullptr;  // the script holding this call (binding looks only here)
  Handler* boundHandler = nullptr;    // set once bound
  HandlerReach reach;                 // the handlers the message met on its path
};

// Evaluates the arguments of a call: a variable argument is bound to its Variable (passed by
// reference); any other is evaluated and its value kept. 1 ok; 0 after `errorCode` at the line
// and column when an argument fails.
int evaluateCallArguments(Parameter* arguments, ScriptValue& context, uint32_t errorCode, uint32_t line,
                          uint32_t column);
// Runs a direct-call handler for a call from the context in the object that compiled it (through
// the context's shared-script use when it has one); a script compiled for no object runs it in
// a context of its own. Answers the send status: 0 failed, 1 handled, 8 passed.
SendStatus runHandlerInObject(Handler* handler, BaseObject* object, ScriptValue& caller,
                              Parameter* arguments);
// Sends a message or function message (kind 1 or 2) from the context along the target's
// message path, looking handlers up through the call site's record (which the send keeps
// current; null for none). Answers 1 handled, 8 passed, 10 not handled, 0 failed.
SendStatus sendCallMessage(int kind, StringRef name, Parameter* arguments, ScriptValue& context,
                           HandlerReach* reach);
