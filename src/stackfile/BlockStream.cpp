// Block readers and writers.
#include "stackfile/BlockStream.h"

#include <bit>
#include <cstring>

#include "shell/Allocator.h"
#include "stackfile/Scrambler.h"
#include "stackfile/StreamIO.h"

namespace {
// Moves blocks of known length between a stream and memory as big-endian values. The typed reads
// go through readBytes, which calls fill when the buffer is used up; readCString scans the same
// buffer directly. The typed writes go through writeBytes, which calls flush when the buffer is
// full. With a key the reader restores the whole block at its first fill, while the writer
// scrambles the bytes buffer by buffer. The writer's destructor writes nothing, so a block is
// complete only after flush(true).
constexpr uint32_t kShortTagLimit = 256;
// The short header has 8 bits for the tag, 23 for the length and a clear top bit. Tag 255 with
// length 8388607 still fits in 4 bytes; tag 256 or length 8388608 needs 8.
constexpr uint32_t kShortLengthLimit = 1u << 23;
}  // namespace

// writeTagAndLength chooses its form with this function, so a size computed beforehand matches
// what is written.
uint32_t tagAndLengthSize(uint32_t tag, uint32_t length) {
  return tag < kShortTagLimit && length < kShortLengthLimit ? 4 : 8;
}

// The key is kept as a pointer, so its bytes must live until the first fill. A buffer that cannot
// be allocated here shows up only at that fill, as a read failure.
BlockReader::BlockReader(FileStream* stream, uint32_t blockLength, const uint8_t* key)
    : stream_(stream), key_(key), length_(blockLength), unread_(blockLength) {
  if (!key_) buffer_ = static_cast<uint8_t*>(allocateMemory(kBlockBufferSize));
}

BlockReader::~BlockReader() { freeMemory(buffer_); }

// Refills from the start of the buffer, so it may be called only once readPosition_ has reached
// available_.
int BlockReader::fill() {
  if (unread_ == 0) return kStreamEndOfBlock;
  // A block longer than the rest of the stream fails before anything is read, which also bounds
  // the allocation below by what the stream holds.
  if (!stream_ || unread_ > stream_->remaining()) return kStreamReadFailed;
  if (key_) {
    // The whole block at once: the transform is undone over all of it.
    if (buffer_) return kStreamEndOfBlock;
    buffer_ = static_cast<uint8_t*>(allocateMemory(unread_));
    if (!buffer_) return kStreamReadFailed;
    uint32_t n = unread_;
    if (readFromStream(buffer_, 1, n, stream_) != kStreamOk) return kStreamReadFailed;
    unscrambleText(buffer_, key_, n);
    readPosition_ = 0;
    available_ = n;
    unread_ = 0;
    return kStreamOk;
  }
  if (!buffer_) return kStreamReadFailed;
  // A block of 40000 bytes arrives in fills of 16384, 16384 and 7232 bytes.
  uint32_t n = unread_ < kBlockBufferSize ? unread_ : kBlockBufferSize;
  if (readFromStream(buffer_, 1, n, stream_) != kStreamOk) return kStreamReadFailed;
  readPosition_ = 0;
  available_ = n;
  unread_ -= n;
  return kStreamOk;
}

// Loops because a value may straddle two fills. On failure the bytes copied so far stay consumed.
int BlockReader::readBytes(void* destination, uint32_t n) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  while (n) {
    if (readPosition_ == available_) {
      int r = fill();
      if (r != kStreamOk) return r;
    }
    uint32_t take = available_ - readPosition_;
    if (take > n) take = n;
    if (out) {
      std::memcpy(out, buffer_ + readPosition_, take);
      out += take;
    }
    readPosition_ += take;
    consumed_ += take;
    n -= take;
  }
  return kStreamOk;
}

int BlockReader::readByte(uint8_t& value) {
  value = 0;
  return readBytes(&value, 1);
}

int BlockReader::readU16(uint16_t& value) {
  uint8_t b[2] = {0, 0};
  int r = readBytes(b, 2);
  value = static_cast<uint16_t>(b[0] << 8 | b[1]);
  return r;
}

int BlockReader::readI16(int16_t& value) {
  uint16_t v;
  int r = readU16(v);
  value = static_cast<int16_t>(v);
  return r;
}

int BlockReader::readU32(uint32_t& value) {
  uint8_t b[4] = {0, 0, 0, 0};
  int r = readBytes(b, 4);
  value = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  return r;
}

int BlockReader::readI32(int32_t& value) {
  uint32_t v;
  int r = readU32(v);
  value = static_cast<int32_t>(v);
  return r;
}

int BlockReader::readDouble(double& value) {
  uint32_t high, low;
  int r = readU32(high);
  if (r == kStreamOk) r = readU32(low);
  value = r == kStreamOk ? std::bit_cast<double>(uint64_t{high} << 32 | low) : 0.0;
  return r;
}

int BlockReader::readCString(char*& text) {
  text = nullptr;
  uint8_t* result = nullptr;
  uint32_t length = 0;
  for (;;) {
    if (readPosition_ == available_) {
      int r = fill();
      if (r != kStreamOk) {
        freeMemory(result);
        return r;
      }
    }
    const uint8_t* start = buffer_ + readPosition_;
    uint32_t span = available_ - readPosition_;
    const void* zero = std::memchr(start, 0, span);
    uint32_t take = zero ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - start) : span;
    // An empty piece allocates nothing, which is why an empty text stays null.
    if (take) {
      uint8_t* grown = static_cast<uint8_t*>(allocateMemory(length + take + 1));
      if (!grown) {
        freeMemory(result);
        return kStreamReadFailed;
      }
      copyBytes(grown, result, length);
      std::memcpy(grown + length, start, take);
      freeMemory(result);
      result = grown;
      length += take;
      result[length] = 0;
    }
    // The zero byte is consumed but not counted in the length: "abc" takes 3 bytes and uses 4.
    uint32_t used = take + (zero ? 1 : 0);
    readPosition_ += used;
    consumed_ += used;
    if (zero) break;
  }
  text = reinterpret_cast<char*>(result);
  return kStreamOk;
}

int BlockReader::readTagAndLength(uint32_t& tag, uint32_t& length, uint32_t& headerSize) {
  uint32_t first;
  int r = readU32(first);
  if (r != kStreamOk) return r;
  // The top bit of the first word tells the two forms apart: 0x00012C05 is tag 5 with length 300.
  if (!(first & 0x80000000u)) {
    tag = first & 0xFF;
    length = (first >> 8) & 0x7FFFFF;
    headerSize = 4;
    return kStreamOk;
  }
  uint32_t second;
  r = readU32(second);
  if (r != kStreamOk) return r;
  // The second word carries the upper 24 bits of the tag and, in its top byte, length bits 23 to
  // 30. The words 0x80000A34 and 0x00000012 give tag 0x1234 and length 10.
  tag = (first & 0xFF) | (second & 0xFFFFFF) << 8;
  length = ((first >> 8) & 0x7FFFFF) | (second >> 24) << 23;
  headerSize = 8;
  return kStreamOk;
}

int BlockReader::skipFromMark(uint32_t n) {
  uint32_t since = consumed_ - mark_;
  if (since > n) return kStreamReadFailed;
  return readBytes(nullptr, n - since);
}

int BlockReader::skipRest() {
  if (unread_ == 0) return kStreamOk;
  if (!stream_ || !stream_->seek(unread_, FileStream::kFromCurrent)) return kStreamReadFailed;
  // Afterwards bytesLeft counts just the bytes still in the buffer.
  consumed_ += unread_;
  unread_ = 0;
  return kStreamOk;
}

BlockWriter::BlockWriter(FileStream* stream, const uint8_t* key) : stream_(stream), key_(key) {}

int BlockWriter::flush(bool final) {
  if (error_) return error_;
  // The transform may hold bytes back until more follow, so ready can be less than fill_ unless
  // final is set.
  uint32_t ready = key_ ? transformBlock(transformState_, key_, buffer_, fill_, final) : fill_;
  if (ready) {
    int r = writeToStream(buffer_, 1, ready, stream_);
    if (r != kStreamOk) return error_ = r;
    // Bytes held back move to the front, where new bytes are appended behind them.
    std::memmove(buffer_, buffer_ + ready, fill_ - ready);
    fill_ -= ready;
  }
  return kStreamOk;
}

int BlockWriter::writeBytes(const void* bytes, uint32_t n) {
  if (error_) return error_;
  const uint8_t* in = static_cast<const uint8_t*>(bytes);
  total_ += n;
  while (n) {
    if (fill_ == kBlockBufferSize) {
      int r = flush(false);
      if (r != kStreamOk) return r;
      // A buffer still full after a flush could take nothing more, and the loop would never end.
      if (fill_ == kBlockBufferSize) return error_ = kStreamWriteFailed;
    }
    uint32_t take = kBlockBufferSize - fill_;
    if (take > n) take = n;
    std::memcpy(buffer_ + fill_, in, take);
    fill_ += take;
    in += take;
    n -= take;
  }
  return kStreamOk;
}

int BlockWriter::writeByte(uint8_t value) { return writeBytes(&value, 1); }

int BlockWriter::writeU16(uint16_t value) {
  uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return writeBytes(b, 2);
}

int BlockWriter::writeU32(uint32_t value) {
  uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                  static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return writeBytes(b, 4);
}

int BlockWriter::writeFloat(float value) { return writeU32(std::bit_cast<uint32_t>(value)); }

int BlockWriter::writeDouble(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  int r = writeU32(static_cast<uint32_t>(bits >> 32));
  return r == kStreamOk ? writeU32(static_cast<uint32_t>(bits)) : r;
}

int BlockWriter::writeCString(const char* text) {
  return writeBytes(text ? text : "", text ? static_cast<uint32_t>(std::strlen(text)) + 1 : 1);
}

int BlockWriter::writeTagAndLength(uint32_t tag, uint32_t length) {
  if (tagAndLengthSize(tag, length) == 4) return writeU32(length << 8 | (tag & 0xFF));
  // The low parts of tag and length sit where the short form has them; the set top bit announces
  // the second word.
  int r = writeU32(0x80000000u | (length & 0x7FFFFF) << 8 | (tag & 0xFF));
  if (r != kStreamOk) return r;
  return writeU32(((length >> 23) & 0xFF) << 24 | ((tag >> 8) & 0xFFFFFF));
}
