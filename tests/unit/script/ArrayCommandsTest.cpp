// The array conversion commands where scripts cannot reach: a delimiter mode outside the table.
#include <gtest/gtest.h>

#include "ScriptRunFixture.h"
#include "commands/ArrayCommands.h"

namespace {

using ArrayCommandsTest = ScriptRunTest;

// A mode no parse gives is refused with run-time error 23 at the command, never a silent stop.
TEST_F(ArrayCommandsTest, ADelimiterModeOutsideTheTableRecordsError23) {
  ASSERT_TRUE(compile("on startup\n  put \"a,b\" into x\n  split x by row\n  put x\nend startup\n"));
  Handler* handler = nullptr;
  ASSERT_EQ(script.findHandler(kMessageHandler, StringRef::fromCString("startup"), handler), 1);
  auto* split = dynamic_cast<SplitCombineCommand*>(handler->statements->next);
  ASSERT_NE(split, nullptr);
  for (uint32_t mode : {5u, 15u}) {
    split->mode = (split->mode & ~uint32_t{SplitCombineCommand::kDelimiterSourceMask}) | mode;
    runtimeErrors.clear();
    EXPECT_EQ(run(), "");
    EXPECT_EQ(status, kExecError);
    EXPECT_EQ(errors().rfind("23,3,", 0), 0u) << errors();
  }
}

}  // namespace
