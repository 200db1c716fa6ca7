// The GIF encoder: palette and transparency, the file's blocks and the LZW coder with its hash table.
#include "images/codecs/GifEncoder.h"

#include <array>
#include <memory>
#include <vector>

#include "images/ColorCube.h"
#include "platform/Platform.h"

namespace {

// --- LZW ---------------------------------------------------------------------------------------

constexpr int kHashSize = 5003;
constexpr int kHashShift = 4;  // 8 less the doublings that take kHashSize to 65536 or more
constexpr int kMaxCodes = 4096;
constexpr int kMaxWidth = 12;
constexpr uint32_t kPacketSize = 254;

// Codes packed low bit first into data sub-blocks of at most 254 bytes, written to the sink.
class CodeWriter {
 public:
  explicit CodeWriter(ByteSink& sink) : sink_(sink) {}

  void put(uint32_t code, int width) {
    accumulator_ |= code << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      byte(uint8_t(accumulator_));
      accumulator_ >>= 8;
      bits_ -= 8;
    }
  }
  // Writes the bits left as a last byte and the packet waiting.
  void flush() {
    if (bits_ > 0) byte(uint8_t(accumulator_));
    accumulator_ = 0;
    bits_ = 0;
    writePacket();
  }

 private:
  void byte(uint8_t value) {
    packet_[length_ + 1] = value;
    if (++length_ == kPacketSize) writePacket();
  }
  void writePacket() {
    if (length_ == 0) return;
    packet_[0] = uint8_t(length_);
    (void)sink_.write(packet_.data(), length_ + 1);  // a failure stays in the sink
    length_ = 0;
  }

  ByteSink& sink_;
  uint32_t accumulator_ = 0;
  int bits_ = 0;
  uint32_t length_ = 0;
  std::array<uint8_t, kPacketSize + 1> packet_{};
};

// The LZW coder of one image: strings found through an open-addressing table keyed by
// (pixel << 12) + prefix code. A full table keeps coding at 12 bits without a clear code.
class LzwEncoder {
 public:
  LzwEncoder(ByteSink& sink, int minimumSize)
      : writer_(sink), clearCode_(1 << minimumSize), width_(minimumSize + 1), nextFree_(clearCode_ + 2) {
    largest_ = (1 << width_) - 1;
    keys_.fill(-1);
  }

  // Codes `count` pixels given by next(), at least one; ends with the end code.
  template <typename Next>
  void run(uint32_t count, Next next) {
    output(uint32_t(clearCode_));
    int32_t prefix = int32_t(next());
    for (uint32_t n = 1; n < count; ++n) {
      const int32_t pixel = int32_t(next());
      const int32_t key = (pixel << kMaxWidth) + prefix;
      int slot = (pixel << kHashShift) ^ prefix;
      if (keys_[slot] == key) {
        prefix = codes_[slot];
        continue;
      }
      if (keys_[slot] >= 0) {
        const int step = slot == 0 ? 1 : kHashSize - slot;
        bool found = false;
        do {
          if ((slot -= step) < 0) slot += kHashSize;
          if (keys_[slot] == key) {
            prefix = codes_[slot];
            found = true;
            break;
          }
        } while (keys_[slot] >= 0);
        if (found) continue;
      }
      output(uint32_t(prefix));
      prefix = pixel;
      if (nextFree_ < kMaxCodes) {
        codes_[slot] = uint16_t(nextFree_++);
        keys_[slot] = key;
      }
    }
    output(uint32_t(prefix));
    output(uint32_t(clearCode_ + 1));
    writer_.flush();
  }

 private:
  void output(uint32_t code) {
    writer_.put(code, width_);
    if (nextFree_ > largest_ && width_ < kMaxWidth) {
      ++width_;
      largest_ = width_ == kMaxWidth ? kMaxCodes : (1 << width_) - 1;
    }
  }

  CodeWriter writer_;
  int clearCode_;
  int width_;
  int nextFree_;
  int largest_ = 0;
  std::array<int32_t, kHashSize> keys_;
  std::array<uint16_t, kHashSize> codes_{};
};

// --- Palette and file --------------------------------------------------------------------------

void word(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

// The 255-entry palette that true colour is quantised into: the window system's palette, whose
// first 216 entries are the colour cube.
void systemPalette(std::array<uint8_t, 768>& map) {
  for (uint32_t i = 0; i < 255; ++i) {
    Color color;
    if (gPlatform) {
      gPlatform->getPaletteColor(i, color);
    } else if (i < 216) {
      color.red = uint16_t(i / 36 * 51 * 257);
      color.green = uint16_t(i / 6 % 6 * 51 * 257);
      color.blue = uint16_t(i % 6 * 51 * 257);
    }
    map[3 * i] = uint8_t(color.red >> 8);
    map[3 * i + 1] = uint8_t(color.green >> 8);
    map[3 * i + 2] = uint8_t(color.blue >> 8);
  }
}

// The cube indices of 0xAARRGGBB pixels, row by row, with the error diffused along each row.
std::vector<uint8_t> quantisePixels(const Bitmap& pixels, bool noDither) {
  std::vector<uint8_t> indices(size_t{pixels.width} * pixels.height);
  for (uint32_t y = 0; y < pixels.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(pixels.data + size_t{y} * pixels.bytesPerRow);
    uint8_t* out = indices.data() + size_t{y} * pixels.width;
    CubeError error;
    const bool backwards = !noDither && (y & 1);
    for (uint32_t step = 0; step < pixels.width; ++step) {
      const uint32_t x = backwards ? pixels.width - 1 - step : step;
      out[x] = ColorCube::quantise(row[x] & 0xFFFFFF, error, noDither);
    }
  }
  return indices;
}

}  // namespace

uint32_t encodeGif(const Bitmap& pixels, const Color* palette, uint16_t colorCount, const Bitmap* mask,
                   bool noDither, ByteSink& sink) {
  if (pixels.bitsPerPixel != 32 || pixels.width == 0 || pixels.height == 0) return 0;
  const bool trueColor = palette == nullptr;
  const uint32_t count = trueColor ? 255 : colorCount;
  if (count > 256) return 0;
  if (mask && (mask->width < pixels.width || mask->height < pixels.height)) mask = nullptr;

  std::array<uint8_t, 768> map{};
  std::vector<uint8_t> quantised;
  if (trueColor) {
    systemPalette(map);
    quantised = quantisePixels(pixels, noDither);
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      map[3 * i] = uint8_t(palette[i].red >> 8);
      map[3 * i + 1] = uint8_t(palette[i].green >> 8);
      map[3 * i + 2] = uint8_t(palette[i].blue >> 8);
    }
  }
  const int transparent = mask && count < 256 ? int(count) : -1;
  if (transparent >= 0) map[3 * count] = map[3 * count + 1] = map[3 * count + 2] = 255;
  const uint32_t colors = transparent >= 0 ? count + 1 : count;
  int bits = 1;
  while ((1u << bits) < colors) ++bits;

  // Signature, logical screen, global table, the transparency's control extension, descriptor.
  const uint32_t start = sink.size();
  std::vector<uint8_t> head = {'G', 'I', 'F', '8', transparent >= 0 ? uint8_t('9') : uint8_t('7'), 'a'};
  word(head, pixels.width);
  word(head, pixels.height);
  head.insert(head.end(), {uint8_t(0x80 | ((bits - 1) << 5) | (bits - 1)), 0, 0});
  head.insert(head.end(), map.begin(), map.begin() + 3 * (1 << bits));
  if (transparent >= 0) head.insert(head.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(transparent), 0});
  head.push_back(0x2C);
  word(head, 0);
  word(head, 0);
  word(head, pixels.width);
  word(head, pixels.height);
  head.push_back(0);
  const int minimum = bits < 2 ? 2 : bits;
  head.push_back(uint8_t(minimum));
  (void)sink.write(head.data(), uint32_t(head.size()));

  uint32_t x = 0, y = 0;
  const auto next = [&]() -> uint32_t {
    uint32_t index;
    if (mask && transparent >= 0 && !readBitmapPixel(*mask, int(x), int(y))) {
      index = uint32_t(transparent);
    } else if (trueColor) {
      index = quantised[size_t{y} * pixels.width + x];
    } else {
      index = reinterpret_cast<const uint32_t*>(pixels.data + size_t{y} * pixels.bytesPerRow)[x];
      if (index >= count) index = 0;
    }
    if (++x == pixels.width) x = 0, ++y;
    return index;
  };
  auto coder = std::make_unique<LzwEncoder>(sink, minimum);
  coder->run(uint32_t{pixels.width} * pixels.height, next);
  const uint8_t tail[] = {0, 0x3B};
  (void)sink.write(tail, sizeof tail);
  return sink.failed() ? 0 : sink.size() - start;
}
