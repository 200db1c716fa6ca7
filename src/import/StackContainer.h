// Recognition of the containers a HyperCard stack arrives in: a plain data fork, MacBinary or
// BinHex 4.0, and the forks they hold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kStackFileType = 0x5354414B;  // "STAK"

enum class ContainerKind { kPlain, kMacBinary, kBinHex };

struct StackContainer {
  ContainerKind kind = ContainerKind::kPlain;
  std::string name;  // the file name the container carries (empty for a plain fork)
  // The forks as offsets into the file's bytes (plain and MacBinary) ...
  uint32_t dataOffset = 0;
  uint32_t dataLength = 0;
  uint32_t resourceOffset = 0;
  uint32_t resourceLength = 0;
  // ... or decoded (BinHex).
  std::vector<uint8_t> dataFork;
  std::vector<uint8_t> resourceFork;
};

// Recognises the container of a file's bytes. A plain fork has "STAK" at offset 4; MacBinary
// has zero bytes at 0, 74 and 82, and its type at 65 must be "STAK"; anything else is read as
// BinHex. Fails (false, with a log line) for a type other than "STAK", forks reaching past the
// file's end, or a text that does not decode as BinHex.
bool recogniseStackContainer(const uint8_t* bytes, uint32_t size, StackContainer& container);
