// The second pass of the import: field texts from content records and their style runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "images/Image.h"
#include "import/ImportedStackBuilder.h"
#include "objects/Card.h"
#include "objects/CardData.h"
#include "objects/ControlEntry.h"
#include "objects/Stack.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"

using namespace import_test;

namespace {

// The size the run at the position carries (0 for none).
uint16_t sizeAt(Paragraph* paragraph, uint16_t position) {
  TextRun* run = paragraph->runAt(position, false);
  // Both steps can be null, so a position without a run and a run without attributes give the same
  // 0.
  return run && run->attributes ? run->attributes->fontSize : 0;
}

}  // namespace

TEST(ImportedStackBuilderTest, StyleRunsApplyInsideTheirParagraphsAndDamagedOnesAreClamped) {
  ImportedStack imported("x");
  // Two styles that set a size and nothing else: id 1 is 18 points and id 2 is 10, so the size
  // found at a position tells which run reached it.
  imported.styles.push_back(ImportedStyle{1, 0xFFFF, 18, 0x55});
  imported.styles.push_back(ImportedStyle{2, 0xFFFF, 10, 0x55});
  Field field;
  struct Case {
    const char* what;
    std::vector<uint16_t> runs;
    uint16_t firstSize, secondSize;  // at "ab|cd" positions 1 of each paragraph
  };
  // In "ab\ncd" the break is at offset 2 and 'c' at 3, so the pair {3, 2} starts style 2 with the
  // second paragraph. Offsets count through the whole text, while the positions checked start anew
  // in each paragraph.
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
    // The list must end with the text's length, 5 here, as it does when the parser builds it from
    // a record.
    content.styleRuns.push_back(static_cast<uint16_t>(content.text.size()));
    CardData* entry = buildImportedFieldText(content, imported, &field);
    ASSERT_NE(entry, nullptr) << c.what;
    Paragraph* first = entry->getParagraphs();
    ASSERT_NE(first, nullptr) << c.what;
    Paragraph* second = first->nextAs<Paragraph>();
    // A single paragraph would be its own neighbour, so this comparison is what shows that the
    // text was split in two.
    ASSERT_NE(second, first) << c.what;
    EXPECT_EQ(std::string(first->getText(), first->getLength()), "ab") << c.what;
    EXPECT_EQ(std::string(second->getText(), second->getLength()), "cd") << c.what;
    EXPECT_EQ(sizeAt(first, 1), c.firstSize) << c.what;
    EXPECT_EQ(sizeAt(second, 1), c.secondSize) << c.what;
    // The caller owns the entry it gets from the builder.
    delete entry;
  }
}

// A card whose flags hide its picture shows an invisible image; the other card's picture shows.
// The order lists an id twice and one without a card: each card comes once.
TEST(ImportedStackBuilderTest, PictureVisibilityFollowsTheCardFlags) {
  resetImportState();
  // The name is given as a path, and its last part is expected as the name of the stack.
  ImportedStack imported("/some/Pictures");
  for (uint32_t id : {11u, 12u}) {
    auto card = std::make_unique<ImportedCard>();
    card->id = id;
    // Pictures get ids apart from the cards', 21 and 22, and a card finds its picture by this id
    // alone.
    card->pictureId = id + 10;
    card->flags = id == 11 ? 0x20 : 0;
    imported.cards.push_back(std::move(card));
    auto picture = std::make_unique<ImportedBitmap>();
    picture->id = id + 10;
    picture->rect = ImportedRect{0, 0, 32, 2};
    picture->image.reset(newBitmap(1, 32, 2));
    imported.cardBitmaps.push_back(std::move(picture));
  }
  imported.pageEntrySize = 8;
  imported.pageIds = {1};
  imported.listedPageIds = {1};
  // A header of 0x18 bytes and five entries of 8. Four are filled, and the fifth stays 0, which
  // ends the list.
  std::vector<uint8_t> page(0x18 + 8 * 5, 0);
  const uint32_t order[] = {12, 99, 12, 11};
  // Ids are stored highest byte first, so an id under 256 goes in the fourth byte of its entry.
  for (int i = 0; i < 4; ++i) page[0x18 + 8 * i + 3] = static_cast<uint8_t>(order[i]);
  imported.pages.push_back(page);
  // The largest id used above, that of card 12's picture.
  gImportLastId = 22;
  Stack* stack = buildImportedStack(imported);
  ASSERT_NE(stack, nullptr);
  EXPECT_STREQ(stack->name, "Pictures");
  std::vector<uint32_t> cardIds;
  Card* card = stack->cards;
  // The cards form a ring, so the walk ends when it is back at the first card and not at a null.
  do {
    cardIds.push_back(card->id);
    ASSERT_NE(card->entries, nullptr);
    Control* picture = stack->findTopLevelControl(card->entries->getId());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getType(), kImageType);
    EXPECT_EQ((picture->flags & kVisible) != 0, card->id == 12) << card->id;
    card = card->nextAs<Card>();
  } while (card != stack->cards);
  // From 12, 99, 12, 11 the unknown 99 and the second 12 drop out, and the page's order wins over
  // the order of the records, which was 11, 12.
  EXPECT_EQ(cardIds, (std::vector<uint32_t>{12, 11}));
  delete stack;
}
