// The screen functions under Xvfb answer the server's screen, as the headless ones answer theirs.
#include "X11TestSupport.h"
#include "functions/RuntimeFunctions.h"
#include "functions/ScreenFunctions.h"
#include "values/ScriptValue.h"

namespace x11test {
namespace {

class X11ScreenTest : public X11GlobalPlatformTest {
 protected:
  static std::string answer(Expression&& function) {
    ScriptValue value;
    EXPECT_EQ(function.evaluate(value), 1);
    return std::string(value.getText().view());
  }
};

// run-under-xvfb.sh starts the server with one 1280 by 1024 screen at 24 bits.
TEST_F(X11ScreenTest, FunctionsAnswerTheServersScreen) {
  EXPECT_EQ(answer(ScreenRectsFunction(0)), "0,0,1280,1024");
  EXPECT_EQ(answer(ScreenRectsFunction(1)), "0,0,1280,1024");
  EXPECT_EQ(answer(ScreenCentreFunction()), "640,512");
  EXPECT_EQ(answer(ScreenDepthFunction()), "24");
  EXPECT_EQ(answer(PlatformKindFunction()), "x11");
  EXPECT_EQ(answer(PlatformInfoTextFunction()), displayName);
}

}  // namespace
}  // namespace x11test
