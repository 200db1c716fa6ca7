// Locating chunks: chunk parts to index and count, the line, item, word, token and character
// steps with padding and delete widening, the chunk cursors of variables, extraction, and
// counting chunks and objects.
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
#include "script/VariableNode.h"
#include "script/VocabularyCodes.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"
#include "values/Variant.h"

namespace {

// A number rounded half away from zero, saturated to the 64-bit range (NaN gives the lowest).
int64_t roundToInt64(double number) {
  if (number > -4e18 && number < 4e18) {
    const auto whole = static_cast<int64_t>(number);
    if (static_cast<double>(whole) == number) return whole;  // already whole: nothing to round
  }
  const double rounded = std::round(number);
  if (!(rounded > -9223372036854775808.0)) return INT64_MIN;
  if (rounded >= 9223372036854775808.0) return INT64_MAX;
  return static_cast<int64_t>(rounded);
}

// Evaluates a part's expression to a number into a scratch copy of the context; a number the
// expression can give without being evaluated is taken as it is.
bool evaluateNumber(Expression* expression, const ScriptValue& context, int64_t& out) {
  if (!expression) return false;
  if (const PeekedNumber peeked = expression->peekNumber(); peeked.known) {
    out = roundToInt64(peeked.number);
    return true;
  }
  ScriptValue scratch(context);
  scratch.clear();
  if (!expression->evaluate(scratch) || !scratch.tryNumber() || scratch.kind == kValueArray) return false;
  out = roundToInt64(scratch.number);
  return true;
}

// The offset of the first delimiter from the position on, or the end when there is none.
uint32_t findDelimiter(const uint8_t* bytes, uint32_t position, uint32_t end, uint8_t delimiter) {
  for (; end - position >= kCountBlock; position += kCountBlock)
    if (const uint64_t mask = matchByteInBlock(bytes + position, delimiter))
      return position + static_cast<uint32_t>(__builtin_ctzll(mask));
  for (; position < end; ++position)
    if (bytes[position] == delimiter) return position;
  return end;
}

// Moves the position past up to n delimiters before the end; answers how many it passed. When
// fewer than n are there, the position ends at the end. A block that cannot hold the last of
// them is counted whole; the block that holds it is searched bit by bit.
int64_t passDelimiters(const uint8_t* bytes, uint32_t& position, uint32_t end, int64_t n, uint8_t delimiter) {
  const int64_t wanted = n > 0 ? n : 0;
  int64_t left = wanted;
  uint32_t p = position;
  for (; left > 0 && end - p >= kCountBlock; p += kCountBlock) {
    if (left > kCountBlock) {
      left -= countByteInBlock(bytes + p, delimiter);
      continue;
    }
    uint64_t mask = matchByteInBlock(bytes + p, delimiter);
    for (; left > 1 && mask; --left) mask &= mask - 1;
    if (mask) {
      position = p + static_cast<uint32_t>(__builtin_ctzll(mask)) + 1;
      return wanted;
    }
  }
  for (; left > 0 && p < end; ++p) {
    if (bytes[p] == delimiter && --left == 0) {
      position = p + 1;
      return wanted;
    }
  }
  position = left > 0 ? end : p;
  return wanted - left;
}

// Moves the position from the start of a chunk back to the start of the chunk n before it. The
// position must follow at least n delimiters since `begin` (n >= 1, and the byte before the
// position is the delimiter that ends the chunk before it): the chunk wanted begins just after
// the (n + 1)-th delimiter going back, or at `begin` when there are only n.
void passDelimitersBack(const uint8_t* bytes, uint32_t& position, uint32_t begin, int64_t n,
                        uint8_t delimiter) {
  int64_t left = n + 1;
  uint32_t e = position;
  while (e - begin >= kCountBlock) {
    const uint32_t inBlock = countByteInBlock(bytes + e - kCountBlock, delimiter);
    if (inBlock < left) {
      left -= inBlock;
      e -= kCountBlock;
      continue;
    }
    uint64_t mask = matchByteInBlock(bytes + e - kCountBlock, delimiter);
    for (; left > 1; --left) mask ^= uint64_t{1} << (63 - __builtin_clzll(mask));
    position = e - kCountBlock + static_cast<uint32_t>(63 - __builtin_clzll(mask)) + 1;
    return;
  }
  while (e > begin) {
    --e;
    if (bytes[e] == delimiter && --left == 0) {
      position = e + 1;
      return;
    }
  }
  position = begin;
}

// The cursor unit of a chunk word code.
uint8_t cursorUnit(int chunkCode) { return static_cast<uint8_t>(chunkCode); }

// Where chunk `index` (0 or more) of the delimited range [begin, end) begins, walked from the
// chunk the cursor knows when that is on the way or nearer than the range's start, else from
// the start; the cursor then knows the chunk found. Answers how many delimiters are missing
// before the chunk when the range has fewer chunks (the position is then the end).
int64_t walkToChunk(const uint8_t* bytes, uint32_t begin, uint32_t end, int64_t index, uint8_t delimiter,
                    ChunkCursor& cursor, uint32_t& position) {
  position = begin;
  int64_t reached = 0;  // the chunks before the position
  if (cursor.index >= 0 && index >= cursor.index) {
    position = static_cast<uint32_t>(cursor.offset);
    reached = cursor.index + passDelimiters(bytes, position, end, index - cursor.index, delimiter);
  } else if (cursor.index >= 0 && cursor.index - index < index) {
    position = static_cast<uint32_t>(cursor.offset);
    passDelimitersBack(bytes, position, begin, cursor.index - index, delimiter);
    reached = index;
  } else {
    reached = passDelimiters(bytes, position, end, index, delimiter);
  }
  if (reached == index) {
    cursor.index = index;
    cursor.offset = position;
  }
  return index - reached;
}

// Where word `index` (0 or more) of the range [begin, limit) begins, or the limit when it has
// fewer words. The walk starts from the word the cursor knows when that is on the way, or goes
// back from it over words that do not open with a quote when it is nearer than the start; the
// cursor then knows the word found and, as its mark, the last word before it that opens with a
// quote (-1 for none).
const uint8_t* walkToWord(const uint8_t* begin, const uint8_t* limit, int64_t index, uint8_t lineDelimiter,
                          ChunkCursor& cursor) {
  const uint8_t* p = begin;
  int64_t at = 0;       // the word at p
  int64_t quoted = -1;  // the last word before it that opens with a quote
  if (cursor.index >= 0 && index >= cursor.index) {
    p = begin + cursor.offset;
    at = cursor.index;
    quoted = cursor.mark;
  } else if (cursor.index >= 0 && index >= cursor.mark + 2 && cursor.index - index < index) {
    // From the word index - 1 on no word opens with a quote, so each ends at a blank: the word
    // before a word is the run of other bytes before its blanks.
    p = begin + cursor.offset;
    for (int64_t i = cursor.index; i > index; --i) {
      while (isChunkBlank(p[-1])) --p;
      while (p > begin && !isChunkBlank(p[-1])) --p;
    }
    at = index;
    quoted = cursor.mark;
  } else {
    while (p < limit && isChunkBlank(*p)) ++p;
  }
  for (; at < index && p < limit; ++at) {
    if (*p == '"') quoted = at;
    skipWord(p, limit, lineDelimiter);
    while (p < limit && isChunkBlank(*p)) ++p;
  }
  if (at == index && p < limit) {
    cursor.index = index;
    cursor.offset = static_cast<uint64_t>(p - begin);
    cursor.mark = quoted;
  }
  return p;
}

// Narrows the text of a variable to a single line, item or word part given by a number from 1
// up, walked with the variable's cursor: the range the general location gives, in fewer steps.
// False, with nothing changed, for any other location.
bool extractNumberedChunk(ScriptValue& value, const ChunkParts& parts, const ChunkOrdinals& ordinals,
                          Variant& source) {
  if (parts.token || parts.character ||
      (parts.line != nullptr) + (parts.item != nullptr) + (parts.word != nullptr) != 1)
    return false;
  const ObjectRefClause* part = parts.line ? parts.line : parts.item ? parts.item : parts.word;
  const ChunkOrdinals::Part& numbers = ordinals.parts[parts.line   ? ChunkOrdinals::kLine
                                                      : parts.item ? ChunkOrdinals::kItem
                                                                   : ChunkOrdinals::kWord];
  if (part->key != kOrdinalByNameOrNumber || numbers.failure || numbers.first < 1) return false;
  const uint8_t unit = cursorUnit(parts.line ? kChunkLine : parts.item ? kChunkItem : kChunkWord);
  const uint8_t delimiter = parts.item ? value.itemDelimiter : value.lineDelimiter;
  const StringRef text = value.getText();
  ChunkCursor* cursor = source.chunkCursorFor(text, unit, delimiter);
  if (!cursor) return false;
  const int64_t index = numbers.first - 1;
  const uint8_t* b = text.pointer;
  if (parts.word) {
    const uint8_t* limit = b + text.length;
    const uint8_t* p = walkToWord(b, limit, index, delimiter, *cursor);
    const uint8_t* wordEnd = p;
    skipWord(wordEnd, limit, delimiter);
    while (wordEnd > p && isChunkBlank(wordEnd[-1])) --wordEnd;
    value.setSubrange(static_cast<uint32_t>(p - b), static_cast<uint32_t>(wordEnd - b));
    return true;
  }
  uint32_t position = 0;
  walkToChunk(b, 0, text.length, index, delimiter, *cursor, position);
  value.setSubrange(position, findDelimiter(b, position, text.length, delimiter));
  return true;
}

}  // namespace

void ObjectRef::evaluateOrdinals(ScriptValue& context, ChunkOrdinals& ordinals) {
  const ChunkParts parts = chunkParts();
  const ObjectRefClause* inOrder[ChunkOrdinals::kParts] = {parts.line, parts.item, parts.word, parts.token,
                                                           parts.character};
  for (int i = 0; i < ChunkOrdinals::kParts; ++i) {
    const ObjectRefClause* part = inOrder[i];
    if (!part || (part->key != kOrdinalByNameOrNumber && part->key != kRangeKey)) continue;
    ChunkOrdinals::Part& numbers = ordinals.parts[i];
    if (!evaluateNumber(part->first, context, numbers.first)) {
      numbers.failure = part->key == kOrdinalByNameOrNumber ? kRuntimeChunkNumber : kRuntimeChunkRangeStart;
      return;
    }
    if (part->key == kRangeKey && !evaluateNumber(part->second, context, numbers.last)) {
      numbers.failure = kRuntimeChunkRangeEnd;
      return;
    }
  }
}

int ObjectRef::computeOrdinal(const ObjectRefClause* part, const ChunkOrdinals::Part& numbers, int64_t& index,
                              int64_t& count, ScriptValue& context, const uint8_t* begin, const uint8_t* end,
                              ChunkCounter counter, int64_t& knownCount) {
  index = 0;
  count = 1;
  auto total = [&]() {
    if (knownCount < 0) knownCount = counter(context, begin, end);
    return knownCount;
  };
  // The chunks [first, last) counted from 0. Every step stays inside the 64-bit range: a
  // negative number is added to a count, which is never negative, and last - first is taken
  // only once first is no longer negative.
  int64_t first = 0;
  int64_t last = 1;
  const uint32_t key = part->key;
  if (key >= kOrdinalWordFirst && key <= kOrdinalWordTenth) {
    first = key - kOrdinalWordFirst;
  } else if (key == kOrdinalWordLast) {
    first = total() - 1;
  } else if (key == kOrdinalWordMiddle) {
    first = total() / 2;
  } else if (key == kOrdinalWordAny) {
    first = randomChunkIndex(total());
  } else if (key == kOrdinalByNameOrNumber || key == kRangeKey) {
    if (numbers.failure) {
      recordRun(numbers.failure);
      return 0;
    }
    const int64_t n = numbers.first;
    first = n >= 0 ? n - 1 : total() + n;
    if (key == kRangeKey) {
      last = numbers.last;
      if (last < 0) last = last + total() + 1;
    }
  } else {
    std::fprintf(stderr, "chunk: key %u cannot pick a chunk\n", key);
  }
  if (key != kRangeKey) last = first + 1;
  if (first < 0) first = 0;
  index = first;
  count = last > first ? last - first : 0;
  return 1;
}

int ObjectRef::locateChunk(ScriptValue& value, uint32_t& start, uint32_t& end, ChunkPurpose purpose) {
  ChunkOrdinals ordinals;
  evaluateOrdinals(value, ordinals);
  return locateChunk(value, ordinals, start, end, purpose, nullptr);
}

int ObjectRef::locateChunk(ScriptValue& value, const ChunkOrdinals& ordinals, uint32_t& start, uint32_t& end,
                           ChunkPurpose purpose, Variant* source) {
  StringRef text = value.getText();
  uint32_t rangeStart = 0;
  uint32_t rangeEnd = text.length;
  const ChunkParts parts = chunkParts();
  const bool pad = purpose == ChunkPurpose::kWrite;
  bool deleteMode = purpose == ChunkPurpose::kDelete;
  if (purpose != ChunkPurpose::kRead) source = nullptr;  // a write forgets the cursor anyway
  auto bytes = [&]() { return text.pointer; };
  // A step over the whole text of the variable read works with its cursor for the unit: it
  // starts from what the cursor kept and keeps there where the chunk it found begins. Any other
  // step works with a cursor of its own that nothing keeps.
  ChunkCursor unkept;
  auto cursorFor = [&](uint8_t unit, uint8_t delimiter) -> ChunkCursor& {
    if (source && rangeStart == 0 && rangeEnd == text.length) {
      if (ChunkCursor* kept = source->chunkCursorFor(text, unit, delimiter)) return *kept;
    }
    unkept = ChunkCursor();
    return unkept;
  };

  // Lines and items: the same steps with their own delimiter.
  auto delimitedStep = [&](const ObjectRefClause* part, const ChunkOrdinals::Part& numbers, uint8_t unit,
                           uint8_t delimiter, ChunkCounter counter, uint32_t failure, bool deeper) -> int {
    ChunkCursor& kept = cursorFor(unit, delimiter);
    int64_t index = 0, count = 0;
    if (!computeOrdinal(part, numbers, index, count, value, bytes() + rangeStart, bytes() + rangeEnd, counter,
                        kept.count)) {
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
    const int64_t missing = walkToChunk(b, rangeStart, rangeEnd, index, delimiter, kept, position);
    uint32_t chunkEnd = position;
    for (int64_t i = 0; i < count; ++i) {
      chunkEnd = findDelimiter(b, chunkEnd, rangeEnd, delimiter);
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
    if (pad && missing) {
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
    const int done = delimitedStep(parts.line, ordinals.parts[ChunkOrdinals::kLine], cursorUnit(kChunkLine),
                                   value.lineDelimiter, countLines, kRuntimeLineChunk,
                                   parts.item || parts.word || parts.character);
    if (!done) return 0;
    if (done == 2) {
      start = rangeStart;
      end = rangeEnd;
      return 1;
    }
  }
  if (parts.item) {
    const int done =
        delimitedStep(parts.item, ordinals.parts[ChunkOrdinals::kItem], cursorUnit(kChunkItem),
                      value.itemDelimiter, countItems, kRuntimeItemChunk, parts.word || parts.character);
    if (!done) return 0;
    if (done == 2) {
      start = rangeStart;
      end = rangeEnd;
      return 1;
    }
  }
  if (parts.word) {
    const uint8_t lineDelimiter = value.lineDelimiter;
    ChunkCursor& kept = cursorFor(cursorUnit(kChunkWord), lineDelimiter);
    int64_t index = 0, count = 0;
    const uint8_t* b = bytes();
    if (!computeOrdinal(parts.word, ordinals.parts[ChunkOrdinals::kWord], index, count, value, b + rangeStart,
                        b + rangeEnd, countWords, kept.count)) {
      recordRun(kRuntimeWordChunk);
      return 0;
    }
    const uint8_t* limit = b + rangeEnd;
    auto passBlanks = [&](const uint8_t*& q) {
      while (q < limit && isChunkBlank(*q)) ++q;
    };
    const uint8_t* p = walkToWord(b + rangeStart, limit, index, lineDelimiter, kept);
    const uint8_t* wordEnd = p;
    if (count == 0) deleteMode = false;  // an empty chunk takes no blanks with it
    for (int64_t i = 0; i < count && wordEnd < limit; ++i) {
      skipWord(wordEnd, limit, lineDelimiter);
      if (i < count - 1) passBlanks(wordEnd);
    }
    if (deleteMode && !parts.character) {
      // The words go with the blanks after them; the last words of the text with the blanks
      // before them instead, when there are any.
      const uint8_t* afterWords = wordEnd;
      passBlanks(wordEnd);
      if (wordEnd == limit) {
        const uint8_t* first = p;
        while (p > b + rangeStart + 1 && isChunkBlank(p[-1])) --p;
        if (p < first) wordEnd = afterWords;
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
    int64_t index = 0, count = 0, known = -1;
    const uint8_t* b = bytes();
    if (!computeOrdinal(parts.token, ordinals.parts[ChunkOrdinals::kToken], index, count, value,
                        b + rangeStart, b + rangeEnd, countTokens, known)) {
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
    int64_t index = 0, count = 0, known = -1;
    const uint8_t* b = bytes();
    if (!computeOrdinal(parts.character, ordinals.parts[ChunkOrdinals::kCharacter], index, count, value,
                        b + rangeStart, b + rangeEnd, countChars, known)) {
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

int ObjectRef::extractChunk(ScriptValue& value, const ChunkOrdinals& ordinals, Variant* source) {
  if (source && extractNumberedChunk(value, chunkParts(), ordinals, *source)) return 1;
  uint32_t start = 0, end = 0;
  if (!locateChunk(value, ordinals, start, end, ChunkPurpose::kRead, source)) {
    recordRun(kRuntimeChunkLocate);
    return 0;
  }
  value.setSubrange(start, end);
  return 1;
}

Variant* ObjectRef::variableSource() const {
  VariableNode* node = variableNode;
  if (!node && source && kind == kReferenceSource) {
    node = source->getVariableNode();
    if (static_cast<Expression*>(node) != source) node = nullptr;  // an expression of a variable
  }
  Variable* variable = node ? node->plainVariable() : nullptr;
  return variable ? &variable->value : nullptr;
}

int ObjectRef::countParts(int wordCode, int prefix, ScriptValue& value) {
  if (wordCode >= kChunkLine && wordCode <= kChunkCharacter) {
    if (!evaluate(value)) return 0;
    const StringRef text = value.getText();
    int64_t count = 0;
    if (text.length) {
      const uint8_t* b = text.pointer;
      const uint8_t* e = b + text.length;
      ChunkCounter counter = nullptr;
      uint8_t delimiter = value.lineDelimiter;
      switch (wordCode) {
        case kChunkLine: counter = countLines; break;
        case kChunkItem: counter = countItems, delimiter = value.itemDelimiter; break;
        case kChunkWord: counter = countWords; break;
        case kChunkToken: count = countTokens(value, b, e); break;
        default: count = text.length; break;
      }
      if (counter) {
        // The count of a variable's whole text is kept with its cursor until the text changes.
        Variant* source = hasNoChunk() ? variableSource() : nullptr;
        ChunkCursor* kept = source ? source->chunkCursorFor(text, cursorUnit(wordCode), delimiter) : nullptr;
        if (kept && kept->count >= 0) {
          count = kept->count;
        } else {
          count = counter(value, b, e);
          if (kept) kept->count = count;
        }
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
  uint32_t count = 0;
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
