// Start-up's globals from the command line and the environment, and a clean shutdown after.
#include "shell/Startup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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
  char home[] = "HOME=/home/someone", lower[] = "lower=no", digit[] = "9X=no", secure[] = "XK_SECURE=0",
       blank[] = "BLANK=";
  char* environment[] = {home, lower, digit, secure, blank, nullptr};

  gExitCode = 0;  // an execution error printed by an earlier test would set it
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

// Restricted mode, from the command line or from XK_SECURE, makes no global of the environment
// (XK_SECURE's own included); the command-line words are still handed over.
TEST(StartupTest, RestrictedModeImportsNoEnvironment) {
  struct Case {
    const char* option;  // a word before the stack file, or null
    const char* secure;  // the XK_SECURE entry, or null
  };
  const Case cases[] = {
      {"-r", nullptr}, {"-nosys", "XK_SECURE=0"}, {nullptr, "XK_SECURE=1"}, {nullptr, "XK_SECURE="}};
  for (const Case& c : cases) {
    std::string option = c.option ? c.option : "", secure = c.secure ? c.secure : "";
    char program[] = "xk", nw[] = "-nw", first[] = "no-such-stack.xk", home[] = "HOME=/home/someone",
         secret[] = "SECRET=hidden";
    std::vector<char*> words = {program, nw};
    if (c.option) words.push_back(option.data());
    words.push_back(first);
    std::vector<char*> environment = {home};
    if (c.secure) environment.push_back(secure.data());
    environment.push_back(secret);
    environment.push_back(nullptr);

    gExitCode = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(initializeProgram(static_cast<int>(words.size()), words.data(), environment.data()), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(gRestrictedMode, 1) << option << " " << secure;
    std::map<std::string, std::string> globals = globalsByName();
    for (const char* name : {"$HOME", "$SECRET", "$XK_SECURE"})
      EXPECT_EQ(globals.count(name), 0u) << name << " with " << option << " " << secure;
    EXPECT_EQ(globals["$0"], "no-such-stack.xk");
    EXPECT_EQ(globals["$#"], "1");

    EXPECT_EQ(shutdownProgram(), 0);
    gRestrictedMode = 0;
    gNoUserInterface = 0;
  }
}

}  // namespace
