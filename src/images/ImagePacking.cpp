// The run-length packing of stored images.
#include "images/ImagePacking.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/Allocator.h"

namespace {

// Equal neighbours become counted runs and everything else counted literals, for bytes or for
// 32-bit words, and each form has a reader that stops at the end of either buffer. Both packers
// collect their records in a growing vector and hand it to finish, which copies it into one
// allocated block. The bitmap functions sit on the byte form and bring rows to a multiple of 4
// bytes first, so the stream does not depend on how the bitmap pads its rows.
constexpr uint32_t kMaxCount = 127;
constexpr uint8_t kRunBit = 0x80;

// Moves a filled buffer into the result, shrunk to its length.
bool finish(std::vector<uint8_t>& buffer, PackedBytes& out) {
  // What out held before is overwritten, not freed; a caller that reuses one must free its data
  // first.
  out = PackedBytes();
  if (buffer.empty()) return true;
  out.data = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(buffer.size())));
  if (!out.data) return false;
  std::memcpy(out.data, buffer.data(), buffer.size());
  out.length = static_cast<uint32_t>(buffer.size());
  return true;
}

void putWord(std::vector<uint8_t>& out, uint32_t w) {
  out.push_back(static_cast<uint8_t>(w >> 24));
  out.push_back(static_cast<uint8_t>(w >> 16));
  out.push_back(static_cast<uint8_t>(w >> 8));
  out.push_back(static_cast<uint8_t>(w));
}

}  // namespace

bool packBytes(const uint8_t* bytes, uint32_t n, PackedBytes& out) {
  std::vector<uint8_t> buffer;
  // Only a starting size: a single input byte packs to two, and the vector then grows by itself.
  buffer.reserve(size_t{n} + n / 2);
  uint32_t p = 0;
  while (p < n) {
    const uint8_t b = bytes[p];
    // The bytes 5 5 5 7 8 give 83 05 for the run and then 02 07 08 for the literal, in
    // hexadecimal.
    if (p + 1 < n && bytes[p + 1] == b) {
      uint32_t run = 2;
      while (p + run < n && bytes[p + run] == b && run < kMaxCount) ++run;
      buffer.push_back(static_cast<uint8_t>(run | kRunBit));
      buffer.push_back(b);
      p += run;
      continue;
    }
    // A literal grows while the next position does not start a pair of equal bytes; the last
    // byte always joins it.
    uint32_t length = 1;
    while (length < kMaxCount && p + length < n &&
           !(p + length + 1 < n && bytes[p + length] == bytes[p + length + 1]))
      ++length;
    buffer.push_back(static_cast<uint8_t>(length));
    buffer.insert(buffer.end(), bytes + p, bytes + p + length);
    p += length;
  }
  return finish(buffer, out);
}

uint32_t unpackBytes(const uint8_t* packed, uint32_t packedLength, uint8_t* destination, uint32_t capacity) {
  uint32_t in = 0, written = 0;
  while (in < packedLength && written < capacity) {
    const uint8_t c = packed[in++];
    uint32_t count = c & 0x7F;
    if (c & kRunBit) {
      if (in >= packedLength) break;
      const uint8_t value = packed[in++];
      if (count > capacity - written) count = capacity - written;
      std::memset(destination + written, value, count);
    } else {
      if (count > packedLength - in) count = packedLength - in;
      // The input moves on by the bytes the record holds, even when the destination has room for
      // fewer.
      const uint32_t taken = count;
      if (count > capacity - written) count = capacity - written;
      std::memcpy(destination + written, packed + in, count);
      in += taken;
    }
    written += count;
  }
  return written;
}

bool packPixels32(const uint32_t* words, uint32_t length, PackedBytes& out) {
  // The length is in bytes; a remainder of one to three bytes is not packed.
  const uint32_t n = length / 4;
  std::vector<uint8_t> buffer;
  buffer.reserve(size_t{length} + length / 127);
  uint32_t p = 0;
  while (p < n) {
    const uint32_t w = words[p];
    if (p + 1 < n && words[p + 1] == w) {
      uint32_t run = 2;
      while (p + run < n && words[p + run] == w && run < kMaxCount) ++run;
      buffer.push_back(static_cast<uint8_t>(run | kRunBit));
      putWord(buffer, w);
      p += run;
      continue;
    }
    // Unlike the byte form, a literal stops before the last word of the input.
    uint32_t literal = 1;
    // The words 1 2 3 give a literal of 1 and 2, then a second literal holding 3 alone.
    while (literal < kMaxCount && p + literal + 1 < n && words[p + literal] != words[p + literal + 1])
      ++literal;
    buffer.push_back(static_cast<uint8_t>(literal));
    for (uint32_t i = 0; i < literal; ++i) putWord(buffer, words[p + i]);
    p += literal;
  }
  return finish(buffer, out);
}

uint32_t unpackPixels32(const uint8_t* packed, uint32_t packedLength, uint32_t* destination,
                        uint32_t capacity) {
  // Reads four bytes without a check, so both callers first make sure that four are left.
  auto word = [packed](uint32_t at) {
    return (uint32_t{packed[at]} << 24) | (uint32_t{packed[at + 1]} << 16) | (uint32_t{packed[at + 2]} << 8) |
           packed[at + 3];
  };
  uint32_t in = 0, written = 0;
  while (in < packedLength && written < capacity) {
    const uint8_t c = packed[in++];
    uint32_t count = c & 0x7F;
    if (c & kRunBit) {
      if (packedLength - in < 4) break;
      const uint32_t value = word(in);
      in += 4;
      if (count > capacity - written) count = capacity - written;
      for (uint32_t i = 0; i < count; ++i) destination[written + i] = value;
      written += count;
    } else {
      for (uint32_t i = 0; i < count && packedLength - in >= 4 && written < capacity; ++i, in += 4)
        destination[written++] = word(in);
      // One to three bytes left over cannot hold a value, so they end the unpacking.
      if (packedLength - in < 4 && in < packedLength) break;
    }
  }
  return written;
}

bool packBitmapRows(const Bitmap& bitmap, PackedBytes& out) {
  const uint32_t stride = (bitmap.bytesPerRow + 3) & ~3u;
  if (stride == bitmap.bytesPerRow) return packBytes(bitmap.data, stride * bitmap.height, out);
  // The zero fill gives the padding a fixed value: rows of 5 bytes take 8 here, the last 3 of them
  // zero.
  std::vector<uint8_t> rows(size_t{stride} * bitmap.height, 0);
  for (uint32_t y = 0; y < bitmap.height; ++y)
    std::memcpy(rows.data() + size_t{y} * stride, bitmap.data + size_t{y} * bitmap.bytesPerRow,
                bitmap.bytesPerRow);
  return packBytes(rows.data(), static_cast<uint32_t>(rows.size()), out);
}

void unpackBitmapRows(const uint8_t* packed, uint32_t length, Bitmap& bitmap) {
  // Taken from the width, not from bytesPerRow: 10 pixels of 1 bit need 2 bytes and a stride of 4.
  const uint32_t rowBytes = (uint32_t{bitmap.width} * bitmap.bitsPerPixel + 7) / 8;
  const uint32_t stride = (rowBytes + 3) & ~3u;
  if (stride == bitmap.bytesPerRow) {
    unpackBytes(packed, length, bitmap.data, stride * bitmap.height);
    return;
  }
  std::vector<uint8_t> rows(size_t{stride} * bitmap.height, 0);
  const uint32_t got = unpackBytes(packed, length, rows.data(), static_cast<uint32_t>(rows.size()));
  // Rows the stream never reached keep their old pixels. With a stride of 4 and 10 bytes unpacked,
  // rows 0 to 2 are copied, the last with zeros for its missing bytes.
  for (uint32_t y = 0; y < bitmap.height && size_t{y} * stride < got; ++y)
    std::memcpy(bitmap.data + size_t{y} * bitmap.bytesPerRow, rows.data() + size_t{y} * stride,
                std::min(rowBytes, bitmap.bytesPerRow));
}
