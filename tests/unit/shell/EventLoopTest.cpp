// The main loop's quit test, message delivery and deferred deletion.
#include "shell/EventLoop.h"

#include <gtest/gtest.h>

#include "objects/BaseObject.h"
#include "objects/Stack.h"
#include "objects/StackList.h"
#include "platform/HeadlessPlatform.h"
#include "script/Parameter.h"
#include "shell/Allocator.h"
#include "shell/CommandLine.h"
#include "shell/ShellGlobals.h"

namespace {

bool gProbeDeleted = false;

// An object that ends the loop and parks itself for deletion when its message arrives.
class QuittingProbe : public BaseObject {
 public:
  ~QuittingProbe() override { gProbeDeleted = true; }
  void deliverTimedMessage(StringRef, Parameter* parameters) override {
    deleteParameterList(parameters);
    gQuitFlag = 1;
    appendTo(gDeferredDeletions);
  }
};

class EventLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gPlatform = new HeadlessPlatform();
    gOpenStacks = new StackList();
    gStacksToRelease = new StackList();
    gQuitFlag = 0;
  }
  void TearDown() override {
    delete gPlatform;
    gPlatform = nullptr;
    delete gOpenStacks;
    gOpenStacks = nullptr;
    delete gStacksToRelease;
    gStacksToRelease = nullptr;
    gKeepRunning = 0;
    gQuitFlag = 0;
    gDefaultStack = gHomeStack = nullptr;
  }
};

TEST_F(EventLoopTest, EndsAtOnceWhenNothingKeepsItRunning) {
  runEventLoop();
  EXPECT_EQ(gQuitFlag, 1);
}

TEST_F(EventLoopTest, AStackOpenWithoutAWindowDoesNotKeepItRunning) {
  Stack shown;
  gOpenStacks->add(&shown);
  runEventLoop();
  EXPECT_EQ(gQuitFlag, 1);
  NativeWindow window;
  shown.window = &window;
  EXPECT_TRUE(gOpenStacks->hasWindows());  // a stack with a window would
  shown.window = nullptr;
  gOpenStacks->remove(&shown);
}

TEST_F(EventLoopTest, KeepRunningLoopsUntilQuitAndDeletesParkedObjects) {
  gKeepRunning = 1;
  Stack home, other;
  gHomeStack = &home;
  gDefaultStack = &other;
  gProbeDeleted = false;
  QuittingProbe* probe = new QuittingProbe();
  gPlatform->queueTimedMessage(probe, StringRef::fromCString("tick"), 0.0, nullptr);
  gMemoryReserveUsed = 1;
  runEventLoop();
  EXPECT_EQ(gQuitFlag, 1);
  EXPECT_TRUE(gProbeDeleted);  // parked during the turn, deleted at its end
  EXPECT_EQ(gDeferredDeletions, nullptr);
  EXPECT_EQ(gDefaultStack, &home);   // every turn ends with the home stack as default
  EXPECT_EQ(gMemoryReserveUsed, 0);  // and with the reserves re-armed
  releaseMemoryReserves();
}

}  // namespace
