// BinHex 4.0 decoding.
#include "import/BinHexDecoder.h"

#include <array>
#include <cstring>

#include "import/ByteView.h"
#include "import/ImportLog.h"

namespace {

// A character's position is its six-bit value, '!' being 0 and 'r' 63, so the order must not
// change.
constexpr char kCodeTable[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

// The six-bit value of each character, or 0xFF for characters outside the code table.
constexpr std::array<uint8_t, 256> makeCodeValues() {
  std::array<uint8_t, 256> values{};
  // 0xFF cannot clash with a real value, as those end at 63.
  for (auto& v : values) v = 0xFF;
  for (int i = 0; i < 64; ++i) values[static_cast<uint8_t>(kCodeTable[i])] = static_cast<uint8_t>(i);
  return values;
}
constexpr std::array<uint8_t, 256> kCodeValues = makeCodeValues();

// Undoes the run-length step: "0x90 n" repeats the byte before it until there are n in all,
// "0x90 0" is one literal 0x90. Stops once `limit` bytes are out; the limit is learnt from the
// header as soon as its lengths are decoded (`limitFor` answers 0 while it cannot tell yet).
template <typename LimitFor>
std::vector<uint8_t> expandRuns(const std::vector<uint8_t>& packed, LimitFor limitFor) {
  std::vector<uint8_t> out;
  uint64_t limit = 0;
  uint8_t last = 0;
  for (size_t i = 0; i < packed.size(); ++i) {
    // Asked again before each packed byte until the header's lengths are out; after that the limit
    // stays fixed.
    if (!limit) limit = limitFor(out);
    if (limit && out.size() >= limit) break;
    uint8_t c = packed[i];
    if (c != 0x90) {
      out.push_back(c);
      last = c;
      continue;
    }
    // A run marker without its count at the very end is dropped.
    if (i + 1 >= packed.size()) break;
    uint8_t n = packed[++i];
    if (n == 0) {
      out.push_back(0x90);
      // The literal counts as the byte before a following run: 90 00 90 03 gives three bytes of
      // 0x90.
      last = 0x90;
      continue;
    }
    // Starts at 1 because the byte itself is already out: 41 90 04 gives 41 four times, and a
    // count of 1 adds nothing.
    for (int k = 1; k < n; ++k) {
      if (limit && out.size() >= limit) break;
      out.push_back(last);
    }
  }
  // A run that began before the limit was known can have gone past it.
  if (limit && out.size() > limit) out.resize(limit);
  return out;
}

void checkCrc(const uint8_t* bytes, uint32_t count, uint16_t stored, const char* what) {
  uint16_t computed = binHexCrc(bytes, count);
  if (computed != stored) logImport("BinHex: the check value of the %s does not match", what);
}

}  // namespace

uint16_t binHexCrc(const uint8_t* bytes, uint32_t count, uint16_t crc) {
  for (uint32_t i = 0; i < count; ++i) {
    // The byte enters at the top and is shifted out highest bit first: from 0, a byte of 1 gives
    // 0x1021.
    crc ^= static_cast<uint16_t>(bytes[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<uint16_t>(crc << 1 ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
  }
  return crc;
}

bool decodeBinHex(const uint8_t* text, uint32_t size, BinHexFile& file) {
  uint32_t headLength = size < 255 ? size : 255;
  std::string head(reinterpret_cast<const char*>(text), headLength);
  // Cuts the text at its first zero byte, so a marker behind one is not found.
  head = head.substr(0, strnlen(head.c_str(), headLength));
  size_t marker = head.find(kBinHexMarker);
  if (marker == std::string::npos) {
    logImport("BinHex: no BinHex marker in the first line");
    return false;
  }
  // The search for ':' starts at the marker, so a colon in any text before it does not open the
  // data.
  uint32_t i = static_cast<uint32_t>(marker);
  while (i < size && text[i] != ':' && text[i] != 0) ++i;
  if (i >= size || text[i] != ':') {
    logImport("BinHex: the data does not begin with ':'");
    return false;
  }
  ++i;

  // Characters to bytes: four six-bit values give three bytes; an incomplete last group is dropped.
  std::vector<uint8_t> packed;
  packed.reserve((size - i) / 4 * 3 + 3);
  uint32_t group = 0;
  int inGroup = 0;
  for (; i < size && text[i] != ':'; ++i) {
    uint8_t c = text[i];
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    uint8_t value = kCodeValues[c];
    if (value == 0xFF) {
      logImport("BinHex: character %u at offset %u is not in the code table", c, i);
      return false;
    }
    // The first character ends up highest: '!', '"', '#' and '$' (0, 1, 2, 3) give 00 10 83.
    group = group << 6 | value;
    if (++inGroup == 4) {
      packed.push_back(static_cast<uint8_t>(group >> 16));
      packed.push_back(static_cast<uint8_t>(group >> 8));
      packed.push_back(static_cast<uint8_t>(group));
      group = 0;
      inGroup = 0;
    }
  }
  // Two leftover characters hold 12 bits and give one byte (shift 4); three hold 18 and give two
  // (shifts 10 and 2). A single one has too few bits for a byte.
  if (inGroup >= 2) packed.push_back(static_cast<uint8_t>(group >> (6 * inGroup - 8)));
  if (inGroup >= 3) packed.push_back(static_cast<uint8_t>(group >> (6 * inGroup - 16)));

  // Header: name length n, the name, a zero, type, creator, flags, both fork lengths, check.
  auto limitFor = [](const std::vector<uint8_t>& out) -> uint64_t {
    if (out.empty()) return 0;
    uint32_t n = out[0];
    // The lengths occupy bytes n + 12 to n + 19, so they are read only once n + 20 bytes are out.
    if (out.size() < n + 20u) return 0;
    ByteView header(out.data(), static_cast<uint32_t>(out.size()));
    // Summed in 64 bits, as two 32-bit lengths could wrap. A 5-byte name, 100 data bytes and no
    // resources give 27 + 102 + 2 = 131.
    return n + 22ull + header.u32(n + 12) + 2 + header.u32(n + 16) + 2;
  };
  std::vector<uint8_t> bytes = expandRuns(packed, limitFor);
  ByteView view(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // Empty output reads as n = 0 and then fails the header check.
  uint32_t n = view.u8(0);
  if (!view.has(0, n + 22)) {
    logImport("BinHex: the data ends inside the header");
    return false;
  }
  uint32_t dataLength = view.u32(n + 12);
  uint32_t resourceLength = view.u32(n + 16);
  uint32_t dataStart = n + 22;
  // The order matters: each sum is formed only after the test before it has shown that it lies
  // within the view, so none can wrap.
  if (!view.has(dataStart, dataLength) || !view.has(dataStart + dataLength, 2) ||
      !view.has(dataStart + dataLength + 2, resourceLength)) {
    logImport("BinHex: the data ends inside a fork");
    return false;
  }
  // The file is first written here, after the last failure, so a false return leaves it as it was.
  file.name.assign(reinterpret_cast<const char*>(bytes.data() + 1), n);
  file.type = view.u32(n + 2);
  file.creator = view.u32(n + 6);
  checkCrc(bytes.data(), n + 20, view.u16(n + 20), "header");
  const uint8_t* data = bytes.data() + dataStart;
  checkCrc(data, dataLength, view.u16(dataStart + dataLength), "data fork");
  file.dataFork.assign(data, data + dataLength);
  uint32_t resourceStart = dataStart + dataLength + 2;
  // Missing final check bytes are only logged, since the fork itself is complete.
  if (view.has(resourceStart + resourceLength, 2)) {
    checkCrc(bytes.data() + resourceStart, resourceLength, view.u16(resourceStart + resourceLength),
             "resource fork");
  } else {
    logImport("BinHex: the check value of the resource fork is missing");
  }
  file.resourceFork.assign(bytes.data() + resourceStart, bytes.data() + resourceStart + resourceLength);
  return true;
}
