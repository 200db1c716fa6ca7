// The stack fuzzer's seeds (every file of tests/fixtures/stacks) read as the fuzz target reads
// them, after a stack is open: each loads, or is refused with its reason, and nothing leaks or
// reads out of bounds on the way (the sanitizer build runs it).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "../support/StackFileFolder.h"
#include "objects/Stack.h"
#include "stackfile/FileStream.h"

namespace {

using StackSeedsTest = StackFileFolderTest;

// Loads the bytes from memory as the fuzz target does; answers what loadStackFile answers.
int loadBytes(const std::string& bytes) {
  std::unique_ptr<FileStream> stream(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                            static_cast<uint32_t>(bytes.size())));
  Stack* stack = nullptr;
  return gApplication->loadStackFile("seed.xk", "seed.xk", stream.get(), stack, false);
}

TEST_F(StackSeedsTest, EverySeedLoadsOrIsRefusedWithItsReason) {
  const std::string folder = XK_SOURCE_DIR "/tests/fixtures/stacks";
  // The seeds that are there to be refused.
  const std::set<std::string> refused = {"newer.xk"};
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string leaf = entry.path().filename().string();
    delete gApplication;
    gApplication = new Application();
    gHomeStack = gDefaultStack = nullptr;
    ASSERT_EQ(loadBytes(readWholeTestFile(folder + "/main.xk")), 0) << result();
    gResultVariable->value.setText(StringRef());
    const int answer = loadBytes(readWholeTestFile(entry.path().string()));
    if (refused.count(leaf)) {
      EXPECT_EQ(answer, 2) << leaf;
      EXPECT_FALSE(result().empty()) << leaf;
    } else {
      EXPECT_EQ(answer, 0) << leaf << ": " << result();
    }
    ++seeds;
  }
  EXPECT_GT(seeds, 10);
}

}  // namespace
