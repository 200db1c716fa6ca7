// The stack of running handler contexts: at most 100 are recorded, and a context that was not
// recorded is not popped.
#include <gtest/gtest.h>

#include "script/RunState.h"
#include "values/ScriptValue.h"

namespace {

TEST(HandlerFramesTest, TheHundredAndFirstFrameIsNotRecorded) {
  const uint16_t savedDepth = gHandlerFrameDepth;
  gHandlerFrameDepth = 0;
  ScriptValue contexts[kMaxHandlerFrames + 1];
  for (uint16_t i = 0; i < kMaxHandlerFrames; ++i) ASSERT_TRUE(pushHandlerFrame(&contexts[i]));
  const bool pushed = pushHandlerFrame(&contexts[kMaxHandlerFrames]);
  EXPECT_FALSE(pushed);
  EXPECT_EQ(gHandlerFrameDepth, kMaxHandlerFrames);
  popHandlerFrame(pushed);  // pops nothing: the 100 recorded frames stay as they were
  EXPECT_EQ(gHandlerFrameDepth, kMaxHandlerFrames);
  for (uint16_t i = 0; i < kMaxHandlerFrames; ++i) EXPECT_EQ(gHandlerFrames[i], &contexts[i]) << i;
  popHandlerFrame(true);
  EXPECT_EQ(gHandlerFrameDepth, kMaxHandlerFrames - 1);
  EXPECT_TRUE(pushHandlerFrame(&contexts[kMaxHandlerFrames]));  // room again
  EXPECT_EQ(gHandlerFrames[kMaxHandlerFrames - 1], &contexts[kMaxHandlerFrames]);
  gHandlerFrameDepth = savedDepth;
}

}  // namespace
