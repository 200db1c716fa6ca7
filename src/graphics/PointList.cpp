// Growth, bulk appends and hand-over of PointList storage.
#include "graphics/PointList.h"
#include "shell/Allocator.h"

#include <cstdlib>
#include <cstring>

// Keeps integers in one heap block that realloc enlarges and that is freed here unless release has
// handed it over. Bulk appends reserve room first and raise count_ last, so a failed reservation
// leaves the entries intact. Growth may move the block, so pointers into it are taken only after
// reserving.
PointList::~PointList() { std::free(data_); }

int PointList::reset(uint32_t capacity) {
  count_ = 0;
  // Existing storage is kept even when smaller than capacity; later appends grow it.
  if (data_ != nullptr) return 0;
  data_ = static_cast<int32_t*>(
      allocateMemory(static_cast<uint32_t>(static_cast<size_t>(capacity) * sizeof(int32_t))));
  if (data_ == nullptr && capacity != 0) return 1;
  capacity_ = data_ == nullptr ? 0 : capacity;
  return 0;
}

int PointList::grow(uint32_t n) {
  const uint64_t needed = static_cast<uint64_t>(count_) + n;
  if (needed > kMaxCapacity) return 1;
  uint64_t capacity = capacity_ == 0 ? 16 : capacity_;
  while (capacity <= needed) capacity *= 2;
  // Doubling can reach 2^32, which would not fit capacity_; the clamped value still holds needed,
  // checked above.
  if (capacity > kMaxCapacity) capacity = kMaxCapacity;
  void* grown = std::realloc(data_, static_cast<size_t>(capacity) * sizeof(int32_t));
  if (grown == nullptr) return 1;
  data_ = static_cast<int32_t*>(grown);
  capacity_ = static_cast<uint32_t>(capacity);
  return 0;
}

int PointList::appendCopyOf(uint32_t index) {
  if (reserve(2) != 0) return 1;
  pushPoint(data_[index], data_[index + 1]);
  return 0;
}

int PointList::appendOffset(const PointList& other, int32_t dx, int32_t dy) {
  if (reserve(other.count_) != 0) return 1;
  const int32_t* src = other.data_;
  int32_t* dst = data_ + count_;
  for (uint32_t i = 0; i < other.count_; i += 2) {
    dst[i] = src[i] + dx;
    dst[i + 1] = src[i + 1] + dy;
  }
  count_ += other.count_;
  return 0;
}

int PointList::appendReversed(const PointList& other) {
  if (reserve(other.count_) != 0) return 1;
  const int32_t* src = other.data_;
  int32_t* dst = data_ + count_;
  // Walks the pairs backwards but keeps x before y: 1, 2, 3, 4 is appended as 3, 4, 1, 2.
  for (uint32_t i = other.count_; i >= 2; i -= 2) {
    *dst++ = src[i - 2];
    *dst++ = src[i - 1];
  }
  count_ += other.count_;
  return 0;
}

int32_t* PointList::release() {
  int32_t* result = nullptr;
  if (count_ != 0) {
    void* exact = std::realloc(data_, static_cast<size_t>(count_) * sizeof(int32_t));
    // A failed realloc leaves the old block valid, so that one is handed over.
    result = static_cast<int32_t*>(exact != nullptr ? exact : data_);
  } else {
    std::free(data_);
  }
  data_ = nullptr;
  count_ = capacity_ = 0;
  return result;
}
