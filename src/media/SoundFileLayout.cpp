// The sound file readers: AU, AIFF and WAVE headers and chunk walks, and raw files.
#include "media/SoundFileLayout.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kRawRate = 11000;
constexpr size_t kAuHeaderSize = 24;

uint32_t u32be(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t u16be(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t u32le(const uint8_t* p) {
  return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}
uint16_t u16le(const uint8_t* p) { return static_cast<uint16_t>((p[1] << 8) | p[0]); }

bool tagIs(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// The 80-bit IEEE extended number (big-endian) with its fraction dropped, clamped to 0..2^32-1.
uint32_t extendedToRate(const uint8_t* p) {
  const int exponent = ((p[0] & 0x7F) << 8) | p[1];
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa = (mantissa << 8) | p[2 + i];
  if ((p[0] & 0x80) || exponent == 0x7FFF) return 0;  // negative, infinite or not a number
  const double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  if (!(value >= 1)) return 0;
  return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

// The sound data from `start` for `length` bytes, cut to the bytes the file holds.
void setData(SoundFileLayout& layout, size_t start, uint64_t length, size_t size) {
  layout.dataOffset = start;
  const uint64_t there = size - start;
  layout.dataLength = static_cast<uint32_t>(length < there ? length : there);
}

bool readAu(const uint8_t* bytes, size_t size, SoundFileLayout& layout) {
  if (size < kAuHeaderSize) return false;
  const uint32_t offset = u32be(bytes + 4);
  if (offset > size) return false;
  layout.rate = u32be(bytes + 16);
  layout.channels = static_cast<uint16_t>(u32be(bytes + 20));
  switch (u32be(bytes + 12)) {
    case 0:
    case 1: layout.encoding = 1; break;  // mu-law
    case 3: layout.bytesPerSample = 2; break;
    case 4: layout.bytesPerSample = 3; break;
    case 5: layout.bytesPerSample = 4; break;
    default: break;  // 2, 8-bit linear, and anything unknown: one byte per sample
  }
  setData(layout, offset, size - offset, size);
  return true;
}

// Chunks of IFF files (big-endian sizes) and RIFF files (little-endian): each begins with a
// four-byte identifier and a 32-bit size; the next begins after the body, padded to an even size.
uint64_t nextChunk(size_t at, uint32_t bodySize) {
  return static_cast<uint64_t>(at) + 8 + bodySize + (bodySize & 1);
}

bool readAiff(const uint8_t* bytes, size_t size, SoundFileLayout& layout) {
  for (uint64_t at = 12; at + 8 <= size;) {
    const uint8_t* chunk = bytes + at;
    const uint32_t bodySize = u32be(chunk + 4);
    if (tagIs(chunk, "COMM")) {
      if (at + 26 > size) return false;
      layout.channels = u16be(chunk + 8);
      layout.bytesPerSample = static_cast<uint16_t>(u16be(chunk + 14) >> 3);
      layout.rate = extendedToRate(chunk + 16);
    } else if (tagIs(chunk, "SSND")) {
      if (bodySize < 8 || at + 16 > size) return false;
      setData(layout, static_cast<size_t>(at) + 16, bodySize - 8, size);
      return true;
    }
    at = nextChunk(static_cast<size_t>(at), bodySize);
  }
  return false;
}

bool readWave(const uint8_t* bytes, size_t size, SoundFileLayout& layout) {
  bool haveFormat = false;
  for (uint64_t at = 12; at + 8 <= size;) {
    const uint8_t* chunk = bytes + at;
    const uint32_t bodySize = u32le(chunk + 4);
    if (!haveFormat && tagIs(chunk, "fmt ")) {
      if (at + 24 > size) return false;
      layout.channels = u16le(chunk + 10);
      layout.rate = u32le(chunk + 12);
      layout.bytesPerSample = static_cast<uint16_t>(u16le(chunk + 22) >> 3);
      haveFormat = true;
    } else if (haveFormat && tagIs(chunk, "data")) {
      setData(layout, static_cast<size_t>(at) + 8, bodySize, size);
      layout.encoding = 2;  // device order
      return true;
    }
    at = nextChunk(static_cast<size_t>(at), bodySize);
  }
  return false;
}

}  // namespace

bool readSoundFileLayout(const uint8_t* bytes, size_t size, SoundFileLayout& layout) {
  layout = SoundFileLayout();
  if (size >= 4 && u32be(bytes) == 0x2E736E64) return readAu(bytes, size, layout);  // ".snd"
  if (size >= 12 && (tagIs(bytes, "FORM") || tagIs(bytes + 8, "AIFF"))) return readAiff(bytes, size, layout);
  if (size >= 12 && tagIs(bytes, "RIFF") && tagIs(bytes + 8, "WAVE")) return readWave(bytes, size, layout);
  layout.rate = kRawRate;
  layout.dataLength = static_cast<uint32_t>(size);
  return true;
}
