// The loop statement: parsing every repeat form and running it.
#include "script/RepeatStatement.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Platform.h"
#include "script/ChunkCounting.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Handler.h"
#include "script/Keywords.h"
#include "script/NamedConstants.h"
#include "script/RunState.h"
#include "script/Scanner.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

ScanStatus recordCompile(uint32_t code, const Scanner& scanner) {
  if (gCompileErrors) gCompileErrors->recordParseError(code, scanner);
  return kScanError;
}

ExecStatus recordRun(uint32_t code, uint32_t line, uint32_t column) {
  ScriptValue::recordError(code, line, column, StringRef());
  return kExecError;
}

// A context copy that owns nothing and holds the empty text.
ScriptValue scratchOf(const ScriptValue& context) {
  ScriptValue copy(context);
  copy.text = gEmptyText;
  copy.kind = kValueText;
  copy.array = nullptr;
  copy.ownsArray = 0;
  return copy;
}

// The word that turns a numeric loop into a counting-down one.
const StringRef kDownWord("down", 4);

// Whole numbers 1 to n without leading zeros, the form of keys that makes a list of an array.
bool isListIndex(StringRef key, uint32_t count, uint32_t& index) {
  if (key.length == 0 || key.length > 10 || key.pointer[0] == '0') return false;
  uint64_t value = 0;
  for (uint32_t i = 0; i < key.length; ++i) {
    if (key.pointer[i] < '0' || key.pointer[i] > '9') return false;
    value = value * 10 + (key.pointer[i] - '0');
  }
  if (value < 1 || value > count) return false;
  index = static_cast<uint32_t>(value);
  return true;
}

// The elements of an array in the order the loop visits them: by number when the keys are
// exactly 1 to n, else in the array's own order.
std::vector<ArrayElement*> elementsInOrder(const ArrayValue& array) {
  std::vector<ArrayElement*> elements;
  elements.reserve(array.count());
  for (ArrayElement* element = array.nextElement(nullptr); element; element = array.nextElement(element))
    elements.push_back(element);
  std::vector<ArrayElement*> byIndex(elements.size(), nullptr);
  for (ArrayElement* element : elements) {
    uint32_t index = 0;
    if (!isListIndex(element->key(), static_cast<uint32_t>(elements.size()), index) || byIndex[index - 1])
      return elements;
    byIndex[index - 1] = element;
  }
  return byIndex;
}

// Cuts the next chunk of a text from the cursor; false when nothing is left.
bool nextTextChunk(uint16_t kind, uint8_t delimiter, StringRef text, uint32_t& cursor, StringRef& chunk) {
  const uint8_t* bytes = text.pointer;
  const uint32_t end = text.length;
  if (kind == RepeatStatement::kWords) {
    if (cursor >= end) return false;
    // The words of the word chunks: `delimiter` is the line delimiter, where an open quote ends.
    const uint8_t* p = bytes + cursor;
    skipWord(p, bytes + end, delimiter);
    chunk = StringRef(bytes + cursor, static_cast<uint32_t>(p - (bytes + cursor)));
    while (p < bytes + end && isChunkBlank(*p)) ++p;
    cursor = static_cast<uint32_t>(p - bytes);
    return true;
  }
  if (cursor >= end) return false;
  if (kind == RepeatStatement::kItems || kind == RepeatStatement::kLines) {
    const uint32_t first = cursor;
    while (cursor < end && bytes[cursor] != delimiter) ++cursor;
    chunk = StringRef(bytes + first, cursor - first);
    if (cursor < end) ++cursor;
    return true;
  }
  chunk = StringRef(bytes + cursor, 1);
  ++cursor;
  return true;
}

}  // namespace

RepeatStatement::~RepeatStatement() {
  delete start;
  delete main;
  delete variable;
  delete stepExpression;
  deleteList(body);
}

// --- Parsing --------------------------------------------------------------------------------

// Reads the loop variable's name: a word that is no expression word and no named constant,
// bound to the handler's variable of that name or to a new local. 1 ok; 0 after missingError
// (no token) or kCompileRepeatVariable (not usable).
ScanStatus RepeatStatement::parseVariable(Scanner& scanner, uint32_t missingError) {
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return recordCompile(missingError, scanner);
  const KeywordEntry* entry = nullptr;
  if (tokenClass != kTokenLetter || scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken ||
      findNamedConstant(scanner.tokenText()) != nullptr)
    return recordCompile(kCompileRepeatVariable, scanner);
  Handler* handler = scanner.handler;
  const StringRef name = scanner.token;
  if (!handler ||
      (!handler->findVariable(name, variable) && !handler->makeImplicitLocal(name, StringRef(), variable)))
    return recordCompile(kCompileRepeatVariable, scanner);
  return kScanToken;
}

ScanStatus RepeatStatement::parse(Scanner& scanner) {
  recordPosition(scanner);
  int tokenClass = 0;
  const int first = scanner.nextToken(tokenClass);
  if (first == kScanTextEnd || first == kScanError) return recordCompile(kCompileRepeatNothing, scanner);
  bool bareRepeat = first == kScanLineEnd;
  if (!bareRepeat) {
    const KeywordEntry* entry = nullptr;
    if (tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryPreposition, entry) == kScanToken) {
      form = entry->code;
      switch (form) {
        case kCount:
          if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionEach) == kScanToken) {
            int status = scanner.nextToken(tokenClass);
            if (status != kScanToken || scanner.lookupKeyword(kCategoryChunkUnit, entry) != kScanToken)
              return recordCompile(kCompileRepeatCondition, scanner);
            chunkKind = entry->code;
            if (!parseVariable(scanner, kCompileRepeatCondition)) return kScanError;
            if (scanner.expectKeyword(kCategoryExpression, kWordIn, 0) != kScanToken)
              return recordCompile(kCompileRepeatNoIn, scanner);
          }
          if (!scanner.parseExpression(kWholeExpression, kCommaEnds, main))
            return recordCompile(kCompileRepeatCondition, scanner);
          break;
        case kUntil:
        case kWhile:
          if (!scanner.parseExpression(kWholeExpression, kCommaEnds, main))
            return recordCompile(kCompileRepeatCondition, scanner);
          break;
        case kForever: break;
        case kNumeric: {
          if (!parseVariable(scanner, kCompileRepeatNoVariable)) return kScanError;
          if (scanner.nextToken(tokenClass) != kScanToken)
            return recordCompile(kCompileRepeatAfterVariable, scanner);
          if (scanner.lookupKeyword(kCategoryExpression, entry) != kScanToken ||
              entry->kind != kWordBinaryOperator || entry->code != kOperatorEqual)
            return recordCompile(kCompileRepeatNoEquals, scanner);
          if (!scanner.parseExpression(kWholeExpression, kCommaEnds, start))
            return recordCompile(kCompileRepeatStartValue, scanner);
          if (scanner.nextToken(tokenClass) != kScanToken)
            return recordCompile(kCompileRepeatNoToOrDown, scanner);
          if (scanner.lookupKeyword(kCategoryExpression, entry) == kScanToken) {
            if (entry->kind != kWordTo) return recordCompile(kCompileRepeatNoTo, scanner);
            step = 1.0;
          } else {
            if (!scanner.token.equalsNoCase(kDownWord) || scanner.token.length != kDownWord.length)
              return recordCompile(kCompileRepeatNoToOrDown, scanner);
            if (scanner.expectKeyword(kCategoryExpression, kWordTo, 0) != kScanToken)
              return recordCompile(kCompileRepeatDownTo, scanner);
            step = -1.0;
          }
          if (!scanner.parseExpression(kWholeExpression, kCommaEnds, main))
            return recordCompile(kCompileRepeatEndValue, scanner);
          if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionStep) == kScanToken &&
              !scanner.parseExpression(kWholeExpression, kCommaEnds, stepExpression))
            return recordCompile(kCompileRepeatStartValue, scanner);
          break;
        }
        default:
          std::fprintf(stderr, "xk: internal error: repeat form %u\n", static_cast<unsigned>(form));
          return kScanError;
      }
    } else {
      scanner.pushBack();
      form = kCount;
      if (!scanner.parseExpression(kWholeExpression, kCommaEnds, main))
        return recordCompile(kCompileRepeatCondition, scanner);
    }
  }
  return parseBody(scanner, bareRepeat);
}

// Skips the rest of the repeat line, then reads body statements up to "end repeat".
ScanStatus RepeatStatement::parseBody(Scanner& scanner, bool bareRepeat) {
  if (scanner.skipLine() == kScanTextEnd)
    return recordCompile(bareRepeat ? kCompileRepeatBareEnds : kCompileRepeatEnds, scanner);
  Statement** tail = &body;
  for (;;) {
    int tokenClass = 0;
    const int status = scanner.nextToken(tokenClass);
    if (status == kScanError || status == kScanTextEnd) return recordCompile(kCompileRepeatBody, scanner);
    if (status == kScanLineEnd) {
      if (scanner.skipLine() == kScanTextEnd) return recordCompile(kCompileRepeatNoEnd, scanner);
      continue;
    }
    const KeywordEntry* entry = nullptr;
    if (tokenClass == kTokenLetter && scanner.lookupKeyword(kCategoryStatement, entry) != kScanToken)
      entry = nullptr;
    if (entry && entry->kind == kWordEnd) {
      const KeywordEntry* closing = nullptr;
      if (scanner.nextToken(tokenClass) != kScanToken || tokenClass != kTokenLetter ||
          scanner.lookupKeyword(kCategoryStatement, closing) != kScanToken ||
          closing->kind != kWordStatement || closing->code != kStatementRepeat)
        return recordCompile(kCompileRepeatNoEnd, scanner);
      return kScanToken;
    }
    if (entry && entry->kind != kWordStatement) return recordCompile(kCompileRepeatNotAStatement, scanner);
    if (!entry && tokenClass != kTokenLetter) return recordCompile(kCompileRepeatNotAWord, scanner);
    Statement* statement = nullptr;
    if (!makeLineStatement(scanner, entry, statement)) return recordCompile(kCompileRepeatStatement, scanner);
    *tail = statement;
    tail = &statement->next;
    const int finished = finishStatementLine(scanner);
    if (finished == 0 || finished == kScanTextEnd) return recordCompile(kCompileRepeatBody, scanner);
  }
}

// --- Running --------------------------------------------------------------------------------

// Runs the body once and decides how the loop goes on: leave is set with the loop's answer when
// it must stop (an error, exit repeat, a status for an enclosing construct, stopped scripts or
// the user's abort request).
inline ExecStatus RepeatStatement::runRound(ScriptValue& context, bool& leave) {
  leave = true;
  const ExecStatus status = runStatementList(body, context, kRuntimeRepeatBody);
  if (status == kExecError) return kExecError;
  if (status == kExecLeaveLoop) return kExecContinue;
  if (status != kExecContinue && status != kExecNextRound) return status;
  if (gAbortScripts) return kExecContinue;
  if (gPlatform && gPlatform->abortCheckDue() && gPlatform->isAbortRequested())
    return recordRun(kRuntimeRepeatAborted, line, column);
  if (debuggerActive()) {
    stepHook(context, line, column);
    if (gAbortScripts) return kExecContinue;
  }
  leave = false;
  return kExecContinue;
}

ExecStatus RepeatStatement::execute(ScriptValue& context) {
  if (variable && form == kCount) return executeIterating(context);
  if (form == kNumeric) return executeNumeric(context);
  uint64_t remaining = 0;
  if (form == kCount) {
    if (!evaluateWithNotices(*main, context, line, column, kRuntimeRepeatCount))
      return gAbortScripts ? kExecContinue : recordRun(kRuntimeRepeatCount, line, column);
    if (!context.tryNumber()) return recordRun(kRuntimeRepeatCount, line, column);
    const double count = context.number;
    if (count > 0) remaining = count >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(count + 0.5);
  }
  for (;;) {
    switch (form) {
      case kCount:
        if (remaining == 0) return kExecContinue;
        --remaining;
        break;
      case kUntil:
      case kWhile: {
        const uint32_t code = form == kUntil ? kRuntimeRepeatUntil : kRuntimeRepeatWhile;
        if (!evaluateWithNotices(*main, context, line, column, code))
          return gAbortScripts ? kExecContinue : recordRun(code, line, column);
        const bool truth = context.kind != kValueArray && context.getText().equalsNoCase(gTrueText);
        if (truth == (form == kUntil)) return kExecContinue;
        break;
      }
      default: break;
    }
    bool leave = false;
    const ExecStatus result = runRound(context, leave);
    if (leave) return result;
  }
}

// The numeric loop. The variable starts one step before the start value and is read again
// every round, so the body may change it; the end value and the step are fixed when the loop
// starts.
ExecStatus RepeatStatement::executeNumeric(ScriptValue& context) {
  double by = step;
  if (stepExpression) {
    if (!stepExpression->evaluate(context) || !context.tryNumber() || context.number == 0)
      return recordRun(kRuntimeRepeatStep, line, column);
    by = context.number;
  }
  if (!start->evaluate(context) || !context.tryNumber())
    return recordRun(kRuntimeRepeatStartValue, line, column);
  ScriptValue number = scratchOf(context);
  number.setNumber(context.number - by);
  if (!variable->assign(context, number, kPutInto)) return recordRun(kRuntimeRepeatVariable, line, column);
  if (!main->evaluate(context) || !context.tryNumber())
    return recordRun(kRuntimeRepeatEndValue, line, column);
  const double end = context.number;
  for (;;) {
    // While the variable holds a number (as the loop stores it) it is read and stored in
    // place; any other value takes the general road, with its errors.
    Variable* cell = variable->plainVariable();
    double following = 0;
    if (cell && (cell->value.state == kValueNumber || cell->value.state == kValueTextAndNumber)) {
      following = cell->value.number + by;
      if (by >= 0 ? following > end : following < end) return kExecContinue;
      cell->value.setNumber(following);
    } else {
      ScriptValue current = scratchOf(context);
      if (!variable->evaluate(current) || !current.tryNumber())
        return recordRun(kRuntimeRepeatVariable, line, column);
      // The round runs only when the next value still lies within the end value: a step that
      // does not land on the end value exactly never goes past it.
      following = current.number + by;
      if (by >= 0 ? following > end : following < end) return kExecContinue;
      ScriptValue next = scratchOf(context);
      next.setNumber(following);
      if (!variable->assign(context, next, kPutInto)) return recordRun(kRuntimeRepeatVariable, line, column);
    }
    bool leave = false;
    const ExecStatus result = runRound(context, leave);
    if (leave) return result;
  }
}

// The iterating loop. The value is evaluated into a private copy that owns its text or array,
// so the body may change the variable it came from. Every chunk is copied into the loop
// variable, which therefore never refers into the private copy once the loop is over.
ExecStatus RepeatStatement::executeIterating(ScriptValue& context) {
  ScriptValue values(context);
  values.buffer = nullptr;
  values.capacity = 0;
  values.array = nullptr;
  values.ownsArray = 0;
  values.text = gEmptyText;
  values.kind = kValueText;
  if (!main->evaluate(values)) return recordRun(kRuntimeRepeatCount, line, column);
  values.makeOwned();

  ScriptValue chunk = scratchOf(context);
  auto store = [&](StringRef text) {
    chunk.text = text;
    chunk.kind = kValueText;
    return variable->assign(context, chunk, kPutInto);
  };

  if (chunkKind == kElements || chunkKind == kKeys) {
    Variant* holder = values.getArray();
    ArrayValue* array = holder ? holder->getArray() : nullptr;
    if (!array) return kExecContinue;
    std::vector<ArrayElement*> visits;
    if (chunkKind == kElements) {
      visits = elementsInOrder(*array);
    } else {
      for (ArrayElement* element = array->nextElement(nullptr); element;
           element = array->nextElement(element))
        visits.push_back(element);
    }
    for (ArrayElement* element : visits) {
      int stored = 0;
      if (chunkKind == kKeys) {
        stored = store(element->key());
      } else {
        ScriptValue item = scratchOf(context);
        element->value.toScriptValue(item, false);
        stored = variable->assign(context, item, kPutInto);
      }
      if (!stored) return recordRun(kRuntimeRepeatVariable, line, column);
      bool leave = false;
      const ExecStatus result = runRound(context, leave);
      if (leave) return result;
    }
    return kExecContinue;
  }

  if (!values.ensureText()) return kExecContinue;
  const StringRef text = values.getText();
  if (chunkKind == kTokens) {
    // A text that does not scan simply has no more tokens: its scanning errors are not
    // recorded, but those of the body are.
    Scanner tokens(text);
    for (;;) {
      int tokenClass = 0;
      ++gErrorSuppressDepth;
      const int status = tokens.nextTokenSkippingLines(tokenClass);
      --gErrorSuppressDepth;
      if (status != kScanToken) return kExecContinue;
      if (!store(tokens.token)) return recordRun(kRuntimeRepeatVariable, line, column);
      bool leave = false;
      const ExecStatus result = runRound(context, leave);
      if (leave) return result;
    }
  }

  const uint8_t delimiter = chunkKind == kItems ? values.itemDelimiter : values.lineDelimiter;
  uint32_t cursor = 0;
  if (chunkKind == kWords)
    while (cursor < text.length && isChunkBlank(text.pointer[cursor])) ++cursor;
  StringRef piece;
  while (nextTextChunk(chunkKind, delimiter, text, cursor, piece)) {
    if (!store(piece)) return recordRun(kRuntimeRepeatVariable, line, column);
    bool leave = false;
    const ExecStatus result = runRound(context, leave);
    if (leave) return result;
  }
  return kExecContinue;
}
