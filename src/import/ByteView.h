// A bounds-checked view of big-endian bytes: the blocks, entries and resources an import reads.
#pragma once
#include <cstdint>
#include <string>

// Reads outside the view answer 0, so a parser that checked the sizes it relies on cannot read
// beyond its block whatever the offsets in the data say.
struct ByteView {
  const uint8_t* data = nullptr;
  uint32_t size = 0;

  ByteView() = default;
  ByteView(const uint8_t* bytes, uint32_t length) : data(bytes), size(length) {}

  // Whether `count` bytes from `offset` lie inside the view.
  bool has(uint32_t offset, uint32_t count) const { return offset <= size && count <= size - offset; }
  uint8_t u8(uint32_t offset) const { return offset < size ? data[offset] : 0; }
  uint16_t u16(uint32_t offset) const {
    return has(offset, 2) ? static_cast<uint16_t>(data[offset] << 8 | data[offset + 1]) : 0;
  }
  int16_t i16(uint32_t offset) const { return static_cast<int16_t>(u16(offset)); }
  uint32_t u32(uint32_t offset) const {
    if (!has(offset, 4)) return 0;
    return static_cast<uint32_t>(data[offset]) << 24 | static_cast<uint32_t>(data[offset + 1]) << 16 |
           static_cast<uint32_t>(data[offset + 2]) << 8 | data[offset + 3];
  }
  // The bytes from `offset` up to `offset + count`, cut to the view.
  ByteView slice(uint32_t offset, uint32_t count) const {
    if (offset >= size) return ByteView(data + size, 0);
    return ByteView(data + offset, count < size - offset ? count : size - offset);
  }
  // The zero-terminated text at `offset` (cut at the view's end); `end` becomes the offset just
  // past its terminator (or the view's end).
  std::string zeroTerminated(uint32_t offset, uint32_t& end) const {
    uint32_t i = offset;
    while (i < size && data[i] != 0) ++i;
    end = i < size ? i + 1 : size;
    return offset < i ? std::string(reinterpret_cast<const char*>(data + offset), i - offset) : std::string();
  }
};
