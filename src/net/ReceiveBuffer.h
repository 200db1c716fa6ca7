// The bytes a socket received and no read has taken yet.
#pragma once
#include <cstdint>

// A byte queue with a read cursor: taking bytes from the front moves the cursor only, and the
// held bytes move to the front of the block only when room is needed at its end.
class ReceiveBuffer {
 public:
  ReceiveBuffer() = default;
  ~ReceiveBuffer();
  ReceiveBuffer(const ReceiveBuffer&) = delete;
  ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

  uint32_t size() const { return end_ - start_; }
  bool empty() const { return end_ == start_; }
  const uint8_t* data() const { return block_ + start_; }
  // Room for at least `more` bytes after the held ones: answers where they go (null when
  // memory ran out or the total would pass 32 bits; the held bytes stay). `slack` more bytes
  // are taken when the block must grow.
  uint8_t* reserve(uint32_t more, uint32_t slack);
  // Counts `count` bytes written at reserve's answer as held.
  void commit(uint32_t count) { end_ += count; }
  // Drops the first `count` bytes (at most all).
  void consume(uint32_t count);
  void clear() { start_ = end_ = 0; }

 private:
  uint8_t* block_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
};
