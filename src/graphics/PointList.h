// Growable malloc'd array of 32-bit integers used for point lists and point counts.
#pragma once

#include <cstdint>

// Holds x, y pairs (or counts) as plain entries. Operations that can allocate return 0 on
// success and 1 when memory ran out (the list is then unchanged). At most 2^31 entries.
class PointList {
 public:
  static constexpr uint32_t kMaxCapacity = 0x80000000u;

  PointList() = default;
  ~PointList();
  PointList(const PointList&) = delete;
  PointList& operator=(const PointList&) = delete;

  // Empties the list; allocates capacity entries when it has no storage yet.
  int reset(uint32_t capacity);
  // Makes room for n more entries: the capacity doubles until it exceeds count + n.
  int grow(uint32_t n);
  // Grows only when fewer than n entries are free.
  int reserve(uint32_t n) { return capacity_ - count_ >= n ? 0 : grow(n); }

  // Unchecked appends: the caller has reserved room.
  void push(int32_t v) { data_[count_++] = v; }
  void pushPoint(int32_t x, int32_t y) {
    data_[count_] = x;
    data_[count_ + 1] = y;
    count_ += 2;
  }

  int append(int32_t v) {
    if (reserve(1) != 0) return 1;
    push(v);
    return 0;
  }
  int appendPoint(int32_t x, int32_t y) {
    if (reserve(2) != 0) return 1;
    pushPoint(x, y);
    return 0;
  }
  // Appends the point whose x is entry index of this list.
  int appendCopyOf(uint32_t index);
  // Appends every point of other moved by (dx, dy).
  int appendOffset(const PointList& other, int32_t dx, int32_t dy);
  // Appends every point of other, last point first.
  int appendReversed(const PointList& other);

  // Drops the last n entries.
  void drop(uint32_t n) { count_ -= n; }
  void clear() { count_ = 0; }

  // Hands the storage over, reallocated to its exact length (null for an empty list), and
  // leaves the list empty without storage. The receiver frees it with free().
  int32_t* release();

  uint32_t count() const { return count_; }
  int32_t* data() { return data_; }
  const int32_t* data() const { return data_; }
  int32_t operator[](uint32_t i) const { return data_[i]; }

 private:
  int32_t* data_ = nullptr;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
};
