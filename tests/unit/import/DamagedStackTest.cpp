// Damaged stacks: every fixture cut short and with flipped bits is read without a fault (the
// tests run under the address sanitizer) and answers 0 or 2; what was read builds a stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "import/ImportedMedia.h"
#include "import/ImportedStackBuilder.h"
#include "objects/Stack.h"

using namespace import_test;

namespace {

// Builds the stack from what the first pass read, and destroys it.
void buildAndDrop(ImportedStack& stack, int result) {
  if (result == 0) delete buildImportedStack(stack);
}

}  // namespace

TEST(DamagedStackTest, CutAndFlippedFixturesAreReadSafely) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  const char* names[] = {"TestV1.stack",
                         "TestManyCards.stack",
                         "TestFormattedContent.stack",
                         "TestFieldProperties.stack",
                         "TestButtonProperties.stack",
                         "TestBitmap.stack",
                         "TestStrangeFlags.stack",
                         "TestContents.stack",
                         "Home.stack"};
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  for (const char* name : names) {
    std::vector<uint8_t> bytes = readBytes(preview(name));
    ASSERT_FALSE(bytes.empty()) << name;
    for (size_t cut : {size_t{0}, size_t{7}, size_t{100}, bytes.size() / 3, bytes.size() - 1}) {
      std::vector<uint8_t> shortened(bytes.begin(), bytes.begin() + cut);
      ImportedStack stack(name);
      int result = parse(stack, shortened);
      EXPECT_TRUE(result == 0 || result == 2) << name << " cut at " << cut;
      buildAndDrop(stack, result);
    }
    for (int round = 0; round < 40; ++round) {
      std::vector<uint8_t> flipped = bytes;
      for (int k = 0; k < 8; ++k) flipped[next() % flipped.size()] ^= static_cast<uint8_t>(1 << (next() % 8));
      // Keep the container recognisable so that the walk and the records see the damage.
      for (int i = 4; i < 8; ++i) flipped[i] = bytes[i];
      ImportedStack stack(name);
      int result = parse(stack, flipped);
      EXPECT_TRUE(result == 0 || result == 2) << name << " round " << round;
      buildAndDrop(stack, result);
    }
  }
  std::vector<uint8_t> resources = readBytes(preview("Home.rsrc"));
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> flipped = resources;
    for (int k = 0; k < 4; ++k) flipped[next() % flipped.size()] ^= static_cast<uint8_t>(1 << (next() % 8));
    ImportedStack stack("Home.rsrc");
    resetImportState();
    stack.parseResources(ByteView(flipped.data(), static_cast<uint32_t>(flipped.size())));
    Stack holder;
    addImportedResources(stack, &holder);
  }
}
