// The import's entry: it reads the file and logs, and fails while stacks are not yet built
// from the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "import/ImportStackFile.h"
#include "stackfile/FileStream.h"

using namespace import_test;

TEST(ImportStackFileTest, ReadsTheFileLogsAndFailsUntilStacksAreBuilt) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  std::vector<uint8_t> bytes = readBytes(preview("TestV1.stack"));
  FileStream* stream = FileStream::openMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_NE(stream, nullptr);
  Stack* stack = nullptr;
  gImportLog = "left from before\n";
  EXPECT_EQ(importStackFile("/some/TestV1.stack", stream, stack), 2);
  delete stream;
  EXPECT_EQ(stack, nullptr);
  EXPECT_EQ(gImportLog.rfind("Importing /some/TestV1.stack\n", 0), 0u) << gImportLog;
  EXPECT_TRUE(logHas("stacks are not built from the records yet")) << gImportLog;
  EXPECT_EQ(gImportFormat, 1);

  const char text[] = "on mouseUp\nend mouseUp\n";
  stream = FileStream::openMemory(reinterpret_cast<const uint8_t*>(text), sizeof text - 1);
  EXPECT_EQ(importStackFile("script.txt", stream, stack), 2);
  delete stream;
  EXPECT_TRUE(logHas("no BinHex marker")) << gImportLog;
  EXPECT_FALSE(logHas("not built")) << gImportLog;
}
