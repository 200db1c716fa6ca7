// The receive buffer's block and cursor.
#include "net/ReceiveBuffer.h"

#include <cstring>

#include "shell/Allocator.h"

ReceiveBuffer::~ReceiveBuffer() { freeMemory(block_); }

uint8_t* ReceiveBuffer::reserve(uint32_t more, uint32_t slack) {
  const uint32_t held = size();
  if (capacity_ - end_ >= more) return block_ + end_;
  if (capacity_ - held >= more) {
    // With capacity_ 100, start_ 60 and end_ 90, a request for 20 does not fit in the 10 bytes
    // behind, but moving the 30 held bytes down leaves 70. The two ranges may overlap, hence
    // memmove.
    std::memmove(block_, block_ + start_, held);
  } else {
    // Summed in 64 bits so that a total past 32 bits is seen.
    const uint64_t wanted = static_cast<uint64_t>(held) + more + slack;
    if (wanted > UINT32_MAX) return nullptr;
    uint8_t* grown = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(wanted)));
    if (!grown) return nullptr;
    if (held) std::memcpy(grown, block_ + start_, held);
    freeMemory(block_);
    block_ = grown;
    capacity_ = static_cast<uint32_t>(wanted);
  }
  start_ = 0;
  end_ = held;
  return block_ + end_;
}

void ReceiveBuffer::consume(uint32_t count) {
  if (count >= size()) {
    // Going back to the front makes the whole block free again without moving a byte.
    clear();
    return;
  }
  start_ += count;
}
