// Every engine-wide property answers a get and refuses or takes a set without a window system,
// a printer or a stack: either it succeeds or it records a run-time error.
#include <gtest/gtest.h>

#include <string>

#include "objects/LookColors.h"
#include "objects/MessageState.h"
#include "platform/HeadlessPlatform.h"
#include "script/EngineProperties.h"
#include "script/ErrorList.h"
#include "script/PropertyRef.h"
#include "script/RunState.h"
#include "shell/ShellGlobals.h"
#include "values/ScriptValue.h"

namespace {

class EnginePropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override { gRuntimeErrors = &errors; }
  void TearDown() override { gRuntimeErrors = nullptr; }
  ErrorList errors;
};

TEST_F(EnginePropertiesTest, EveryCodeGetsAndSetsOrRecordsAnError) {
  const uint8_t restricted = gRestrictedMode;
  const uint32_t depthLimit = gStackDepthLimit;
  const uint16_t repeatInterval = gMessageRepeatInterval;
  // Codes whose refusal records no error of its own: a window-system text, the transfer data,
  // and a text that is no number format (the set command names the failure).
  auto refusalWithoutError = [](uint32_t code) {
    return code == 16 || code == 38 || code == 115 || code == 120;
  };
  int engineCodes = 0;
  for (uint32_t code = 0; code < kPropertyCodeCount; ++code) {
    if (!isEngineProperty(code)) continue;
    ++engineCodes;
    PropertyRef node;
    node.propertyCode = code;
    ScriptValue context;
    errors.clear();
    const int got = getEngineProperty(node, context);
    EXPECT_TRUE(got == 1 || !errors.isEmpty()) << "get " << code;
    for (const char* text : {"x", "7", "true"}) {
      errors.clear();
      ScriptValue value;
      value.setCString(text);
      const int set = setEngineProperty(node, value);
      EXPECT_TRUE(set == 1 || !errors.isEmpty() || refusalWithoutError(code))
          << "set " << code << " to " << text;
      EXPECT_FALSE(set == 1 && !errors.isEmpty())
          << "set " << code << " to " << text << ": " << errors.accumulated;
    }
    if (isGetOnlyEngineProperty(code)) {
      errors.clear();
      ScriptValue value;
      value.setCString("7");
      EXPECT_EQ(setEngineProperty(node, value), 0) << code;
      EXPECT_EQ(errors.accumulated.substr(0, 4), "448,") << code;
    }
  }
  EXPECT_EQ(engineCodes, 225);  // 9-193, 218, 254-268, 270-278 and fifteen more
  gRestrictedMode = restricted;
  gStackDepthLimit = depthLimit;
  gMessageRepeatInterval = repeatInterval;
}

TEST_F(EnginePropertiesTest, ObjectOnlyCodesAreNotEngineWide) {
  for (uint32_t code : {1u, 8u, 194u, 217u, 253u, 269u, 290u, 332u, 333u, 425u, 541u})
    EXPECT_FALSE(isEngineProperty(code)) << code;
}

TEST_F(EnginePropertiesTest, RecursionLimitStaysWithinTheMachineStack) {
  const uint32_t depthLimit = gStackDepthLimit;
  PropertyRef node;
  node.propertyCode = 47;
  ScriptValue value;
  value.setCString("4294967295");
  ASSERT_EQ(setEngineProperty(node, value), 1);
  EXPECT_LE(gStackDepthLimit, maximumStackDepthLimit());
  EXPECT_GT(maximumStackDepthLimit(), depthLimit / 2);
  gStackDepthLimit = depthLimit;
}

// The highlight colour setting is the colour objects highlight with by default.
TEST_F(EnginePropertiesTest, HighlightColourIsTheObjectsDefault) {
  HeadlessPlatform platform;
  Platform* saved = gPlatform;
  gPlatform = &platform;
  const Color before = gHiliteColor;
  PropertyRef node;
  node.propertyCode = 218;
  ScriptValue value;
  value.setCString("10,20,30");
  ASSERT_EQ(setEngineProperty(node, value), 1);
  EXPECT_EQ(gHiliteColor.red >> 8, 10);
  EXPECT_EQ(gHiliteColor.blue >> 8, 30);
  ScriptValue read;
  ASSERT_EQ(getEngineProperty(node, read), 1);
  read.ensureText();
  EXPECT_EQ(std::string(read.text.view()), "10,20,30");
  gHiliteColor = before;
  gPlatform = saved;
}

// The listing of the running frames ends with the frame asking; the debugger's selection is by
// number from 1 and anything else clears it.
TEST_F(EnginePropertiesTest, HandlerFramesAndTheSelectedFrame) {
  ScriptValue outer, inner;
  outer.currentLine = 3;
  inner.currentLine = 7;
  ASSERT_TRUE(pushHandlerFrame(&outer));
  ASSERT_TRUE(pushHandlerFrame(&inner));
  PropertyRef frames;
  frames.propertyCode = 183;
  frames.line = 12;
  ScriptValue value;
  ASSERT_EQ(getEngineProperty(frames, value), 1);
  EXPECT_EQ(value.getText().view(), ",,3\n,,7\n,,12");
  EXPECT_EQ(gHandlerFrameDepth, 2);  // the extra frame is gone again

  PropertyRef selected;
  selected.propertyCode = 182;
  struct Case {
    const char* set;
    const char* get;
  };
  const Case cases[] = {{"2", ",,7"}, {"1", ",,3"}, {"3", ""}, {"2", ",,7"}, {"x", ""}};
  for (const Case& c : cases) {
    ScriptValue setting;
    setting.setCString(c.set);
    ASSERT_EQ(setEngineProperty(selected, setting), 1);
    ScriptValue shown;
    ASSERT_EQ(getEngineProperty(selected, shown), 1);
    EXPECT_EQ(shown.getText().view(), c.get) << c.set;
  }
  popHandlerFrame(true);
  popHandlerFrame(true);
  gLookupFrameIndex = 0xFFFF;
}

}  // namespace
