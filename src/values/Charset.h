// Conversion between the host's single-byte character set (Windows-1252) and two-byte text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Two-byte text is UTF-16 in host byte order; lengths are in bytes.

// The Unicode character of a Windows-1252 byte (the five unassigned bytes map to U+0081,
// U+008D, U+008F, U+0090 and U+009D, so every byte round-trips).
uint16_t windows1252ToUnicode(uint8_t byte);
// The Windows-1252 byte of a Unicode character, or '?' when the set has none.
uint8_t unicodeToWindows1252(uint16_t character);

// Converts single-byte text to two-byte text. With a null destination only the size in bytes
// is answered; otherwise the destination (of that size) is filled and the size answered.
uint32_t convertToTwoByte(const uint8_t* source, uint32_t length, uint8_t* destination);
// Converts two-byte text to single-byte text (a trailing odd byte is dropped); same protocol.
uint32_t convertFromTwoByte(const uint8_t* source, uint32_t length, uint8_t* destination);

// The bounded forms: one-byte text to two-byte text and back, writing at most `capacity`
// bytes (whole characters only) and answering in `produced` the bytes written.
void convertText(const uint8_t* source, uint32_t length, uint8_t* destination, uint32_t capacity,
                 uint32_t& produced);
void convertWideText(const uint8_t* source, uint32_t length, uint8_t* destination, uint32_t capacity,
                     uint32_t& produced);

// Two-byte text in pieces of the host set: converts the longest prefix of the `count` units whose
// characters all have one-byte forms into `destination` (room for `count` bytes), answering its
// units in `consumed` and its bytes in `produced`; when the first unit has no one-byte form,
// answers in `consumed` the length of the prefix without one-byte forms and 0 in `produced`.
void convertWideToHostRuns(const uint16_t* text, uint32_t count, uint8_t* destination, uint32_t& consumed,
                           uint32_t& produced);
// Whether the character has a one-byte form in the host set.
bool hasHostForm(uint16_t character);

// Appends the code point (up to 0x10FFFF) as UTF-8.
void appendUtf8(std::string& out, uint32_t c);
// What decodeUtf8 answers for a byte that starts no well-formed sequence.
inline constexpr uint32_t kMalformedUtf8 = 0xFFFFFFFF;
// Decodes the UTF-8 sequence at the start of the text (length 1 or more) into `c` and answers
// its length in bytes; a byte that starts no well-formed sequence (overlong forms and surrogates
// included) gives kMalformedUtf8 and length 1.
size_t decodeUtf8(const uint8_t* text, size_t length, uint32_t& c);
// Single-byte text as UTF-8 (window titles, keys and selections at the window system's edge).
std::string hostToUtf8(const uint8_t* text, size_t length);
// UTF-8 as single-byte text: a character the set lacks becomes '?', and so does each byte of a
// malformed sequence.
std::string utf8ToHost(const uint8_t* text, size_t length);
// Two-byte text (host order) as UTF-8, and UTF-8 as two-byte text: a character past 0xFFFF and
// each byte of a malformed sequence become '?'.
std::string wideToUtf8(const uint8_t* text, size_t length);
std::string utf8ToWide(const uint8_t* text, size_t length);

// Letter case of Windows-1252 text, whatever the C library's locale: A-Z, the accented capitals
// 0xC0-0xDE (but 0xD7, the multiplication sign) and the four capitals of 0x80-0x9F (Š, Œ, Ž, Ÿ)
// against their small letters. Letters with one case only (ß, ƒ, µ) and every other byte are
// unchanged.
uint8_t lowerCase1252(uint8_t byte);
uint8_t upperCase1252(uint8_t byte);
