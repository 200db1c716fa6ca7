// Command lines split into argument vectors, and processes started from them with pipes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "stackfile/ChildProcess.h"
#include "stackfile/FileStream.h"

namespace {

// The words are returned even when the split fails, so that a test can check that none are left
// over.
std::vector<std::string> split(const char* line, bool& ok) {
  std::vector<std::string> words;
  ok = splitCommandLine(StringRef::fromCString(line), words);
  return words;
}

TEST(CommandLineSplit, QuotesAndEscapesLikeAShell) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Single quotes keep everything as it stands. In double quotes a backslash escapes a quote or a
  // dollar sign but stays in front of the d. Pieces that touch join into one word, and '' makes an
  // empty one. Nothing is expanded: $(, backticks and | come out as ordinary characters.
  const Case cases[] = {
      {"  ls   -l\t/tmp ", {"ls", "-l", "/tmp"}},
      {"echo 'a; rm x'", {"echo", "a; rm x"}},
      {"echo \"a \\\"b\\\" \\$c \\d\"", {"echo", "a \"b\" $c \\d"}},
      {"echo a\\ b", {"echo", "a b"}},
      {"echo pre'fix'\"ed\" ''", {"echo", "prefixed", ""}},
      {"echo $(rm x) `rm x` | rm x", {"echo", "$(rm", "x)", "`rm", "x`", "|", "rm", "x"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    bool ok = false;
    // This call also sets ok, so it has to come before the check of ok.
    EXPECT_EQ(split(c.line, ok), c.words) << c.line;
    EXPECT_TRUE(ok) << c.line;
  }
  // In the last line the backslash escapes the second quote, which therefore does not close the
  // first.
  for (const char* open : {"echo 'a", "echo \"a", "echo \"a\\\""}) {
    bool ok = true;
    // The complete word "echo" is dropped as well; a failed split gives no partial list.
    EXPECT_TRUE(split(open, ok).empty()) << open;
    EXPECT_FALSE(ok) << open;
  }
}

// Reads a pipe to its end, waiting for the child's output as it arrives.
std::string drain(FileStream* stream) {
  std::string out;
  while (!stream->endReached()) {
    char buffer[256];
    // Goes in as the room in the buffer and comes back as the bytes read, so it is set anew on
    // each pass.
    uint32_t count = sizeof buffer;
    (void)stream->read(buffer, 1, count);
    out.append(buffer, count);
  }
  return out;
}

TEST(ChildProcess, RunsTheProgramWithOneArgumentPerWordAndTheDocumentLast) {
  StartedProcess started;
  std::string error;
  // printf repeats its format for each argument left, so the brackets show where the words end.
  // The document "d e" stays one argument despite its blank.
  ASSERT_TRUE(startProcess(StringRef::fromCString("printf '[%s]' 'a; echo b' c"),
                           StringRef::fromCString("d e"), true, false, false, started, error))
      << error;
  EXPECT_GT(started.process, 1);
  EXPECT_EQ(started.input, nullptr);
  ASSERT_NE(started.output, nullptr);
  EXPECT_EQ(drain(started.output), "[a; echo b][c][d e]");
  delete started.output;
  // Waiting comes after draining, since a child blocked on a full pipe would never exit; it also
  // keeps the ended child from staying a zombie.
  waitpid(started.process, nullptr, 0);
}

TEST(ChildProcess, PipesBothWays) {
  StartedProcess started;
  std::string error;
  ASSERT_TRUE(
      startProcess(StringRef::fromCString("tr a-z A-Z"), StringRef(), true, true, false, started, error));
  // Writing everything before reading works because five bytes fit in a pipe; with much longer
  // texts both sides could block.
  ASSERT_EQ(started.input->write("shout", 1, 5), 0);
  delete started.input;  // the end of its input lets tr finish
  EXPECT_EQ(drain(started.output), "SHOUT");
  delete started.output;
  waitpid(started.process, nullptr, 0);
}

TEST(ChildProcess, FailuresSayWhy) {
  StartedProcess started;
  std::string error;
  // The missing program is reported by startProcess itself, not left to the exit status of a
  // child.
  EXPECT_FALSE(startProcess(StringRef::fromCString("no-such-program-xk"), StringRef(), true, true, false,
                            started, error));
  EXPECT_FALSE(error.empty());
  // Blanks alone split into no words, so there is no program to start.
  EXPECT_FALSE(startProcess(StringRef::fromCString("   "), StringRef(), true, true, false, started, error));
  EXPECT_FALSE(
      startProcess(StringRef::fromCString("echo 'open"), StringRef(), true, true, false, started, error));
  EXPECT_EQ(started.output, nullptr);
}

TEST(ChildProcess, SignalsRefuseTheFirstProcessAndWholeGroups) {
  // To kill(), 0 means the caller's own group, -1 every process it may signal and other negative
  // ids a group.
  for (pid_t id : {1, 0, -1, -12345}) EXPECT_FALSE(sendSignal(id, 0)) << id;
  // Signal 0 only asks whether the process exists, so the test can send it to itself.
  EXPECT_TRUE(sendSignal(currentProcessId(), 0));
}

}  // namespace
