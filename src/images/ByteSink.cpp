// The growing sink of image encoders and exports.
#include "images/ByteSink.h"

#include <cstring>

#include "shell/Allocator.h"
#include "stackfile/StreamIO.h"

// Collects bytes in a file stream or in one memory buffer that write enlarges through reserve, and
// refuses everything after the first write that fails.
ByteSink::~ByteSink() { freeMemory(data_); }

bool ByteSink::reserve(uint32_t bytes) {
  if (file_ || bytes <= capacity_) return true;
  // The old buffer is freed only after the copy, so a failed allocation leaves the bytes written
  // so far intact.
  uint8_t* grown = static_cast<uint8_t*>(allocateMemory(bytes));
  if (!grown) return false;
  if (size_) std::memcpy(grown, data_, size_);
  freeMemory(data_);
  data_ = grown;
  capacity_ = bytes;
  return true;
}

bool ByteSink::write(const void* bytes, uint32_t length) {
  if (failed_) return false;
  if (length == 0) return true;
  if (file_) {
    failed_ = writeToStream(bytes, 1, length, file_) != kStreamOk;
  } else if (uint64_t{size_} + length > 0xFFFFFFFFu) {
    failed_ = true;
  } else if (size_ + length > capacity_) {
    // Grow by half again at least, so that many small writes copy little.
    uint64_t wanted = uint64_t{capacity_} + capacity_ / 2 + 64;
    // A first write of 10 bytes gets 64, the next growth 64 + 32 + 64 = 160; a write longer than
    // that gets exactly what it needs.
    if (wanted < uint64_t{size_} + length) wanted = uint64_t{size_} + length;
    if (wanted > 0xFFFFFFFFu) wanted = 0xFFFFFFFFu;
    failed_ = !reserve(static_cast<uint32_t>(wanted));
  }
  if (failed_) return false;
  if (!file_) {
    std::memcpy(data_ + size_, bytes, length);
  }
  size_ += length;
  return true;
}

bool ByteSink::writeText(const char* text) { return write(text, static_cast<uint32_t>(std::strlen(text))); }
