// Byte classes of script text: what the scanner does with each byte, and the class of a token.
#pragma once
#include <array>
#include <cstdint>

// The class of a byte, and of the token that starts with it.
enum TokenClass : int {
  kTokenBadCharacter = 0,   // reading it is kCompileBadCharacter
  kTokenEndOfText = 1,      // the zero byte
  kTokenLineEnd = 2,        // line feed
  kTokenBlank = 3,          // space, tab, carriage return, vertical tab, form feed
  kTokenLineComment = 4,    // '#': the rest of the line is a comment
  kTokenOperator = 5,       // + * / < > = ^ & !: a run of them is one token; "//" and "/*" comment
  kTokenCommentDouble = 6,  // '-': "--" starts a comment, one alone is a token
  kTokenDigit = 7,          // 0-9 and the decimal point
  kTokenOpenParen = 8,      // (
  kTokenOneByte = 9,        // ) and the other single-byte punctuation
  kTokenOpenBracket = 10,   // [
  kTokenCloseBracket = 11,  // ]
  kTokenComma = 12,         // ,
  kTokenSeparator = 13,     // ';' ends a statement like a line end
  kTokenLetter = 14,        // letters, '_', '$', '@' and every byte from 0x80 up
  kTokenContinuation = 15,  // '\': continues the statement on the next line
  kTokenQuote = 16,         // "
};

// The class of every byte value.
extern const std::array<uint8_t, 256> gTokenClassTable;

inline int tokenClassOf(uint8_t byte) { return gTokenClassTable[byte]; }
