// Locating chunks: chunk parts to index and count, the line, item, word, token and character
// steps with padding and delete widening, extraction, and counting chunks and objects.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "objects/Card.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "script/ObjectRef.h"
#include "script/Scanner.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

namespace {

// A number rounded half away from zero, saturated to the 64-bit range (NaN gives the lowest).
int64_t roundToInt64(double number) {
  const double rounded = std::round(number);
  if (!(rounded > -9223372036854775808.0)) return INT64_MIN;
  if (rounded >= 9223372036854775808.0) return INT64_MAX;
  return static_cast<int64_t>(rounded);
}

// Evaluates a part's expression to a number into a scratch copy of the context.
bool evaluateNumber(Expression* expression, const ScriptValue& context, int64_t& out) {
  if (!expression) return false;
  ScriptValue scratch(context);
  scratch.clear();
  if (!expression->evaluate(scratch) || !scratch.tryNumber() || scratch.kind == kValueArray) return false;
  out = roundToInt64(scratch.number);
  return true;
}

// Moves the position past up to n delimiters before the end; answers how many it passed. When
// fewer than n are there, the position ends at the end. Blocks that cannot hold the rest are
// counted without stopping, which keeps long runs of short lines fast.
int64_t passDelimiters(const uint8_t* bytes, uint32_t& position, uint32_t end, int64_t n, uint8_t delimiter) {
  const int64_t wanted = n > 0 ? n : 0;
  int64_t passed = 0;
  uint32_t p = position;
  while (passed < wanted) {
    if (end - p >= kCountBlock) {
      const uint32_t inBlock = countByteInBlock(bytes + p, delimiter);
      if (passed + inBlock < wanted) {
        passed += inBlock;
        p += kCountBlock;
        continue;
      }
    }
    const void* found = p < end ? std::memchr(bytes + p, delimiter, end - p) : nullptr;
    if (!found) {
      p = end;
      break;
    }
    p = static_cast<uint32_t>(static_cast<const uint8_t*>(found) - bytes) + 1;
    ++passed;
  }
  position = passed < wanted ? end : p;
  return passed;
}

}  // namespace

int ObjectRef::computeOrdinal(const ObjectRefClause* part, int64_t& index, int64_t& count, ScriptValue& context,
                              const uint8_t* begin, const uint8_t* end, ChunkCounter counter) {
  index = 0;
  count = 1;
  // The chunks [first, last) counted from 0. Every step stays inside the 64-bit range: a
  // negative number is added to a count, which is never negative, and last - first is taken
  // only once first is no longer negative.
  int64_t first = 0;
  int64_t last = 1;
  const uint32_t key = part->key;
  if (key >= kOrdinalWordFirst && key <= kOrdinalWordTenth) {
    first = key - kOrdinalWordFirst;
  } else if (key == kOrdinalWordLast) {
    first = counter(context, begin, end) - 1;
  } else if (key == kOrdinalWordMiddle) {
    first = counter(context, begin, end) / 2;
  } else if (key == kOrdinalWordAny) {
    first = randomChunkIndex(counter(context, begin, end));
  } else if (key == kOrdinalByNameOrNumber || key == kRangeKey) {
    int64_t n = 0;
    if (!evaluateNumber(part->first, context, n)) {
      recordRun(key == kOrdinalByNameOrNumber ? kRuntimeChunkNumber : kRuntimeChunkRangeStart);
      return 0;
    }
    first = n >= 0 ? n - 1 : counter(context, begin, end) + n;
    if (key == kRangeKey) {
      if (!evaluateNumber(part->second, context, last)) {
        recordRun(kRuntimeChunkRangeEnd);
        return 0;
      }
      if (last < 0) last = last + counter(context, begin, end) + 1;
    }
  } else {
    std::fprintf(stderr, "chunk: key %u cannot pick a chunk\n", key);
  }
  if (key != 28) last = first + 1;
  if (first < 0) first = 0;
  index = first;
  count = last > first ? last - first : 0;
  return 1;
}

int ObjectRef::locateChunk(ScriptValue& value, uint32_t& start, uint32_t& end, bool pad, bool deleteMode) {
  StringRef text = value.getText();
  uint32_t rangeStart = 0;
  uint32_t rangeEnd = text.length;
  const ChunkParts parts = chunkParts();
  auto bytes = [&]() { return text.pointer; };

  // Lines and items: the same steps with their own delimiter.
  auto delimitedStep = [&](const ObjectRefClause* part, uint8_t delimiter, ChunkCounter counter, uint32_t failure,
                           bool deeper) -> int {
    int64_t index = 0, count = 0;
    if (!computeOrdinal(part, index, count, value, bytes() + rangeStart, bytes() + rangeEnd, counter)) {
      recordRun(failure);
      return 0;
    }
    if (count == 0) {
      rangeEnd = rangeStart;
      return 1;
    }
    const uint8_t* b = bytes();
    uint32_t position = rangeStart;
    // Every chunk skipped without a delimiter of its own is missing one; a text that ends with
    // the delimiter already has the one before an empty last chunk.
    const int64_t missing = index - passDelimiters(b, position, rangeEnd, index, delimiter);
    uint32_t chunkEnd = position;
    for (int64_t i = 0; i < count; ++i) {
      const void* found = chunkEnd < rangeEnd ? std::memchr(b + chunkEnd, delimiter, rangeEnd - chunkEnd) : nullptr;
      chunkEnd = found ? static_cast<uint32_t>(static_cast<const uint8_t*>(found) - b) : rangeEnd;
      if (i == count - 1 || chunkEnd == rangeEnd) break;
      ++chunkEnd;
    }
    if (deleteMode && !deeper) {
      // The chunk goes with the delimiter after it, or, when it is the last, the one before it.
      if (chunkEnd < rangeEnd) ++chunkEnd;
      else if (position > rangeStart && missing == 0) --position;
      rangeStart = position;
      rangeEnd = chunkEnd;
      return 2;
    }
    if (pad && !deleteMode && missing) {
      // The padded text fits the 32-bit length (insertFilled checks), so the offsets do too.
      if (!value.insertFilled(position, delimiter, static_cast<uint64_t>(missing))) {
        recordRun(failure);
        return 0;
      }
      text = value.getText();
      position += static_cast<uint32_t>(missing);
      chunkEnd += static_cast<uint32_t>(missing);
    }
    rangeStart = position;
    rangeEnd = chunkEnd;
    return 1;
  };

  if (parts.line) {
    const int done = delimitedStep(parts.line, value.lineDelimiter, countLines, kRuntimeLineChunk,
                                   parts.item || parts.word || parts.character);
    if (!done) return 0;
    if (done == 2) {
      start = rangeStart;
      end = rangeEnd;
      return 1;
    }
  }
  if (parts.item) {
    const int done = delimitedStep(parts.item, value.itemDelimiter, countItems, kRuntimeItemChunk,
                                   parts.word || parts.character);
    if (!done) return 0;
    if (done == 2) {
      start = rangeStart;
      end = rangeEnd;
      return 1;
    }
  }
  if (parts.word) {
    int64_t index = 0, count = 0;
    const uint8_t* b = bytes();
    if (!computeOrdinal(parts.word, index, count, value, b + rangeStart, b + rangeEnd, countWords)) {
      recordRun(kRuntimeWordChunk);
      return 0;
    }
    const uint8_t* limit = b + rangeEnd;
    const uint8_t* p = b + rangeStart;
    auto passBlanks = [&](const uint8_t*& q) {
      while (q < limit && isChunkBlank(*q)) ++q;
    };
    passBlanks(p);
    for (int64_t i = 0; i < index && p < limit; ++i) {
      skipWord(p, limit);
      passBlanks(p);
    }
    const uint8_t* wordEnd = p;
    if (count == 0) deleteMode = false;  // an empty chunk takes no blanks with it
    for (int64_t i = 0; i < count && wordEnd < limit; ++i) {
      skipWord(wordEnd, limit);
      if (i < count - 1) passBlanks(wordEnd);
    }
    if (deleteMode && !parts.character) {
      passBlanks(wordEnd);
      if (wordEnd == limit) {
        while (p > b + rangeStart + 1 && isChunkBlank(p[-1])) --p;
      }
      start = static_cast<uint32_t>(p - b);
      end = static_cast<uint32_t>(wordEnd - b);
      return 1;
    }
    while (wordEnd > p && isChunkBlank(wordEnd[-1])) --wordEnd;
    rangeStart = static_cast<uint32_t>(p - b);
    rangeEnd = static_cast<uint32_t>(wordEnd - b);
  }
  if (parts.token) {
    int64_t index = 0, count = 0;
    const uint8_t* b = bytes();
    if (!computeOrdinal(parts.token, index, count, value, b + rangeStart, b + rangeEnd, countTokens)) {
      recordRun(kRuntimeTokenChunk);
      return 0;
    }
    SuppressedErrors suppressed;
    Scanner scanner(StringRef(b + rangeStart, rangeEnd - rangeStart));
    const uint8_t* copy = reinterpret_cast<const uint8_t*>(scanner.ownedText);
    int tokenClass = 0;
    bool reached = scanner.nextTokenSkippingLines(tokenClass) == kScanToken;
    for (int64_t i = 0; reached && i < index; ++i)
      reached = scanner.nextTokenSkippingLines(tokenClass) == kScanToken;
    if (!reached || !copy) {
      rangeStart = rangeEnd;
    } else {
      const uint32_t base = rangeStart;
      rangeStart = base + static_cast<uint32_t>(scanner.token.pointer - copy);
      uint32_t tokenEnd = rangeStart + scanner.token.length;
      if (count == 0) {
        tokenEnd = rangeStart;
      } else {
        for (int64_t i = 1; i < count; ++i) {
          if (scanner.nextTokenSkippingLines(tokenClass) != kScanToken) break;
          tokenEnd = base + static_cast<uint32_t>(scanner.token.pointer - copy) + scanner.token.length;
        }
      }
      rangeEnd = tokenEnd;
    }
  }
  if (parts.character) {
    int64_t index = 0, count = 0;
    const uint8_t* b = bytes();
    if (!computeOrdinal(parts.character, index, count, value, b + rangeStart, b + rangeEnd, countChars)) {
      recordRun(kRuntimeCharacterChunk);
      return 0;
    }
    // index and count are at most 2^63 - 1 and the range ends below 2^32: no sum wraps.
    const uint64_t first = std::min<uint64_t>(uint64_t{rangeStart} + static_cast<uint64_t>(index), rangeEnd);
    const uint64_t last = std::min<uint64_t>(first + static_cast<uint64_t>(count), rangeEnd);
    rangeStart = static_cast<uint32_t>(first);
    rangeEnd = static_cast<uint32_t>(last);
  }
  start = rangeStart;
  end = rangeEnd;
  return 1;
}

int ObjectRef::extractChunk(ScriptValue& value) {
  uint32_t start = 0, end = 0;
  if (!locateChunk(value, start, end, false, false)) {
    recordRun(kRuntimeChunkLocate);
    return 0;
  }
  value.setSubrange(start, end);
  return 1;
}

int ObjectRef::countParts(int wordCode, int prefix, ScriptValue& value) {
  if (wordCode >= kChunkLine && wordCode <= kChunkCharacter) {
    if (!evaluate(value)) return 0;
    const StringRef text = value.getText();
    int64_t count = 0;
    if (text.length) {
      const uint8_t* b = text.pointer;
      const uint8_t* e = b + text.length;
      switch (wordCode) {
        case kChunkLine: count = countLines(value, b, e); break;
        case kChunkItem: count = countItems(value, b, e); break;
        case kChunkWord: count = countWords(value, b, e); break;
        case kChunkToken: count = countTokens(value, b, e); break;
        default: count = text.length; break;
      }
    }
    value.setNumber(static_cast<double>(count));
    return 1;
  }
  BaseObject* object = nullptr;
  uint32_t cardId = 0;
  if (!resolve(value, object, cardId, true)) {
    // Only a reference that names nothing counts in the default stack; an object that is not
    // there is a failure (its error is recorded), never a count of something else.
    if (hasObjectClause() || kind > kReferenceContainer) return 0;
    object = gDefaultStack;
  }
  uint16_t count = 0;
  if (object) {
    Stack* stack = object->getStack();
    const int type = object->getType();
    if (wordCode == kObjectMarked) {
      if (stack) {
        stack->setMarkedOnlyCounting();
        if (type == kGroupType) static_cast<Group*>(object)->countUpTo(kCardType, nullptr, count);
        else stack->countObjects(kCardType, 0, nullptr, count);
        stack->clearMarkedOnlyCounting();
      }
    } else if (type == kStackType) {
      static_cast<Stack*>(object)->countObjects(wordCode, prefix, nullptr, count);
    } else if (type == kCardType) {
      static_cast<Card*>(object)->getControlNumber(wordCode, prefix, nullptr, count, true);
    } else if (type == kGroupType) {
      static_cast<Group*>(object)->countUpTo(wordCode, nullptr, count);
      if ((wordCode == kGroupType || wordCode == kAnyControlType) && count) --count;
    }
  }
  value.setNumber(count);
  return 1;
}
