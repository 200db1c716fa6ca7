// The GIF decoder: container walk, LZW decoding, interlacing and frame compositing.
#include "images/codecs/GifDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "images/ImagePixmaps.h"
#include "images/codecs/PictureLimits.h"

void GifPicture::clear() {
  for (GifFrame& frame : frames) {
    destroyImagePixmap(frame.pixels);
    deleteBitmap(frame.mask);
  }
  frames.clear();
  palette.clear();
  width = height = 0;
}

namespace {

// --- LZW ---------------------------------------------------------------------------------------

constexpr int kTableSize = 4100;
constexpr int kMaxCodeSize = 12;

// Reads the codes of one image's data sub-blocks, low bit first.
class CodeReader {
 public:
  CodeReader(const uint8_t*& cursor, const uint8_t* end) : cursor_(cursor), end_(end) {}

  // The next code of `size` bits; `endCode` once the data or its sub-blocks run out.
  int read(int size, int endCode) {
    while (bits_ < size) {
      const int byte = nextByte();
      if (byte < 0) return endCode;
      accumulator_ |= uint32_t(byte) << bits_;
      bits_ += 8;
    }
    const int code = int(accumulator_ & ((1u << size) - 1));
    accumulator_ >>= size;
    bits_ -= size;
    return code;
  }
  bool exhausted() const { return cursor_ >= end_; }
  // Skips what is left of the data up to and past its terminating empty sub-block.
  void skipRest() {
    while (!terminated_ && cursor_ < end_) {
      if (left_ == 0) {
        left_ = *cursor_++;
        if (left_ == 0) terminated_ = true;
        continue;
      }
      const size_t step = std::min<size_t>(left_, size_t(end_ - cursor_));
      cursor_ += step;
      left_ -= int(step);
    }
  }

 private:
  int nextByte() {
    if (terminated_) return -1;
    if (left_ == 0) {
      if (cursor_ >= end_) return -1;
      left_ = *cursor_++;
      if (left_ == 0) {
        terminated_ = true;
        return -1;
      }
    }
    if (cursor_ >= end_) return -1;
    --left_;
    return *cursor_++;
  }

  const uint8_t*& cursor_;
  const uint8_t* end_;
  uint32_t accumulator_ = 0;
  int bits_ = 0;
  int left_ = 0;
  bool terminated_ = false;
};

// Where decoded indices go: the image's rectangle, row by row or in the four interlaced passes.
class IndexOutput {
 public:
  IndexOutput(uint8_t* buffer, uint32_t width, uint32_t height, bool interlaced)
      : buffer_(buffer), width_(width), size_(width * height), pass_(interlaced ? 1 : 0) {}

  // Writes a string given last byte first: straight into the buffer when it fits in the rows
  // left of a picture that is not interlaced, else byte by byte.
  void putReversed(const uint8_t* bytes, uint32_t length) {
    if (pass_ == 0 && length <= size_ - std::min(position_, size_)) {
      uint8_t* out = buffer_ + position_;
      for (uint32_t i = 0; i < length; ++i) out[i] = bytes[length - 1 - i];
      position_ += length;
      return;
    }
    while (length > 0) put(bytes[--length]);
  }

  void put(uint8_t index) {
    if (position_ >= size_) return;
    buffer_[position_++] = index;
    if (pass_ == 0 || position_ % width_ != 0) return;
    position_ += width_ * (pass_ <= 2 ? 7 : pass_ == 3 ? 3 : 1);
    while (pass_ != 0 && position_ >= size_) {
      static constexpr uint32_t kRestartRow[] = {0, 4, 2, 1};
      if (pass_ == 4) {
        pass_ = 0;
      } else {
        position_ = width_ * kRestartRow[pass_];
        ++pass_;
      }
    }
  }

 private:
  uint8_t* buffer_;
  uint32_t width_;
  uint32_t size_;
  uint32_t position_ = 0;
  int pass_;  // 0: not interlaced (or the passes are done)
};

struct LzwEntry {
  bool used = false;
  uint8_t suffix = 0;
  uint8_t first = 0;
  int16_t prefix = -1;
};

// The LZW table and string stack of one image's decoding.
class LzwDecoder {
 public:
  // Decodes one image's LZW data (from its minimum code size byte) into `output`, leaving the
  // cursor past the data's sub-blocks. True when the stream ends, by its end code or by running
  // out of data; false for a malformed stream (a code size above 11, a first code that is no
  // string, a string longer than the table, or a full table with the data exhausted).
  bool decode(const uint8_t*& cursor, const uint8_t* end, IndexOutput& output) {
    if (cursor >= end) return true;
    minimum_ = *cursor++;
    if (minimum_ > kMaxCodeSize - 1) return false;
    clearCode_ = 1 << minimum_;
    endCode_ = clearCode_ + 1;
    CodeReader reader(cursor, end);
    const bool ok = run(reader, output);
    reader.skipRest();
    return ok;
  }

 private:
  void reset() {
    for (int i = 0; i < kTableSize; ++i)
      table_[i] = i < clearCode_ ? LzwEntry{true, uint8_t(i), uint8_t(i), -1} : LzwEntry{};
    size_ = minimum_ + 1;
    nextGrowth_ = (1 << size_) - 1;
    nextFree_ = clearCode_ + 2;
  }

  void grow() {
    if (size_ >= kMaxCodeSize) return;
    ++size_;
    nextGrowth_ = nextGrowth_ * 2 + 1;
  }

  int read(CodeReader& reader) {
    int code = reader.read(size_, endCode_);
    if (code > kTableSize) code = endCode_;
    if (code == nextGrowth_) grow();
    return code;
  }

  // Writes the string of a used code; false when it is longer than the table.
  bool put(int code, IndexOutput& output) {
    uint32_t depth = 0;
    while (code >= 0) {
      if (depth == kTableSize) return false;
      stack_[depth++] = table_[code].suffix;
      code = table_[code].prefix;
    }
    output.putReversed(stack_.data(), depth);
    return true;
  }

  bool run(CodeReader& reader, IndexOutput& output) {
    reset();
    int previous = -1;
    for (;;) {
      const int code = read(reader);
      if (code == endCode_) return true;
      if (code == clearCode_) {
        reset();
        previous = -1;
        continue;
      }
      if (previous < 0) {
        if (!table_[code].used || !put(code, output)) return false;
        previous = code;
        continue;
      }
      const uint8_t previousFirst = table_[previous].first;
      if (table_[code].used) {
        if (!put(code, output)) return false;
        while (nextFree_ < kTableSize && table_[nextFree_].used) ++nextFree_;
        if (nextFree_ >= kTableSize) {
          if (reader.exhausted()) return false;
          nextFree_ = kTableSize - 1;
        }
        if (nextFree_ == nextGrowth_) grow();
        table_[nextFree_] = {true, table_[code].first, previousFirst, int16_t(previous)};
      } else {
        table_[code] = {true, previousFirst, previousFirst, int16_t(previous)};
        if (!put(code, output)) return false;
      }
      previous = code;
    }
  }

  std::array<LzwEntry, kTableSize> table_;
  std::array<uint8_t, kTableSize> stack_;
  int minimum_ = 0, clearCode_ = 0, endCode_ = 0;
  int size_ = 0, nextGrowth_ = 0, nextFree_ = 0;
};

// --- Container walk and compositing ------------------------------------------------------------

constexpr uint32_t kCleared = 0xFF000000;

uint16_t readWord(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Reads `count` colour table entries; false when the data is short.
bool readTable(const uint8_t*& cursor, const uint8_t* end, uint32_t count, std::vector<uint32_t>& palette) {
  if (size_t(end - cursor) < size_t{count} * 3) return false;
  palette.assign(count, 0);
  for (uint32_t i = 0; i < count; ++i, cursor += 3)
    palette[i] = uint32_t(cursor[0]) << 16 | uint32_t(cursor[1]) << 8 | cursor[2];
  return true;
}

Bitmap* copyOf(const Bitmap* bitmap) {
  if (!bitmap) return nullptr;
  Bitmap* copy = newBitmap(bitmap->bitsPerPixel, bitmap->width, bitmap->height);
  if (!copy) return nullptr;
  copy->depth = bitmap->depth;
  std::memcpy(copy->data, bitmap->data, size_t{bitmap->bytesPerRow} * bitmap->height);
  return copy;
}

uint32_t* row(Bitmap& bitmap, uint32_t y) {
  return reinterpret_cast<uint32_t*>(bitmap.data + size_t{bitmap.bytesPerRow} * y);
}

struct Rect {
  uint32_t left, top, width, height;
};

void fillRect(Bitmap& bitmap, const Rect& r, uint32_t value) {
  for (uint32_t y = r.top; y < r.top + r.height; ++y) {
    if (bitmap.bitsPerPixel == 32) {
      std::fill_n(row(bitmap, y) + r.left, r.width, value);
      continue;
    }
    for (uint32_t x = r.left; x < r.left + r.width; ++x) writeBitmapPixel(bitmap, int(x), int(y), value);
  }
}

// Turns the pixels that the mask leaves out black.
void clearMaskedOut(Bitmap& pixels, const Bitmap& mask) {
  for (uint32_t y = 0; y < pixels.height; ++y) {
    uint32_t* line = row(pixels, y);
    for (uint32_t x = 0; x < pixels.width; ++x)
      if (!readBitmapPixel(mask, int(x), int(y))) line[x] = kCleared;
  }
}

// The decoding of one file: the state carried from block to block.
class GifReader {
 public:
  GifReader(GifPicture& out, bool firstFrameMask, uint64_t animationPixels)
      : out_(out), firstFrameMask_(firstFrameMask), animationPixels_(animationPixels) {}
  ~GifReader() {
    deleteBitmap(accumulation_);
    deleteBitmap(workingMask_);
  }

  bool run(const uint8_t* bytes, size_t size) {
    if (size < 13) return false;
    const uint8_t* cursor = bytes + 6;
    const uint8_t* end = bytes + size;
    const uint16_t width = readWord(cursor), height = readWord(cursor + 2);
    const uint8_t packed = cursor[4];
    cursor += 7;
    if (!isPictureSizeAllowed(width, height)) return false;
    out_.width = width;
    out_.height = height;
    const uint32_t count = 2u << (packed & 7);
    if (packed & 0x80) {
      if (!readTable(cursor, end, count, out_.palette)) return false;
    } else {
      out_.palette.assign(count, 0);
    }
    palette_ = out_.palette;
    while (cursor < end) {
      const uint8_t byte = *cursor++;
      if (byte == 0x3B) break;
      if (byte == 0x21 && !readExtension(cursor, end)) break;
      if (byte == 0x2C && !readImage(cursor, end)) break;
    }
    // A graphic control extension with no image after it removes its transparent colour.
    if (transparent_ && transparentIndex_ < out_.palette.size())
      out_.palette.erase(out_.palette.begin() + transparentIndex_);
    return !out_.frames.empty();
  }

 private:
  // Reads an extension after its introducer; false when the data ran out.
  bool readExtension(const uint8_t*& cursor, const uint8_t* end) {
    if (end - cursor < 2) return false;
    const uint8_t label = cursor[0];
    uint8_t length = cursor[1];
    cursor += 2;
    if (label == 0xF9 && length == 4) {
      if (end - cursor < 4) return false;
      transparent_ = cursor[0] & 1;
      if (transparent_) transparentIndex_ = cursor[3];
      disposal_ = cursor[0] & 0x1C;
      delay_ = readWord(cursor + 1);
      cursor += 4;
      if (cursor >= end) return false;
      length = *cursor++;
    }
    while (length != 0) {
      if (size_t(end - cursor) <= length) return false;
      cursor += length;
      length = *cursor++;
    }
    return true;
  }

  // Reads an image after its separator and adds its frame; false when decoding ends.
  bool readImage(const uint8_t*& cursor, const uint8_t* end) {
    if (end - cursor < 9) return false;
    const Rect r{readWord(cursor), readWord(cursor + 2), readWord(cursor + 4), readWord(cursor + 6)};
    const uint8_t packed = cursor[8];
    cursor += 9;
    if (r.left >= 0x8000 || r.top >= 0x8000 || r.left + r.width > out_.width ||
        r.top + r.height > out_.height)
      return false;
    if (packed & 0x80 && !readTable(cursor, end, 1u << ((packed & 7) + 1), palette_)) return false;
    const uint64_t screen = uint64_t{out_.width} * out_.height;
    if ((out_.frames.size() + 1) * screen > animationPixels_ || out_.frames.size() >= kMaxGifFrames)
      return false;
    std::vector<uint8_t> indices(size_t{r.width} * r.height, 0);
    IndexOutput output(indices.data(), r.width, r.height, packed & 0x40);
    if (!lzw_.decode(cursor, end, output)) return false;
    const bool ok = addFrame(r, indices);
    transparent_ = false;
    return ok;
  }

  bool opaqueAt(const std::vector<uint8_t>& indices, const Rect& r, uint32_t x, uint32_t y) const {
    return !transparent_ || indices[size_t{y} * r.width + x] != transparentIndex_;
  }

  // Composites the image into a new frame; false when memory runs out.
  bool addFrame(const Rect& r, const std::vector<uint8_t>& indices) {
    GifFrame frame;
    frame.delay = std::max<uint16_t>(delay_, 1);
    if (transparent_ && !updateMask(r, indices, frame)) return false;
    // Each frame is a new pixmap of the screen, cleared to black.
    frame.pixels = makeImagePixmap(out_.width, out_.height, kDecodedDepth);
    if (!frame.pixels || frame.pixels->bits.bytesPerRow != uint32_t{out_.width} * 4) {
      destroyImagePixmap(frame.pixels);
      deleteBitmap(frame.mask);
      return false;
    }
    Bitmap& pixels = frame.pixels->bits;
    const size_t screenBytes = size_t{pixels.bytesPerRow} * pixels.height;
    if (out_.frames.empty()) {
      // The first image on the cleared screen; its masked-out pixels turn black, and so they are
      // in what later frames accumulate.
      drawImage(pixels, r, indices, false);
      if (frame.mask) clearMaskedOut(pixels, *frame.mask);
    } else {
      // From the second image on, the frames accumulate from a copy of the first.
      if (!accumulation_ && !(accumulation_ = copyOf(&out_.frames[0].pixels->bits))) {
        destroyImagePixmap(frame.pixels);
        deleteBitmap(frame.mask);
        return false;
      }
      Bitmap* saved = disposal_ == 12 && transparent_ ? copyOf(accumulation_) : nullptr;
      // The accumulation for the next frame: disposal 8 clears the image's rectangle, 12 keeps
      // (or, with transparency, restores) what was there before; others keep the image.
      const bool keepsImage = disposal_ != 8 && disposal_ != 12;
      if (transparent_ || keepsImage) {
        drawImage(*accumulation_, r, indices, transparent_);
        std::memcpy(pixels.data, accumulation_->data, screenBytes);
      } else {
        if (r.width != out_.width || r.height != out_.height)
          std::memcpy(pixels.data, accumulation_->data, screenBytes);
        drawImage(pixels, r, indices, false);
      }
      if (transparent_ && firstFrameMask_) {
        deleteBitmap(frame.mask);
        frame.mask = copyOf(out_.frames[0].mask);
      }
      if (disposal_ == 8) fillRect(*accumulation_, r, kCleared);
      else if (saved) std::swap(*saved, *accumulation_);
      deleteBitmap(saved);
      if (frame.mask) clearMaskedOut(pixels, *frame.mask);
    }
    out_.frames.push_back(frame);
    return true;
  }

  // Sets the working mask from a transparent image and gives the frame its copy.
  bool updateMask(const Rect& r, const std::vector<uint8_t>& indices, GifFrame& frame) {
    if (!workingMask_ && !(workingMask_ = newBitmap(1, out_.width, out_.height))) return false;
    Bitmap* saved = disposal_ == 12 ? copyOf(workingMask_) : nullptr;
    for (uint32_t y = 0; y < r.height; ++y)
      for (uint32_t x = 0; x < r.width; ++x)
        writeBitmapPixel(*workingMask_, int(r.left + x), int(r.top + y), opaqueAt(indices, r, x, y));
    frame.mask = copyOf(workingMask_);
    if (saved) std::swap(*saved, *workingMask_);
    else if (disposal_ == 8) fillRect(*workingMask_, r, 0);
    deleteBitmap(saved);
    return frame.mask != nullptr;
  }

  // Puts the image's colours into `target` at its rectangle; `keyed` skips transparent pixels.
  // An index past the palette is black.
  void drawImage(Bitmap& target, const Rect& r, const std::vector<uint8_t>& indices, bool keyed) const {
    std::array<uint32_t, 256> colours;
    for (size_t i = 0; i < colours.size(); ++i)
      colours[i] = kCleared | (i < palette_.size() ? palette_[i] : 0);
    const bool skip = keyed && transparent_;
    for (uint32_t y = 0; y < r.height; ++y) {
      uint32_t* line = row(target, r.top + y) + r.left;
      const uint8_t* in = indices.data() + size_t{y} * r.width;
      if (!skip) {
        for (uint32_t x = 0; x < r.width; ++x) line[x] = colours[in[x]];
        continue;
      }
      for (uint32_t x = 0; x < r.width; ++x)
        if (in[x] != transparentIndex_) line[x] = colours[in[x]];
    }
  }

  GifPicture& out_;
  bool firstFrameMask_;
  uint64_t animationPixels_;
  std::vector<uint32_t> palette_;   // the current one: global, or the last local table
  Bitmap* accumulation_ = nullptr;  // from the second image on
  Bitmap* workingMask_ = nullptr;
  LzwDecoder lzw_;
  bool transparent_ = false;
  uint8_t transparentIndex_ = 0;
  uint8_t disposal_ = 0;
  uint16_t delay_ = 0;
};

}  // namespace

bool decodeGif(const uint8_t* bytes, size_t size, GifPicture& out, bool firstFrameMask,
               uint64_t animationPixels) {
  out.clear();
  auto reader = std::make_unique<GifReader>(out, firstFrameMask, animationPixels);
  if (reader->run(bytes, size)) return true;
  out.clear();
  return false;
}
