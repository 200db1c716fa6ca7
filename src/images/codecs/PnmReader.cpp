// The reader of PBM, PGM and PPM pictures (kinds P1 to P6) held in memory.
#include "images/codecs/PnmReader.h"

#include <algorithm>

#include "images/codecs/PictureLimits.h"

namespace {

bool isBlank(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// A cursor over the bytes with the header's number reading.
class PnmScanner {
 public:
  PnmScanner(const uint8_t* bytes, size_t size, size_t position)
      : bytes_(bytes), size_(size), at_(position) {}

  // Reads the next decimal number of the header: blanks are skipped, and any other text (a
  // comment) skips to the next line. False at the end of the data or past 2^32.
  bool readHeaderNumber(uint32_t& value) {
    for (;;) {
      while (at_ < size_ && isBlank(bytes_[at_])) ++at_;
      if (at_ >= size_) return false;
      if (isDigit(bytes_[at_])) return readDigits(value);
      while (at_ < size_ && bytes_[at_] != '\n') ++at_;
    }
  }

  // Reads the next sample of a text kind, skipping blanks; a bilevel sample is one digit, as
  // bits need no blanks between them. False at the end, on any other text or past `limit`.
  bool readTextSample(bool bilevel, uint32_t& value) {
    while (at_ < size_ && isBlank(bytes_[at_])) ++at_;
    if (at_ >= size_ || !isDigit(bytes_[at_])) return false;
    if (bilevel) {
      value = bytes_[at_++] - '0';
      return value <= 1;
    }
    return readDigits(value);
  }

  size_t position() const { return at_; }
  void skip(size_t count) { at_ += count; }
  size_t left() const { return size_ - at_; }
  const uint8_t* here() const { return bytes_ + at_; }

 private:
  bool readDigits(uint32_t& value) {
    uint64_t number = 0;
    while (at_ < size_ && isDigit(bytes_[at_])) {
      number = number * 10 + (bytes_[at_++] - '0');
      if (number > UINT32_MAX) return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
  }

  const uint8_t* bytes_;
  size_t size_;
  size_t at_;
};

uint32_t scaleSample(uint32_t sample, uint32_t maximum) { return std::min(sample, maximum) * 255 / maximum; }

}  // namespace

Bitmap* readPnm(const uint8_t* bytes, size_t size, bool maskOnly) {
  if (size < 3 || bytes[0] != 'P' || bytes[1] < '1' || bytes[1] > '6') return nullptr;
  const int kind = bytes[1] - '0';
  const bool bilevel = kind == 1 || kind == 4;
  if (maskOnly && !bilevel) return nullptr;
  const bool binary = kind >= 4;
  const uint32_t channels = (kind == 3 || kind == 6) ? 3 : 1;

  PnmScanner scanner(bytes, size, 2);
  uint32_t width = 0, height = 0, maximum = 1;
  if (!scanner.readHeaderNumber(width) || !scanner.readHeaderNumber(height)) return nullptr;
  if (!bilevel && !scanner.readHeaderNumber(maximum)) return nullptr;
  if (maximum == 0 || maximum > 65535 || !isPictureSizeAllowed(width, height)) return nullptr;
  // One blank byte ends the header of a binary kind; the text kinds' reading skips blanks.
  if (binary) {
    if (scanner.left() == 0 || !isBlank(*scanner.here())) return nullptr;
    scanner.skip(1);
  }

  // The data must hold the picture before its memory is taken.
  const uint64_t samples = uint64_t{width} * height * channels;
  const uint64_t rowBytes =
      bilevel ? (uint64_t{width} + 7) / 8 : uint64_t{width} * channels * (maximum > 255 ? 2 : 1);
  const uint64_t needed = binary ? rowBytes * height : (bilevel ? samples : samples * 2 - 1);
  if (scanner.left() < needed) return nullptr;

  Bitmap* bitmap = newBitmap(bilevel ? 1 : 32, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  if (!bitmap) return nullptr;
  const bool wide = maximum > 255;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = scanner.here() + (binary ? rowBytes * y : 0);
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t sample[3] = {0, 0, 0};
      for (uint32_t c = 0; c < channels; ++c) {
        if (!binary) {
          if (!scanner.readTextSample(bilevel, sample[c])) {
            deleteBitmap(bitmap);
            return nullptr;
          }
        } else if (bilevel) {
          sample[c] = (row[x / 8] >> (7 - x % 8)) & 1;
        } else if (wide) {
          const uint8_t* at = row + (x * channels + c) * 2;
          sample[c] = uint32_t{at[0]} << 8 | at[1];
        } else {
          sample[c] = row[x * channels + c];
        }
      }
      uint32_t value = 0;
      if (bilevel) {
        value = sample[0];
      } else if (channels == 1) {
        const uint32_t grey = scaleSample(sample[0], maximum);
        value = grey << 16 | grey << 8 | grey;
      } else {
        value = scaleSample(sample[0], maximum) << 16 | scaleSample(sample[1], maximum) << 8 |
                scaleSample(sample[2], maximum);
      }
      writeBitmapPixel(*bitmap, static_cast<int>(x), static_cast<int>(y), value);
    }
  }
  return bitmap;
}
