// The string scrambler: the program's own reversible transform of byte strings. It is
// obfuscation, not a cipher: anyone with the program can undo it.
#pragma once
#include <cstdint>

#include "values/StringRef.h"

// Bytes of a key (the password hash of a protected stack: 8 lower-case letters).
inline constexpr uint32_t kScrambleKeyLength = 8;
// Bytes that later swap passes may still move: the sum of all twelve strides.
extern const uint32_t kScrambleWindow;

// Scrambles a text into a new buffer (allocateMemory) of length + 1 bytes with a terminating
// zero. Without a key the printable mode maps bytes 32-126 to bytes 32-126 (other bytes are
// not allowed in that mode); with a key of kScrambleKeyLength bytes any bytes map to any
// bytes. Null when memory ran out.
uint8_t* scrambleText(StringRef text, const uint8_t* key);
// Restores in place the first count - 1 bytes of a scrambled buffer (count includes the
// terminator, which is left alone). Count 0 does nothing.
void unscrambleText(uint8_t* buffer, const uint8_t* key, uint32_t count);
// The printable mode over zero-terminated texts.
uint8_t* scrambleCString(const char* text);
void unscrambleCString(char* text);

// The keyed scramble of one block that arrives in pieces. `state` is the offset of the
// buffer's start within the block (0 before the first piece); the buffer holds what earlier
// calls kept back followed by the new bytes. Scrambles in place and answers how many leading
// bytes are final (they may be written out); the caller keeps the rest at the start of the
// buffer for the next call and advances `state` by the answer. With `final` set every byte is
// final. A piece that is not final and holds no more than kScrambleWindow bytes is left
// untouched (answer 0). Over any cutting of a block into pieces the bytes given out equal
// scrambleText of the whole block.
uint32_t transformBlock(uint32_t& state, const uint8_t* key, uint8_t* buffer, uint32_t count, bool final);

// The 8-letter hash of a password under a 9-character seed text: a new 9-byte buffer
// (8 lower-case letters and a terminator), or null when memory ran out.
char* derivePasswordHash(StringRef password, const char* seed);
