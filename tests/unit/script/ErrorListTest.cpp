// Recording, suppression, thrown values and positions of the script error lists.
#include "script/ErrorList.h"

#include <gtest/gtest.h>

namespace {

// Feeds errors into an ErrorList and reads them back as text, one line per error: code, line,
// column and, where given, the source. The tests share the global gErrorSuppressDepth, so a test
// that raises it must put it back.
std::string textOf(ErrorList& list) {
  StringRef view = list.getText().text;
  return std::string(reinterpret_cast<const char*>(view.pointer), view.length);
}

TEST(ErrorListTest, LinesAndFirstPosition) {
  ErrorList list;
  list.recordRunError(12, 0, 0);
  // Starting from 99 shows that the 0 read back was written by getPosition.
  uint32_t line = 99, column = 99;
  list.getPosition(line, column);
  EXPECT_EQ(line, 0);  // a line-0 error does not set the position
  list.record(7, 3, 14, StringRef::fromCString("put x into\nsecond line"));
  list.record(8, 5, 2, StringRef());
  EXPECT_EQ(textOf(list), "12,0,0\n7,3,14,put x into\n8,5,2");
  list.getPosition(line, column);
  // The first error with a line, at 3,14, fixes the position; the later one at 5,2 leaves it
  // alone.
  EXPECT_EQ(line, 3);
  EXPECT_EQ(column, 14);
}

TEST(ErrorListTest, SourceFieldIsCutAtItsBound) {
  const uint32_t bound = ErrorList::kMaxSourceLength;
  const std::string exact(bound, 'a');
  const std::string longer = std::string(bound, 'b') + "tail";
  // The line feed after ten characters ends the field well before the bound does.
  const std::string feedFirst = std::string(10, 'c') + "\n" + std::string(2 * bound, 'd');
  ErrorList list;
  list.record(1, 1, 1, StringRef(exact.data(), bound));
  list.record(2, 1, 1, StringRef(longer.data(), static_cast<uint32_t>(longer.size())));
  list.record(3, 1, 1, StringRef(feedFirst.data(), static_cast<uint32_t>(feedFirst.size())));
  EXPECT_EQ(textOf(list), "1,1,1," + exact + "\n2,1,1," + std::string(bound, 'b') + "\n3,1,1,cccccccccc");
}

TEST(ErrorListTest, SuppressionAndThrownValueBlockRecords) {
  ErrorList list;
  gErrorSuppressDepth = 1;
  list.recordRunError(5, 1, 1);
  gErrorSuppressDepth = 0;
  EXPECT_TRUE(list.isEmpty());

  list.recordRunError(5, 1, 1);
  // The thrown text replaces the recorded 5,1,1 and keeps out later records until clear().
  list.setText(StringRef::fromCString("my error"), true);
  list.recordRunError(6, 2, 2);
  EXPECT_EQ(textOf(list), "my error");

  list.clear();
  list.recordRunError(6, 2, 2);
  EXPECT_EQ(textOf(list), "6,2,2");
}

}  // namespace
