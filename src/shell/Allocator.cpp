// The reserve protocol of the allocator and the global operator new built on it.
#include "shell/Allocator.h"

#include <cstdio>
#include <cstdlib>
#include <new>

#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/ShellGlobals.h"

// Serves raw requests and global new from malloc, keeping two spare blocks to give up when it
// fails. A failed request frees the first spare and retries once; if that spare is already gone,
// the last one is freed and the caller gets null. The spares start out null, so this protection
// begins only after rearmMemoryReserves has run.
void* gMemoryReserve = nullptr;
void* gLastMemoryReserve = nullptr;
uint8_t gMemoryReserveUsed = 0;

namespace {

int gInjectedFailures = 0;

void* systemAllocate(size_t size) {
  // Every attempt uses up one injected failure, rearming included. With the first reserve held, a
  // count of 1 fails the first try and lets the retry through; a count of 2 makes allocateMemory
  // answer null.
  if (gInjectedFailures > 0) {
    --gInjectedFailures;
    return nullptr;
  }
  return std::malloc(size);
}

const char* programPathForNotice() { return gProgramPath ? gProgramPath : "xk"; }

void recordOutOfMemory() {
  if (gRuntimeErrors) gRuntimeErrors->recordRunError(kRuntimeOutOfMemory, 0, 0);
}

}  // namespace

void failNextSystemAllocations(int count) { gInjectedFailures = count; }

void* allocateMemory(uint32_t size) {
  if (size == 0) return nullptr;
  uint8_t usedBefore = gMemoryReserveUsed;
  void* block = systemAllocate(size);
  if (block) {
    if (gMemoryReserveUsed != usedBefore) recordOutOfMemory();
    return block;
  }
  if (gMemoryReserve) {
    std::free(gMemoryReserve);
    // Cleared before the report and the retry, so a nested allocation cannot free the same block
    // twice.
    gMemoryReserve = nullptr;
    if (size > kMemoryReserveSize)
      std::fprintf(stderr, "%s: out of memory allocating %u bytes\n", programPathForNotice(), size);
    gMemoryReserveUsed = 1;
    recordOutOfMemory();
    return systemAllocate(size);
  }
  // This request is not retried; the freed bytes only help later ones.
  if (gLastMemoryReserve) {
    std::free(gLastMemoryReserve);
    gLastMemoryReserve = nullptr;
  }
  std::fprintf(stderr, "%s: fatal: memory is exhausted\n", programPathForNotice());
  return nullptr;
}

void freeMemory(void* block) { std::free(block); }

void rearmMemoryReserves() {
  gMemoryReserveUsed = 0;
  // Calling allocateMemory here would give up one reserve to refill the other.
  if (!gMemoryReserve) gMemoryReserve = systemAllocate(kMemoryReserveSize);
  if (!gLastMemoryReserve) gLastMemoryReserve = systemAllocate(kLastMemoryReserveSize);
}

void releaseMemoryReserves() {
  std::free(gMemoryReserve);
  gMemoryReserve = nullptr;
  std::free(gLastMemoryReserve);
  gLastMemoryReserve = nullptr;
}

// The global operator new follows the same reserve protocol, but a request that cannot be met
// fails the standard way (std::bad_alloc, or null for the nothrow forms): a null answer from a
// throwing operator new would be undefined behaviour.
namespace {
void* newBlock(std::size_t size) {
  // allocateMemory answers null for 0, which would be taken for exhaustion.
  if (size == 0) size = 1;
  // Checked before the cast: 4294967312 bytes would otherwise be cut to 16.
  void* block = size > UINT32_MAX ? nullptr : allocateMemory(static_cast<uint32_t>(size));
  if (!block) throw std::bad_alloc();
  return block;
}
void* newBlockNoThrow(std::size_t size) noexcept {
  if (size == 0) size = 1;
  return size > UINT32_MAX ? nullptr : allocateMemory(static_cast<uint32_t>(size));
}
}  // namespace

void* operator new(std::size_t size) { return newBlock(size); }
void* operator new[](std::size_t size) { return newBlock(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return newBlockNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return newBlockNoThrow(size); }
// Matches the malloc behind every operator new here.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
