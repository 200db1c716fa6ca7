// Tests of the block byte counter and matcher against a byte-by-byte count.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "script/ChunkCounting.h"

namespace {

TEST(ChunkCountingTest, BlocksCountAndMatchEveryByteValue) {
  std::mt19937 random(21);
  std::vector<uint8_t> bytes(kCountBlock + 15);
  for (int round = 0; round < 400; ++round) {
    // Few distinct values, so that blocks hold many matches, including a block of one value.
    const int spread = round % 4 == 0 ? 1 : 1 + round % 7;
    const uint8_t base = static_cast<uint8_t>(random());
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(base + random() % spread);
    const uint8_t* block = bytes.data() + round % 16;  // any alignment
    for (int shift = 0; shift < spread; ++shift) {
      const uint8_t wanted = static_cast<uint8_t>(base + shift);
      uint32_t count = 0;
      uint64_t mask = 0;
      for (uint32_t i = 0; i < kCountBlock; ++i)
        if (block[i] == wanted) {
          ++count;
          mask |= uint64_t{1} << i;
        }
      EXPECT_EQ(countByteInBlock(block, wanted), count) << "byte " << int{wanted};
      EXPECT_EQ(matchByteInBlock(block, wanted), mask) << "byte " << int{wanted};
    }
  }
}

}  // namespace
