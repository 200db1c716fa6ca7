// The filter command and its wildcard matcher.
#include "commands/FilterCommand.h"

#include "script/ErrorCodes.h"
#include "script/Expression.h"
#include "script/Keywords.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"

namespace {

// Whether the byte is in the set that starts after the opening bracket at pattern[at]; `end`
// receives the position after the closing bracket. False with end = 0 when the set is not closed.
bool inSet(const uint8_t* pattern, uint32_t length, uint32_t at, uint8_t byte, uint32_t& end) {
  uint32_t i = at + 1;
  bool negated = false;
  if (i < length && pattern[i] == '!') {
    negated = true;
    ++i;
  }
  bool found = false;
  bool first = true;
  while (i < length && (pattern[i] != ']' || first)) {
    first = false;
    const uint8_t low = pattern[i];
    if (i + 2 < length && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      if (byte >= low && byte <= pattern[i + 2]) found = true;
      i += 3;
    } else {
      if (byte == low) found = true;
      ++i;
    }
  }
  if (i >= length) {
    end = 0;
    return false;
  }
  end = i + 1;
  return found != negated;
}

}  // namespace

bool matchWildcard(StringRef text, StringRef pattern, bool caseSensitive) {
  const uint8_t* t = text.pointer;
  const uint8_t* p = pattern.pointer;
  const uint32_t n = text.length;
  const uint32_t m = pattern.length;
  uint32_t ti = 0;
  uint32_t pi = 0;
  // The last star met: the pattern position after it and the text position its run reaches.
  bool haveStar = false;
  uint32_t starPattern = 0;
  uint32_t starText = 0;
  for (;;) {
    if (pi < m && p[pi] == '*') {
      while (pi < m && p[pi] == '*') ++pi;
      if (pi == m) return true;
      haveStar = true;
      starPattern = pi;
      starText = ti;
      continue;
    }
    if (ti == n) {
      while (pi < m && p[pi] == '*') ++pi;
      return pi == m;
    }
    bool matched = false;
    uint32_t next = pi + 1;
    if (pi < m) {
      const uint8_t c = p[pi];
      if (c == '?') {
        matched = true;
      } else if (c == '[') {
        matched = inSet(p, m, pi, t[ti], next);
        if (next == 0) return false;  // the set is never closed: nothing can match it
      } else {
        matched = caseSensitive ? c == t[ti] : foldCaseChar(c) == foldCaseChar(t[ti]);
      }
    }
    if (matched) {
      ++ti;
      pi = next;
      continue;
    }
    if (!haveStar) return false;
    // Let the last star take one more byte and try the rest of the pattern from there.
    ++starText;
    ti = starText;
    pi = starPattern;
  }
}

std::string filterLines(StringRef text, StringRef pattern, bool caseSensitive, bool without) {
  std::string kept;
  const uint8_t* cursor = text.pointer;
  const uint8_t* end = text.pointer + text.length;
  while (cursor < end) {
    const uint8_t* lineEnd = cursor;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r') ++lineEnd;
    if (lineEnd > cursor) {
      const StringRef line(cursor, static_cast<uint32_t>(lineEnd - cursor));
      if (matchWildcard(line, pattern, caseSensitive) != without) {
        if (!kept.empty()) kept.push_back('\n');
        kept.append(reinterpret_cast<const char*>(line.pointer), line.length);
      }
    }
    cursor = lineEnd + 1;
  }
  return kept;
}

FilterCommand::~FilterCommand() {
  freeTarget(container);
  delete pattern;
}

ScanStatus FilterCommand::parse(Scanner& scanner) {
  recordPosition(scanner);
  if (!parseTarget(scanner, container, kReferenceContainer, kOneTarget))
    return failParse(kCompileFilterContainer, scanner);
  int tokenClass = 0;
  if (scanner.nextToken(tokenClass) != kScanToken) return failParse(kCompileFilterEnds, scanner);
  scanner.pushBack();
  if (scanner.expectKeyword(kCategoryPreposition, 0, kPrepositionWith) == kScanError) return kScanError;
  if (scanner.expectKeyword(kCategoryClauseWord, kWordPosition, kConnectWithout) == kScanToken) without = 1;
  if (!scanner.parseExpression(kWholeExpression, kCommaJoins, pattern))
    return failParse(kCompileFilterPattern, scanner);
  return kScanToken;
}

ExecStatus FilterCommand::execute(ScriptValue& context) {
  ScriptValue patternValue(context);
  if (!container->evaluate(context)) return failRun(kRuntimeFilterContainer);
  if (context.kind == kValueArray) return failRun(kRuntimeFilterContainer);
  // The pattern may run a handler that changes the container's text.
  context.makeTextOwned();
  if (!pattern->evaluate(patternValue) || patternValue.kind == kValueArray)
    return failRun(kRuntimeFilterPattern);
  const std::string kept =
      filterLines(context.getText(), patternValue.getText(), context.caseSensitive != 0, without != 0);
  if (!textLengthFits(kept.size())) return kExecError;
  context.setText(kept.data(), static_cast<uint32_t>(kept.size()));
  if (!container->putValue(context, kPutInto)) return failRun(kRuntimeFilterStore);
  return kExecContinue;
}
