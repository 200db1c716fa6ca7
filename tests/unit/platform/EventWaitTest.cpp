// The event wait: watched descriptors, ended child processes, time-outs and nesting.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "shell/CommandLine.h"
#include "shell/EventLoop.h"
#include "shell/ShellGlobals.h"

namespace {
using platformtest::MessageProbe;

// Reads what arrives on a descriptor; unwatches it at the end of the data.
class ReadingWatcher : public DescriptorWatcher {
 public:
  explicit ReadingWatcher(Platform& platform) : platform_(platform) {}
  // Makes one read per call, of at most 64 bytes. A failed read leaves the descriptor watched, so
  // dropping a closed one is left to the platform.
  void descriptorReady(int descriptor, short ready) override {
    ++calls;
    lastReady = ready;
    char buffer[64];
    ssize_t n = read(descriptor, buffer, sizeof buffer);
    if (n > 0) received.append(buffer, static_cast<size_t>(n));
    // A pipe whose writer is gone stays ready for ever, so without this every later wait would
    // return at once.
    if (n == 0) platform_.unwatchDescriptor(descriptor);
    // Waits again from inside the callback, after the read, so the inner wait finds the descriptor
    // quiet and does not call this watcher a second time.
    if (nested) platform_.pumpEvents(0, 1, 1);
  }
  int calls = 0;
  short lastReady = 0;
  bool nested = false;
  std::string received;

 private:
  Platform& platform_;
};

class ChildWatcher : public ChildProcessWatcher {
 public:
  void childEnded(pid_t process, int status) override {
    ended = process;
    // Stays at -1 for a child ended by a signal, which has no exit code.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t ended = 0;
  int exitCode = -1;
};

class EventWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0); }
  // The watchers are locals of the tests and already gone, so the descriptor is unwatched before
  // it is closed. A test that closes an end itself sets it to -1, which keeps it from being closed
  // twice.
  void TearDown() override {
    platform.unwatchDescriptor(fds[0]);
    if (fds[0] >= 0) close(fds[0]);
    if (fds[1] >= 0) close(fds[1]);
  }
  HeadlessPlatform platform;
  int fds[2] = {-1, -1};
};

TEST_F(EventWaitTest, NothingWatchedNothingDueReturnsAtItsTimeOut) {
  EXPECT_EQ(platform.pumpEvents(0.01, 1, 1), kWakeTimeout);
  EXPECT_EQ(platform.pumpEvents(0.01, 1, 0), kWakeTimeout);
  EXPECT_FALSE(platform.wait(0.01, 1, 1));
}

TEST_F(EventWaitTest, ReadableDescriptorWakesTheWaitAndRunsItsWatcher) {
  ReadingWatcher watcher(platform);
  ASSERT_TRUE(platform.watchDescriptor(fds[0], POLLIN, &watcher));
  EXPECT_EQ(platform.pumpEvents(0, 1, 1), kWakeTimeout);  // nothing written yet
  ASSERT_EQ(write(fds[1], "hello", 5), 5);
  // The 30 seconds are only an upper limit: data is already there, so the wait ends at once.
  EXPECT_EQ(platform.pumpEvents(30.0, 1, 1), kWakeDescriptor);
  EXPECT_EQ(watcher.received, "hello");
  // The end of the data: the watcher unwatches, and the wait sleeps again.
  close(fds[1]);
  fds[1] = -1;
  EXPECT_EQ(platform.pumpEvents(30.0, 1, 1), kWakeDescriptor);
  // A negative descriptor is refused. The time-out on the next line then shows that nothing is
  // watched any more, and the two calls counted are the data and its end.
  EXPECT_FALSE(platform.watchDescriptor(-1, POLLIN, &watcher));
  EXPECT_EQ(platform.pumpEvents(0.01, 1, 1), kWakeTimeout);
  EXPECT_EQ(watcher.calls, 2);
}

TEST_F(EventWaitTest, ClosedDescriptorIsDroppedAfterItsWatcherHears) {
  ReadingWatcher watcher(platform);
  ASSERT_TRUE(platform.watchDescriptor(fds[0], POLLIN, &watcher));
  // Closed while still watched. The wait has to report this to the watcher once, as POLLNVAL, and
  // then forget the descriptor itself.
  close(fds[0]);
  int closed = fds[0];
  fds[0] = -1;
  EXPECT_EQ(platform.pumpEvents(0, 1, 1), kWakeDescriptor);
  EXPECT_TRUE(watcher.lastReady & POLLNVAL);
  EXPECT_EQ(platform.pumpEvents(0, 1, 1), kWakeTimeout);  // no longer watched: no busy loop
  // Unwatching a descriptor that the wait has already dropped is allowed.
  platform.unwatchDescriptor(closed);
}

TEST_F(EventWaitTest, EndedChildProcessWakesTheWaitWithItsStatus) {
  ChildWatcher watcher;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child blocks on the pipe it inherited, so it is certain to be running during the first
  // wait and ends only when the byte is written.
  if (child == 0) {
    char byte;
    ssize_t ignored = read(fds[0], &byte, 1);  // wait to be told to end
    (void)ignored;
    // Leaves without the exit handlers and buffered output that the child copied from the test
    // process.
    _exit(7);
  }
  ASSERT_TRUE(platform.watchChildProcess(child, &watcher));
  EXPECT_EQ(platform.pumpEvents(0, 1, 1), kWakeTimeout);  // still running
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(platform.pumpEvents(30.0, 1, 1), kWakeChildEnded);
  EXPECT_EQ(watcher.ended, child);
  EXPECT_EQ(watcher.exitCode, 7);
}

TEST_F(EventWaitTest, ChildThatEndedBeforeItWasWatchedIsStillReported) {
  ChildWatcher watcher;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(3);
  siginfo_t info;
  // WNOWAIT leaves the child's status to be collected. The child has ended before the watch
  // begins, so the platform must find that out by itself and not rely on hearing of it later.
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);  // ended, not reaped
  ASSERT_TRUE(platform.watchChildProcess(child, &watcher));
  EXPECT_EQ(platform.pumpEvents(30.0, 1, 1), kWakeChildEnded);
  EXPECT_EQ(watcher.exitCode, 3);
}

TEST_F(EventWaitTest, WatcherMayWaitAgainInsideTheWait) {
  std::vector<std::string> log;
  MessageProbe probe(&log);
  ReadingWatcher watcher(platform);
  watcher.nested = true;
  ASSERT_TRUE(platform.watchDescriptor(fds[0], POLLIN, &watcher));
  // Due in an hour, far beyond both waits, so neither the outer wait nor the one nested in the
  // watcher may deliver or lose it.
  platform.queueTimedMessage(&probe, StringRef::fromCString("later"), platform.now() + 3600, nullptr);
  ASSERT_EQ(write(fds[1], "a", 1), 1);
  EXPECT_EQ(platform.pumpEvents(30.0, 1, 1), kWakeDescriptor);
  EXPECT_EQ(watcher.calls, 1);
  EXPECT_TRUE(log.empty());  // the far message stays queued through both waits
  EXPECT_EQ(platform.pendingMessageCount(), 1u);
}

}  // namespace

namespace {

// Ends the main loop when its descriptor becomes readable.
class QuittingWatcher : public DescriptorWatcher {
 public:
  // Takes the byte so that the descriptor is no longer ready, then sets the flag that ends
  // runEventLoop.
  void descriptorReady(int descriptor, short) override {
    char byte;
    ssize_t ignored = read(descriptor, &byte, 1);
    (void)ignored;
    gQuitFlag = 1;
  }
};

TEST_F(EventWaitTest, MainLoopTurnWakesForAWatchedDescriptor) {
  Platform* saved = gPlatform;
  // The main loop works on the global platform, so the fixture's own, which watches the pipe,
  // takes its place for this test.
  gPlatform = &platform;
  gKeepRunning = 1;
  gQuitFlag = 0;
  QuittingWatcher watcher;
  ASSERT_TRUE(platform.watchDescriptor(fds[0], POLLIN, &watcher));
  ASSERT_EQ(write(fds[1], "q", 1), 1);
  runEventLoop();  // waits at most a day per turn: only the descriptor can end it
  EXPECT_EQ(gQuitFlag, 1);
  // These globals outlive the test. The saved platform must return before the fixture is
  // destroyed, or gPlatform would point at a dead object.
  gKeepRunning = 0;
  gQuitFlag = 0;
  gDefaultStack = nullptr;
  gPlatform = saved;
}

}  // namespace
