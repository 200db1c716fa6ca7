// The world of message tests on the X11 binding of the test display instead of the windowless one.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../unit/objects/MessageWorld.h"
#include "X11TestSupport.h"
#include "shell/ApplicationWindowEvents.h"

namespace x11test {

class X11MessageTest : public MessageTest {
 protected:
  // Skips without a test display; otherwise the X11 binding replaces the windowless one, with the
  // application's entry points receiving its events. A fixture's own SetUp goes on only when
  // this one neither skipped nor failed (`ready()`).
  void SetUp() override {
    const char* name = std::getenv("XK_TEST_DISPLAY");
    if (!name) GTEST_SKIP() << "no test display: run through tests/x11/run-under-xvfb.sh";
    MessageTest::SetUp();
    delete gPlatform;
    MessageTest::platform = nullptr;
    X11Options options;
    options.displayName = name;
    x11 = new X11Platform(options);
    ASSERT_TRUE(x11->isReady());
    x11->setWindowEvents(&gApplicationWindowEvents);
    gPlatform = x11;
  }

  bool ready() const { return !IsSkipped() && !HasFatalFailure(); }
  // Handles the binding's events for about the given time, in steps of 20 ms.
  void pump(double seconds) {
    for (int i = 0; i < seconds / 0.02; ++i) (void)x11->pumpEvents(0.02, 1, 1);
  }
  // Runs the xdotool commands and the events they make; answers what the handlers put.
  std::string drive(const std::string& commands) {
    testing::internal::CaptureStdout();
    X11Test::run(commands);
    pump(0.8);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  X11Platform* x11 = nullptr;
};

}  // namespace x11test
