// Hand-made GIF bytes for the GIF tests: a header with a 4-colour table, control extensions and
// images coded with root codes only.
#pragma once
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gif_test {

using Bytes = std::vector<uint8_t>;

inline void word(Bytes& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// Header and logical screen with a global table of 4 colours: black, red, green, blue.
inline Bytes header(uint16_t w, uint16_t h) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  word(b, w);
  word(b, h);
  b.insert(b.end(), {0x81, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  return b;
}

inline void control(Bytes& b, uint8_t disposal, uint16_t delay, int transparent) {
  b.insert(b.end(), {0x21, 0xF9, 4, uint8_t(disposal | (transparent >= 0 ? 1 : 0))});
  word(b, delay);
  b.insert(b.end(), {uint8_t(transparent >= 0 ? transparent : 0), 0});
}

// An image whose indices are coded as roots only (3-bit codes, a clear code every two), so that
// the table never grows; `cut` drops the end code and terminator to leave the data short.
inline void image(Bytes& b, uint16_t x, uint16_t y, uint16_t w, uint16_t h, const Bytes& indices,
                  bool interlaced = false, bool cut = false) {
  b.push_back(0x2C);
  word(b, x);
  word(b, y);
  word(b, w);
  word(b, h);
  b.push_back(interlaced ? 0x40 : 0);
  Bytes codes = {4};
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0 && i) codes.push_back(4);
    codes.push_back(indices[i]);
  }
  if (!cut) codes.push_back(5);
  Bytes data;
  uint32_t acc = 0, bits = 0;
  for (uint8_t c : codes) {
    acc |= uint32_t(c) << bits;
    bits += 3;
    for (; bits >= 8; bits -= 8, acc >>= 8) data.push_back(uint8_t(acc));
  }
  if (bits && !cut) data.push_back(uint8_t(acc));
  b.push_back(2);
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    b.push_back(uint8_t(n));
    b.insert(b.end(), data.begin() + long(i), data.begin() + long(i + n));
  }
  if (!cut) b.push_back(0);
}

// Two 2 x 1 frames, each transparent where the other is opaque: the first at index 0 (its
// right pixel), the second at index 1 (its left pixel).
inline Bytes crossedMasks() {
  Bytes b = header(2, 1);
  control(b, 0, 1, 0);
  image(b, 0, 0, 2, 1, {1, 0});
  control(b, 0, 1, 1);
  image(b, 0, 0, 2, 1, {1, 2});
  b.push_back(0x3B);
  return b;
}

inline Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), {}};
}

}  // namespace gif_test
