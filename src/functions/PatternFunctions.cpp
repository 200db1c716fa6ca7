// Regular-expression matching and replacing.
#include "functions/PatternFunctions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "functions/RegexMatcher.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/Parameter.h"
#include "script/Scanner.h"
#include "shell/Allocator.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

// A zero-terminated copy of the value's text from the program's allocator (a number-only value
// is formatted first); null when memory ran out. The copy ends at the text's first zero byte.
char* copyPatternText(ScriptValue& value) {
  const StringRef text = value.getText();
  char* copy = static_cast<char*>(allocateMemory(text.length + 1));
  if (!copy) return nullptr;
  if (text.length) std::memcpy(copy, text.pointer, text.length);
  copy[text.length] = 0;
  return copy;
}

// The cached matcher of the value's text: null when memory ran out or it does not compile (the
// matcher's error text then says why).
RegexMatcher* matcherOfValue(ScriptValue& value) {
  char* copy = copyPatternText(value);
  return copy ? findCachedRegex(copy) : nullptr;
}

// Reallocates the output for at least minimum bytes, trying the wanted size first and then
// sizes halfway back towards the minimum; both are rounded up to a multiple of 4, and no try
// exceeds the longest text. The new buffer and its size in `size`; null when every try failed
// (the old buffer is freed then).
uint8_t* growBuffer(uint64_t minimum, uint64_t wanted, uint8_t* buffer, uint64_t& size) {
  minimum = (minimum + 3) & ~uint64_t{3};
  wanted = (wanted + 3) & ~uint64_t{3};
  if (wanted < minimum) wanted = minimum;
  uint64_t tried = wanted;
  for (;;) {
    if (tried <= gTextLengthLimit) {
      if (void* grown = std::realloc(buffer, tried)) {
        size = tried;
        return static_cast<uint8_t*>(grown);
      }
    }
    const uint64_t next = minimum + (tried - minimum) / 2;
    if (tried == minimum || next <= minimum) break;
    tried = next;
  }
  if (tried != minimum && minimum <= gTextLengthLimit) {
    if (void* grown = std::realloc(buffer, minimum)) {
      size = minimum;
      return static_cast<uint8_t*>(grown);
    }
  }
  std::free(buffer);
  return nullptr;
}

}  // namespace

// --- Matching ----------------------------------------------------------------------------------

ScanStatus PatternMatchFunction::parse(Scanner& scanner, ArticleForm) {
  // Backslashes stay in the pattern's text: a backslash-quote reaches the matcher as it is.
  scanner.escapeMode = 1;
  const ScanStatus status = parseParameterList(scanner, parameters);
  scanner.escapeMode = 0;
  if (status && parameters && parameters->next) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordRunError(kCompileMatchArguments, line, column);
  return kScanError;
}

int PatternMatchFunction::evaluate(ScriptValue& context) {
  Parameter* subjectArgument = parameters;
  Parameter* patternArgument = parameters->next;
  ScriptValue patternValue(context);
  if (!patternArgument->evaluate(patternValue)) return recordFunctionError(*this, kRuntimeMatchPattern);
  RegexMatcher* matcher = matcherOfValue(patternValue);
  if (!matcher) {
    ScriptValue::recordError(kRuntimeMatchPattern, line, column, StringRef::fromCString(lastRegexError()));
    return 0;
  }
  if (!subjectArgument->evaluate(context)) return recordFunctionError(*this, kRuntimeMatchSubject);
  Parameter* storage = patternArgument->next;
  // The captured parts are copied out of the subject after storing into variables, one of
  // which may hold the subject itself.
  if (storage) context.makeTextOwned();
  const StringRef subject = context.getText();
  const bool matched = matchRegex(matcher, subject.pointer, subject.length) == 1;

  int group = 1;
  auto advance = [&group]() { group = group == kRegexPairs - 1 ? 0 : group + 1; };
  auto taking = [&](int k) { return matched && matcher->pairs[k][0] != -1; };
  while (storage) {
    if (positions == kPositions) {
      Parameter* endArgument = storage->next;
      if (!endArgument) break;
      Variable* startHolder = nullptr;
      Variable* endHolder = nullptr;
      Variant* start = nullptr;
      Variant* end = nullptr;
      if (!storage->expression || !storage->expression->getContainer(context, startHolder, start) || !start ||
          !endArgument->expression || !endArgument->expression->getContainer(context, endHolder, end) || !end)
        return recordFunctionError(*this, kRuntimeMatchStorage);
      if (taking(group)) {
        char digits[16];
        const int startLength = std::snprintf(digits, sizeof digits, "%d", matcher->pairs[group][0] + 1);
        start->setText(
            StringRef(reinterpret_cast<const uint8_t*>(digits), static_cast<uint32_t>(startLength)));
        const int endLength = std::snprintf(digits, sizeof digits, "%d", matcher->pairs[group][1]);
        end->setText(StringRef(reinterpret_cast<const uint8_t*>(digits), static_cast<uint32_t>(endLength)));
      } else {
        start->clear();
        end->clear();
      }
      if (startHolder) startHolder->commit(context, 0);
      if (endHolder) endHolder->commit(context, 0);
      storage = endArgument->next;
    } else {
      Variable* variable = storage->getVariable(context);
      if (!variable) return recordFunctionError(*this, kRuntimeMatchStorage);
      if (taking(group)) {
        const int32_t from = matcher->pairs[group][0];
        variable->value.setText(
            StringRef(subject.pointer + from, static_cast<uint32_t>(matcher->pairs[group][1] - from)));
      } else {
        variable->value.clear();
      }
      variable->commit(context, 0);
      storage = storage->next;
    }
    advance();
  }
  context.clear();
  context.text = booleanText(matched);
  return 1;
}

// --- Replacing ---------------------------------------------------------------------------------

PatternReplaceFunction::~PatternReplaceFunction() {
  delete subject;
  delete pattern;
  delete replacement;
}

ScanStatus PatternReplaceFunction::parse(Scanner& scanner, ArticleForm) {
  if (parseTwoOrThreeArguments(scanner, subject, pattern, replacement) && replacement) return kScanToken;
  deleteExpression(subject);
  deleteExpression(pattern);
  deleteExpression(replacement);
  if (gCompileErrors) gCompileErrors->recordRunError(kCompileReplaceTextArguments, line, column);
  return kScanError;
}

int PatternReplaceFunction::evaluate(ScriptValue& context) {
  ScriptValue replacementValue(context);
  if (!replacement->evaluate(replacementValue)) return recordFunctionError(*this, kRuntimeReplaceTextValue);
  // The replacement ends at its first zero byte.
  const StringRef replacementText = replacementValue.getText();
  const void* zero =
      replacementText.length ? std::memchr(replacementText.pointer, 0, replacementText.length) : nullptr;
  const uint32_t replacementLength =
      zero ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - replacementText.pointer)
           : replacementText.length;

  ScriptValue patternValue(context);
  if (!pattern->evaluate(patternValue)) return recordFunctionError(*this, kRuntimeReplaceTextPattern);
  const StringRef patternText = patternValue.getText();
  if (patternText.length == 0) {
    context.clear();
    return 1;
  }
  const bool anchored = patternText.pointer[0] == '^';
  RegexMatcher* matcher = matcherOfValue(patternValue);
  if (!matcher) {
    ScriptValue::recordError(kRuntimeReplaceTextPattern, line, column,
                             StringRef::fromCString(lastRegexError()));
    return 0;
  }
  // The replacement may be borrowed from a variable the subject's evaluation changes.
  replacementValue.makeTextOwned();
  const uint8_t* with = replacementValue.text.pointer;
  if (!subject->evaluate(context)) return recordFunctionError(*this, kRuntimeReplaceTextValue);
  const StringRef text = context.getText();
  if (text.length == 0) return 1;

  uint8_t* output = nullptr;
  uint64_t capacity = 0;
  uint64_t used = 0;
  uint32_t at = 0;
  while (at < text.length && matchRegex(matcher, text.pointer + at, text.length - at) == 1) {
    const uint32_t matchStart = at + static_cast<uint32_t>(matcher->pairs[0][0]);
    const uint32_t matchEnd = at + static_cast<uint32_t>(matcher->pairs[0][1]);
    if (matchStart == matchEnd) break;
    const uint64_t needed = used + (matchStart - at) + replacementLength;
    if (needed > capacity) {
      const uint64_t wanted = capacity ? capacity * 2 : 256;
      output = growBuffer(needed, wanted > text.length ? wanted : text.length, output, capacity);
      if (!output) return recordFunctionError(*this, kRuntimeOutOfMemory);
    }
    std::memcpy(output + used, text.pointer + at, matchStart - at);
    used += matchStart - at;
    if (replacementLength) std::memcpy(output + used, with, replacementLength);
    used += replacementLength;
    at = matchEnd;
    if (anchored) break;
  }
  const uint64_t total = used + (text.length - at);
  if (!textLengthFits(total)) {
    std::free(output);
    return 0;
  }
  // At least one byte: a reallocation to nothing would free the buffer.
  uint8_t* result = static_cast<uint8_t*>(std::realloc(output, total ? total : 1));
  if (!result) {
    std::free(output);
    return recordFunctionError(*this, kRuntimeOutOfMemory);
  }
  std::memcpy(result + used, text.pointer + at, text.length - at);
  context.adoptBuffer(result, static_cast<uint32_t>(total));
  return 1;
}
