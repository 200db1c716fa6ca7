// A fixed arena that serves every allocation of the script sandbox: its memory limit.
#pragma once
#include <cstddef>
#include <cstdint>

// A buddy allocator over one block taken from the system at the start. Blocks are powers of two
// from 32 bytes up, each opened by a 16-byte header, so payloads are 16-byte aligned; a freed
// block merges with its free buddy. Nothing is asked of the system after reserve().
class SandboxArena {
 public:
  SandboxArena() = default;
  ~SandboxArena();
  SandboxArena(const SandboxArena&) = delete;
  SandboxArena& operator=(const SandboxArena&) = delete;

  // Takes 2^order bytes (order 10 to 30) from the system; false when it cannot or was done.
  bool reserve(int order);
  // A block of at least `size` bytes, or null (counted in failures()) when none is left.
  void* allocate(size_t size);
  // As realloc: the block grown or shrunk, its bytes kept; null (the block untouched, a failure
  // counted) when there is no room. A null block allocates; size 0 frees and answers null.
  void* reallocate(void* block, size_t size);
  // Gives a block back; null is ignored.
  void release(void* block);

  // How many requests found no room since the last clearFailures().
  uint32_t failures() const { return failures_; }
  void clearFailures() { failures_ = 0; }
  // The bytes of the blocks in use, headers included.
  size_t bytesInUse() const { return inUse_; }

 private:
  struct Header;
  static constexpr int kMinOrder = 5;
  static constexpr int kMaxOrders = 31;

  Header* headerAt(size_t offset) const;
  void push(Header* block, int order);
  void unlink(Header* block, int order);

  uint8_t* base_ = nullptr;
  int order_ = 0;
  size_t inUse_ = 0;
  uint32_t failures_ = 0;
  Header* freeLists_[kMaxOrders] = {};
};
