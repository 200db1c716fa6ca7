// The largest call-depth limit for a thread stack as the thread and the resource limit report it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "objects/MessageState.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

TEST(StackDepthLimitTest, AThreeQuarterShareOfWhatTheStackHolds) {
  struct Case {
    uint64_t threadStack;  // as the thread reports it; 0 when unknown
    bool mainThread;
    uint64_t resourceLimit;
    uint64_t expected;
  };
  const Case cases[] = {
      // An unlimited main thread reports the room up to the next mapping: terabytes.
      {64 * 1024 * 1024 * kMiB, true, RLIM_INFINITY, 6 * kMiB},
      {0, true, RLIM_INFINITY, 6 * kMiB},
      {2 * kMiB, true, RLIM_INFINITY, 3 * kMiB / 2},  // a mapping close below
      {8 * kMiB, true, 8 * kMiB, 6 * kMiB},
      {0, true, 64 * kMiB, 48 * kMiB},
      {4 * kMiB, true, 64 * kMiB, 3 * kMiB},
      // Another thread's stack is a fixed mapping, whatever the resource limit says.
      {64 * kMiB, false, RLIM_INFINITY, 48 * kMiB},
      {1 * kMiB, false, 8 * kMiB, 3 * kMiB / 4},
      {0, false, RLIM_INFINITY, 6 * kMiB},
      // No more than 32 bits of bytes.
      {64 * 1024 * kMiB, true, 64 * 1024 * kMiB, 0xFFFFFFFFu},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stackDepthLimitFor(c.threadStack, c.mainThread, c.resourceLimit), c.expected)
        << c.threadStack << " " << c.mainThread << " " << c.resourceLimit;
}

}  // namespace
