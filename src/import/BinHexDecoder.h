// Decoding of BinHex 4.0 texts: the six-bit characters, the run-length step, the header and
// the two forks with their check values.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BinHexFile {
  std::string name;
  uint32_t type = 0;
  uint32_t creator = 0;
  std::vector<uint8_t> dataFork;
  std::vector<uint8_t> resourceFork;
};

// The marker the first 255 bytes of a BinHex text hold (both common encoders write it).
inline constexpr const char* kBinHexMarker = "(This ";

// Decodes a BinHex 4.0 text. Fails (false, with a log line) when the marker or the ':' that
// opens the data is missing, a character outside the code table appears, or the decoded bytes
// end before the header or a fork does. Carriage returns, line feeds, spaces and tabs between
// the characters are skipped; the data ends at the closing ':'. A check value that does not
// match its bytes is logged and the bytes kept.
bool decodeBinHex(const uint8_t* text, uint32_t size, BinHexFile& file);

// The CRC-16 of BinHex (polynomial 0x1021, start 0), continued from `crc`.
uint16_t binHexCrc(const uint8_t* bytes, uint32_t count, uint16_t crc = 0);
