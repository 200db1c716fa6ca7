// How a save replaces a stack file: through symbolic links, beside a file named like a backup,
// failing at each step of the replacement, and killed at many points while it writes.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "../support/StackFileFolder.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "shell/Application.h"
#include "stackfile/ReplacementFile.h"
#include "stackfile/StackFileHeader.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
#endif

namespace {

// Gives the memory the sanitizer holds back after frees to the system, so that each fork has
// little to copy.
void shrinkBeforeFork() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_purge_allocator();
#endif
}

std::set<std::string> folderEntries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir))
      if (std::string name = entry->d_name; name != "." && name != "..") names.insert(name);
    closedir(dir);
  }
  return names;
}

mode_t modeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool isLink(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

int countCards(Stack* stack) {
  int count = 0;
  if (Card* card = stack->cards) do {
      ++count;
      card = card->nextAs<Card>();
    } while (card != stack->cards);
  return count;
}

// What the injected fault does: fail `step` (for writes, the write that passes `atByte`) with
// `error`, or stop the process there when `error` is 0.
struct PlannedFault {
  ReplacementStep step = ReplacementStep::kCreate;
  uint64_t atByte = 0;
  int error = 0;
};
PlannedFault gPlan;

int plannedFault(ReplacementStep step, uint64_t written) {
  if (step != gPlan.step || (step == ReplacementStep::kWrite && written < gPlan.atByte)) return 0;
  if (gPlan.error == 0) raise(SIGSTOP);
  return gPlan.error;
}

class StackFileSaveTest : public StackFileFolderTest {
 protected:
  void TearDown() override {
    gReplacementFault = nullptr;
    StackFileFolderTest::TearDown();
  }

  Stack* addStack(const char* name, int cards, int scriptLines = 12) {
    Stack* stack = new Stack();
    stack->setName(StringRef::fromCString(name));
    stack->owner = gApplication;
    gApplication->addStack(stack);
    for (int i = 0; i < cards; ++i) addCard(stack, i, scriptLines);
    stack->currentCard = stack->cards;
    return stack;
  }

  // A card with a script of about 35 bytes a line that differs from card to card.
  static void addCard(Stack* stack, int number, int scriptLines = 12) {
    Card* card = new Card();
    card->id = 1002 + static_cast<uint32_t>(number);
    card->owner = stack;
    std::string script = "on openCard\n";
    for (int line = 0; line < scriptLines; ++line)
      script += "  put " + std::to_string(number * 100 + line) + " into field \"total\"\n";
    card->setScript(StringRef(script.c_str(), static_cast<uint32_t>(script.size())));
    card->appendTo(stack->cards);
  }

  static StringRef pathRef(const std::string& path) {
    return StringRef(path.c_str(), static_cast<uint32_t>(path.size()));
  }

  static bool save(Stack* stack, const std::string& path) {
    return gApplication->saveStackFile(stack, pathRef(path)) == 0;
  }

  // Loads the stack file at `path` in a program state of its own and answers its name and
  // card count ("" when it does not load).
  static std::string loadSummary(const std::string& path) {
    Application* kept = gApplication;
    gApplication = new Application();
    Stack* loaded = nullptr;
    std::string summary;
    if (gApplication->openStackFile(pathRef(path), loaded) == 0 && loaded)
      summary = std::string(loaded->name ? loaded->name : "") + " " + std::to_string(countCards(loaded));
    delete gApplication;
    gApplication = kept;
    return summary;
  }
};

TEST_F(StackFileSaveTest, SavingThroughLinksReplacesTheirTargetAndKeepsTheLinks) {
  mode_t mask = umask(022);
  ASSERT_EQ(mkdir(path("store").c_str(), 0755), 0);
  const std::string target = path("store/real.xk");
  Stack* stack = addStack("First", 1);
  ASSERT_TRUE(save(stack, target)) << result();
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  // A relative link to the file and an absolute link to that link.
  ASSERT_EQ(symlink("store/real.xk", path("link.xk").c_str()), 0);
  ASSERT_EQ(symlink(path("link.xk").c_str(), path("outer.xk").c_str()), 0);
  // Files named like backups are somebody else's.
  writeWholeTestFile(path("outer.xk~"), "not a backup");
  writeWholeTestFile(target + "~", "not a backup either");

  stack->setName(StringRef::fromCString("Second"));
  ASSERT_TRUE(save(stack, path("outer.xk"))) << result();
  EXPECT_TRUE(isLink(path("outer.xk")));
  EXPECT_TRUE(isLink(path("link.xk")));
  EXPECT_FALSE(isLink(target));
  EXPECT_EQ(modeOf(target), 0640u);
  EXPECT_EQ(loadSummary(target), "Second 1");
  EXPECT_STREQ(stack->filePath, path("outer.xk").c_str());
  EXPECT_EQ(readWholeTestFile(path("outer.xk~")), "not a backup");
  EXPECT_EQ(readWholeTestFile(target + "~"), "not a backup either");
  EXPECT_EQ(folderEntries(path("store")), (std::set<std::string>{"real.xk", "real.xk~"}));

  // A link to no file yet: the file is made where it leads, as a new file.
  ASSERT_EQ(symlink("store/fresh.xk", path("dangling.xk").c_str()), 0);
  ASSERT_TRUE(save(stack, path("dangling.xk"))) << result();
  EXPECT_TRUE(isLink(path("dangling.xk")));
  EXPECT_EQ(modeOf(path("store/fresh.xk")), 0644u);
  EXPECT_EQ(loadSummary(path("dangling.xk")), "Second 1");

  // A loop of links is refused without touching anything.
  ASSERT_EQ(symlink("loop-b.xk", path("loop-a.xk").c_str()), 0);
  ASSERT_EQ(symlink("loop-a.xk", path("loop-b.xk").c_str()), 0);
  EXPECT_FALSE(save(stack, path("loop-a.xk")));
  EXPECT_EQ(result(), kOpenForWriteText);
  EXPECT_TRUE(isLink(path("loop-a.xk")) && isLink(path("loop-b.xk")));
  umask(mask);
}

// Each step of the replacement failing as a full disk or a closed folder would make it fail:
// the reason is in the result, the old file (or the absence of one) is left as it was, and
// neither a temporary file nor a backup stays behind.
TEST_F(StackFileSaveTest, ASaveThatCannotWriteLeavesItsReasonAndTheOldFile) {
  struct Case {
    ReplacementStep step;
    int error;
    const char* reason;
  };
  const Case cases[] = {
      {ReplacementStep::kCreate, EACCES, kOpenForWriteText},
      {ReplacementStep::kCreate, ENOSPC, kOpenForWriteText},
      {ReplacementStep::kWrite, ENOSPC, kWriteFailedText},
      {ReplacementStep::kSync, EIO, kSyncFailedText},
      {ReplacementStep::kRename, EACCES, kReplaceFailedText},
  };
  Stack* stack = addStack("Old", 3);
  const std::string file = path("keep.xk");
  ASSERT_TRUE(save(stack, file)) << result();
  ASSERT_EQ(chmod(file.c_str(), 0604), 0);
  const std::string before = readWholeTestFile(file);
  writeWholeTestFile(file + "~", "not a backup");
  const std::set<std::string> entries = folderEntries(folder);
  stack->setName(StringRef::fromCString("New"));
  addCard(stack, 3);

  for (const Case& c : cases) {
    for (const char* leaf : {"keep.xk", "new.xk"}) {
      SCOPED_TRACE(std::string(c.reason) + " saving to " + leaf);
      gPlan = PlannedFault{c.step, 1000, c.error};
      gReplacementFault = plannedFault;
      EXPECT_FALSE(save(stack, path(leaf)));
      gReplacementFault = nullptr;
      EXPECT_EQ(result(), c.reason);
      EXPECT_EQ(readWholeTestFile(file), before);
      EXPECT_EQ(modeOf(file), 0604u);
      EXPECT_EQ(readWholeTestFile(file + "~"), "not a backup");
      EXPECT_EQ(folderEntries(folder), entries);
      EXPECT_STREQ(stack->filePath, file.c_str());
    }
  }

  // A folder that does not exist fails at the first step without help.
  EXPECT_FALSE(save(stack, path("missing/keep.xk")));
  EXPECT_EQ(result(), kOpenForWriteText);
  // The folder's entry not reaching the disk is not the save's failure: the file is in place.
  gPlan = PlannedFault{ReplacementStep::kSyncFolder, 0, EIO};
  gReplacementFault = plannedFault;
  EXPECT_TRUE(save(stack, file)) << result();
  EXPECT_EQ(loadSummary(file), "New 4");
  EXPECT_EQ(modeOf(file), 0604u);
}

// A save of about 1 MB stopped and killed at 100 bytes spread over its writes and at each later
// step: the stack's path always holds the whole old or the whole new file, which loads.
TEST_F(StackFileSaveTest, ASaveKilledAnywhereLeavesTheOldOrTheNewStack) {
  const int kLines = 140;
  Stack* stack = addStack("Before", 240, kLines);
  const std::string file = path("big.xk");
  ASSERT_TRUE(save(stack, file)) << result();
  const std::string oldBytes = readWholeTestFile(file);
  stack->setName(StringRef::fromCString("After"));
  addCard(stack, 240, kLines);
  const std::string reference = path("reference.xk");
  ASSERT_TRUE(save(stack, reference)) << result();
  const std::string newBytes = readWholeTestFile(reference);
  ASSERT_EQ(unlink(reference.c_str()), 0);
  ASSERT_GT(newBytes.size(), 1000000u);

  std::vector<PlannedFault> stops;
  const int kWritePoints = 100;
  for (int i = 0; i < kWritePoints; ++i)
    stops.push_back({ReplacementStep::kWrite, newBytes.size() * uint64_t(i) / kWritePoints + 1, 0});
  for (auto step : {ReplacementStep::kSync, ReplacementStep::kRename, ReplacementStep::kSyncFolder})
    stops.push_back({step, 0, 0});

  int oldSeen = 0;
  int newSeen = 0;
  for (const PlannedFault& stop : stops) {
    SCOPED_TRACE("stopped at step " + std::to_string(static_cast<int>(stop.step)) + ", byte " +
                 std::to_string(stop.atByte));
    shrinkBeforeFork();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      gPlan = stop;
      gReplacementFault = plannedFault;
      save(stack, file);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the save ran to its end";
    ASSERT_EQ(kill(child, SIGKILL), 0);
    ASSERT_EQ(waitpid(child, &status, 0), child);

    const std::string bytes = readWholeTestFile(file);
    const bool isNew = bytes == newBytes;
    ASSERT_TRUE(isNew || bytes == oldBytes) << "the stack's path holds " << bytes.size() << " other bytes";
    EXPECT_EQ(loadSummary(file), isNew ? "After 241" : "Before 240");
    (isNew ? newSeen : oldSeen)++;
    for (const std::string& name : folderEntries(folder)) {
      if (name == "big.xk") continue;
      EXPECT_EQ(name.rfind("big.xk.save-", 0), 0u) << name;
      ASSERT_EQ(unlink(path(name.c_str()).c_str()), 0);
    }
    if (isNew) writeWholeTestFile(file, oldBytes);
  }
  EXPECT_EQ(oldSeen, kWritePoints + 2);  // every write, the sync and the rename come before the new file
  EXPECT_EQ(newSeen, 1);
}

}  // namespace
