// Counting the lines, items, words, tokens and characters of a text, and stepping over words.
#pragma once
#include <emmintrin.h>

#include <cstdint>

class ScriptValue;

// A blank: space, tab, line feed, vertical tab, form feed or carriage return.
inline bool isChunkBlank(uint8_t byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

// The counters of the chunk types over the bytes [begin, end) under the context's delimiters.
// countLines: 1 plus the line delimiters that are not the range's last byte (1 when empty);
// countItems: the same with the item delimiter. countWords: the words skipWord steps over under
// the context's line delimiter, separated by blanks (0 when nothing but blanks). countTokens: the scanner's
// tokens (its errors are recorded as usual). countChars: end - begin. Counts are 64-bit: a text of 2^31 bytes
// and more counts right.
using ChunkCounter = int64_t (*)(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);
int64_t countLines(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);
int64_t countItems(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);
int64_t countWords(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);
int64_t countTokens(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);
int64_t countChars(const ScriptValue& context, const uint8_t* begin, const uint8_t* end);

// Moves the cursor over one word: a word that opens with a quote to just past its closing
// quote, or when it is not closed on its line to the line delimiter or the end (the delimiter is
// not part of the word); any other word to the next blank or the end. The one word rule of the
// word chunks, their count and the loops over words.
void skipWord(const uint8_t*& cursor, const uint8_t* end, uint8_t lineDelimiter);

// The walks over delimited texts look at kCountBlock bytes at a time.
inline constexpr uint32_t kCountBlock = 64;

// The number of bytes equal to the byte among the kCountBlock bytes at the pointer: compares
// that give 0 or -1 per byte, summed in 8-bit lanes (at most 4 each) and added up across the
// lanes by one sum of absolute differences.
inline uint32_t countByteInBlock(const uint8_t* block, uint8_t byte) {
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
  __m128i sums = _mm_setzero_si128();
  for (uint32_t at = 0; at < kCountBlock; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
    sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, wanted));
  }
  const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
  return static_cast<uint32_t>(_mm_cvtsi128_si32(total) + _mm_cvtsi128_si32(_mm_srli_si128(total, 8)));
}

// Bit i set where byte i of the kCountBlock bytes at the pointer equals the byte.
inline uint64_t matchByteInBlock(const uint8_t* block, uint8_t byte) {
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(byte));
  uint64_t mask = 0;
  for (uint32_t at = 0; at < kCountBlock; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
    mask |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)))} << at;
  }
  return mask;
}

// A uniformly random index from 0 to n - 1 (0 when n is 0 or less), drawn from the scripts'
// generator.
int64_t randomChunkIndex(int64_t n);
