// Compiling and running handlers, their name lookups, and running texts as statements or as one
// expression.
#include "script/Handler.h"

#include <algorithm>
#include <new>

#include "platform/Platform.h"
#include "script/CallStatement.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Keywords.h"
#include "script/LiteralNodes.h"
#include "script/NamedConstants.h"
#include "script/Parameter.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/Script.h"
#include "script/ScriptGlobals.h"
#include "script/Statement.h"
#include "script/StatementFactory.h"
#include "script/VariableNode.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// Names match whatever their case, but only at equal length: "Total" matches "TOTAL" and not
// "Totals". Variable, constant and end-of-handler names all go through this test.
bool sameName(StringRef a, StringRef b) { return a.length == b.length && a.equalsNoCase(b); }

// A parameter name without its by-reference mark.
StringRef bareName(StringRef name) {
  // The result points into the same characters as the argument, so it lives no longer than they
  // do. "@list" (length 5) gives "list" (length 4), and a lone "@" gives an empty name.
  if (name.length && name.pointer[0] == '@') return StringRef(name.pointer + 1, name.length - 1);
  return name;
}

// Without an error list the error is dropped without a trace, so callers must still report the
// failure through their own return value.
void recordCompileError(uint32_t code, const Scanner& scanner) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
}

// As with compile errors, a missing list means that nothing is recorded. The returned status, not
// this call, is what stops a script.
void recordRunError(uint32_t code, uint32_t line, uint32_t column, StringRef source) {
  if (gRuntimeErrors) gRuntimeErrors->record(code, line, column, source);
}

// Whether the token just read is a word a parameter or variable may be named by: an identifier
// that is neither an expression word nor a named constant.
bool isUsableName(Scanner& scanner, int tokenClass) {
  // Both lookups work on the token the scanner holds now, so this must be called before the next
  // token is read.
  if (tokenClass != kTokenLetter) return false;
  const KeywordEntry* entry = nullptr;
  if (scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken) return false;
  return findNamedConstant(scanner.tokenText()) == nullptr;
}

// The pool of cells: Variables of ended calls, linked through `next`, kept for the next calls
// so that a call makes no allocation once the pool holds enough. Beyond kMaxSpareCells the
// cells a deep recursion leaves are freed.
Variable* gSpareCells = nullptr;
// Must equal the number of cells linked from gSpareCells. takeCell and giveBackCell change the
// list and the count together, and the pool limit rests on it.
uint32_t gSpareCellCount = 0;
constexpr uint32_t kMaxSpareCells = 4096;

// A cell of that name from the pool, or a new one; null when memory ran out. A pooled cell
// holds nothing, or the number alone that its last call left (which owns nothing).
inline Variable* takeCell(StringRef cellName) {
  // The cell given back last is taken first. Its old value is left in place, so the caller must
  // follow with emptyCell or copyArgument before anything reads it.
  Variable* cell = gSpareCells;
  if (!cell) return new (std::nothrow) Variable(cellName);
  gSpareCells = cell->next;
  --gSpareCellCount;
  cell->next = nullptr;
  cell->name = cellName;
  return cell;
}

// Makes a taken cell's value that of a new Variable: empty, with the number 0.
inline void emptyCell(Variant& value) {
  // The number is reset in either case: a cell whose state is already empty can still carry a
  // number from earlier use.
  if (value.state != kValueEmpty) value.release();
  value.number = 0;
}

// Returns a cell to the pool (or frees it when the pool is full). What it owns is freed; a
// number alone stays, for the next call to overwrite.
inline void giveBackCell(Variable* cell) {
  if (!cell) return;
  // With 4096 cells already in the pool, the next one is deleted and the count stays as it is.
  if (gSpareCellCount >= kMaxSpareCells) {
    delete cell;
    return;
  }
  // Whichever branch runs, the cell object itself has to survive it, because it is linked into the
  // pool right after.
  if (cell->ownedName) cell->destroy(0);
  else if (cell->value.state != kValueNumber) cell->value.release();
  // The name refers to characters held elsewhere, which may be gone by the time the cell is taken
  // again.
  cell->name = StringRef();
  cell->next = gSpareCells;
  gSpareCells = cell;
  ++gSpareCellCount;
}

// Stores an argument's value into a taken cell as fetching it (Parameter::fetchValue) and
// storing the fetched value into a new Variable would, without a value in between: a
// variable's empty value arrives as the empty text with the number 0, an argument's own empty
// value as the empty text; texts are copied, an array deep-copied. False when memory ran out.
bool copyArgument(const Parameter& argument, Variant& cell) {
  // A bound variable comes before the argument's own value, so what is copied is the variable's
  // value at the moment of the call.
  const Variant& source = argument.boundVariable ? argument.boundVariable->value : argument.value;
  switch (source.state) {
    case kValueNumber: cell.setNumber(source.number); return true;
    // A pooled cell may still hold the number of an earlier call, and a plain text has to arrive
    // with the number 0.
    case kValueText: cell.number = 0; return cell.setText(source.text);
    case kValueTextAndNumber: return cell.setTextAndNumber(source.text, source.number);
    case kValueArray: return cell.assign(source);
    default:
      cell.number = 0;
      return argument.boundVariable ? cell.setTextAndNumber(gEmptyText, 0) : cell.setText(gEmptyText);
  }
}

}  // namespace

ScanStatus makeLineStatement(Scanner& scanner, const KeywordEntry* entry, Statement*& out) {
  // On any failure the caller gets null and has nothing to delete. On success it owns the
  // statement and must link or free it.
  out = nullptr;
  // A statement inside a block inside a block ...: one level of the parser's nesting each.
  if (scanner.nesting >= kMaxParseNesting) return scanner.failNestedTooDeep();
  // A word that is no keyword is taken as the name of something to call, so an unknown name is no
  // parse error at this point.
  out = entry ? makeStatement(entry->code) : new (std::nothrow) CallStatement(scanner.token);
  if (!out) return kScanError;
  ++scanner.nesting;
  const int parsed = out->parse(scanner);
  --scanner.nesting;
  // The flag is tested even when parse() reports success, because the nesting limit may have been
  // hit by a statement further down whose failure did not come back through the return value.
  if (parsed && !scanner.nestedTooDeep) return kScanToken;
  delete out;
  out = nullptr;
  return kScanError;
}

ScanStatus finishStatementLine(Scanner& scanner) {
  // Tells the caller how to go on after a statement. A token left on the same line is pushed back,
  // so the caller's next read sees it and starts another statement there. At a line end the
  // scanner moves to the next line, and if none follows the result is kScanTextEnd.
  int tokenClass = 0;
  const int status = scanner.nextToken(tokenClass);
  if (status == kScanTextEnd) return kScanTextEnd;
  if (status == kScanError) return kScanError;
  if (status == kScanToken) {
    scanner.pushBack();
    return kScanToken;
  }
  return scanner.skipLine() == kScanTextEnd ? kScanTextEnd : kScanToken;
}

Handler::Handler(uint8_t kind_, bool directCall_) : directCall(directCall_ ? 1 : 0), kind(kind_) {}

// Frees the chain that compile() linked, including the part built before a compile error.
Handler::~Handler() { Statement::deleteList(statements); }

StringRef Handler::keepText(StringRef text) {
  // Outside a call the text is returned as it is, so the characters it points to must outlive the
  // handler's use of them. During a call the text may be a temporary one, hence the copy.
  if (!isRunning()) return text;
  // Each copy sits in its own heap object. A std::string may store short texts inside itself, so
  // with strings held directly in the vector, growth would move the characters and break the
  // references already handed out.
  auto copy =
      std::make_unique<std::string>(text.chars() ? std::string(text.chars(), text.length) : std::string());
  const StringRef kept(copy->data(), static_cast<uint32_t>(copy->size()));
  ownedTexts.push_back(std::move(copy));
  return kept;
}

// Reads the name, the parameters, and then statements until an end word followed by the same name.
// The scanner must stand just before the name. On failure the statements parsed so far stay linked
// to the handler, and its destructor frees them.
ScanStatus Handler::compile(Scanner& scanner, bool propertyStyle_) {
  firstLine = scanner.line;
  script = scanner.script;
  propertyStyle = propertyStyle_ ? 1 : 0;
  int tokenClass = 0;
  const KeywordEntry* entry = nullptr;
  if (scanner.nextToken(tokenClass) != kScanToken) {
    recordCompileError(kCompileNoHandlerName, scanner);
    return kScanError;
  }
  // A statement word is refused as a name because a line starting with that word is parsed as the
  // statement, so such a handler could not be called that way.
  if (tokenClass != kTokenLetter || scanner.lookupKeyword(kCategoryStatement, entry) == kScanToken) {
    recordCompileError(kCompileBadHandlerName, scanner);
    return kScanError;
  }
  name = scanner.token;

  int status = scanner.nextToken(tokenClass);
  // The bracketed name becomes the first parameter and any names after it follow: "item[index]
  // newValue" gives index in slot 0 and newValue in slot 1. bracketForm is remembered because
  // bindArguments then passes the first argument too, instead of skipping it.
  if (propertyStyle && status == kScanToken && tokenClass == kTokenOpenBracket) {
    if (scanner.nextToken(tokenClass) != kScanToken || tokenClass != kTokenLetter) {
      recordCompileError(kCompileBadParameter, scanner);
      return kScanError;
    }
    parameterNames.push_back(scanner.token);
    if (scanner.nextToken(tokenClass) != kScanToken || tokenClass != kTokenCloseBracket) {
      recordCompileError(kCompileBadParameter, scanner);
      return kScanError;
    }
    bracketForm = 1;
    status = scanner.nextToken(tokenClass);
  }
  while (status == kScanToken) {
    // Commas are simply skipped, so "a, b", "a b" and "a,,b" each declare the same two parameters.
    if (tokenClass != kTokenComma) {
      if (!isUsableName(scanner, tokenClass)) {
        recordCompileError(kCompileBadParameter, scanner);
        return kScanError;
      }
      parameterNames.push_back(scanner.token);
    }
    status = scanner.nextToken(tokenClass);
  }
  if (status == kScanError) return kScanError;
  if (status == kScanTextEnd || scanner.skipLine() == kScanTextEnd) {
    recordCompileError(kCompileEndAfterHeader, scanner);
    return kScanError;
  }
  // Set before the first statement is parsed, so that the scanner carries the handler whose body
  // is being read.
  scanner.handler = this;

  // Points at the link to fill next: first the head of the list, then the `next` of the last
  // statement. This keeps source order and needs no special case for an empty list.
  Statement** tail = &statements;
  for (;;) {
    status = scanner.nextToken(tokenClass);
    if (status == kScanLineEnd) {
      if (scanner.skipLine() == kScanTextEnd) {
        recordCompileError(kCompileSkipFailed, scanner);
        return kScanError;
      }
      continue;
    }
    if (status != kScanToken) {
      if (status == kScanTextEnd) recordCompileError(kCompileNoEnd, scanner);
      else recordCompileError(kCompileNoEnd, scanner);
      return kScanError;
    }
    if (tokenClass != kTokenLetter) {
      recordCompileError(kCompileNoEnd, scanner);
      return kScanError;
    }
    entry = nullptr;
    if (scanner.lookupKeyword(kCategoryStatement, entry) == kScanToken) {
      // The end word must be followed by this handler's name, in any case of letters. lastLine is
      // kept for the debugger's final stop in run().
      if (entry->kind == kWordEnd) {
        if (scanner.nextToken(tokenClass) != kScanToken) {
          recordCompileError(kCompileEndWithoutName, scanner);
          return kScanError;
        }
        if (!sameName(scanner.token, name)) {
          recordCompileError(kCompileWrongEndName, scanner);
          return kScanError;
        }
        lastLine = scanner.line;
        return kScanToken;
      }
      // Some words of the statement category cannot start a statement. Without this test their
      // entry would go on to makeLineStatement, which builds a node from its code.
      if (entry->kind != kWordStatement) {
        recordCompileError(kCompileNotAStatement, scanner);
        return kScanError;
      }
    }
    Statement* statement = nullptr;
    if (!makeLineStatement(scanner, entry, statement)) {
      recordCompileError(kCompileStatementFailed, scanner);
      return kScanError;
    }
    *tail = statement;
    tail = &statement->next;
    status = finishStatementLine(scanner);
    if (status == 0) {
      recordCompileError(kCompileNoEnd, scanner);
      return kScanError;
    }
    // The statement itself parsed, but the text ran out before the end word, so the handler is
    // incomplete.
    if (status == kScanTextEnd) {
      recordCompileError(kCompileNoEnd, scanner);
      return kScanError;
    }
  }
}

// The first match wins: locals, then parameters, declared globals, "$" names and last the script's
// own variables. A local therefore hides a parameter or global of the same name. On success the
// caller owns the new node; otherwise node is null.
int Handler::findVariable(StringRef wanted, VariableNode*& node) {
  node = nullptr;
  // A global's node holds the Variable itself and no handler. Locals and parameters get the
  // handler and a slot number instead, because each call, including a recursive one, has its own
  // cells.
  auto make = [&](uint16_t slot, bool argument, Variable* variable) {
    node = new (std::nothrow) VariableNode(variable ? nullptr : this, slot, argument);
    if (node) node->variable = variable;
    return node ? 1 : 0;
  };
  for (size_t i = 0; i < localNames.size(); ++i)
    if (sameName(localNames[i], wanted)) return make(static_cast<uint16_t>(i), false, nullptr);
  for (size_t i = 0; i < parameterNames.size(); ++i)
    if (sameName(bareName(parameterNames[i]), wanted)) return make(static_cast<uint16_t>(i), true, nullptr);
  for (Variable* global : declaredGlobals)
    if (sameName(global->name, wanted)) return make(0, false, global);
  // A "$" name needs no declaration: the global is made on first use, so merely looking one up can
  // create it.
  if (wanted.length && wanted.pointer[0] == '$') {
    Variable* global = findOrMakeGlobal(wanted);
    return global ? make(0, false, global) : 0;
  }
  if (script && script->findVariable(wanted, node) == 1) return 1;
  return 0;
}

// Does not check whether the name exists already, so callers should have tried findVariable first.
// A second entry with the same name would never be found, since lookups stop at the first.
int Handler::makeImplicitLocal(StringRef localName, StringRef initialValue, VariableNode*& node) {
  node = nullptr;
  if (localName.length && localName.pointer[0] == '$') {
    Variable* global = findOrMakeGlobal(localName);
    if (!global) return 0;
    node = new (std::nothrow) VariableNode(nullptr, 0, false);
    if (node) node->variable = global;
    return node ? 1 : 0;
  }
  // The slot is the index the new name is about to get: with two locals present it is 2.
  // localNames and localInitialValues must grow together, because makeLocalCells reads both by the
  // same index.
  const uint16_t slot = static_cast<uint16_t>(localNames.size());
  if (isRunning()) {
    // A text compiled into the running call: the local lives on in this call's cells, and its
    // name outlives the text it came from.
    const StringRef kept = keepText(localName);
    // The initial value may point into the passing text, so it cannot be stored for later calls.
    // If it equals the name, the kept copy of the name serves instead; otherwise later calls start
    // this local empty. The current call still gets the real initial value through setText below.
    const bool namesItself = initialValue.length == localName.length && initialValue.equalsNoCase(localName);
    localNames.push_back(kept);
    localInitialValues.push_back(namesItself ? kept : gEmptyText);
    Variable* live = new (std::nothrow) Variable(kept);
    if (!live) return 0;
    if (initialValue.length) live->value.setText(initialValue);
    localCells.push_back(live);
  } else {
    // No cell is made here; makeLocalCells creates one at the start of every call.
    localNames.push_back(localName);
    localInitialValues.push_back(initialValue);
  }
  node = new (std::nothrow) VariableNode(this, slot, false);
  return node ? 1 : 0;
}

void Handler::declareGlobal(StringRef globalName) {
  // Declaring the same global twice leaves one entry, so listVariables shows it once.
  for (Variable* global : declaredGlobals)
    if (sameName(global->name, globalName)) return;
  if (Variable* global = findOrMakeGlobal(globalName)) declaredGlobals.push_back(global);
}

int Handler::findConstant(StringRef wanted, Expression*& node) {
  node = nullptr;
  // The handler's own constants hide those of the script, and of two with the same name the one
  // added first counts. The node is new and belongs to the caller.
  for (const auto& [constantName, value] : constants)
    if (sameName(constantName, wanted)) {
      node = new (std::nothrow) TextLiteralNode(value);
      return node ? 1 : 0;
    }
  return script && script->findConstant(wanted, node) == 1 ? 1 : 0;
}

int Handler::addConstant(StringRef constantName, StringRef value) {
  // Constants can be added by a text running inside a call, so both the name and the value go
  // through keepText.
  constants.emplace_back(keepText(constantName), keepText(value));
  return 1;
}

int Handler::getParameterValue(uint16_t n, ScriptValue& value) {
  // Number 0 asks for the handler's name, and number 1 is the argument in slot 0. A number past
  // the last argument is no failure: it gives the empty text with the number 0 and still returns
  // 1.
  if (n == 0) {
    value.setText(name);
    return 1;
  }
  Variable* argument = cell(static_cast<uint16_t>(n - 1), true);
  if (!argument) {
    value.setInteger(0);
    value.text = gEmptyText;
    value.kind = kValueTextAndNumber;
    return 1;
  }
  argument->value.toScriptValue(value, false);
  return 1;
}

// Builds lines of comma-separated names: parameters, the handler's locals, the script's locals
// and, if asked for, globals. Parameters "@list" and "count" appear as "list,count". Appending the
// empty text with kAppendLineFeed adds only the line break.
int Handler::listVariables(ScriptValue& out, bool withGlobals) {
  out.setText(gEmptyText);
  bool first = true;
  for (StringRef parameter : parameterNames) {
    out.appendText(bareName(parameter), kAppendComma, first);
    first = false;
  }
  out.appendText(gEmptyText, kAppendLineFeed, false);
  first = true;
  for (StringRef local : localNames) {
    out.appendText(local, kAppendComma, first);
    first = false;
  }
  out.appendText(gEmptyText, kAppendLineFeed, false);
  if (script) script->listLocals(out, true);
  if (!withGlobals) return 1;
  out.appendText(gEmptyText, kAppendLineFeed, false);
  first = true;
  for (Variable* global : declaredGlobals) {
    out.appendText(global->name, kAppendComma, first);
    first = false;
  }
  if (script)
    for (Variable* global : script->globals) {
      bool declared = false;
      // Compares the Variables themselves, not their names, so that a global declared by both the
      // handler and the script is listed once.
      for (Variable* own : declaredGlobals) declared = declared || own == global;
      if (declared) continue;
      out.appendText(global->name, kAppendComma, first);
      first = false;
    }
  return 1;
}

// value carries the name in and the variable's contents out. Arrays are refused with 0.
int Handler::getVariableByName(ScriptValue& value) {
  VariableNode* node = nullptr;
  if (!findVariable(value.getText(), node)) return 0;
  // resolve() can give null: a local added by a text during an inner call has a name, but no cell
  // in the outer call. The node was needed only for this lookup and is deleted before the variable
  // is read.
  Variable* variable = node->resolve();
  delete node;
  if (!variable || variable->value.isArray()) return 0;
  variable->value.toScriptValue(value, true);
  return 1;
}

int Handler::setVariableByName(StringRef variableName, ScriptValue& value) {
  VariableNode* node = nullptr;
  if (!findVariable(variableName, node)) return 0;
  const int stored = node->assign(value, value, kPutInto);
  delete node;
  return stored;
}

// Builds one frame of cells on top of argumentCells, or leaves the vector as it was and records an
// error. count includes an argument that names the property, even though that one gets no cell.
bool Handler::bindArguments(Parameter* arguments, uint16_t& count) {
  Parameter* first = arguments;
  if (propertyStyle && !bracketForm && first) first = first->next;  // it names the property
  count = 0;
  for (Parameter* p = arguments; p; p = p->next) ++count;
  // Missing arguments get empty cells and surplus ones get unnamed cells that getParameterValue
  // can still reach. One argument for three parameters makes 3 cells. Three arguments in property
  // style without brackets, with one parameter, make max(2, 1) = 2.
  const size_t cellCount = std::max<size_t>(first == arguments ? count : count - 1u, parameterNames.size());

  const size_t start = argumentCells.size();
  bool bound = true;
  Parameter* argument = first;
  for (size_t i = 0; i < cellCount && bound; ++i) {
    Variable* cell = nullptr;
    // The frame holds the caller's own Variable here, not a copy, so assignments in the handler
    // reach the caller. Such a cell must not go to the pool when the frame ends.
    if (takesReference(i)) {
      // A by-reference parameter needs an argument that names a variable.
      cell = argument ? argument->boundVariable : nullptr;
      bound = cell != nullptr;
    } else {
      cell = takeCell(i < parameterNames.size() ? bareName(parameterNames[i]) : gEmptyText);
      if (!cell) bound = false;
      else if (!argument) emptyCell(cell->value);
      else if (!copyArgument(*argument, cell->value)) bound = false;
    }
    // Pushed even when binding failed and the cell is null, so that releaseFrame can still tell
    // each cell's parameter by its position.
    argumentCells.push_back(cell);
    if (argument) argument = argument->next;
  }
  if (bound) return true;
  releaseFrame(argumentCells, start, true);
  recordRunError(kRuntimeArgumentNotBound, firstLine ? firstLine - 1 : 0, 1, name);
  return false;
}

// A cell that could not be allocated is stored as null rather than left out, which keeps the slots
// in step with localNames.
void Handler::makeLocalCells() {
  for (size_t i = 0; i < localNames.size(); ++i) {
    Variable* local = takeCell(localNames[i]);
    if (local) emptyCell(local->value);
    if (local && localInitialValues[i].length) local->value.setText(localInitialValues[i]);
    localCells.push_back(local);
  }
}

// Removes cells from the top down to start. The parameter index comes from the position: with
// start 5 and 8 cells, the indexes are 2, 1 and 0. By-reference cells belong to the caller and are
// only popped.
void Handler::releaseFrame(std::vector<Variable*>& cells, size_t start, bool arguments) {
  while (cells.size() > start) {
    if (!(arguments && takesReference(cells.size() - 1 - start))) giveBackCell(cells.back());
    cells.pop_back();
  }
}

ExecStatus Handler::run(ScriptValue& context, Parameter* arguments) {
  // The new call's frame goes on top of the outer calls' frames, which stay where they are.
  const uint32_t frameStart = static_cast<uint32_t>(argumentCells.size());
  uint16_t count = 0;
  // bindArguments has removed its own cells on failure, and the bases are still unchanged, so
  // there is nothing to restore.
  if (!bindArguments(arguments, count)) return kExecError;
  // One Handler object serves every depth of a recursion, so the outer call's bases and count are
  // kept in this function's frame until the end.
  const uint32_t savedArgumentBase = argumentBase;
  const uint32_t savedLocalBase = localBase;
  const uint16_t savedCount = argumentCount;
  argumentBase = frameStart;
  argumentCount = count;
  localBase = static_cast<uint32_t>(localCells.size());
  if (!localNames.empty()) makeLocalCells();
  // A count, not a flag, because the handler may call itself and the outer call is still running
  // when the inner one ends.
  ++runDepth;
  // Cleared after the arguments are bound, so an argument that passes this variable by value still
  // delivers its old contents.
  if (gResultVariable) gResultVariable->clear();

  ExecStatus result = kExecContinue;
  Statement* first = statements;
  // An abort at the first stop skips the statements but not the rest of the function, so the frame
  // is still released below.
  if (first && debuggerActive()) {
    stepHook(context, firstLine, 1);
    if (gAbortScripts) first = nullptr;
  }
  for (Statement* statement = first; statement; statement = statement->next) {
    if (debuggerActive()) {
      stepHook(context, statement->line, statement->column);
      if (gAbortScripts) break;
    }
    context.currentLine = statement->line;
    ExecStatus status = statement->execute(context);
    // A status meant for a loop that gets this far found no loop to act on, and so counts as a
    // failed statement.
    if ((status == kExecError || status == kExecNextRound || status == kExecLeaveLoop) && debuggerActive())
      status = retryFailedStatement(*statement, context, kRuntimeStatementFailed, true);
    if (status == kExecContinue) {
      if (gAbortScripts) break;
      continue;
    }
    if (status == kExecError || status == kExecNextRound || status == kExecLeaveLoop) {
      recordRunError(kRuntimeStatementFailed, statement->line, statement->column, name);
      result = gAbortScripts ? kExecContinue : kExecError;
      break;
    }
    // Leaving a handler or switch and returning end only this call, so the caller sees
    // kExecContinue. Stopping everything, and other statuses such as kExecPass, are handed on.
    if (status == kExecStopAll) result = kExecStopAll;
    else if (status == kExecLeaveHandler || status == kExecLeaveSwitch || status == kExecReturn)
      result = kExecContinue;
    else result = status;
    break;
  }
  if (statements && result != kExecError && !gAbortScripts && debuggerActive())
    stepHook(context, lastLine, 1);

  --runDepth;
  // Locals that a text added to this call go with its frame; their names stay, and an outer
  // call has no cell for them, so lookups of their slots find nothing rather than another
  // call's cell.
  if (localCells.size() > localBase) releaseFrame(localCells, localBase, false);
  // Both releases must come before the saved bases are put back, since they use this call's bases
  // to know where its frame starts.
  releaseFrame(argumentCells, argumentBase, true);
  argumentBase = savedArgumentBase;
  localBase = savedLocalBase;
  argumentCount = savedCount;
  if (result == kExecPass) gHandlerPassed = 1;
  return result;
}

ExecStatus retryFailedStatement(Statement& statement, ScriptValue& context, uint32_t errorCode,
                                bool alsoLoopStatuses) {
  // Starting with kExecError makes the loop ask at least once. If no retry is wanted, the result
  // is kExecError, even when the statement first failed with a loop status.
  ExecStatus status = kExecError;
  auto failed = [&]() {
    return status == kExecError ||
           (alsoLoopStatuses && (status == kExecNextRound || status == kExecLeaveLoop));
  };
  while (failed() && retryAfterErrorNotice(context, statement.line, statement.column, errorCode)) {
    context.currentLine = statement.line;
    status = statement.execute(context);
  }
  return status;
}

ExecStatus runStatementsText(Handler* handler, ScriptValue& value, uint32_t line, uint32_t column) {
  // A text that runs itself (do x, with x holding "do x") nests like a handler calling itself,
  // and ends at the same limit.
  if (gCheckStackDepth && machineStackDistance(__builtin_frame_address(0)) > gStackDepthLimit) {
    recordRunError(kRuntimeTooDeep, 0, 0, StringRef());
    return kExecError;
  }
  Scanner scanner(value);
  scanner.handler = handler;
  scanner.line = line;
  const uint8_t savedExplicit = gExplicitVariables;
  gExplicitVariables = 0;
  // The whole text is parsed before any of it runs, so an error in its third statement means that
  // the first two have no effect either.
  Statement* first = nullptr;
  Statement** tail = &first;
  const StringRef source = scanner.ownedText ? StringRef::fromCString(scanner.ownedText) : gEmptyText;
  // A statement that did not parse: the scanning error that stopped it comes first, as the
  // compile-error list has it, then kRuntimeTextStatementParse with the text.
  auto failParse = [&]() {
    const Scanner::ScanError& scanError = scanner.lastScanError;
    if (scanError.code) recordRunError(scanError.code, scanError.line, scanError.column, scanError.source);
    recordRunError(kRuntimeTextStatementParse, line, column, source);
  };
  bool compiled = true;
  for (;;) {
    int tokenClass = 0;
    // Reset for each statement, so that failParse reports only an error that belongs to the one
    // being parsed.
    scanner.lastScanError = Scanner::ScanError();
    const int status = scanner.nextToken(tokenClass);
    if (status == kScanTextEnd) break;
    if (status == kScanError) {
      failParse();
      compiled = false;
      break;
    }
    if (status == kScanLineEnd) {
      if (scanner.skipLine() == kScanTextEnd) break;
      continue;
    }
    if (tokenClass != kTokenLetter) {
      recordRunError(kRuntimeTextNotAWord, line, column, scanner.token);
      compiled = false;
      break;
    }
    const KeywordEntry* entry = nullptr;
    if (scanner.lookupKeyword(kCategoryStatement, entry) == kScanToken && entry->kind != kWordStatement) {
      recordRunError(kRuntimeTextBlockWord, line, column, scanner.token);
      compiled = false;
      break;
    }
    Statement* statement = nullptr;
    if (!makeLineStatement(scanner, entry, statement)) {
      failParse();
      compiled = false;
      break;
    }
    *tail = statement;
    tail = &statement->next;
    const int finished = finishStatementLine(scanner);
    if (finished == kScanTextEnd) break;
    if (finished == 0) {
      failParse();
      compiled = false;
      break;
    }
  }
  // Every way out of the parsing loop is a break, so this line is reached after errors too. The
  // statements below run with the setting as it was before.
  gExplicitVariables = savedExplicit;
  if (!compiled) {
    Statement::deleteList(first);
    return kExecError;
  }

  ScriptValue running(value);
  // The copy takes over the settings of value but must lay no claim to its buffer or array, which
  // stay with value.
  running.buffer = nullptr;
  running.capacity = 0;
  running.array = nullptr;
  running.ownsArray = 0;
  running.handler = handler;
  ExecStatus result = kExecContinue;
  while (first) {
    Statement* statement = first;
    // Unlinked before it runs: this round deletes the statement itself, and `first` holds only
    // those not yet run, which deleteList frees after an early break.
    first = first->next;
    statement->next = nullptr;
    const ExecStatus status = statement->execute(running);
    delete statement;
    if (status == kExecError) {
      recordRunError(kRuntimeTextStatementFailed, line, column, source);
      result = kExecError;
      break;
    }
    if (status != kExecContinue || gAbortScripts) break;
  }
  Statement::deleteList(first);
  // The text runs in the handler's own context: settings it changed stay changed.
  value.copySettingsFrom(running);
  if (result && gPlatform && gPlatform->isAbortRequested()) {
    recordRunError(kRuntimeAbortedText, line, column, source);
    return kExecError;
  }
  return result;
}

int evaluateExpressionText(Handler* handler, ScriptValue& value) {
  Scanner scanner(value);
  scanner.handler = handler;
  Expression* root = nullptr;
  int result = scanner.parseExpression(kWholeExpression, kCommaJoins, root);
  if (result) {
    int tokenClass = 0;
    const int status = scanner.nextToken(tokenClass);
    // The expression has to use up its line: a further token, as in "1 + 2 3", makes the
    // evaluation fail.
    result = status == kScanTextEnd || status == kScanLineEnd;
  }
  if (result) {
    result = root->evaluate(value);
    // The result may still refer to text held by the tree or the scanner, so value must own it
    // before root is deleted.
    if (result) value.makeOwned();
  }
  delete root;
  return result;
}
