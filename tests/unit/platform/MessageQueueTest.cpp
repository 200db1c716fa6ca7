// The timed and posted message queue: due order, cancelling, ids and re-entrant delivery.
#include <gtest/gtest.h>

#include <functional>

#include "PlatformTestSupport.h"

namespace {
using platformtest::FakeClockPlatform;
using platformtest::gFakeNow;
using platformtest::MessageProbe;

// Checks when, in what order and whether queued messages reach their objects. Tests queue messages
// on a platform whose clock they move by hand, then call pumpEvents, which delivers what is due to
// a MessageProbe. The probe appends an entry to the shared log, frees the parameters and only then
// runs onDelivery, so a callback already sees its own entry in the log. Comparing that log with
// the expected list covers both order and absence.
StringRef text(const char* s) { return StringRef::fromCString(s); }

class MessageQueueTest : public ::testing::Test {
 protected:
  // Building it sets gFakeNow back to 1000, so time advanced in one test does not leak into the
  // next.
  FakeClockPlatform platform;
  std::vector<std::string> log;
};

TEST_F(MessageQueueTest, TimedMessageArrivesAtItsTimeNotBefore) {
  MessageProbe probe(&log);
  platform.queueTimedMessage(&probe, text("later"), gFakeNow + 2.0, nullptr);
  EXPECT_EQ(platform.pumpEvents(0, 1, 1), kWakeTimeout);
  gFakeNow += 1.75;
  platform.pumpEvents(0, 1, 1);
  EXPECT_TRUE(log.empty());
  // The steps add up to exactly 2.0, so this also checks that a message is due when the clock
  // equals its time, not only once it has passed.
  gFakeNow += 0.25;
  EXPECT_EQ(platform.pumpEvents(0, 1, 1), kWakeMessage);
  EXPECT_EQ(log, std::vector<std::string>{"later"});
  EXPECT_EQ(platform.pendingMessageCount(), 0u);
}

TEST_F(MessageQueueTest, DueOrderAndFirstInFirstOutForEqualTimes) {
  MessageProbe a(&log, "a."), b(&log, "b.");
  double t = gFakeNow;
  platform.queueTimedMessage(&a, text("third"), t + 2, nullptr);
  platform.queueTimedMessage(&b, text("first"), t + 1, nullptr);
  platform.queueTimedMessage(&a, text("second"), t + 1, nullptr);
  platform.queueMessage(&b, text("now"), StringRef(), StringRef());
  platform.queueTimedMessage(&a, text("past"), t - 5, nullptr);  // a past time: the next turn
  // Makes everything due at once, so a single pump shows the sorting: t - 5, the posted one, t + 1
  // twice, then t + 2. "first" precedes "second" because it was queued earlier.
  gFakeNow += 3;
  platform.pumpEvents(0, 1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a.past", "b.now", "b.first", "a.second", "a.third"}));
}

TEST_F(MessageQueueTest, PostedArgumentsAreCopied) {
  MessageProbe probe(&log);
  std::string first = "error text", second = "compile text";
  platform.queueMessage(&probe, text("notice"), StringRef(first.data(), 10), StringRef(second.data(), 12));
  // Overwrites the source text with the same length before delivery; a queue that kept only the
  // pointer would log the x's.
  first.assign("xxxxxxxxxx");
  platform.queueMessage(&probe, text("one"), text("only"), StringRef());
  platform.pumpEvents(0, 1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"notice(error text,compile text)", "one(only)"}));
}

TEST_F(MessageQueueTest, CancellingByObjectAndByName) {
  MessageProbe a(&log, "a."), b(&log, "b.");
  Parameter* parameters = new Parameter(text("owned"));  // freed by the cancel (the sanitizer checks)
  platform.queueTimedMessage(&a, text("tick"), gFakeNow, parameters);
  platform.queueTimedMessage(&a, text("Tock"), gFakeNow, nullptr);
  platform.queueTimedMessage(&a, text("tick"), gFakeNow + 1, nullptr);
  platform.queueTimedMessage(&b, text("tick"), gFakeNow, nullptr);
  // Removes both of a's ticks, including the one due a second later. "Tock" and b's tick remain,
  // hence two.
  platform.cancelMessages(&a, text("TICK"));  // by name, case ignored
  EXPECT_EQ(platform.pendingMessageCount(), 2u);
  platform.queueTimedMessage(&a, text("again"), gFakeNow, nullptr);
  platform.cancelMessages(&a, StringRef());  // every message of the object
  gFakeNow += 2;
  platform.pumpEvents(0, 1, 1);
  EXPECT_EQ(log, std::vector<std::string>{"b.tick"});
}

TEST_F(MessageQueueTest, AnObjectsMessagesGoWithIt) {
  Platform* saved = gPlatform;
  // Has to be set before the delete below and restored before the test ends, since the platform
  // dies with the fixture.
  gPlatform = &platform;  // the object's destructor cancels through gPlatform
  MessageProbe survivor(&log);
  auto* doomed = new MessageProbe(&log, "doomed.");
  platform.queueTimedMessage(doomed, text("a"), gFakeNow, new Parameter(text("p")));
  platform.scheduleMessage(doomed, text("idleTick"), 10);
  platform.queueMessage(&survivor, text("kept"), StringRef(), StringRef());
  delete doomed;
  gFakeNow += 1;
  platform.pumpEvents(0, 1, 1);
  gPlatform = saved;
  EXPECT_EQ(log, std::vector<std::string>{"kept"});
}

TEST_F(MessageQueueTest, IdsCancelOneMessage) {
  MessageProbe probe(&log);
  uint32_t first = platform.queueTimedMessage(&probe, text("first"), gFakeNow, nullptr);
  uint32_t second = platform.queueTimedMessage(&probe, text("second"), gFakeNow, nullptr);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  // Zero is not a valid id; queueTimedMessage returns it when it refuses a message, as for the
  // null object below.
  EXPECT_FALSE(platform.cancelMessageById(0));
  EXPECT_TRUE(platform.cancelMessageById(first));
  EXPECT_FALSE(platform.cancelMessageById(first));
  // The test keeps no pointer to the new Parameter, so the list is handed over even when the
  // message is refused.
  EXPECT_EQ(platform.queueTimedMessage(nullptr, text("nobody"), gFakeNow, new Parameter()), 0u);
  platform.pumpEvents(0, 1, 1);
  EXPECT_EQ(log, std::vector<std::string>{"second"});
}

TEST_F(MessageQueueTest, ScheduledRepeatIsKeptOncePerObjectAndName) {
  MessageProbe probe(&log);
  uint32_t id = platform.scheduleMessage(&probe, text("idleTick"), 100);
  // The same object and name, whatever the case, gives back the pending entry's id instead of
  // adding a second one.
  EXPECT_EQ(platform.scheduleMessage(&probe, text("IDLETICK"), 50), id);
  platform.queueTimedMessage(&probe, text("idleTick"), gFakeNow, nullptr);  // a timed one is separate
  EXPECT_EQ(platform.pendingMessageCount(), 2u);
  // The delivered tick schedules the next one, as the objects' idle handling does.
  probe.onDelivery = [&](StringRef name) {
    // Rescheduling stops at four entries, so the queue runs empty within the six turns below.
    if (log.size() < 4) platform.scheduleMessage(&probe, name, 100);
  };
  for (int turn = 0; turn < 6; ++turn) {
    gFakeNow += 0.1;
    platform.pumpEvents(0, 1, 1);
  }
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(platform.pendingMessageCount(), 0u);
}

TEST_F(MessageQueueTest, MessagesQueuedDuringDeliveryWaitForTheNextRound) {
  MessageProbe probe(&log);
  // Each delivery queues another message that is already due. Were it delivered in the same round,
  // pumpEvents would not return.
  probe.onDelivery = [&](StringRef) { platform.queueTimedMessage(&probe, text("again"), gFakeNow, nullptr); };
  platform.queueTimedMessage(&probe, text("again"), gFakeNow, nullptr);
  EXPECT_EQ(platform.pumpEvents(0, 1, 1), kWakeMessage);
  EXPECT_EQ(log.size(), 1u);  // the re-queued message did not starve the wait
  platform.pumpEvents(0, 1, 1);
  EXPECT_EQ(log.size(), 2u);
  probe.onDelivery = nullptr;
  // One "again" is still queued for the probe. gPlatform does not point at this platform here, so
  // it is removed by hand before the probe goes away.
  platform.cancelMessages(&probe, StringRef());
}

TEST_F(MessageQueueTest, NestedWaitDeliversTheRestAndCancellingInsideDeliveryHolds) {
  MessageProbe a(&log, "a."), b(&log, "b.");
  a.onDelivery = [&](StringRef name) {
    if (name == text("outer")) {
      // This message is already due in the round being delivered, yet neither the nested pump nor
      // the outer one may deliver it afterwards.
      platform.cancelMessages(&b, text("cancelled"));
      platform.pumpEvents(0, 1, 0);  // a nested wait, as the wait command makes
      log.push_back("a.outer-done");
    }
  };
  platform.queueTimedMessage(&a, text("outer"), gFakeNow, nullptr);
  platform.queueTimedMessage(&b, text("cancelled"), gFakeNow, nullptr);
  platform.queueTimedMessage(&b, text("inner"), gFakeNow, nullptr);
  platform.pumpEvents(0, 1, 1);
  // "inner" appears once, before "a.outer-done": the nested pump took it, and the outer round must
  // not deliver it again.
  EXPECT_EQ(log, (std::vector<std::string>{"a.outer", "b.inner", "a.outer-done"}));
}

TEST_F(MessageQueueTest, WaitWithoutMessageDispatchLeavesTheQueue) {
  MessageProbe probe(&log);
  platform.queueMessage(&probe, text("held"), StringRef(), StringRef());
  // With the second argument 0 the due message is neither delivered nor reported as a wake reason;
  // the last pump proves it was kept.
  EXPECT_EQ(platform.pumpEvents(0, 0, 1), kWakeTimeout);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(platform.pumpEvents(0, 1, 1), kWakeMessage);
}

}  // namespace
