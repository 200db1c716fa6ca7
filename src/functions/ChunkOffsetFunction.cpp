// The chunk offset functions: where a text first occurs in another, as a character position or
// as the number of the item, line or word that holds it, counted from a number of chunks skipped.
#include "functions/ChunkOffsetFunction.h"

#include <cmath>

#include "script/ChunkCounting.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/VocabularyCodes.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

bool sameText(StringRef a, StringRef b, bool caseSensitive) {
  if (a.length != b.length) return false;
  if (a.length == 0) return true;
  return caseSensitive ? std::memcmp(a.pointer, b.pointer, a.length) == 0
                       : compareNoCase(a.pointer, b.pointer, a.length) == 0;
}

// Words run as the word chunks run them, but always end a quoted word at a line feed.
void stepWord(const uint8_t*& cursor, const uint8_t* end) { skipWord(cursor, end, '\n'); }
void stepBlanks(const uint8_t*& cursor, const uint8_t* end) {
  while (cursor < end && isChunkBlank(*cursor)) ++cursor;
}

// The number of the chunk of `text` that holds its first occurrence of the pattern, or 0 when it
// has none. With `whole` set the chunk must equal the pattern, else contain its start (a match that
// starts between words counts for the next word). Items and lines are cut at the delimiter byte.
// An empty pattern is found nowhere.
int64_t findChunkOffset(StringRef pattern, StringRef text, bool caseSensitive, bool whole, int kind,
                        uint8_t delimiter) {
  if (pattern.length == 0 || text.length == 0) return 0;
  const uint8_t* begin = text.pointer;
  const uint8_t* end = begin + text.length;
  if (!whole) {
    StringRef found;
    if (!findText(&found, text, pattern, caseSensitive)) return 0;
    const uint8_t* at = found.pointer;
    int64_t number = 1;
    if (kind == kChunkWord) {
      for (const uint8_t* p = begin;;) {
        stepBlanks(p, end);
        const uint8_t* start = p;
        stepWord(p, end);
        if (p == start || p > at) return number;
        ++number;
      }
    }
    for (const uint8_t* p = begin; p < at; ++p) number += *p == delimiter;
    return number;
  }
  int64_t number = 0;
  for (const uint8_t* p = begin; p < end;) {
    const uint8_t* start = p;
    if (kind == kChunkWord) {
      stepBlanks(p, end);
      start = p;
      stepWord(p, end);
      if (p == start) return 0;
    } else {
      while (p < end && *p != delimiter) ++p;
    }
    ++number;
    if (sameText(StringRef(start, static_cast<uint32_t>(p - start)), pattern, caseSensitive)) return number;
    if (kind != kChunkWord && p < end) ++p;  // past the delimiter
  }
  return 0;
}

}  // namespace

ChunkOffsetFunction::~ChunkOffsetFunction() {
  delete target;
  delete text;
  delete skip;
}

ScanStatus ChunkOffsetFunction::parse(Scanner& scanner, ArticleForm) {
  if (parseTwoOrThreeArguments(scanner, target, text, skip)) return kScanToken;
  if (gCompileErrors) gCompileErrors->recordParseError(kCompileChunkOffsetArguments, scanner);
  return kScanError;
}

int ChunkOffsetFunction::evaluate(ScriptValue& value) {
  uint64_t skipCount = 0;
  if (skip) {
    double number = 0;
    if (!evaluateNumber(skip, value, number)) return recordFunctionError(*this, kRuntimeChunkOffsetSkip);
    skipCount = number > 0 ? static_cast<uint64_t>(std::fmin(std::floor(number + 0.5), 1e18)) : 0;
  }
  if (!target->evaluate(value) || !value.ensureText())
    return recordFunctionError(*this, kRuntimeChunkOffsetTarget);
  value.makeTextOwned();
  ScriptValue searched(value);
  searched.text = gEmptyText;
  searched.kind = kValueText;
  if (!text->evaluate(searched) || !searched.ensureText())
    return recordFunctionError(*this, kRuntimeChunkOffsetText);
  const StringRef pattern = value.getText();
  const StringRef all = searched.getText();
  const bool caseSensitive = value.caseSensitive != 0;
  const uint8_t* begin = all.pointer;
  const uint8_t* end = begin + all.length;
  const uint8_t* rest = begin;
  int64_t answer = 0;
  if (chunkCode == kChunkCharacter) {
    StringRef found;
    if (skipCount <= all.length &&
        findText(&found, StringRef(begin + skipCount, static_cast<uint32_t>(all.length - skipCount)), pattern,
                 caseSensitive) &&
        pattern.length)
      answer = found.pointer - (begin + skipCount) + 1;
    value.setNumber(static_cast<double>(answer));
    return 1;
  }
  const uint8_t delimiter = chunkCode == kChunkItem ? value.itemDelimiter : '\n';
  if (chunkCode == kChunkWord) {
    for (uint64_t counted = 0; counted < skipCount && rest < end; ++counted) {
      stepBlanks(rest, end);
      stepWord(rest, end);
    }
  } else {
    for (const uint8_t* p = begin; skipCount && p < end; ++p) {
      if (*p != delimiter) continue;
      rest = p + 1;
      if (--skipCount == 0) break;
    }
  }
  answer = findChunkOffset(pattern, StringRef(rest, static_cast<uint32_t>(end - rest)), caseSensitive,
                           value.wholeMatch != 0, chunkCode, delimiter);
  value.setNumber(static_cast<double>(answer));
  return 1;
}
