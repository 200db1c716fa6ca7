// Eight-bit text of other character sets (Windows code pages, Mac Roman) as UTF-16, through
// the C library's iconv.
#pragma once
#include <cstdint>

// Encodings of eight-bit text: bytes that are their own characters, 16-bit units as they are,
// Mac Roman, and Windows code page n as kEncodingCodePage + n.
inline constexpr uint32_t kEncodingBytes = 1;
inline constexpr uint32_t kEncodingUnits = 4;
inline constexpr uint32_t kEncodingMacRoman = 0x400;
inline constexpr uint32_t kEncodingCodePage = 0x10000;
inline constexpr uint32_t kEncodingWindows1252 = kEncodingCodePage + 1252;

// The code page the system takes as the ANSI one (the host set).
inline constexpr uint32_t kAnsiCodePage = 1252;

// Converts `count` bytes in the encoding to UTF-16 (host order) into `output`, which has room
// for `room` bytes; `produced` answers the bytes written. Code pages outside the fixed table
// (and every encoding that is no code page nor Mac Roman) are read as Windows-1252; a byte or
// sequence without a character becomes '?', and an incomplete sequence at the end too. False,
// with `produced` the bytes that fitted, when the room was too small (at most 2 bytes a byte
// are ever needed).
bool convertBytesToUtf16(uint32_t encoding, const uint8_t* bytes, uint32_t count, uint16_t* output,
                         uint32_t room, uint32_t& produced);
