// Start-up's globals from the command line and the environment, and a clean shutdown after.
#include "shell/Startup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/Platform.h"
#include "script/ScriptGlobals.h"
#include "shell/ShellGlobals.h"
#include "values/Variable.h"

namespace {

// The global variables by name, with their text (or their number, for number-only values).
std::map<std::string, std::string> globalsByName() {
  std::map<std::string, std::string> result;
  for (Variable* variable = gGlobalVariables; variable; variable = variable->next) {
    const Variant& value = variable->value;
    std::string text = value.state == kValueNumber ? std::to_string(static_cast<int>(value.number))
                                                   : std::string(value.text.view());
    result[std::string(variable->name.view())] = text;
  }
  return result;
}

TEST(StartupTest, ArgumentAndEnvironmentGlobals) {
  char program[] = "xk", nw[] = "-nw", first[] = "no-such-stack.xk", empty[] = "", second[] = "two";
  char* words[] = {program, nw, first, empty, second};
  char home[] = "HOME=/home/someone", lower[] = "lower=no", digit[] = "9X=no",
       secure[] = "XK_SECURE=0", blank[] = "BLANK=";
  char* environment[] = {home, lower, digit, secure, blank, nullptr};

  testing::internal::CaptureStderr();
  EXPECT_EQ(initializeProgram(5, words, environment), 0);  // the stack file does not exist
  std::string notice = testing::internal::GetCapturedStderr();
  EXPECT_NE(notice.find("no-such-stack.xk"), std::string::npos);

  std::map<std::string, std::string> globals = globalsByName();
  EXPECT_EQ(globals["$0"], "no-such-stack.xk");
  EXPECT_EQ(globals["$1"], "two");  // the empty word is skipped
  EXPECT_EQ(globals["$#"], "2");
  EXPECT_EQ(globals["$HOME"], "/home/someone");
  EXPECT_EQ(globals["$BLANK"], "");
  EXPECT_EQ(globals.count("$lower"), 0u);
  EXPECT_EQ(globals.count("$9X"), 0u);
  EXPECT_EQ(globals.count("$XK_SECURE"), 1u);
  EXPECT_EQ(gRestrictedMode, 0);  // a value beginning with 0 leaves restricted mode off
  EXPECT_EQ(gNoUserInterface, 1);

  EXPECT_EQ(shutdownProgram(), 0);
  EXPECT_EQ(gGlobalVariables, nullptr);
  EXPECT_EQ(gPlatform, nullptr);
  gNoUserInterface = 0;
}

}  // namespace
