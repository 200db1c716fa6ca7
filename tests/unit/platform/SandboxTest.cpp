// The script sandbox's pieces: the arena that bounds its memory, the frames it exchanges, and
// the confinement that leaves it only its pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/SandboxArena.h"
#include "platform/SandboxConfinement.h"
#include "platform/SandboxFrames.h"

namespace {

TEST(SandboxArenaTest, FreedBlocksMergeBackIntoTheWholeArena) {
  SandboxArena arena;
  ASSERT_TRUE(arena.reserve(16));  // 64 KB
  std::vector<void*> blocks;
  for (size_t size : {1, 16, 17, 100, 1000, 4000, 5, 300})
    for (int i = 0; i < 4; ++i) {
      void* block = arena.allocate(size);
      ASSERT_NE(block, nullptr) << size;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
      std::memset(block, 0xAB, size);
      blocks.push_back(block);
    }
  // Freed in an order that leaves every merge to a later free.
  for (size_t i = 0; i < blocks.size(); i += 2) arena.release(blocks[i]);
  for (size_t i = 1; i < blocks.size(); i += 2) arena.release(blocks[i]);
  EXPECT_EQ(arena.bytesInUse(), 0u);
  EXPECT_EQ(arena.failures(), 0u);
  // Only a whole arena takes the largest block there is.
  void* whole = arena.allocate((size_t{1} << 16) - 16);
  EXPECT_NE(whole, nullptr);
  EXPECT_EQ(arena.allocate(1), nullptr);
  EXPECT_EQ(arena.failures(), 1u);
}

TEST(SandboxArenaTest, ReallocationKeepsTheBytesAndFailsWithoutRoom) {
  SandboxArena arena;
  ASSERT_TRUE(arena.reserve(12));  // 4 KB
  char* text = static_cast<char*>(arena.reallocate(nullptr, 10));
  ASSERT_NE(text, nullptr);
  std::memcpy(text, "abcdefghij", 10);
  char* grown = static_cast<char*>(arena.reallocate(text, 1000));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(std::memcmp(grown, "abcdefghij", 10), 0);
  // No room for 3000 bytes beside the 1000 (a 4 KB arena): the block stays as it was.
  EXPECT_EQ(arena.reallocate(grown, 3000), nullptr);
  EXPECT_EQ(arena.failures(), 1u);
  EXPECT_EQ(std::memcmp(grown, "abcdefghij", 10), 0);
  EXPECT_EQ(arena.reallocate(grown, 0), nullptr);
  EXPECT_EQ(arena.bytesInUse(), 0u);
  EXPECT_EQ(arena.allocate(size_t{1} << 40), nullptr);
}

TEST(SandboxFramesTest, TextsRoundTripAndMalformedPayloadsAreRefused) {
  uint8_t payload[64];
  uint32_t length = encodeText(payload, "ab", 2);
  length += encodeText(payload + length, nullptr, 0);
  length += encodeText(payload + length, "", 0);
  const char* texts[4];
  uint32_t lengths[4];
  int count = 0;
  ASSERT_TRUE(decodeTexts(payload, length, texts, lengths, count, 4));
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(texts[0], "ab");
  EXPECT_EQ(texts[1], nullptr);
  EXPECT_STREQ(texts[2], "");
  EXPECT_FALSE(decodeTexts(payload, length, texts, lengths, count, 2));      // more texts than room
  EXPECT_FALSE(decodeTexts(payload, length - 1, texts, lengths, count, 4));  // cut short
  payload[7] = 'x';                                                          // no closing zero
  EXPECT_FALSE(decodeTexts(payload, 8, texts, lengths, count, 4));
  const uint8_t tooLong[] = {1, 0, 0, 0, 200, 0};
  EXPECT_FALSE(decodeTexts(tooLong, sizeof tooLong, texts, lengths, count, 4));
  const uint8_t nullWithBytes[] = {0, 0, 0, 0, 1, 'a', 0};
  EXPECT_FALSE(decodeTexts(nullWithBytes, sizeof nullWithBytes, texts, lengths, count, 4));
}

// Runs `body` in a confined child that first writes "in" to a pipe; answers the child's wait
// status and whether the parent read "in".
int runConfined(void (*body)(), bool& wrote) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    ::close(fds[0]);
    if (!confineProcess()) syscall(SYS_exit, 99);
    // Raw calls only: the test program's sanitizer run-time makes calls of its own around the
    // C library's exits.
    syscall(SYS_write, fds[1], "in", 2);
    body();
    syscall(SYS_exit, 0);
  }
  ::close(fds[1]);
  char got[2] = {};
  wrote = ::read(fds[0], got, 2) == 2 && std::memcmp(got, "in", 2) == 0;
  ::close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(SandboxConfinementTest, OnlyReadWriteAndExitAreLeft) {
  bool wrote = false;
  int status = runConfined([] { syscall(SYS_exit, 7); }, wrote);
  EXPECT_TRUE(wrote);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);

  for (void (*forbidden)() : {+[] { syscall(SYS_getpid); }, +[] { syscall(SYS_openat, AT_FDCWD, "/", 0); },
                              +[] { syscall(SYS_exit_group, 3); }}) {
    status = runConfined(forbidden, wrote);
    EXPECT_TRUE(wrote);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
  }
}

}  // namespace
