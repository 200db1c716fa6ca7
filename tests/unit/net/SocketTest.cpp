// Sockets over a connected pair of descriptors: when reads complete, the end of the stream, the
// deadline sweep on the fake clock, and targets destroyed while requests wait; and address texts.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "../platform/PlatformTestSupport.h"
#include "net/Socket.h"
#include "net/SocketAddress.h"
#include "values/ScriptValue.h"

namespace {

using platformtest::MessageProbe;

// A missing port gives 80, a service name is looked up in lower case only, and text after '|' is
// left out of both host and port. 65535 is the highest port taken; 65536 and an empty port are
// refused.
TEST(SocketAddressTest, PortsComeFromNumbersOrServiceNames) {
  struct Case {
    const char* address;
    const char* host;
    int port;  // -1: refused
  };
  const Case cases[] = {
      {"example.test", "example.test", 80},
      {"example.test:http", "example.test", 80},
      {"example.test:8080", "example.test", 8080},
      {"example.test:ssh|one", "example.test", 22},
      {"10.0.0.1:65535", "10.0.0.1", 65535},
      {"example.test:65536", "", -1},
      {"example.test:HTTP", "", -1},
      {"example.test:", "", -1},
  };
  for (const Case& c : cases) {
    SocketAddress parsed;
    std::string error;
    const bool ok = parseSocketAddress(c.address, parsed, error);
    // The -1 of a refused case turns into an expected false here, so one table serves both
    // outcomes.
    EXPECT_EQ(ok, c.port >= 0) << c.address;
    if (!ok) {
      // The three refused texts share an error text of 16 characters; host and port are not looked
      // at after a refusal.
      EXPECT_EQ(error.size(), 16u) << c.address;
      continue;
    }
    EXPECT_EQ(parsed.host, c.host) << c.address;
    EXPECT_EQ(parsed.port, c.port) << c.address;
  }
}

class SocketTest : public ::testing::Test {
 protected:
  // The fake platform is put in place before the first pair is made, so sockets opened by a test
  // run on its clock and event wait.
  void SetUp() override {
    saved_ = gPlatform;
    gPlatform = &platform;
    freshPair();
  }
  // Sockets are closed while the fake platform is still installed; the saved platform comes back
  // last. Just fds[1] is closed by hand, because open() hands fds[0] to the Socket.
  void TearDown() override {
    closeAllSockets();
    if (fds[1] >= 0) close(fds[1]);
    gSocketTimeout = kDefaultSocketTimeout;
    gPlatform = saved_;
  }
  // Closes the sockets and makes a new pair of descriptors.
  void freshPair() {
    // The old sockets go before socketpair overwrites fds. On the first call, from SetUp, fds[1]
    // is still -1 and there is nothing to close.
    closeAllSockets();
    if (fds[1] >= 0) close(fds[1]);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
    // Messages caused by closing the previous sockets must not count towards the next case.
    log.clear();
  }
  // A connected socket on our end of the pair.
  Socket* open(MessageReceiver* target) {
    Socket* socket = new Socket("peer:1", target, std::nullopt, false, fds[0], false, false, false);
    // The pair is connected from the start and no connect step runs, so the state is set by hand
    // before the event mask is worked out.
    socket->connected = 1;
    EXPECT_TRUE(appendSocket(socket));
    socket->updateEventMask();
    return socket;
  }
  void peerSends(const std::string& bytes) {
    // A short write fails the test here instead of showing up later as a missing message.
    ASSERT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void peerCloses() {
    close(fds[1]);
    // With -1 stored, neither freshPair nor TearDown closes the same number a second time.
    fds[1] = -1;
  }
  // A few turns of the event wait: the descriptor is read and the queued messages delivered.
  void pump() {
    for (int i = 0; i < 4; ++i) (void)platform.pumpEvents(0, 1, 0);
  }
  // Joins the messages logged since the last call with ';' and empties the log, so two messages
  // read as "got(peer:1,abc);socketClosed(peer:1)" and a repeated message would show in the next
  // check.
  std::string delivered() {
    std::string joined;
    for (const std::string& entry : log) joined += (joined.empty() ? "" : ";") + entry;
    log.clear();
    return joined;
  }

  platformtest::FakeClockPlatform platform;
  int fds[2] = {-1, -1};
  std::vector<std::string> log;
  // Declared after log, so it is destroyed first and its pointer to the log stays valid.
  MessageProbe probe{&log};

 private:
  Platform* saved_ = nullptr;
};

// Given a message name, read returns without waiting. In the count case "ab" is too short for 3;
// "cd" makes four bytes, "abc" is delivered and "d" is left over. In the terminator case "XY" is
// found although it is split over two arrivals.
TEST_F(SocketTest, ReadsByMessageCompleteAsTheirBytesArrive) {
  struct Case {
    const char* what;
    uint32_t count;
    std::optional<std::string> terminator;
    std::vector<std::string> arrivals;
    std::vector<std::string> after;  // what was delivered after each arrival (the first: at once)
  };
  const Case cases[] = {
      {"terminator in two parts", 0, "XY", {"abX", "Yz"}, {"", "", "got(peer:1,abXY)"}},
      {"a count", 3, std::nullopt, {"ab", "cd"}, {"", "", "got(peer:1,abc)"}},
      {"count 0: what is there", 0, std::nullopt, {"ab"}, {"", "got(peer:1,ab)"}},
      {"two lines", 2, "\n", {"a\nb", "\nc"}, {"", "", "got(peer:1,a\nb\n)"}},
      {"an empty terminator: at once", 0, "", {}, {"got(peer:1,)"}},
  };
  for (const Case& c : cases) {
    freshPair();
    Socket* socket = open(&probe);
    ScriptValue value;
    std::string result;
    socket->read(value, &probe, c.count, c.terminator, "got", result);
    pump();
    EXPECT_EQ(delivered(), c.after[0]) << c.what;
    // The list after holds one entry more than arrivals: entry 0 is checked before any bytes are
    // sent, entry i + 1 follows arrival i.
    for (size_t i = 0; i < c.arrivals.size(); ++i) {
      peerSends(c.arrivals[i]);
      pump();
      EXPECT_EQ(delivered(), c.after[i + 1]) << c.what << ", arrival " << i + 1;
    }
    EXPECT_EQ(result, "") << c.what;
  }
}

TEST_F(SocketTest, TheEndOfTheStreamHandsOverTheRestThenSocketClosedOnce) {
  Socket* socket = open(&probe);
  peerSends("abc");
  peerCloses();
  pump();
  pump();
  // Unread bytes remain: no socketClosed yet, and the socket is kept.
  EXPECT_EQ(delivered(), "");
  EXPECT_TRUE(socket->isClosed());
  ASSERT_EQ(gSockets.size(), 1u);
  ScriptValue value;
  std::string result;
  // Ten bytes are asked for and three are there. Since the stream has ended the request completes
  // with those three, and that releases the held back socketClosed.
  socket->read(value, &probe, 10, std::nullopt, "got", result);
  pump();
  EXPECT_EQ(delivered(), "got(peer:1,abc);socketClosed(peer:1)");
  pump();
  EXPECT_EQ(delivered(), "");
  EXPECT_TRUE(gSockets.empty());  // drained and closed: the sweep removed it
}

TEST_F(SocketTest, BlockingReadAtTheEndGetsTheRestAndTheEndText) {
  Socket* socket = open(&probe);
  // Bytes and close come before the read, because the blocking call keeps this thread from acting
  // as the peer.
  peerSends("abc");
  peerCloses();
  ScriptValue value;
  std::string result;
  socket->read(value, &probe, 10, std::nullopt, std::nullopt, result);
  EXPECT_EQ(std::string(value.getText().view()), "abc");
  EXPECT_EQ(result, "eof");
  pump();
  EXPECT_EQ(delivered(), "");  // the caller heard of the end
}

TEST_F(SocketTest, TheSweepTimesOutOnTheClockAndKeepsTheRequest) {
  Socket* socket = open(&probe);
  ScriptValue value;
  std::string result;
  socket->read(value, &probe, 0, "\n", "got", result);  // at 1000, due by 1010
  // The sweep returns the next time a request falls due: started at 1000 with the default timeout
  // of 10 seconds, that is 1010.
  EXPECT_EQ(serviceSocketDeadlines(1005.0), 1010.0);
  EXPECT_EQ(serviceSocketDeadlines(1010.0), 1010.0);  // strictly earlier only
  pump();
  EXPECT_EQ(delivered(), "");
  // Past the deadline the message is queued and the wait starts afresh from the sweep's time:
  // 1010.5 + 10 = 1020.5.
  EXPECT_EQ(serviceSocketDeadlines(1010.5), 1020.5);
  pump();
  EXPECT_EQ(delivered(), "socketTimeout(peer:1)");
  EXPECT_TRUE(socket->hasPendingReads());
  // A socket a blocking call waits on is not timed out.
  socket->inSyncCall = 1;
  // Infinity means that no deadline is being waited for.
  EXPECT_EQ(serviceSocketDeadlines(2000.0), std::numeric_limits<double>::infinity());
  socket->inSyncCall = 0;
  peerSends("late\n");
  pump();
  EXPECT_EQ(delivered(), "got(peer:1,late\n)");
  EXPECT_EQ(serviceSocketDeadlines(3000.0), std::numeric_limits<double>::infinity());
  socket->close();
  (void)serviceSocketDeadlines(3000.0);
  EXPECT_TRUE(gSockets.empty());
}

TEST_F(SocketTest, DestroyingTheTargetDuringABlockingReadClosesTheSocketSafely) {
  // On the heap, because a message delivered inside the read deletes it.
  auto* target = new MessageProbe(&log, "target:");
  Socket* socket = open(target);
  MessageProbe killer(&log, "killer:");
  // A separate probe does the deleting, so the object whose delivery is running survives it.
  // Setting target to null lets the test see that the delivery took place.
  killer.onDelivery = [&](StringRef) {
    delete target;
    target = nullptr;
  };
  (void)platform.queueEngineMessage(&killer, StringRef::fromCString("kill"), platform.now(), nullptr);
  ScriptValue value;
  std::string result;
  // The peer sends nothing, so the read ends only because the queued "kill" is delivered while it
  // waits and the socket's target disappears.
  socket->read(value, target, 0, "\n", std::nullopt, result);
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(result, "socket closed");
  ASSERT_EQ(gSockets.size(), 1u);  // left to the sweep after the call
  (void)serviceSocketDeadlines(platform.now());
  EXPECT_TRUE(gSockets.empty());
}

TEST_F(SocketTest, ARequestWhoseTargetIsDestroyedDropsItsMessage) {
  Socket* socket = open(&probe);
  // The reader is not the socket's own target, which is probe; deleting it leaves the socket open
  // and affects just this request.
  auto* reader = new MessageProbe(&log, "reader:");
  ScriptValue value;
  std::string result;
  socket->read(value, reader, 0, "\n", "got", result);
  delete reader;
  peerSends("line\n");
  pump();
  EXPECT_EQ(delivered(), "");
  // The request still takes its line and leaves the queue; it is only the message that is dropped.
  EXPECT_FALSE(socket->hasPendingReads());
}

}  // namespace
