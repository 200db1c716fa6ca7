// The import's entry: it reads the file, builds the stack and logs what it could not use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "import/ImportStackFile.h"
#include "objects/Stack.h"
#include "stackfile/FileStream.h"

using namespace import_test;

TEST(ImportStackFileTest, BuildsTheStackOrFailsWithoutOne) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  std::vector<uint8_t> bytes = readBytes(preview("TestV1.stack"));
  FileStream* stream = FileStream::openMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_NE(stream, nullptr);
  Stack* stack = nullptr;
  gImportLog = "left from before\n";
  EXPECT_EQ(importStackFile("/some/TestV1.stack", stream, stack), 0);
  delete stream;
  ASSERT_NE(stack, nullptr);
  EXPECT_STREQ(stack->name, "TestV1.stack");
  EXPECT_EQ(gImportLog.rfind("Importing /some/TestV1.stack\n", 0), 0u) << gImportLog;
  EXPECT_EQ(gImportFormat, 1);
  delete stack;

  const char text[] = "on mouseUp\nend mouseUp\n";
  stack = nullptr;
  stream = FileStream::openMemory(reinterpret_cast<const uint8_t*>(text), sizeof text - 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(importStackFile("script.txt", stream, stack), 2);
  const std::string shown = testing::internal::GetCapturedStderr();
  delete stream;
  EXPECT_EQ(stack, nullptr);
  EXPECT_TRUE(logHas("no BinHex marker")) << gImportLog;
  // Without a window the log's lines go to standard error.
  EXPECT_EQ(shown, gImportLog);
}
