// Counting the lines, items, words, tokens and characters of a text, and stepping over words.
#pragma once
#include <cstdint>

class ScriptValue;

// A blank: space, tab, line feed, vertical tab, form feed or carriage return.
inline bool isChunkBlank(uint8_t byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

// The counters of the chunk types over the bytes [begin, end) under the context's delimiters.
// countLines: 1 plus the line delimiters that are not the range's last byte (1 when empty);
// countItems: the same with the item delimiter. countWords: words separated by blanks, a word
// that opens with a quote running to the closing quote or the line delimiter (0 when nothing
// but blanks). countTokens: the scanner's tokens (its errors are recorded as usual).
// countChars: end - begin. Counts are 64-bit: a text of 2^31 bytes and more counts right.
using ChunkCounter = int64_t (*)(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);
int64_t countLines(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);
int64_t countItems(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);
int64_t countWords(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);
int64_t countTokens(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);
int64_t countChars(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);

// Moves the cursor over one word: a quoted word to just past its closing quote (or to the next
// line feed or the end when it is not closed), any other word to the next blank or the end.
void skipWord(const uint8_t*& cursor, const uint8_t* end);

// The number of bytes equal to the byte among the kCountBlock bytes at the pointer.
inline constexpr uint32_t kCountBlock = 64;
uint32_t countByteInBlock(const uint8_t* block, uint8_t byte);

// A uniformly random index from 0 to n - 1 (0 when n is 0 or less), drawn from the scripts'
// generator.
int64_t randomChunkIndex(int64_t n);
