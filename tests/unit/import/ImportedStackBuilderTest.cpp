// The second pass of the import: field texts from content records and their style runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "import/ImportedStackBuilder.h"
#include "objects/CardData.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"

using namespace import_test;

namespace {

// The size the run at the position carries (0 for none).
uint16_t sizeAt(Paragraph* paragraph, uint16_t position) {
  TextRun* run = paragraph->runAt(position, false);
  return run && run->attributes ? run->attributes->fontSize : 0;
}

}  // namespace

TEST(ImportedStackBuilderTest, StyleRunsApplyInsideTheirParagraphsAndDamagedOnesAreClamped) {
  ImportedStack imported("x");
  imported.styles.push_back(ImportedStyle{1, 0xFFFF, 18, 0x55});
  imported.styles.push_back(ImportedStyle{2, 0xFFFF, 10, 0x55});
  Field field;
  struct Case {
    const char* what;
    std::vector<uint16_t> runs;
    uint16_t firstSize, secondSize;  // at "ab|cd" positions 1 of each paragraph
  };
  const std::vector<Case> cases = {
      {"a run per paragraph", {0, 1, 3, 2}, 18, 10},
      {"one run across the line break", {0, 1}, 18, 18},
      {"offsets going backwards", {0, 1, 4, 2, 1, 1}, 18, 18},
      {"offsets past the text", {0, 1, 900, 2, 60000, 1}, 18, 18},
  };
  for (const Case& c : cases) {
    ImportedText content;
    content.text = "ab\ncd";
    content.styleRuns = c.runs;
    content.styleRuns.push_back(static_cast<uint16_t>(content.text.size()));
    CardData* entry = buildImportedFieldText(content, imported, &field);
    ASSERT_NE(entry, nullptr) << c.what;
    Paragraph* first = entry->getParagraphs();
    ASSERT_NE(first, nullptr) << c.what;
    Paragraph* second = first->nextAs<Paragraph>();
    ASSERT_NE(second, first) << c.what;
    EXPECT_EQ(std::string(first->getText(), first->getLength()), "ab") << c.what;
    EXPECT_EQ(std::string(second->getText(), second->getLength()), "cd") << c.what;
    EXPECT_EQ(sizeAt(first, 1), c.firstSize) << c.what;
    EXPECT_EQ(sizeAt(second, 1), c.secondSize) << c.what;
    delete entry;
  }
}
