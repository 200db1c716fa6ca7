// The reader of XBM bitmaps (C source of a bit array) in memory.
#include "images/codecs/XbmReader.h"

#include <cstring>

#include "images/codecs/PictureLimits.h"

namespace {

// Line feed is left out because lines are already split at it; the array loop, which crosses
// lines, tests for it separately.
bool isBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r'; }

// Swaps nibbles, then bit pairs, then neighbouring bits: 0x01 becomes 0x10, 0x40, then 0x80. XBM
// keeps the leftmost pixel in the lowest bit, while the 1-bit bitmap keeps it in the highest.
uint8_t reversedBits(uint8_t b) {
  b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
  b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
  return static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

int hexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One line's text, without its line feed.
struct Line {
  // Points into the caller's bytes with no terminating zero, so every read must be bounded by
  // `length`.
  const uint8_t* text;
  size_t length;
  bool startsWith(const char* prefix) const {
    const size_t n = std::strlen(prefix);
    return length >= n && std::memcmp(text, prefix, n) == 0;
  }
};

// A definition line (#define NAME VALUE): the name and its signed decimal value.
bool readDefinition(const Line& line, std::string& name, int64_t& value) {
  // Starts just past the seven characters of "#define", which the caller has already matched.
  size_t at = 7;
  while (at < line.length && isBlank(line.text[at])) ++at;
  const size_t nameStart = at;
  while (at < line.length && !isBlank(line.text[at])) ++at;
  name.assign(reinterpret_cast<const char*>(line.text + nameStart), at - nameStart);
  while (at < line.length && isBlank(line.text[at])) ++at;
  const bool negative = at < line.length && line.text[at] == '-';
  if (negative) ++at;
  if (at >= line.length || line.text[at] < '0' || line.text[at] > '9') return false;
  value = 0;
  // Stops growing once the value has seven digits, so it peaks at 9999999: no overflow, yet still
  // far above the largest side allowed.
  while (at < line.length && line.text[at] >= '0' && line.text[at] <= '9' && value < 1000000)
    value = value * 10 + (line.text[at++] - '0');
  if (negative) value = -value;
  return true;
}

bool endsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

}  // namespace

// `info` is filled as definitions are met, so it may already be changed when the result is null.
// The caller owns the bitmap returned.
Bitmap* readXbm(const uint8_t* bytes, size_t size, XbmInfo& info) {
  int64_t width = -1, height = -1;
  size_t at = 0;
  while (at < size) {
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(bytes + at, '\n', size - at));
    const Line line{bytes + at, (end ? static_cast<size_t>(end - bytes) : size) - at};
    // Without a final line feed this steps one past `size`, which ends the loop.
    at += line.length + 1;
    if (line.startsWith("#define")) {
      std::string name;
      int64_t value = 0;
      if (!readDefinition(line, name, value)) continue;
      if (endsWith(name, "_width")) {
        width = value;
        info.name = name.substr(0, name.size() - 6);
        // The centre serves as the hot spot until an x_hot line replaces it; a value of -1 there
        // keeps the centre.
        info.hotSpotX = static_cast<int16_t>(value / 2);
      } else if (endsWith(name, "_height")) {
        height = value;
        info.hotSpotY = static_cast<int16_t>(value / 2);
      } else if (endsWith(name, "x_hot") && value != -1) {
        info.hotSpotX = static_cast<int16_t>(value);
      } else if (endsWith(name, "y_hot") && value != -1) {
        info.hotSpotY = static_cast<int16_t>(value);
      }
      continue;
    }
    // Before the width only preprocessor lines may come.
    if (width < 0) {
      if (line.length && line.text[0] == '#') continue;
      return nullptr;
    }
    const void* array = std::memchr(line.text, '[', line.length);
    const void* open = std::memchr(line.text, '{', line.length);
    if (!array || !open) continue;

    // The array: the size meets the limit, and the rest of the file can hold its bytes (each at
    // least one digit and a separator), before the bitmap is made.
    if (height < 0 || !isPictureSizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
      return nullptr;
    const uint32_t rowBytes = (static_cast<uint32_t>(width) + 7) / 8;
    const uint64_t count = uint64_t{rowBytes} * static_cast<uint64_t>(height);
    size_t p = static_cast<size_t>(static_cast<const uint8_t*>(open) - bytes) + 1;
    // Two bytes for each value less one, as the last needs no separator: 4 values need 7 bytes.
    // The size check makes `count` at least 1, so this can't wrap.
    if (size - p < count * 2 - 1) return nullptr;
    Bitmap* bitmap = newBitmap(1, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    if (!bitmap) return nullptr;
    for (uint64_t i = 0; i < count; ++i) {
      while (p < size && (bytes[p] == ',' || isBlank(bytes[p]) || bytes[p] == '\n')) ++p;
      if (p + 2 < size && bytes[p] == '0' && (bytes[p + 1] == 'x' || bytes[p + 1] == 'X')) p += 2;
      uint32_t value = 0;
      int digits = 0;
      // A third digit is read so that 0x100 shows up as above 0xFF and is refused, not cut short.
      for (int d; p < size && (d = hexDigit(bytes[p])) >= 0 && digits < 3; ++p, ++digits)
        value = value * 16 + d;
      if (digits == 0 || value > 0xFF) {
        deleteBitmap(bitmap);
        return nullptr;
      }
      const uint64_t y = i / rowBytes, x = i % rowBytes;
      // File rows are packed at `rowBytes`, but the bitmap's rows step by its own `bytesPerRow`:
      // with 2 bytes a row, value 3 lands in row 1, byte 1.
      bitmap->data[y * bitmap->bytesPerRow + x] = reversedBits(static_cast<uint8_t>(value));
    }
    return bitmap;
  }
  return nullptr;
}
