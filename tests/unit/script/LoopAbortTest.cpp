// A loop notices the user's request to stop: in the round after the request, and, for a binding
// that learns of requests only when it is asked, within the rounds between two asks.
#include <algorithm>

#include "ScriptRunFixture.h"
#include "platform/HeadlessPlatform.h"

namespace {

// A binding that finds the request only when it is asked: it answers yes from the first ask on.
class PollingPlatform : public HeadlessPlatform {
 public:
  bool isAbortRequested() override {
    ++asks;
    return true;
  }
  int asks = 0;
};

class LoopAbortTest : public ScriptRunTest {
 public:
  void SetUp() override {
    ScriptRunTest::SetUp();
    saved = gPlatform;
  }
  void TearDown() override {
    gPlatform = saved;
    ScriptRunTest::TearDown();
  }
  Platform* saved = nullptr;
};

// Prints the loop variable every round; the loop stops with kRuntimeRepeatAborted at its line.
const char* kPrintingLoop =
    "on startup\n  repeat with i = 1 to 100000\n    put i\n  end repeat\nend startup\n";

TEST_F(LoopAbortTest, ARecordedRequestStopsTheLoopAfterItsRound) {
  HeadlessPlatform platform;
  gPlatform = &platform;
  platform.requestAbort();
  ASSERT_TRUE(compile(kPrintingLoop));
  EXPECT_EQ(run(), "1\n");
  EXPECT_EQ(status, kExecError);
  EXPECT_EQ(errors().substr(0, 4), "488,");
  EXPECT_FALSE(platform.isAbortRequested());  // the loop's ask cleared the request
}

TEST_F(LoopAbortTest, APollingBindingIsAskedWithinSixteenRounds) {
  PollingPlatform platform;
  gPlatform = &platform;
  ASSERT_TRUE(compile(kPrintingLoop));
  const std::string printed = run();
  EXPECT_EQ(status, kExecError);
  EXPECT_EQ(platform.asks, 1);
  EXPECT_LE(std::count(printed.begin(), printed.end(), '\n'), 16);
  EXPECT_EQ(errors().substr(0, 4), "488,");
}

}  // namespace
