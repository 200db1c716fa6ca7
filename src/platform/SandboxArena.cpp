// The script sandbox's buddy allocator over one fixed block.
#include "platform/SandboxArena.h"

#include <sys/mman.h>

#include <cstring>

// Serves allocations from one mapped block by halving free blocks until they fit and merging freed
// ones with their buddies. A block's header sits at its start and holds its order; while the block
// is free, the first 16 payload bytes hold its list links, which just fits the smallest 32-byte
// block. allocate() takes a block off freeLists_ and puts the split halves back, and release()
// undoes this. reserve() must succeed before allocations can.
struct SandboxArena::Header {
  uint8_t order;
  uint8_t free;
  uint8_t pad[14];
  // While the block is free, its list links follow the header.
  Header*& next() { return reinterpret_cast<Header**>(this + 1)[0]; }
  Header*& previous() { return reinterpret_cast<Header**>(this + 1)[1]; }
};
namespace {
constexpr size_t kHeaderSize = 16;  // sizeof(Header): payloads keep the blocks' 16-byte alignment
}  // namespace

SandboxArena::~SandboxArena() {
  if (base_) munmap(base_, size_t{1} << order_);
}

bool SandboxArena::reserve(int order) {
  if (base_ || order < 10 || order > 30) return false;
  void* block = mmap(nullptr, size_t{1} << order, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return false;
  base_ = static_cast<uint8_t*>(block);
  order_ = order;
  push(headerAt(0), order);
  return true;
}

SandboxArena::Header* SandboxArena::headerAt(size_t offset) const {
  return reinterpret_cast<Header*>(base_ + offset);
}

void SandboxArena::push(Header* block, int order) {
  block->order = static_cast<uint8_t>(order);
  block->free = 1;
  block->previous() = nullptr;
  block->next() = freeLists_[order];
  if (freeLists_[order]) freeLists_[order]->previous() = block;
  freeLists_[order] = block;
}

void SandboxArena::unlink(Header* block, int order) {
  if (block->previous()) block->previous()->next() = block->next();
  else freeLists_[order] = block->next();
  if (block->next()) block->next()->previous() = block->previous();
  block->free = 0;
}

void* SandboxArena::allocate(size_t size) {
  int order = kMinOrder;
  while (order <= order_ && (size_t{1} << order) - kHeaderSize < size) ++order;
  // A size of 100 needs order 7 (128 - 16 = 112). With just a 1024-byte block free, found is 10,
  // and the halves at 512, 256 and 128 go to the lists.
  int found = order;
  while (found <= order_ && !freeLists_[found]) ++found;
  if (!base_ || found > order_) {
    ++failures_;
    return nullptr;
  }
  Header* block = freeLists_[found];
  unlink(block, found);
  // Split down to the wanted order, freeing the upper halves.
  while (found > order) {
    --found;
    push(reinterpret_cast<Header*>(reinterpret_cast<uint8_t*>(block) + (size_t{1} << found)), found);
  }
  block->order = static_cast<uint8_t>(order);
  block->free = 0;
  inUse_ += size_t{1} << order;
  return reinterpret_cast<uint8_t*>(block) + kHeaderSize;
}

void SandboxArena::release(void* payload) {
  if (!payload) return;
  Header* block = reinterpret_cast<Header*>(static_cast<uint8_t*>(payload) - kHeaderSize);
  int order = block->order;
  inUse_ -= size_t{1} << order;
  size_t offset = reinterpret_cast<uint8_t*>(block) - base_;
  while (order < order_) {
    // Blocks lie at multiples of their size, so flipping one offset bit gives the buddy: at order
    // 7, 128 pairs with 0.
    Header* buddy = headerAt(offset ^ (size_t{1} << order));
    // The order check matters when the buddy was split: the header there then belongs to a smaller
    // piece.
    if (!buddy->free || buddy->order != order) break;
    unlink(buddy, order);
    offset &= ~(size_t{1} << order);
    ++order;
  }
  push(headerAt(offset), order);
}

void* SandboxArena::reallocate(void* payload, size_t size) {
  if (!payload) return allocate(size);
  if (size == 0) {
    release(payload);
    return nullptr;
  }
  Header* block = reinterpret_cast<Header*>(static_cast<uint8_t*>(payload) - kHeaderSize);
  const size_t room = (size_t{1} << block->order) - kHeaderSize;
  if (size <= room) return payload;
  void* grown = allocate(size);
  if (!grown) return nullptr;
  // The new block has a higher order, so copying the whole old room fits.
  std::memcpy(grown, payload, room);
  release(payload);
  return grown;
}
