// The allocator's reserve protocol under injected failures of the system allocator.
#include "shell/Allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "script/ErrorList.h"

namespace {

class AllocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gRuntimeErrors = &errors_;
    rearmMemoryReserves();
  }
  void TearDown() override {
    failNextSystemAllocations(0);
    rearmMemoryReserves();
    gRuntimeErrors = nullptr;
  }
  ErrorList errors_;
};

TEST_F(AllocatorTest, ZeroBytesGiveNullWithoutTouchingReserves) {
  void* reserve = gMemoryReserve;
  failNextSystemAllocations(1);
  EXPECT_EQ(allocateMemory(0), nullptr);
  EXPECT_EQ(gMemoryReserve, reserve);
  EXPECT_TRUE(errors_.isEmpty());
  // The injected failure is still pending: the zero-byte request never reached the system.
  void* block = allocateMemory(16);
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(gMemoryReserve, nullptr);
  freeMemory(block);
}

TEST_F(AllocatorTest, ReserveSequenceUnderFailure) {
  // First failure: the big reserve goes, error 1 is recorded and the retry succeeds.
  failNextSystemAllocations(1);
  void* block = allocateMemory(100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(gMemoryReserve, nullptr);
  EXPECT_NE(gLastMemoryReserve, nullptr);
  EXPECT_EQ(gMemoryReserveUsed, 1);
  EXPECT_EQ(errors_.getText().accumulated, "1,0,0");
  freeMemory(block);

  // Second failure with the big reserve gone: the last reserve goes and the answer is null.
  testing::internal::CaptureStderr();
  failNextSystemAllocations(1);
  EXPECT_EQ(allocateMemory(100), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("fatal"), std::string::npos);
  EXPECT_EQ(gLastMemoryReserve, nullptr);

  // A loop turn re-arms both reserves.
  rearmMemoryReserves();
  EXPECT_NE(gMemoryReserve, nullptr);
  EXPECT_NE(gLastMemoryReserve, nullptr);
  EXPECT_EQ(gMemoryReserveUsed, 0);
}

TEST_F(AllocatorTest, LargeFailedRequestPrintsNoticeBeforeRetry) {
  testing::internal::CaptureStderr();
  failNextSystemAllocations(2);  // the request and its retry both fail
  EXPECT_EQ(allocateMemory(100000), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("100000"), std::string::npos);
  EXPECT_EQ(gMemoryReserve, nullptr);
  EXPECT_NE(gLastMemoryReserve, nullptr);
}

TEST_F(AllocatorTest, GlobalNewThrowsWhenMemoryIsExhausted) {
  failNextSystemAllocations(2);  // the request and its retry after the first reserve
  // Called as functions: an optimiser may drop the allocation of an unused new-expression.
  EXPECT_THROW({ ::operator delete[](::operator new[](10)); }, std::bad_alloc);
  EXPECT_EQ(gMemoryReserve, nullptr);
}

}  // namespace
