// The sandboxed JavaScript interpreter: texts in and out, host functions, the time scripts see
// and the predefined date and time functions over it, and the limits that lose the sandbox.
#include "platform/SandboxedInterpreter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/HeadlessPlatform.h"
#include "shell/Allocator.h"

namespace {

// Thursday 4 March 2021, 13:45:30 GMT.
double fixedClock() { return 1614865530.25; }

char* newText(const std::string& text) {
  return StringRef(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()))
      .toCString();
}

// A host function that answers its argument count and arguments, "count:a,b".
char* listArguments(const char* const* arguments, int count) {
  std::string answer = std::to_string(count) + ":";
  for (int i = 0; i < count; ++i) answer += (i ? "," : "") + std::string(arguments[i]);
  return newText(answer);
}

char* answerNothing(const char* const*, int) { return nullptr; }

// The interpreter under a time zone two hours east of GMT, so that local time is 15:45:30.
class SandboxedInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) savedZone_ = tz, hadZone_ = true;
    setenv("TZ", "XKT-2", 1);
    tzset();
    interpreter_ = SandboxedInterpreter::start(SandboxedInterpreter::programBesideThisOne(), fixedClock);
    ASSERT_NE(interpreter_, nullptr);
  }
  void TearDown() override {
    if (interpreter_) interpreter_->release();
    if (hadZone_) setenv("TZ", savedZone_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // The value of an expression as a text, or "(null)".
  std::string value(const char* expression) {
    char* text = interpreter_->evaluate(expression);
    std::string answer = text ? text : "(null)";
    freeMemory(text);
    return answer;
  }

  SandboxedInterpreter* interpreter_ = nullptr;
  std::string savedZone_;
  bool hadZone_ = false;
};

TEST_F(SandboxedInterpreterTest, TextsHostFunctionsAndEntryCalls) {
  ASSERT_TRUE(interpreter_->defineFunction("listArguments", listArguments));
  ASSERT_TRUE(interpreter_->defineFunction("answerNothing", answerNothing));
  EXPECT_EQ(value("listArguments('a', 1, null)"), "3:a,1,null");
  EXPECT_EQ(value("listArguments()"), "0:");
  EXPECT_EQ(value("answerNothing('x') === null"), "true");
  // Host texts are single-byte: one character each way, the host function's too.
  EXPECT_EQ(value("'caf\xE9'.length + ' ' + '\\u00e9\\u20ac' + listArguments('\xE9')"),
            "4 \xE9\x80"
            "1:\xE9");
  EXPECT_EQ(value("function ("), "(null)");  // a syntax error is no loss
  EXPECT_TRUE(interpreter_->isAlive());
  EXPECT_EQ(value("function entry(a, b) { return b + a; } 'loaded'"), "loaded");
  const char* arguments[] = {"1", "2"};
  char* answer = interpreter_->callFunction("entry", arguments, 2);
  EXPECT_STREQ(answer, "21");
  freeMemory(answer);
  EXPECT_EQ(interpreter_->callFunction("missing", arguments, 2), nullptr);
  EXPECT_EQ(value("function entry() { return null; }"), "undefined");
  EXPECT_EQ(interpreter_->callFunction("entry", arguments, 0), nullptr);
  EXPECT_TRUE(interpreter_->isAlive());
}

TEST_F(SandboxedInterpreterTest, DatesAndTheDateAndTimeFunctionsFollowTheProgramsClock) {
  EXPECT_EQ(value("Date.now() + ' ' + new Date().getTime() + ' ' + new Date().getHours()"),
            "1614865530250 1614865530250 15");
  struct Case {
    const char* expression;
    bool expected;
  };
  const Case cases[] = {
      {"weekdayRange('THU')", true},
      {"weekdayRange('MON', 'WED')", false},
      {"weekdayRange('SAT', 'THU')", true},  // round the week's end
      {"weekdayRange('THU', 'GMT')", true},
      {"weekdayRange('thu')", false},
      {"timeRange(15)", true},
      {"timeRange(13, 'GMT')", true},
      {"timeRange(15, 16)", true},
      {"timeRange(9, 15)", false},  // up to 14:59:59
      {"timeRange(22, 16)", true},  // round midnight
      {"timeRange(15, 45, 15, 45)", true},
      {"timeRange(15, 46, 16, 0)", false},
      {"timeRange(15, 45, 30, 15, 45, 30)", true},
      {"timeRange(15, 45, 31, 16, 0, 0)", false},
      {"timeRange(13, 0, 14, 0, 'GMT')", true},
      {"timeRange('15')", false},
      {"dateRange(4)", true},
      {"dateRange(5, 31)", false},
      {"dateRange('MAR')", true},
      {"dateRange('APR', 'FEB')", false},
      {"dateRange('NOV', 'MAR')", true},  // round the year's end
      {"dateRange(2021)", true},
      {"dateRange(2019, 2020)", false},
      {"dateRange(1, 'MAR', 4, 'MAR')", true},
      {"dateRange(5, 'MAR', 1, 'APR')", false},
      {"dateRange('FEB', 2021, 'MAR', 2021)", true},
      {"dateRange(4, 'MAR', 2021, 4, 'MAR', 2021)", true},
      {"dateRange(5, 'MAR', 2021, 1, 'JAN', 2022)", false},
      {"dateRange(1, 'JAN')", false},  // the two ends name different fields
      {"dateRange(4, 'GMT')", true},
      {"dateRange('MAR', 3)", false},  // a day after the month
  };
  for (const Case& c : cases) EXPECT_EQ(value(c.expression), c.expected ? "true" : "false") << c.expression;
}

TEST_F(SandboxedInterpreterTest, RunningPastTheTimeLosesTheSandbox) {
  EXPECT_EQ(value("for (;;) {}"), "(null)");
  EXPECT_FALSE(interpreter_->isAlive());
  EXPECT_EQ(value("1 + 1"), "(null)");
  EXPECT_FALSE(interpreter_->defineFunction("listArguments", listArguments));
}

TEST_F(SandboxedInterpreterTest, RunningOutOfMemoryLosesTheSandbox) {
  EXPECT_EQ(value("var kept = [], s = new Array(100001).join('x'); for (;;) kept.push(s + kept.length);"),
            "(null)");
  EXPECT_FALSE(interpreter_->isAlive());
}

TEST(SandboxedInterpreterStartTest, ByNameOnlyAndOnlyWhereTheProgramIs) {
  EXPECT_EQ(SandboxedInterpreter::start("/nonexistent/xk-js-sandbox", fixedClock), nullptr);
  HeadlessPlatform platform;
  EXPECT_EQ(platform.createScriptInterpreter(StringRef::fromCString("shell")), nullptr);
  ScriptInterpreter* interpreter = platform.createScriptInterpreter(StringRef::fromCString("JavaScript"));
  ASSERT_NE(interpreter, nullptr);
  char* answer = interpreter->evaluate("6 * 7");
  EXPECT_STREQ(answer, "42");
  freeMemory(answer);
  interpreter->release();
}

}  // namespace
