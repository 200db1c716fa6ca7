// The pointer, button and key functions read the virtual input of the windowless layer.
#include <gtest/gtest.h>

#include <string>

#include "../script/ScriptRunFixture.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Platform.h"

namespace {

// Runs startup scripts against a HeadlessPlatform that the fixture owns and installs as gPlatform,
// so a test can set modifiers, the pointer position or a click on it and compare the text that
// putOf returns.
class PointerFunctionsTest : public ScriptRunTest {
 protected:
  void SetUp() override {
    ScriptRunTest::SetUp();
    saved = gPlatform;
    gPlatform = &platform;
  }
  void TearDown() override {
    // The old pointer goes back before the base class tears down, so gPlatform does not outlive
    // the member it points to.
    gPlatform = saved;
    ScriptRunTest::TearDown();
  }
  std::string putOf(const std::string& expression) {
    return output("on startup\n  put " + expression + "\nend startup\n");
  }

  HeadlessPlatform platform;
  Platform* saved = nullptr;
};

TEST_F(PointerFunctionsTest, KeysAndButtonsFollowTheVirtualState) {
  const std::string keys =
      "the shiftKey && the commandKey && the controlKey && the optionKey && the capsLockKey && the mouse"
      " && mouse(3) && mouse(1)";
  EXPECT_EQ(putOf(keys), "up up up up up up up up\n");
  // Button 3 is two bits above the first: "the mouse" without a number is down for it too, while
  // mouse(1) stays up.
  platform.setVirtualModifiers(kShiftKeyBit | kCapsLockBit | (kFirstButtonBit << 2));
  EXPECT_EQ(putOf(keys), "down up up up down down down up\n");
  // The new bits replace the old ones, and the control bit answers for both commandKey and
  // controlKey.
  platform.setVirtualModifiers(kControlKeyBit | kAltKeyBit);
  EXPECT_EQ(putOf(keys), "up down down down up up up up\n");
}

TEST_F(PointerFunctionsTest, PointerAndClick) {
  platform.setMousePosition(120, -4);
  EXPECT_EQ(putOf("the mouseLoc && the mouseH && the mouseV"), "120,-4 120 -4\n");
  // A click is taken by the first ask.
  platform.setVirtualClick();
  EXPECT_EQ(putOf("the mouseClick && the mouseClick"), "true false\n");
  EXPECT_EQ(putOf("mouse(\"left\")"), "");
  EXPECT_EQ(errors().substr(0, 4), "323,");
}

}  // namespace
