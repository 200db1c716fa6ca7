// Time cue lists: the cue text's lines, arming from a start time, firing once in time order, and
// the limit of all players' cues together.
#include <gtest/gtest.h>

#include <string>

#include "media/TimeCues.h"

namespace {

// Follows a cue list through its life: rebuild reads the cue text, arm chooses the cues that may
// fire from a start time, and reach hands out those passed between two times. The fired helper
// joins them into one string, such as "early(500);", so that order and number are compared at
// once. All lists share one count and one limit, so the expected counts need every earlier list to
// have given its cues back.
StringRef text(const std::string& s) { return StringRef(s.data(), static_cast<uint32_t>(s.size())); }

std::string fired(TimeCueList& list, int64_t from, int64_t to) {
  std::string out;
  for (const TimeCue* cue : list.reach(from, to)) out += cue->message + "(" + cue->parameter + ");";
  return out;
}

TEST(TimeCuesTest, LinesGiveTimeMessageAndParameter) {
  // Without text after the message, the parameter is the time as written, even where it is no
  // number and the time becomes 0. Blanks before the message are skipped, but only one blank ends
  // it, so a second stays in " two".
  struct Case {
    const char* line;
    int64_t time;
    const char* message;
    const char* parameter;
  } cases[] = {
      {"500,cueHit", 500, "cueHit", "500"},
      {"500,cueHit a b", 500, "cueHit", "a b"},
      {"250,   spaced  two", 250, "spaced", " two"},
      {"x,noTime", 0, "noTime", "x"},
      {"70,", 70, "", "70"},
  };
  for (const Case& c : cases) {
    TimeCueList list;
    ASSERT_TRUE(list.rebuild(StringRef::fromCString(c.line))) << c.line;
    ASSERT_EQ(list.cues().size(), 1u) << c.line;
    EXPECT_EQ(list.cues()[0].time, c.time) << c.line;
    EXPECT_EQ(list.cues()[0].message, c.message) << c.line;
    EXPECT_EQ(list.cues()[0].parameter, c.parameter) << c.line;
  }
}

TEST(TimeCuesTest, LineWithoutCommaStopsKeepingTheCuesBefore) {
  TimeCueList list;
  EXPECT_TRUE(list.rebuild(text("")));
  EXPECT_TRUE(list.rebuild(text("1,a\n2,b\n")));
  EXPECT_EQ(list.cues().size(), 2u);
  EXPECT_FALSE(list.rebuild(text("1,a\nno comma\n3,c")));
  ASSERT_EQ(list.cues().size(), 1u);
  EXPECT_EQ(list.cues()[0].message, "a");
  // The two cues of the earlier rebuild no longer count; only the one kept does.
  EXPECT_EQ(timeCueCount(), 1u);
}

TEST(TimeCuesTest, ArmingAndFiringOnceInTimeOrder) {
  TimeCueList list;
  ASSERT_TRUE(list.rebuild(text("1500,late\n500,early\n1000,middle")));
  EXPECT_EQ(fired(list, 0, 2000), "") << "new cues are not armed";
  list.arm(1000);
  // The cue at exactly 1000 does not fire.
  EXPECT_EQ(fired(list, 1000, 2000), "late(1500);") << "only the cues after the start";
  // Arming again from an earlier time readies all three cues, including the one already fired.
  list.arm(0);
  EXPECT_EQ(fired(list, 0, 400), "");
  EXPECT_EQ(fired(list, 400, 1200), "early(500);middle(1000);");
  EXPECT_EQ(fired(list, 1200, 900), "") << "going back passes nothing";
  EXPECT_EQ(fired(list, 900, 2000), "late(1500);") << "a fired cue fires no more";
  EXPECT_EQ(fired(list, 0, 2000), "");
}

TEST(TimeCuesTest, AllPlayersTogetherHoldAtMostTheLimit) {
  std::string lines;
  // The <= makes one line more than the limit. Times start at 0, so the last cue kept has the time
  // kMaxTimeCues - 1.
  for (size_t i = 0; i <= kMaxTimeCues; i++) lines += std::to_string(i) + ",m\n";
  TimeCueList first;
  EXPECT_FALSE(first.rebuild(text(lines))) << "the line past the limit stops the rebuild";
  EXPECT_EQ(first.cues().size(), kMaxTimeCues);
  EXPECT_EQ(first.cues().back().time, int64_t(kMaxTimeCues - 1));
  TimeCueList second;
  // Refused although this list is empty, because the first one holds the whole allowance until its
  // clear.
  EXPECT_FALSE(second.rebuild(text("1,a")));
  EXPECT_TRUE(second.cues().empty());
  first.clear();
  EXPECT_TRUE(second.rebuild(text("1,a")));
  EXPECT_EQ(timeCueCount(), 1u);
}

}  // namespace
