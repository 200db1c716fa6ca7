// Chunk counters over a text range; they work in place, except tokens, which need the scanner.
#include "script/ChunkCounting.h"

#include <cstddef>

#include "script/Scanner.h"
#include "script/ScriptRandom.h"
#include "values/ScriptValue.h"

namespace {

// Counts the chunks of a byte range without changing it. Lines and items share this delimiter
// count, which takes whole blocks first and single bytes after; words advance through skipWord,
// tokens through a Scanner. With a comma as delimiter, "a,b," gives 2, because the last byte is
// left out.
int64_t countDelimited(uint8_t delimiter, const uint8_t* begin, const uint8_t* end) {
  if (begin >= end) return 1;
  int64_t count = 1;
  const uint8_t* p = begin;
  const uint8_t* last = end - 1;  // a delimiter in the last byte ends the last chunk
  // A block is taken only while 64 bytes lie before the last byte. A 65-byte range is one block
  // and leaves nothing for the byte loop.
  for (; last - p >= static_cast<ptrdiff_t>(kCountBlock); p += kCountBlock)
    count += countByteInBlock(p, delimiter);
  for (; p < last; ++p) count += *p == delimiter ? 1 : 0;
  return count;
}

}  // namespace

int64_t countLines(const ScriptValue& context, const uint8_t* begin, const uint8_t* end) {
  return countDelimited(context.lineDelimiter, begin, end);
}

int64_t countItems(const ScriptValue& context, const uint8_t* begin, const uint8_t* end) {
  return countDelimited(context.itemDelimiter, begin, end);
}

int64_t countWords(const ScriptValue& context, const uint8_t* begin, const uint8_t* end) {
  int64_t count = 0;
  const uint8_t* p = begin;
  while (p < end) {
    if (isChunkBlank(*p)) {
      ++p;
      continue;
    }
    // The byte here is no blank, so skipWord moves at least one byte and the loop ends.
    ++count;
    skipWord(p, end, context.lineDelimiter);
  }
  return count;
}

int64_t countTokens(const ScriptValue&, const uint8_t* begin, const uint8_t* end) {
  if (begin >= end) return 0;
  Scanner scanner(StringRef(begin, static_cast<uint32_t>(end - begin)));
  int64_t count = 0;
  int tokenClass = 0;
  for (;;) {
    const int status = scanner.nextTokenSkippingLines(tokenClass);
    if (status == kScanError || status == kScanTextEnd) break;
    ++count;
  }
  return count;
}

int64_t countChars(const ScriptValue&, const uint8_t* begin, const uint8_t* end) {
  return begin < end ? static_cast<int64_t>(end - begin) : 0;
}

void skipWord(const uint8_t*& cursor, const uint8_t* end, uint8_t lineDelimiter) {
  if (cursor < end && *cursor == '"') {
    ++cursor;
    while (cursor < end && *cursor != '"' && *cursor != lineDelimiter) ++cursor;
    if (cursor < end && *cursor == '"') ++cursor;
    return;
  }
  while (cursor < end && !isChunkBlank(*cursor)) ++cursor;
}

int64_t randomChunkIndex(int64_t n) {
  if (n <= 0) return 0;
  // For n = 4 a fraction of 0.6 gives 2.4, cut to index 2. The clamp below covers a product that
  // rounds up to n.
  const auto index = static_cast<int64_t>(randomFraction() * static_cast<double>(n));
  return index < n ? index : n - 1;
}
