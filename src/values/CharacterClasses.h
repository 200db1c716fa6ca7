// Character data of the host text encoding: classes, word boundaries, line-break rules and the
// names of the scripts.
#pragma once
#include <cstdint>

#include "values/StringRef.h"

// The character code of a host byte 0x80-0x9F (the Windows-1252 characters of that range);
// other bytes answer themselves.
uint32_t codePointOfHostChar(uint8_t byte);

// Locale-free classes. A host byte is classified as the Windows-1252 character it stands for;
// a character code (a 16-bit unit of two-byte text) by its Unicode class.
bool isHostSpace(uint8_t byte);
bool isHostPunctuation(uint8_t byte);
bool isWideSpace(uint32_t code);
bool isWidePunctuation(uint32_t code);

// Whether a word boundary lies between c2 and c3 of the four characters c1 c2 c3 c4 (-1 where
// the text ends). Letters and digits form words, joined by an apostrophe (39, 212, 213) between
// letters and by '.' or ',' between digits; white space, punctuation and each ideograph stand
// alone.
bool isWordBoundary(int32_t c1, int32_t c2, int32_t c3, int32_t c4);

// Bit 0: the character may not begin a line (closing marks); bit 1: it may not end one
// (opening marks).
inline constexpr uint8_t kNoLineStart = 1;
inline constexpr uint8_t kNoLineEnd = 2;
uint8_t lineBreakRestrictions(uint32_t code);
// Whether lines may break beside the character without white space (codes from 0xE01: Thai,
// kana, ideographs, Hangul and the full-width forms).
bool allowsBreakAnywhere(uint32_t code);

// The name of a script code ("Roman" for 0), or null for a code without a name.
const char* scriptName(int script);
// The script code of a name (case ignored), or -1 when no script has it.
int scriptCodeOfName(StringRef name);
