// The reader of BMP pictures (uncompressed, with the core or the information header) in memory.
#include "images/codecs/BmpReader.h"

#include <vector>

#include "images/codecs/PictureLimits.h"

namespace {

// Decodes a BMP held in memory in two stages: the headers, the colour table's place and the length
// of the rows are checked first, then the bitmap is made and filled row by row. The checks run in
// order, since each makes the reads after it stay inside the buffer. Depths up to 16 go through
// the colour table, deeper ones are read directly.
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

Bitmap* readBmp(const uint8_t* bytes, size_t size, BmpHotSpot& hotSpot) {
  // The 4 extra bytes are the next header's size word, read below before its full length is known.
  if (size < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  // The hot spot is set before the remaining checks, so it may be filled even when the answer is
  // null.
  hotSpot.x = static_cast<int16_t>(u16(bytes + 6));
  hotSpot.y = static_cast<int16_t>(u16(bytes + 8));
  hotSpot.read = true;
  const uint32_t dataOffset = u32(bytes + 10);
  const uint32_t headerSize = u32(bytes + kFileHeaderSize);
  if (headerSize != kCoreHeaderSize && headerSize != kInfoHeaderSize) return nullptr;
  if (size < kFileHeaderSize + headerSize) return nullptr;
  const uint8_t* header = bytes + kFileHeaderSize;

  // 64 bits let the lowest 32-bit height be negated without overflow.
  int64_t width = 0, height = 0;
  uint32_t planes = 0, bits = 0, colorsUsed = 0, entrySize = 3;
  if (headerSize == kCoreHeaderSize) {
    width = u16(header + 4);
    height = u16(header + 6);
    planes = u16(header + 8);
    bits = u16(header + 10);
  } else {
    width = static_cast<int32_t>(u32(header + 4));
    height = static_cast<int32_t>(u32(header + 8));
    planes = u16(header + 12);
    bits = u16(header + 14);
    // Compressed rows are not read: a compressed file is refused rather than shown as noise.
    if (u32(header + 16) != 0) return nullptr;
    colorsUsed = u32(header + 32);
    entrySize = 4;
  }
  if (planes != 1) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  // A negative height stores the rows top-down.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width < 0 || !isPictureSizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
    return nullptr;

  // A count of 0 stands for the full table, so 4 bits give 16 entries; 24 and 32 bits have none.
  const uint64_t colorCount = bits >= 24 ? 0 : colorsUsed ? colorsUsed : uint64_t{1} << bits;
  const uint64_t tableStart = kFileHeaderSize + headerSize;
  // For 8 bits and a full table this asks for 14 + 40 + 256 * 4 = 1078, or 14 + 12 + 256 * 3 = 794
  // with the core header.
  if (dataOffset != tableStart + colorCount * entrySize) return nullptr;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, which take 12 bytes.
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  if (size < dataOffset || size - dataOffset < rowBytes * static_cast<uint64_t>(height)) return nullptr;

  // The table ends at dataOffset, already known to lie within the file, so a huge colour count
  // cannot cause a huge allocation.
  std::vector<uint32_t> table(colorCount);
  for (uint64_t i = 0; i < colorCount; ++i) {
    const uint8_t* entry = bytes + tableStart + i * entrySize;
    table[i] = uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
  }
  auto color = [&](uint32_t index) { return index < colorCount ? table[index] : 0u; };

  const uint16_t w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
  Bitmap* bitmap = newBitmap(32, w, h);
  if (!bitmap) return nullptr;
  for (uint32_t row = 0; row < h; ++row) {
    const uint8_t* in = bytes + dataOffset + rowBytes * row;
    uint32_t* out = reinterpret_cast<uint32_t*>(bitmap->data +
                                                size_t{bitmap->bytesPerRow} * (topDown ? row : h - 1 - row));
    for (uint32_t x = 0; x < w; ++x) {
      switch (bits) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted by 5.
        case 1: out[x] = color((in[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: out[x] = color((in[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
        case 8: out[x] = color(in[x]); break;
        case 16: out[x] = color(u16(in + 2 * x)); break;
        default: {
          const uint8_t* p = in + x * (bits / 8);
          out[x] = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        }
      }
    }
  }
  return bitmap;
}
