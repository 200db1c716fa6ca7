// Object motion: where a path puts an object over time, across its segments, and how a motion
// ends (at its end when finished, where it was when stopped, replaced by a new one).
#include "platform/ObjectMotion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gPlaced;
BaseObject* const kFirst = reinterpret_cast<BaseObject*>(0x10);
BaseObject* const kSecond = reinterpret_cast<BaseObject*>(0x20);

void record(BaseObject* object, int16_t x, int16_t y) {
  gPlaced.push_back((object == kFirst ? "a " : "b ") + std::to_string(x) + "," + std::to_string(y));
}

class ObjectMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gPlaced.clear();
    motion.setPlacer(&record);
  }
  ObjectMotion motion;
};

TEST_F(ObjectMotionTest, FollowsThePathAtAnEvenSpeedAndEndsOnItsLastPoint) {
  // Two segments of 100 and 50 pixels over 3 seconds: 50 pixels a second.
  const Point path[] = {{0, 0}, {100, 0}, {100, 50}};
  ASSERT_TRUE(motion.start(kFirst, path, 3, 3.0, 10.0));
  motion.step(11.0);
  motion.step(11.0);  // the same place again is not placed twice
  motion.step(12.5);
  EXPECT_TRUE(motion.isMoving(kFirst));
  motion.step(13.5);
  EXPECT_FALSE(motion.isMoving(kFirst));
  EXPECT_EQ(gPlaced, (std::vector<std::string>{"a 0,0", "a 50,0", "a 100,25", "a 100,50"}));
}

TEST_F(ObjectMotionTest, StoppingFinishesOrLeavesTheObjectAndANewMotionReplacesTheOld) {
  const Point path[] = {{0, 0}, {60, 0}};
  const Point other[] = {{5, 5}, {5, 65}};
  ASSERT_TRUE(motion.start(kFirst, path, 2, 6.0, 0.0));
  ASSERT_TRUE(motion.start(kSecond, path, 2, 6.0, 0.0));
  ASSERT_TRUE(motion.start(kFirst, other, 2, 6.0, 0.0));  // the first motion ends where it was
  motion.step(3.0);
  motion.stop(kFirst, true);
  motion.stop(kSecond, false);
  EXPECT_TRUE(motion.empty());
  EXPECT_EQ(gPlaced, (std::vector<std::string>{"a 0,0", "b 0,0", "a 5,5", "b 30,0", "a 5,35", "a 5,65"}));
}

TEST_F(ObjectMotionTest, NothingMovesWithoutPointsOrWithoutAPlacer) {
  const Point path[] = {{1, 2}};
  EXPECT_FALSE(motion.start(kFirst, path, 0, 1.0, 0.0));
  ObjectMotion unplaced;
  EXPECT_FALSE(unplaced.start(kFirst, path, 1, 1.0, 0.0));
  // A single point or no time: the object goes there at once and the motion ends.
  ASSERT_TRUE(motion.start(kFirst, path, 1, 0.0, 0.0));
  motion.step(0.0);
  EXPECT_TRUE(motion.empty());
  EXPECT_EQ(gPlaced, (std::vector<std::string>{"a 1,2"}));
}

}  // namespace
