// Encoding and decoding of the frames between the program and its script sandbox.
#include "platform/SandboxFrames.h"

#include <cstring>

namespace {

// Shifting writes the high byte first whatever the machine's byte order: 300 becomes 0, 0, 1, 44.
void putLength(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 24);
  out[1] = static_cast<uint8_t>(value >> 16);
  out[2] = static_cast<uint8_t>(value >> 8);
  out[3] = static_cast<uint8_t>(value);
}

uint32_t getLength(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) << 24 | static_cast<uint32_t>(in[1]) << 16 |
         static_cast<uint32_t>(in[2]) << 8 | in[3];
}

}  // namespace

void writeFrameHeader(uint8_t* out, uint8_t type, uint32_t payloadLength) {
  out[0] = type;
  putLength(out + 1, payloadLength);
}

uint32_t frameLength(const uint8_t* header) { return getLength(header + 1); }

// The caller provides encodedTextSize(length) bytes at out: "ab" takes 8, namely 1, 0, 0, 0, 2,
// 'a', 'b', 0. A null text takes 6, whatever length says.
uint32_t encodeText(uint8_t* out, const char* text, uint32_t length) {
  if (!text) length = 0;
  out[0] = text ? 1 : 0;
  putLength(out + 1, length);
  if (length) std::memcpy(out + 5, text, length);
  out[5 + length] = 0;
  return encodedTextSize(length);
}

bool decodeTexts(const uint8_t* payload, uint32_t length, const char** texts, uint32_t* lengths, int& count,
                 int max) {
  count = 0;
  uint32_t at = 0;
  while (at < length) {
    // Six bytes are the smallest text, so the subtraction of 6 below cannot wrap.
    if (count >= max || length - at < 6) return false;
    const uint8_t present = payload[at];
    const uint32_t size = getLength(payload + at + 1);
    // The size is compared with what remains rather than added to at, since a huge size would wrap
    // the 32-bit sum and pass.
    if (present > 1 || size > length - at - 6 || payload[at + 5 + size] != 0 || (!present && size))
      return false;
    texts[count] = present ? reinterpret_cast<const char*>(payload + at + 5) : nullptr;
    lengths[count] = size;
    ++count;
    at += 6 + size;
  }
  return true;
}
