// Commands that rewrite a container: convert, replace and sort.
#include "commands/TextCommands.h"

#include <cstring>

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
#include "values/DateConversion.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"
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
  delete container;
  delete value;
  delete result;
}

ScanStatus ConvertCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  Scanner start(scanner);
  int parsed = 0;
  {
    SuppressedErrors suppressed;
    parsed = parseTarget(scanner, container, kReferenceContainer);
  }
  if (!parsed) {
    freeTarget(container);
    scanner.copyPositionFrom(start);
    if (!scanner.parseExpression(kWholeExpression, kCommaEnds, value))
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
  delete container;
}

ScanStatus ReplaceCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!scanner.parseExpression(kWholeExpression, kCommaEnds, pattern))
    return failParse(kCompileReplaceText, scanner);
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanError) return kScanError;
  if (!scanner.parseExpression(kWholeExpression, kCommaEnds, replacement))
    return failParse(kCompileReplaceText, scanner);
  if (scanner.expectKeyword(kCategoryExpression, kWordIn, kConnectIn) == kScanError) return kScanError;
  if (!parseTarget(scanner, container, kReferenceContainer))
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

SortCommand::~SortCommand() {
  delete container;
  delete key;
}

XK_COMMAND_NOT_BUILT(SortCommand)
