// Control structures and declarations: parsing their syntax and running them.
#include "script/ControlStructures.h"

#include <new>
#include <vector>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/NamedConstants.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/Script.h"
#include "script/ScriptGlobals.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// Parses and runs declarations, if, switch, try, throw and the exit statements. Each parse reads
// tokens, builds bodies as linked statement lists through makeLineStatement, and reports a failure
// here, which records it and answers kScanError. Each execute runs a list with runStatementList
// and hands back an ExecStatus that travels outward until a structure consumes it, as switch does
// with kExecLeaveSwitch. Stopping all scripts goes through gAbortScripts with a status of
// kExecContinue, so code that gets a failure checks that flag before recording an error.
ScanStatus recordCompile(uint32_t code, const Scanner& scanner) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return kScanError;
}

void recordRun(uint32_t code, uint32_t line, uint32_t column) {
  ScriptValue::recordError(code, line, column, StringRef());
}

// Names of different length never match; equal lengths are compared without regard to case.
bool sameName(StringRef a, StringRef b) { return a.length == b.length && a.equalsNoCase(b); }

// An identifier that is neither an expression word nor a named constant.
bool isUsableName(Scanner& scanner, int tokenClass) {
  if (tokenClass != kTokenLetter) return false;
  const KeywordEntry* entry = nullptr;
  if (scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken) return false;
  return findNamedConstant(scanner.tokenText()) == nullptr;
}

// The statement word (category 3) of the token just read, or null.
const KeywordEntry* statementWord(Scanner& scanner, int tokenClass) {
  const KeywordEntry* entry = nullptr;
  if (tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryStatement, entry) == kScanToken)
    return entry;
  return nullptr;
}

// Reads the word after an end word: it must be the statement word of the structure's code.
bool endsStructure(Scanner& scanner, int code) {
  int tokenClass = 0;
  // The word is consumed even when it does not fit. The callers here answer a false result with a
  // compile error, so nothing needs to push it back.
  if (scanner.nextToken(tokenClass) != kScanToken) return false;
  const KeywordEntry* entry = statementWord(scanner, tokenClass);
  return entry && entry->kind == kWordStatement && entry->code == code;
}

// Appends a statement to a list given by its tail slot.
void append(Statement**& tail, Statement* statement) {
  *tail = statement;
  // tail is a reference to the caller's own pointer. Moving it to the new statement's next field
  // keeps the list in source order without walking it.
  tail = &statement->next;
}

// A context copy that owns nothing.
ScriptValue scratchOf(const ScriptValue& context) {
  // The copy keeps the context's settings, but its text is replaced at once, so it does not go on
  // viewing the context's value.
  ScriptValue copy(context);
  copy.text = gEmptyText;
  copy.kind = kValueText;
  return copy;
}

}  // namespace

// --- Declarations ---------------------------------------------------------------------------

ScanStatus LocalDeclaration::parse(Scanner& scanner) {
  // Each round handles one name: check it, look for a clash, read the optional value, store the
  // declaration, then expect a comma or the end. The work is done while compiling, so execute has
  // nothing left to do.
  recordPosition(scanner);
  const bool constant = constantFlag == kConstant;
  // Inside a handler the name belongs to the handler; outside one the handler is null and the name
  // goes to the script.
  Handler* handler = scanner.handler;
  Script* script = scanner.script;
  for (;;) {
    int tokenClass = 0;
    int status = scanner.nextToken(tokenClass);
    if (status == kScanLineEnd || status == kScanTextEnd) return kScanToken;
    if (status == kScanError) return kScanError;
    if (!isUsableName(scanner, tokenClass)) return recordCompile(kCompileDeclarationName, scanner);
    const StringRef name = scanner.token;
    bool clash = false;
    if (constant) {
      Expression* found = nullptr;
      clash = handler ? handler->findConstant(name, found) == 1
                      : script && script->findConstant(name, found) == 1;
      // The search hands back a new node, but only whether one was found matters here, so it is
      // deleted at once.
      delete found;
    } else {
      VariableNode* found = nullptr;
      clash = handler ? handler->findVariable(name, found) == 1
                      : script && script->findVariable(name, found) == 1;
      delete found;
    }
    // With explicit variables on, a local or a constant may not share its name with an existing
    // global either.
    if (!clash && gExplicitVariables)
      for (Variable* global = gGlobalVariables; global; global = global->next)
        if (sameName(global->name, name)) clash = true;
    if (clash) return recordCompile(kCompileDeclarationClash, scanner);

    StringRef value;
    bool hasValue = false;
    // The equals sign is optional for a local but required for a constant.
    if (scanner.expectKeyword(kCategoryExpression, kWordBinaryOperator, kOperatorEqual) == kScanToken) {
      status = scanner.nextToken(tokenClass);
      const uint32_t missing = constant ? kCompileConstantValue : kCompileLocalValue;
      if (status != kScanToken) return recordCompile(missing, scanner);
      // A value is a single token, not an expression: a number, a quoted text or, unless variables
      // must be declared, a bare word.
      if (tokenClass == kTokenDigit || tokenClass == kTokenQuote ||
          (tokenClass == kTokenLetter && !gExplicitVariables)) {
        value = scanner.token;
      } else if (tokenClass == kTokenCommentDouble && !gExplicitVariables) {
        const uint8_t* minus = scanner.token.pointer;
        if (scanner.nextToken(tokenClass) != kScanToken || tokenClass != kTokenDigit)
          return recordCompile(missing, scanner);
        // The minus and the number are two tokens over the same text. One view from the minus to
        // the end of the number joins them: "-12" becomes 3 bytes starting at the minus.
        value = StringRef(minus, static_cast<uint32_t>(scanner.token.pointer + scanner.token.length - minus));
      } else {
        return recordCompile(missing, scanner);
      }
      hasValue = true;
    } else if (constant) {
      return recordCompile(kCompileConstantNoEquals, scanner);
    }

    int declared = 0;
    if (handler) {
      if (constant) {
        declared = handler->addConstant(name, value);
      } else {
        VariableNode* node = nullptr;
        declared = handler->makeImplicitLocal(name, value, node);
        // The declaration needs the variable, not the node that refers to it, so the node is
        // deleted and the variable stays with the handler.
        delete node;
      }
    } else if (script) {
      if (constant) {
        declared = script->addConstant(name, value);
      } else {
        VariableNode* node = nullptr;
        // hasValue tells a local with a written value from one without, which the text alone could
        // not show.
        declared = script->addLocal(name, value, node, hasValue);
        delete node;
      }
    }
    // declared is still 0 when there is neither a handler nor a script, so a declaration with
    // nowhere to go fails here too.
    if (!declared) return recordCompile(kCompileDeclarationName, scanner);

    status = scanner.nextToken(tokenClass);
    if (status == kScanLineEnd || status == kScanTextEnd) return kScanToken;
    if (status != kScanToken || tokenClass != kTokenComma)
      return recordCompile(kCompileDeclarationComma, scanner);
    status = scanner.nextToken(tokenClass);
    // A comma may end the declaration. Any other token is pushed back and read again as the next
    // name.
    if (status == kScanLineEnd || status == kScanTextEnd) return kScanToken;
    scanner.pushBack();
  }
}

ExecStatus LocalDeclaration::execute(ScriptValue&) { return kExecContinue; }

// Takes names only, without values. The end of the line is accepted at the top of the loop, so
// both a trailing comma and a declaration without names parse.
ScanStatus GlobalDeclaration::parse(Scanner& scanner) {
  recordPosition(scanner);
  for (;;) {
    int tokenClass = 0;
    int status = scanner.nextToken(tokenClass);
    if (status == kScanLineEnd || status == kScanTextEnd) return kScanToken;
    if (status == kScanError) return kScanError;
    if (!isUsableName(scanner, tokenClass)) return recordCompile(kCompileGlobalName, scanner);
    // Inside a handler the global is declared for that handler; the script gets it only when there
    // is no handler.
    if (scanner.handler) scanner.handler->declareGlobal(scanner.token);
    else if (scanner.script) scanner.script->declareGlobal(scanner.token);
    status = scanner.nextToken(tokenClass);
    if (status == kScanLineEnd || status == kScanTextEnd) return kScanToken;
    if (status != kScanToken || tokenClass != kTokenComma)
      return recordCompile(kCompileDeclarationComma, scanner);
  }
}

ExecStatus GlobalDeclaration::execute(ScriptValue&) { return kExecContinue; }

// --- If -------------------------------------------------------------------------------------

IfStatement::~IfStatement() {
  delete condition;
  deleteList(thenList);
  deleteList(elseList);
}

ScanStatus IfStatement::parse(Scanner& scanner) {
  // A state machine over the tokens: part names the list being filled, taking says whether a
  // statement may come now, state tells where on the lines the parse stands. For "if x then", "put
  // 1", "end if": then sets taking, the line end moves state 0 to 3, put joins thenList with
  // taking still on, and the end word closes the if.
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, condition))
    return recordCompile(kCompileIfCondition, scanner);
  enum { kNoPart, kThenPart, kElsePart } part = kNoPart;
  // While false, the if is complete as it stands: a word other than then or else is pushed back
  // for whoever parses the surrounding statements.
  bool taking = false;
  int state = 0;  // 0 the if line, 1 after a statement on the then line, 2 and 3 later lines, 4 an else block
  Statement** thenTail = &thenList;
  Statement** elseTail = &elseList;
  for (;;) {
    int tokenClass = 0;
    const int status = scanner.nextToken(tokenClass);
    if (status == kScanError) return recordCompile(kCompileIfScan, scanner);
    if (status == kScanTextEnd) return kScanToken;
    if (status == kScanLineEnd) {
      switch (state) {
        case 0: state = part == kThenPart ? 3 : 2; break;
        case 1:
          if (part == kElsePart) return kScanToken;
          // After "if x then put 1" the next line may still begin with else. Any other statement
          // there is not part of this if.
          taking = false;
          state = 2;
          break;
        // A then or else alone on its line opens a block: state 3 takes then statements and state
        // 4 else statements until an end word.
        case 2: state = part == kElsePart ? 4 : 3; break;
        case 3:
          if (part == kElsePart) state = 4;
          break;
        default: break;
      }
      if (scanner.skipLine() == kScanTextEnd) return kScanToken;
      continue;
    }
    const KeywordEntry* entry = statementWord(scanner, tokenClass);
    if (entry && entry->kind == kWordThen) {
      part = kThenPart;
      taking = true;
      continue;
    }
    if (entry && entry->kind == kWordElse) {
      if (part == kNoPart) return recordCompile(kCompileIfNoThen, scanner);
      part = kElsePart;
      taking = true;
      continue;
    }
    if (entry && entry->kind == kWordEnd) {
      // This end word closes an outer structure. In a loop holding "if x then put 1", the
      // following end belongs to the loop, so it must be left unread.
      if (!taking) {
        scanner.pushBack();
        return kScanToken;
      }
      if (!endsStructure(scanner, kStatementIf)) return recordCompile(kCompileIfEnd, scanner);
      return kScanToken;
    }
    // Words such as case or catch belong to an enclosing structure. They may follow a finished
    // one-line if, but inside an open block they mean that its end is missing.
    if (entry && entry->kind != kWordStatement) {
      if (taking) return recordCompile(kCompileIfEnd, scanner);
      scanner.pushBack();
      return kScanToken;
    }
    if (!entry && tokenClass != kTokenLetter) {
      if (taking) return recordCompile(kCompileIfNotAWord, scanner);
      if (part == kNoPart) return recordCompile(kCompileIfNoThen, scanner);
      scanner.pushBack();
      return kScanToken;
    }
    // A statement word or a plain word.
    if (!taking) {
      if (part == kNoPart) return recordCompile(kCompileIfNoThen, scanner);
      scanner.pushBack();
      return kScanToken;
    }
    Statement* statement = nullptr;
    if (!makeLineStatement(scanner, entry, statement)) return recordCompile(kCompileIfStatement, scanner);
    if (part == kThenPart) {
      append(thenTail, statement);
      if (state == 0) {
        state = 1;
        taking = false;
      } else if (state == 2) {
        taking = false;
      } else if (state != 3) {
        return kScanError;
      }
    } else {
      append(elseTail, statement);
      // Outside an else block the else takes exactly one statement, as in "else put 2", and the if
      // needs no end line.
      if (state != 4) return kScanToken;
    }
  }
}

ExecStatus IfStatement::execute(ScriptValue& context) {
  if (!evaluateWithNotices(*condition, context, line, column, kRuntimeIfCondition)) {
    // Scripts stopped during the evaluation are no error of this statement: it ends quietly and
    // the flag stays set.
    if (gAbortScripts) return kExecContinue;
    recordRun(kRuntimeIfCondition, line, column);
    return kExecError;
  }
  bool truth = false;
  // Only a text equal to gTrueText, in any case, is true. An array or any other text selects the
  // else list.
  if (context.kind != kValueArray) truth = context.getText().equalsNoCase(gTrueText);
  Statement* chosen = truth ? thenList : elseList;
  if (!chosen) return kExecContinue;
  return runStatementList(chosen, context, kRuntimeIfStatements);
}

// --- Switch ---------------------------------------------------------------------------------

SwitchStatement::~SwitchStatement() {
  delete expression;
  // Only the first caseCount entries were filled in by the parse; the array has one more slot,
  // which is never set.
  for (uint32_t i = 0; i < caseCount; ++i) delete caseExpressions[i];
  delete[] caseExpressions;
  deleteList(body);
  delete[] caseStarts;
}

ScanStatus SwitchStatement::parse(Scanner& scanner) {
  // The body is one flat statement list, and each case stores the index of its first statement in
  // it. Without an expression after switch, the cases are compared with the true text.
  recordPosition(scanner);
  int tokenClass = 0;
  int status = scanner.nextToken(tokenClass);
  if (status == kScanError) return kScanError;
  if (status == kScanToken) {
    scanner.pushBack();
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, expression))
      return recordCompile(kCompileSwitchExpression, scanner);
  }
  std::vector<Expression*> cases;
  std::vector<uint32_t> starts;
  // Every return from here on goes through keep, failures included: it moves the case expressions
  // from the local vector into the members, where the destructor can delete them. If its arrays
  // cannot be allocated, it deletes the expressions itself.
  auto keep = [&](bool ok) -> ScanStatus {
    caseCount = static_cast<uint32_t>(cases.size());
    caseExpressions = new (std::nothrow) Expression*[cases.size() + 1];
    caseStarts = new (std::nothrow) uint32_t[cases.size() + 1];
    if (!caseExpressions || !caseStarts) {
      for (Expression* e : cases) delete e;
      caseCount = 0;
      return kScanError;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
      caseExpressions[i] = cases[i];
      caseStarts[i] = starts[i];
    }
    return ok ? kScanToken : kScanError;
  };
  uint32_t count = 0;
  Statement** tail = &body;
  for (;;) {
    status = scanner.nextToken(tokenClass);
    if (status == kScanError) return keep(recordCompile(kCompileSwitchBody, scanner));
    if (status == kScanTextEnd) return keep(true);
    if (status == kScanLineEnd) {
      if (scanner.skipLine() == kScanTextEnd) return keep(true);
      continue;
    }
    const KeywordEntry* entry = statementWord(scanner, tokenClass);
    if (entry && entry->kind == kWordCase) {
      Expression* value = nullptr;
      if (!scanner.parseExpression(kWholeExpression, kCommaJoins, value)) {
        delete value;
        return keep(recordCompile(kCompileSwitchCase, scanner));
      }
      cases.push_back(value);
      // The start is the number of statements read so far. "case 1", "case 2", one statement,
      // "case 3" gives starts 0, 0 and 1, so the first two cases share a body.
      starts.push_back(count);
      continue;
    }
    if (entry && entry->kind == kWordDefault) {
      // Works like a case start but without an expression; the last default word wins.
      defaultStart = count;
      continue;
    }
    if (entry && entry->kind == kWordEnd)
      return keep(endsStructure(scanner, kStatementSwitch) || recordCompile(kCompileSwitchEnd, scanner));
    if (entry && entry->kind != kWordStatement) return keep(recordCompile(kCompileSwitchCase, scanner));
    if (!entry && tokenClass != kTokenLetter) return keep(recordCompile(kCompileSwitchNotAWord, scanner));
    Statement* statement = nullptr;
    if (!makeLineStatement(scanner, entry, statement))
      return keep(recordCompile(kCompileSwitchStatement, scanner));
    append(tail, statement);
    ++count;
    status = finishStatementLine(scanner);
    if (status == 0) return keep(recordCompile(kCompileSwitchBody, scanner));
    if (status == kScanTextEnd) return keep(true);
  }
}

ExecStatus SwitchStatement::execute(ScriptValue& context) {
  ScriptValue value(context);
  if (expression) {
    if (!evaluateWithNotices(*expression, value, line, column, kRuntimeSwitchExpression)) {
      if (gAbortScripts) return kExecContinue;
      recordRun(kRuntimeSwitchExpression, line, column);
      return kExecError;
    }
    // The value must outlast the evaluation of the case expressions below, so it may not go on
    // viewing storage that they could change.
    value.makeOwned();
  } else {
    value.text = gTrueText;
    value.kind = kValueText;
  }
  const StringRef switchText = value.kind == kValueArray ? gEmptyText : value.getText();
  // The default serves only when no case matches, wherever it stands in the source, because a
  // match overwrites the start.
  uint32_t start = defaultStart;
  for (uint32_t i = 0; i < caseCount; ++i) {
    ScriptValue caseValue(context);
    if (!evaluateWithNotices(*caseExpressions[i], caseValue, line, column, kRuntimeSwitchCase)) {
      if (gAbortScripts) return kExecContinue;
      recordRun(kRuntimeSwitchCase, line, column);
      return kExecError;
    }
    const StringRef caseText = caseValue.kind == kValueArray ? gEmptyText : caseValue.getText();
    bool match = caseText.length == switchText.length;
    // Lengths are compared first, so two texts of length zero match without looking at bytes. Case
    // counts only when the context says so.
    if (match && caseText.length)
      match = context.caseSensitive ? caseText == switchText : caseText.equalsNoCase(switchText);
    if (match) {
      start = caseStarts[i];
      break;
    }
  }
  if (start == kNoDefault) return kExecContinue;
  Statement* first = body;
  // The list runs from here to its end, not just to the next case. With starts 0 and 2 and four
  // statements, a match on the first case runs all four unless one of them leaves the switch.
  for (uint32_t i = 0; i < start && first; ++i) first = first->next;
  const ExecStatus status = runStatementList(first, context, kRuntimeSwitchStatements);
  // Leaving the switch ends here. Other statuses, such as leaving a loop or passing, go on to the
  // enclosing structure.
  return status == kExecLeaveSwitch ? kExecContinue : status;
}

// --- Throw and try --------------------------------------------------------------------------

ThrowStatement::~ThrowStatement() { delete expression; }

ScanStatus ThrowStatement::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, expression))
    return recordCompile(kCompileThrowExpression, scanner);
  return kScanToken;
}

// A throw is an ordinary failure with a chosen text: it answers kExecError, which the nearest try
// catches the same way as a failed statement.
ExecStatus ThrowStatement::execute(ScriptValue& context) {
  if (!expression->evaluate(context)) {
    recordRun(kRuntimeThrowExpression, line, column);
    return kExecError;
  }
  if (gRuntimeErrors)
    gRuntimeErrors->setText(context.kind == kValueArray ? gEmptyText : context.getText(), true);
  return kExecError;
}

TryStatement::~TryStatement() {
  deleteList(tryList);
  deleteList(catchList);
  deleteList(finallyList);
  delete catchVariable;
}

ScanStatus TryStatement::parse(Scanner& scanner) {
  recordPosition(scanner);
  int tokenClass = 0;
  int status = scanner.nextToken(tokenClass);
  if (status == kScanError) return kScanError;
  // The body has to begin on the next line; a word after try on its own line is refused.
  if (status == kScanToken) return recordCompile(kCompileTryEnd, scanner);
  if (status == kScanTextEnd) return kScanToken;
  if (scanner.skipLine() == kScanTextEnd) return kScanToken;
  Statement** tail = &tryList;
  for (;;) {
    status = scanner.nextToken(tokenClass);
    if (status == kScanError) return recordCompile(kCompileTryBody, scanner);
    if (status == kScanTextEnd) return kScanToken;
    if (status == kScanLineEnd) {
      if (scanner.skipLine() == kScanTextEnd) return kScanToken;
      continue;
    }
    const KeywordEntry* entry = statementWord(scanner, tokenClass);
    if (entry && entry->kind == kWordCatch) {
      // A catch needs a name that is neither an expression word nor a constant. A variable that is
      // already set means a second catch, which is refused.
      if (catchVariable || scanner.nextToken(tokenClass) != kScanToken || !isUsableName(scanner, tokenClass))
        return recordCompile(kCompileDeclarationName, scanner);
      const StringRef name = scanner.token;
      Handler* handler = scanner.handler;
      // An existing variable of that name is reused, otherwise the handler gets a new local.
      // Without a handler there is nowhere to keep it, so catch fails to compile.
      if (!handler || (!handler->findVariable(name, catchVariable) &&
                       !handler->makeImplicitLocal(name, StringRef(), catchVariable)))
        return recordCompile(kCompileDeclarationName, scanner);
      tail = &catchList;
      continue;
    }
    if (entry && entry->kind == kWordFinally) {
      // Only the target list changes; the statements that follow are read by the same loop.
      tail = &finallyList;
      continue;
    }
    if (entry && entry->kind == kWordEnd)
      return endsStructure(scanner, kStatementTry) ? kScanToken : recordCompile(kCompileTryEnd, scanner);
    if (entry && entry->kind != kWordStatement) return recordCompile(kCompileTryStatement, scanner);
    if (!entry && tokenClass != kTokenLetter) return recordCompile(kCompileTryNotAWord, scanner);
    Statement* statement = nullptr;
    if (!makeLineStatement(scanner, entry, statement)) return recordCompile(kCompileTryStatement, scanner);
    append(tail, statement);
    status = finishStatementLine(scanner);
    if (status == 0) return recordCompile(kCompileTryBody, scanner);
    if (status == kScanTextEnd) return kScanToken;
  }
}

ExecStatus TryStatement::execute(ScriptValue& context) {
  // The depth goes down on every way out, an early one while scripts are aborted included;
  // otherwise every later failure would count as caught and go unreported.
  struct DepthGuard {
    DepthGuard() { ++gTryDepth; }
    ~DepthGuard() { --gTryDepth; }
  } guard;
  // Runs the finally part after the try or catch part answered `result`. A finally part that
  // ends early (exit, return) clears the errors and the try ends as done, unless the try is
  // failing: the error it passes on keeps its lists.
  auto runFinally = [&](ExecStatus result) {
    const ExecStatus status = runStatementList(finallyList, context, 0);
    // A failure in the finally part takes the place of whatever the try or catch part answered.
    if (status == kExecError) {
      recordRun(kRuntimeTry, line, column);
      return kExecError;
    }
    if (status != kExecContinue && result != kExecError) {
      if (gRuntimeErrors) gRuntimeErrors->clear();
      return kExecContinue;
    }
    return result;
  };

  const ExecStatus status = runStatementList(tryList, context, 0);
  if (status == kExecError) {
    // A stop of all scripts cannot be caught: neither the catch nor the finally part runs.
    if (gAbortScripts) return kExecContinue;
    if (catchVariable && gRuntimeErrors) {
      ScriptValue errors = scratchOf(context);
      // The error text has to reach the variable before the lists are cleared below, which would
      // empty its source.
      errors.setText(gRuntimeErrors->getText().text);
      if (!catchVariable->assign(context, errors, kPutInto)) return kExecError;
    }
    if (gRuntimeErrors) gRuntimeErrors->clear();
    if (gCompileErrors) gCompileErrors->clear();
    const ExecStatus caught = runStatementList(catchList, context, 0);
    // A pass inside the catch part means the error is thrown on. The catch variable is read back
    // for it, so a text the catch part put there replaces the original error.
    if (caught == kExecPass || caught == kExecPassWith) {
      if (gRuntimeErrors && catchVariable) {
        ScriptValue rethrown = scratchOf(context);
        if (catchVariable->evaluate(rethrown)) {
          // Takes a copy of its own first, so that replacing the error list cannot depend on the
          // variable's storage.
          rethrown.makeTextOwned();
          gRuntimeErrors->setText(rethrown.getText(), false);
        }
      }
      recordRun(kRuntimeTry, line, column);
      return runFinally(kExecError);  // the try fails whatever the finally part answers
    }
    if (caught == kExecError) {
      recordRun(kRuntimeTry, line, column);
      return kExecError;
    }
    // The error counts as handled, so entries recorded during the catch part go as well, before
    // the finally part starts.
    if (gRuntimeErrors) gRuntimeErrors->clear();
    return runFinally(caught);
  }
  // Reached when the try part did not fail. Its status survives a finally part that runs to its
  // end, so leaving a loop from inside a try still works.
  return runFinally(status);
}

// --- Exits ----------------------------------------------------------------------------------

ScanStatus ExitStatement::parse(Scanner& scanner) {
  // The word after exit is turned into a status once, at compile time; running the statement only
  // hands that status back.
  recordPosition(scanner);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return recordCompile(kCompileExitWord, scanner);
  const KeywordEntry* entry = nullptr;
  if (tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryLoopWord, entry) == kScanToken) {
    switch (entry->code) {
      case kLoopTop: status = kExecStopAll; break;
      case kLoopRepeat: status = kExecLeaveLoop; break;
      case kLoopSwitch: status = kExecLeaveSwitch; break;
      // "exit to top" needs the second word to be the top word and gives the same status as top
      // written directly after exit.
      case kLoopTo: {
        const int next = scanner.nextToken(tokenClass);
        if (next != kScanToken) return recordCompile(kCompileExitToNothing, scanner);
        if (scanner.lookupKeyword(kCategoryLoopWord, entry) != kScanToken || entry->code != kLoopTop)
          return recordCompile(kCompileExitWord, scanner);
        status = kExecStopAll;
        break;
      }
      default: break;
    }
    return kScanToken;
  }
  // Any other word must be the name of the handler being compiled, in any case. At script level
  // there is no handler, so it is an error.
  if (scanner.handler && sameName(scanner.token, scanner.handler->name)) {
    status = kExecLeaveHandler;
    return kScanToken;
  }
  return recordCompile(kCompileExitWord, scanner);
}

ExecStatus ExitStatement::execute(ScriptValue&) {
  // Reported as a flag and not as a failure, so that no try around it catches it and no statement
  // records an error for it.
  if (status == kExecStopAll) {
    gAbortScripts = 1;
    return kExecContinue;
  }
  return status;
}

ScanStatus NextRoundStatement::parse(Scanner& scanner) {
  recordPosition(scanner);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return recordCompile(kCompileNextNoWord, scanner);
  const KeywordEntry* entry = nullptr;
  // The word is checked only for being the repeat word; nothing is stored, since the status is
  // fixed.
  if (scanner.lookupKeyword(kCategoryLoopWord, entry) != kScanToken || entry->code != kLoopRepeat)
    return recordCompile(kCompileNextNotRepeat, scanner);
  return kScanToken;
}

// If and switch return this status unchanged, so it passes through them to the structure that
// holds them.
ExecStatus NextRoundStatement::execute(ScriptValue&) { return kExecNextRound; }

ScanStatus PassStatement::parse(Scanner& scanner) {
  recordPosition(scanner);
  Handler* handler = scanner.handler;
  // A direct-call handler is run straight from the calling statement and not along the message
  // path, so there is no next receiver to pass to.
  if (handler && handler->directCall) return recordCompile(kCompilePassInDirectCall, scanner);
  int tokenClass = 0;
  // The name must be that of the enclosing handler, in any case; a pass outside a handler fails
  // here too.
  if (scanner.nextToken(tokenClass) != kScanToken || !handler || !sameName(scanner.token, handler->name))
    return recordCompile(kCompilePassName, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordTo, 0) == kScanToken) {
    if (scanner.nextToken(tokenClass) != kScanToken) return recordCompile(kCompilePassName, scanner);
    withClause = 1;
  }
  return kScanToken;
}

// Inside a catch part TryStatement takes either status as a rethrow; CallStatement treats both as
// a call that went well.
ExecStatus PassStatement::execute(ScriptValue&) { return withClause ? kExecPassWith : kExecPass; }

ScanStatus LeaveSwitchStatement::parse(Scanner& scanner) {
  recordPosition(scanner);
  return kScanToken;
}

// Skips the rest of the switch body: SwitchStatement::execute turns this status into
// kExecContinue, which keeps the next case's statements from running.
ExecStatus LeaveSwitchStatement::execute(ScriptValue&) { return kExecLeaveSwitch; }
