// The one memory allocator: every allocation goes through it, with two emergency reserves.
#pragma once
#include <cstddef>
#include <cstdint>

// Emergency reserves: given up one after the other when the system allocator fails.
inline constexpr uint32_t kMemoryReserveSize = 65535;
inline constexpr uint32_t kLastMemoryReserveSize = 16384;

extern void* gMemoryReserve;        // 65,535 bytes; null once given up
extern void* gLastMemoryReserve;    // 16,384 bytes; given up only after gMemoryReserve
extern uint8_t gMemoryReserveUsed;  // set when gMemoryReserve was given up; cleared each loop turn

// Allocates size bytes. Size 0 gives null. When the system allocator fails, the first reserve is
// freed, kRuntimeOutOfMemory is recorded and the request is retried once; with the first reserve
// already gone, the last reserve is freed, a fatal notice goes to standard error and the answer is
// null. Blocks are plain malloc blocks: realloc and free (or freeMemory) may be used on them.
void* allocateMemory(uint32_t size);

// Frees a block from allocateMemory; null does nothing.
void freeMemory(void* block);

// Takes both reserves from the system allocator where missing (start-up and every loop turn);
// a failure leaves the reserve null, to be retried later. Clears gMemoryReserveUsed.
void rearmMemoryReserves();

// Frees both reserves (shutdown).
void releaseMemoryReserves();

// Test hook: makes the next `count` requests to the system allocator fail, as if memory ran out.
void failNextSystemAllocations(int count);
