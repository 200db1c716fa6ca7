// One compiled handler of a script: its name, parameters, locals, constants and statements.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objects/MessageState.h"  // HandlerKind, gAbortScripts
#include "script/Debugger.h"
#include "script/ErrorCodes.h"
#include "script/ScanStatus.h"
#include "script/Statement.h"  // ExecStatus
#include "values/ScriptValue.h"
#include "values/StringRef.h"

class Expression;
class Parameter;
class Scanner;
class Script;
class Variable;
class VariableNode;

// A handler owns its statements and the names of its parameters, locals, declared globals and
// constants (views into the script text, or owned copies for names made while it runs). While
// it runs, its cells (argument and local Variables) stand in two stacks, one frame per running
// call, the innermost last: the cells of a slot are those of the innermost call. The cells are
// pooled Variables, so that a call allocates nothing once the pool and the stacks have grown.
class Handler {
 public:
  Handler(uint8_t kind, bool directCall);
  ~Handler();
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;

  // Compiles the handler; the scanner stands after the handler keyword. 1 ok; 0 after compile
  // errors kCompileStatementFailed ... kCompileNotAStatement (see docs/errors.md). On success
  // the scanner stands on the end line, after the handler's name.
  ScanStatus compile(Scanner& scanner, bool propertyStyle);
  // Runs the statements with the arguments bound to the parameters; answers the ExecStatus:
  // 1 done (exit, return and leave-switch statements included), 0 failed
  // (kRuntimeStatementFailed after the failing statement's own, or kRuntimeArgumentNotBound for
  // an argument that could not be bound), 6 stop everything, 8 and 9 passed, 10 not handled.
  ExecStatus run(ScriptValue& context, Parameter* arguments);

  // 1 and a new node for the local, parameter, declared global or '$' global of that name
  // (compared without regard to case), else the script's answer (0 when it has none).
  int findVariable(StringRef name, VariableNode*& node);
  // 1 and a node for a new local of that name with the initial value; 0 when memory ran out. A
  // name starting with '$' is a global instead. While the handler runs the local also gets a
  // live cell in the current call.
  int makeImplicitLocal(StringRef name, StringRef initialValue, VariableNode*& node);
  void declareGlobal(StringRef name);
  // 1 and a literal node holding the value of the handler's or the script's constant of that
  // name (compared without regard to case); else 0.
  int findConstant(StringRef name, Expression*& node);
  int addConstant(StringRef name, StringRef value);
  // Parameter n of the running call into the value: 0 the handler's name, beyond the cells the
  // empty text with the number 0. Answers 1.
  int getParameterValue(uint16_t n, ScriptValue& value);
  uint16_t getArgumentCount() const { return argumentCount; }
  // The names: parameters (comma-separated), a line feed, the locals, a line feed, the script
  // locals; with globals also a line feed, the declared globals and then the script's globals
  // this handler does not declare. Answers 1.
  int listVariables(ScriptValue& out, bool withGlobals);
  // 1 when the variable named by the value's text exists and holds no array: its value then
  // replaces the value's. For callers outside the engine.
  int getVariableByName(ScriptValue& value);
  // 1 when the value was stored into the variable of that name.
  int setVariableByName(StringRef name, ScriptValue& value);
  bool isRunning() const { return runDepth > 0; }
  // The cell of a slot in the running call, or null when the handler does not run or the slot
  // has no cell.
  Variable* cell(uint16_t slot, bool argument) const {
    const std::vector<Variable*>& cells = argument ? argumentCells : localCells;
    const size_t index = size_t{slot} + (argument ? argumentBase : localBase);
    return index < cells.size() ? cells[index] : nullptr;
  }

  Script* script = nullptr;
  Statement* statements = nullptr;
  std::vector<Variable*> localCells;     // the running calls' locals, innermost frame last
  std::vector<Variable*> argumentCells;  // the running calls' arguments, innermost frame last
  uint32_t localBase = 0;                // where the innermost call's frame starts in each
  uint32_t argumentBase = 0;
  std::vector<Variable*> declaredGlobals;
  std::vector<StringRef> localNames;
  std::vector<StringRef> localInitialValues;  // empty pointer: no initial value
  std::vector<StringRef> parameterNames;      // '@' first: passed by reference
  std::vector<std::pair<StringRef, StringRef>> constants;
  std::vector<std::unique_ptr<std::string>> ownedTexts;  // names and values made while running
  uint16_t argumentCount = 0;
  uint16_t runDepth = 0;
  uint32_t firstLine = 0;
  uint32_t lastLine = 0;
  StringRef name;
  uint8_t propertyStyle = 0;
  uint8_t bracketForm = 0;
  uint8_t directCall = 0;
  uint8_t kind = kMessageHandler;

 private:
  StringRef keepText(StringRef text);
  // Whether parameter i is passed by reference: its cell is then the caller's variable, which
  // the call borrows and never frees.
  bool takesReference(size_t i) const {
    return i < parameterNames.size() && parameterNames[i].length && parameterNames[i].pointer[0] == '@';
  }
  // Pushes the cells of a new call's arguments onto argumentCells; count becomes the number of
  // arguments. False after run-time error 242, the pushed cells given back.
  bool bindArguments(Parameter* arguments, uint16_t& count);
  // Pushes a cell for each local, with its initial value (a null cell when memory ran out).
  void makeLocalCells();
  // Gives back the cells of the frame that starts at `start` (borrowed ones stay their
  // owner's) and drops the frame.
  void releaseFrame(std::vector<Variable*>& cells, size_t start, bool arguments);
};

// Reads the statement that starts with the token just read (a statement word of kind 4 or a
// plain word) and parses it. 1 with the statement; 0 when the parse failed (its errors are
// recorded, the node deleted), when statements already nest kMaxParseNesting deep with what
// encloses them (kCompileNestedTooDeep), or memory ran out. The token must be a letter token.
ScanStatus makeLineStatement(Scanner& scanner, const struct KeywordEntry* entry, Statement*& out);
// After a statement: consumes its line end (or leaves a token that begins the next statement
// on the same line, such as one an if statement gave back). 3 at the end of the text, 0 at a
// scanning error, else 1.
ScanStatus finishStatementLine(Scanner& scanner);

// After the statement failed while the debugger is active: the error notice and, while the
// debugger keeps tracing on, the statement again; the status of the last run (kExecError when it
// was not run again). With alsoLoopStatuses, next-round and leave-loop statuses count as failures.
ExecStatus retryFailedStatement(Statement& statement, ScriptValue& context, uint32_t errorCode,
                                bool alsoLoopStatuses);

// Runs a statement list against the context. The debugger's step hook runs before each
// statement, and its error notice may have a failed statement run again. A status 1 goes on; with
// gAbortScripts set the list stops with 1. A status 0 records errorCode at the statement's position (when
// non-zero) and answers 0, or 1 when scripts are being aborted. Any other status is answered at once. Inline:
// every loop round and branch runs through it.
inline ExecStatus runStatementList(Statement* first, ScriptValue& context, uint32_t errorCode) {
  for (Statement* statement = first; statement; statement = statement->next) {
    if (debuggerActive()) {
      stepHook(context, statement->line, statement->column);
      if (gAbortScripts) return kExecContinue;
    }
    context.currentLine = statement->line;
    ExecStatus status = statement->execute(context);
    if (status == kExecError && debuggerActive())
      status =
          retryFailedStatement(*statement, context, errorCode ? errorCode : kRuntimeStatementFailed, false);
    if (status == kExecContinue) {
      if (gAbortScripts) return kExecContinue;
      continue;
    }
    if (status == kExecError) {
      if (gAbortScripts) return kExecContinue;
      if (errorCode) ScriptValue::recordError(errorCode, statement->line, statement->column, StringRef());
      return kExecError;
    }
    return status;
  }
  return kExecContinue;
}

// Compiles the value's text as statements in the handler's context and runs them against a copy
// of the value's context. 1 ok; 0 after kRuntimeTextStatementParse (a statement did not parse,
// after the scanning error kCompileBadCharacter or kCompileUnclosedString at its own position
// when one stopped it), kRuntimeTextStatementFailed, kRuntimeTextNotAWord (a line does not start
// with a word) or kRuntimeTextBlockWord (a block word outside its structure), recorded at the
// line and column with the text as source; or kRuntimeTooDeep (at 0,0) when the machine stack is
// already deeper than the call-depth limit, as for a handler call.
ExecStatus runStatementsText(Handler* handler, ScriptValue& value, uint32_t line, uint32_t column);
// Evaluates the value's text as exactly one expression in the handler's context into the value,
// whose result is then its own. 1 ok, 0 when the text is no single expression or it failed.
int evaluateExpressionText(Handler* handler, ScriptValue& value);
