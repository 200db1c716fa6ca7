// Media control command strings: the reply copy that cuts at 254 bytes, and a waiting play that
// the user interrupts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestMovies.h"
#include "media/MciCommands.h"
#include "platform/HeadlessPlatform.h"
#include "shell/ShellGlobals.h"

namespace {

// Checks the media command strings in two ways: a table of reply lengths around the 254-byte cut,
// and one device taken through open, play with a wait, a mode query and close. The second test
// swaps the global platform for a local one, so the devices are closed and the old pointer put
// back before that local goes away.
TEST(MciCommandsTest, ReplyCopyCutsToTheBufferLessItsZero) {
  char buffer[mci::kReplyCapacity + 1];
  const struct {
    size_t length;
    size_t copied;
  } cases[] = {{0, 0}, {10, 10}, {254, 254}, {255, 254}, {300, 254}};
  for (const auto& c : cases) {
    const std::string text(c.length, 'r');
    // The fill differs from the text's 'r', so a missing terminator spoils the string comparison
    // and a write into the extra last byte shows.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(mci::copyReply(text, buffer, mci::kReplyCapacity), c.copied) << c.length;
    EXPECT_EQ(std::string(buffer), text.substr(0, c.copied)) << c.length;
    EXPECT_EQ(buffer[mci::kReplyCapacity], 'x') << "nothing past the capacity is written";
  }
}

TEST(MciCommandsTest, AnInterruptedWaitStopsThePlay) {
  if (testMovieFolder().empty()) GTEST_SKIP() << "ffmpeg could not make the test movies";
  HeadlessPlatform platform;
  Platform* saved = gPlatform;
  gPlatform = &platform;
  std::string reply;
  ASSERT_EQ(mci::sendCommand("open \"" + testMovieFolder() + "/movie.ogv\" alias w", reply), 0u);
  // Requested before the play, so the wait meets the abort without a second thread.
  platform.requestAbort();
  EXPECT_EQ(mci::sendCommand("play w wait", reply), uint32_t(mci::kWaitInterrupted));
  std::string text;
  EXPECT_TRUE(mci::errorText(mci::kWaitInterrupted, text));
  EXPECT_EQ(text, "the wait was interrupted");
  EXPECT_EQ(mci::sendCommand("status w mode", reply), 0u);
  EXPECT_EQ(reply, "stopped");
  EXPECT_FALSE(mci::errorText(999, text));
  mci::closeAllDevices();
  gPlatform = saved;
}

}  // namespace
