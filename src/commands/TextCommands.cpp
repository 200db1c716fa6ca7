// Commands that rewrite a container: convert, replace and sort.
#include "commands/TextCommands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "objects/ObjectType.h"
#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/ScriptGlobals.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "values/DateConversion.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
#include "values/SortItems.h"
#include "values/Variable.h"

// --- Convert -----------------------------------------------------------------------------------

namespace {

// The result of a date that did not convert.
constexpr const char kInvalidDateText[] = "invalid date";

// A modifier (short, abbreviated, long, internet) or a name-source prefix (english, system).
bool isDateModifier(int code) { return code >= kDateFormShort && code <= kDateFormInternet; }
bool isDatePrefix(int code) { return code == kDateFormEnglish || code == kDateFormSystem; }
bool isDateBase(int code) { return code == kDateFormTime || code == kDateFormDate; }

// Reads date and time form words into the two forms (see ConvertCommand::parse). 1, or 0 after
// a compile error.
ScanStatus parseDateForms(Scanner& scanner, uint32_t& form1, uint32_t& form2) {
  uint32_t prefix = 0;
  bool baseSeen = false;
  // The join word between a date and a time.
  auto joined = [&scanner]() {
    return scanner.expectKeyword(kCategoryExpression, kWordBinaryOperator, kOperatorAnd) == kScanToken;
  };
  for (;;) {
    int tokenClass = 0;
    if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileConvertFormsEnd, scanner);
    const KeywordEntry* entry = nullptr;
    if (scanner.lookupKeyword(kCategoryDateForm, entry) != kScanToken)
      return failParse(kCompileConvertFormWord, scanner);
    const int code = entry->code;
    if (isDateModifier(code) || isDatePrefix(code)) {
      if (isDatePrefix(code)) {
        prefix = code;
      } else if (form1 == 0) {
        form1 = code;
      } else {
        form2 = code;
      }
      if (!baseSeen && joined()) return failParse(kCompileConvertAndEarly, scanner);
      continue;
    }
    if (!isDateBase(code)) {
      form1 = code;
      return kScanToken;
    }
    // A base word takes the modifier stored before it, or none (which counts as short).
    uint32_t& slot = (form1 == 0 || form1 < 5) ? form1 : form2;
    slot = code + prefix + (slot != 0 && slot < 5 ? slot : 1);
    baseSeen = true;
    if (!joined()) return kScanToken;
  }
}

}  // namespace

ConvertCommand::~ConvertCommand() {
  freeTarget(container);
  delete value;
  delete result;
}

ScanStatus ConvertCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  Scanner start(scanner);
  int parsed = 0;
  {
    SuppressedErrors suppressed;
    parsed = parseTarget(scanner, container, kReferenceContainer, kOneTarget);
  }
  if (!parsed) {
    freeTarget(container);
    scanner.copyPositionFrom(start);
    if (!scanner.parseExpression(kWholeExpression, kCommaJoins, value))
      return failParse(kCompileConvertValue, scanner);
    if (!parseTrailingPart(scanner, result)) return failParse(kCompileConvertValue, scanner);
  }
  const ScanStatus from = scanner.expectKeyword(kCategoryExpression, kWordFrom, kConnectFrom);
  if (from == kScanError) return kScanError;
  if (from == kScanToken && !parseDateForms(scanner, fromForm1, fromForm2)) return kScanError;
  if (scanner.expectKeyword(kCategoryExpression, kWordTo, kConnectTo) != kScanToken)
    return failParse(kCompileConvertTo, scanner);
  return parseDateForms(scanner, toForm1, toForm2);
}

ExecStatus ConvertCommand::execute(ScriptValue& context) {
  if (gResultVariable) gResultVariable->clear();
  if (!(container ? container->evaluate(context) : value->evaluate(context)))
    return failRun(kRuntimeConvertValue);
  if (!convertDateTime(context, static_cast<int>(fromForm1), static_cast<int>(fromForm2),
                       static_cast<int>(toForm1), static_cast<int>(toForm2))) {
    if (gResultVariable) gResultVariable->value.setText(StringRef::fromCString(kInvalidDateText));
    return kExecContinue;
  }
  const int stored =
      container ? container->putValue(context, kPutInto) : result->assign(context, context, kPutInto);
  if (!stored) {
    ScriptValue::recordError(kRuntimeConvertStore, line, column, context.getText());
    return kExecError;
  }
  return kExecContinue;
}

// --- Replace -----------------------------------------------------------------------------------

ReplaceCommand::~ReplaceCommand() {
  delete pattern;
  delete replacement;
  freeTarget(container);
}

ScanStatus ReplaceCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, pattern))
    return failParse(kCompileReplaceText, scanner);
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanError) return kScanError;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, replacement))
    return failParse(kCompileReplaceText, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordIn, kConnectIn) == kScanError) return kScanError;
  if (!parseTarget(scanner, container, kReferenceContainer, kOneTarget))
    return failParse(kCompileReplaceContainer, scanner);
  return kScanToken;
}

ExecStatus ReplaceCommand::execute(ScriptValue& context) {
  ScriptValue patternValue(context);
  if (!pattern->evaluate(patternValue) || patternValue.kind == kValueArray)
    return failRun(kRuntimeReplacePattern);
  patternValue.makeTextOwned();
  const StringRef find = patternValue.getText();
  if (find.length == 0) return failRun(kRuntimeReplacePattern);
  ScriptValue replacementValue(context);
  if (!replacement->evaluate(replacementValue) || replacementValue.kind == kValueArray)
    return failRun(kRuntimeReplaceWith);
  replacementValue.makeTextOwned();
  const StringRef with = replacementValue.getText();
  if (!container->evaluate(context) || context.kind == kValueArray) return failRun(kRuntimeReplaceContainer);
  StringRef text = context.getText();
  if (text.length < find.length) return kExecContinue;
  const bool caseSensitive = context.caseSensitive != 0;

  uint8_t* output = nullptr;
  if (with.length <= find.length) {
    // The output never runs ahead of the text it is read from: rewrite in place.
    context.makeTextOwned();
    text = context.getText();
    output = context.buffer;
  } else {
    // An upper bound: every byte equal to the pattern's first byte starts a match at most.
    const uint8_t first = caseSensitive ? find.pointer[0] : foldCaseChar(find.pointer[0]);
    uint64_t starts = 0;
    for (uint32_t i = 0; i < text.length; ++i)
      starts += (caseSensitive ? text.pointer[i] : foldCaseChar(text.pointer[i])) == first;
    const uint64_t bound = text.length + (with.length - find.length) * starts;
    if (!textLengthFits(bound)) return kExecError;
    output = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(bound ? bound : 1)));
    if (!output) return failRun(kRuntimeOutOfMemory);
  }
  uint32_t used = 0;
  StringRef rest = text;
  StringRef found;
  while (rest.length >= find.length && findText(&found, rest, find, caseSensitive)) {
    const uint32_t before = static_cast<uint32_t>(found.pointer - rest.pointer);
    std::memmove(output + used, rest.pointer, before);
    used += before;
    if (with.length) std::memmove(output + used, with.pointer, with.length);
    used += with.length;
    rest = StringRef(found.pointer + find.length, rest.length - before - find.length);
  }
  std::memmove(output + used, rest.pointer, rest.length);
  used += rest.length;
  if (output == context.buffer) {
    context.text = StringRef(output, used);
    context.kind = kValueText;
  } else {
    context.adoptBuffer(output, used);
  }
  if (!container->putValue(context, kPutInto)) return failRun(kRuntimeReplaceStore);
  return kExecContinue;
}

// --- Sort --------------------------------------------------------------------------------------

void ChunkSortKeys::makeKey(SortRecord& record) {
  StringRef text = record.chunk;
  if (key) {
    SuppressedErrors suppressed;
    if (gSortItemVariable) gSortItemVariable->value.setText(record.chunk);
    ScriptValue keyValue(context);
    const bool evaluated = key->evaluate(keyValue) && keyValue.kind != kValueArray;
    const StringRef made = evaluated ? keyValue.getText() : gEmptyText;
    uint8_t* copy = keep(made.length);
    if (made.length) std::memcpy(copy, made.pointer, made.length);
    text = StringRef(copy, made.length);
  }
  const bool caseSensitive = context.caseSensitive != 0;
  switch (kind) {
    case kSortNumeric: record.number = numericKey(text); break;
    case kSortDateTime: record.number = dateKey(text); break;
    case kSortInternational: {
      uint8_t* folded = keep(text.length);
      foldInternationalKey(folded, text, caseSensitive);
      record.key = StringRef(folded, text.length);
      break;
    }
    default:
      if (caseSensitive) {
        record.key = text;
      } else {
        uint8_t* folded = keep(text.length);
        copyFolded(folded, text);
        record.key = StringRef(folded, text.length);
      }
  }
}

uint8_t* ChunkSortKeys::keep(uint32_t length) {
  // Keys go one after another into blocks, which never move: a key stays where it was made.
  constexpr size_t kBlockSize = 64 * 1024;
  if (blocks.empty() || blockUsed + length > blocks.back().size()) {
    blocks.emplace_back(std::max<size_t>(kBlockSize, length), '\0');
    blockUsed = 0;
  }
  uint8_t* at = reinterpret_cast<uint8_t*>(blocks.back().data()) + blockUsed;
  blockUsed += length;
  return at;
}

double ChunkSortKeys::numericKey(StringRef text) {
  uint32_t length = 0;
  while (length < text.length && (isAsciiDigit(text.pointer[length]) || text.pointer[length] == '+' ||
                                  text.pointer[length] == '-' || text.pointer[length] == '.'))
    ++length;
  double number = 0;
  if (length == 0 || !parseNumberText(StringRef(text.pointer, length), number, 0) || number != number)
    return kMissingSortNumber;
  return number;
}

double ChunkSortKeys::dateKey(StringRef text) {
  ScriptValue date(context);
  date.setText(text);
  if (!convertDateTime(date, 0, 0, kDateFormSeconds, 0) || !date.tryNumber() || date.number != date.number)
    return kMissingSortNumber;
  return date.number;
}

bool sortText(ScriptValue& context, uint32_t chunkKind, uint32_t direction, uint32_t sortKind,
              Expression* key) {
  const uint8_t delimiter = chunkKind == kChunkItem ? context.itemDelimiter : context.lineDelimiter;
  if (delimiter == 0 || context.kind == kValueArray) return true;
  // The chunks point into a copy: a key expression may change the container's text.
  const StringRef original = context.getText();
  std::string work(original.chars(), original.length);
  const bool finalDelimiter =
      chunkKind != kChunkItem && !work.empty() && static_cast<uint8_t>(work.back()) == delimiter;
  if (finalDelimiter) work.pop_back();
  if (work.find(static_cast<char>(delimiter)) == std::string::npos) return true;
  std::vector<SortRecord> records;
  for (size_t at = 0;;) {
    const size_t end = work.find(static_cast<char>(delimiter), at);
    SortRecord record;
    record.chunk = StringRef(work.data() + at,
                             static_cast<uint32_t>((end == std::string::npos ? work.size() : end) - at));
    record.index = static_cast<uint32_t>(records.size());
    records.push_back(record);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  ChunkSortKeys keys(context, sortKind, key);
  for (SortRecord& record : records) keys.makeKey(record);
  sortItems(records.data(), records.size(), direction, sortKind);
  const uint64_t total = work.size() + (finalDelimiter ? 1 : 0);
  if (!textLengthFits(total)) return false;
  uint8_t* block = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(total ? total : 1)));
  if (!block) return false;
  uint8_t* out = block;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i) *out++ = delimiter;
    if (records[i].chunk.length) std::memcpy(out, records[i].chunk.pointer, records[i].chunk.length);
    out += records[i].chunk.length;
  }
  if (finalDelimiter) *out++ = delimiter;
  context.adoptBuffer(block, static_cast<uint32_t>(total));
  return true;
}

SortCommand::~SortCommand() {
  freeTarget(container);
  delete key;
}

ScanStatus SortCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  for (;;) {
    Scanner before(scanner);
    int tokenClass = 0;
    const ScanStatus status = scanner.nextToken(tokenClass);
    if (status == kScanError) return kScanError;
    if (status != kScanToken) {
      scanner.copyPositionFrom(before);
      break;
    }
    const KeywordEntry* entry = nullptr;
    if (scanner.lookupKeyword(kCategorySortWord, entry) != kScanToken) {
      scanner.pushBack();
      if (container) break;
      if (!parseTarget(scanner, container, kReferenceContainer, kOneTarget))
        return failParse(kCompileSortContainer, scanner);
      continue;
    }
    const uint32_t code = entry->code;
    if (code == kSortLines) chunkKind = kChunkLine;
    if (code == kSortItems) chunkKind = kChunkItem;
    if (code == kSortMarked) chunkKind = kObjectMarked;
    if (code == kSortCards && chunkKind != kObjectMarked) chunkKind = kObjectCard;
    if (code == kSortAscending || code == kSortDescending) direction = code;
    if (code >= kSortText && code <= kSortDateTime) sortKind = code;
    if (code == kSortBy) {
      if (!container && chunkKind == kSortNoChunkNamed) chunkKind = kObjectCard;
      if (!scanner.parseExpression(kWholeExpression, kCommaJoins, key))
        return failParse(kCompileSortKey, scanner);
      break;
    }
  }
  if (!container && chunkKind == kSortNoChunkNamed) return failParse(kCompileSortNothing, scanner);
  return kScanToken;
}

ExecStatus SortCommand::execute(ScriptValue& context) {
  if (!container && chunkKind == kSortNoChunkNamed) return failRun(kRuntimeSortNothing);
  BaseObject* target = gDefaultStack;
  bool evaluated = false;
  uint32_t cardId = 0;
  if (container) {
    {
      SuppressedErrors suppressed;
      if (!container->resolve(context, target, cardId, false)) target = nullptr;
    }
    if (!target || target->getType() == kButtonType) {
      if (!container->evaluate(context)) return failRun(kRuntimeSortContainer);
      evaluated = true;
    }
    if (target && target->getType() != kStackType && (chunkKind == kObjectCard || chunkKind == kObjectMarked))
      chunkKind = kChunkLine;
  }
  const bool cards = chunkKind == kObjectCard || chunkKind == kObjectMarked;
  const uint32_t chunks = chunkKind == kChunkItem ? kChunkItem : kChunkLine;
  if (cards) {
    if (!target || target->getType() != kStackType) return failRun(kRuntimeSortTarget);
    // The key expression's "this card" is the card being keyed, of the stack being sorted.
    Stack* const defaultStack = gDefaultStack;
    gDefaultStack = static_cast<Stack*>(target);
    ChunkSortKeys keys(context, sortKind, key);
    const bool sorted = gDefaultStack->sortCards(direction, sortKind, keys, chunkKind == kObjectMarked);
    gDefaultStack = defaultStack;
    return sorted ? kExecContinue : failRun(kRuntimeSortTarget);
  }
  if (!container) return failRun(kRuntimeSortTarget);
  if (!evaluated && target && target->getType() == kFieldType && container->hasNoChunk()) {
    ChunkSortKeys keys(context, sortKind, key);
    if (!static_cast<Field*>(target)->sortChunks(cardId, chunks, direction, sortKind, keys,
                                                 context.itemDelimiter))
      return failRun(kRuntimeSortTarget);
    return kExecContinue;
  }
  if (!evaluated) {
    if (target && container->hasNoChunk()) return failRun(kRuntimeSortTarget);
    if (!container->evaluate(context)) return failRun(kRuntimeSortContainer);
  }
  if (!sortText(context, chunks, direction, sortKind, key)) return failRun(kRuntimeSortTarget);
  if (!container->putValue(context, kPutInto)) return failRun(kRuntimeSortTarget);
  return kExecContinue;
}
