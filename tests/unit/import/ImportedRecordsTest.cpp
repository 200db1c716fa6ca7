// The records the first pass of a HyperCard import reads from the outside fixture stacks, and
// the converters of texts, scripts and text styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "import/ImportLog.h"
#include "import/ImportedStack.h"
#include "import/ImportedTexts.h"

using namespace import_test;

namespace {

// The failed parse is reported with EXPECT, so the stack comes back even then and the caller's own
// checks still run. The parse resets the import globals first, so gImportLog, gImportFormat and
// gImportLastId describe the latest fixture; a test that opens a second one must check them for
// the first before that.
std::unique_ptr<ImportedStack> parseFixture(const std::string& name) {
  auto stack = std::make_unique<ImportedStack>(name);
  EXPECT_EQ(parse(*stack, readBytes(preview(name))), 0) << gImportLog;
  return stack;
}

// Compares the whole text, not a part of it, and gives the first match in record order, or null.
// The pointer belongs to the stack that owns the list, so it must not outlive that stack.
const ImportedText* contentWithText(const std::vector<std::unique_ptr<ImportedText>>& contents,
                                    const std::string& text) {
  for (const auto& content : contents) {
    if (content->text == text) return content.get();
  }
  return nullptr;
}

// Backgrounds in the stack's order, found by id (the file holds them in another order).
std::vector<ImportedBackground*> backgroundsById(const ImportedStack& stack,
                                                 std::initializer_list<uint32_t> ids) {
  std::vector<ImportedBackground*> found;
  // An id that is not found leaves a null in its place, so index i always stands for the i-th id
  // asked for. Callers count the nulls before they follow a pointer.
  for (uint32_t id : ids) found.push_back(stack.findBackground(id));
  return found;
}

}  // namespace

TEST(ImportedRecordsTest, FormatOneStackHasItsCardsBackgroundsAndPictures) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  auto stack = parseFixture("TestV1.stack");
  EXPECT_EQ(gImportFormat, 1);
  EXPECT_EQ(stack->cardWidth, 512);
  EXPECT_EQ(stack->cardHeight, 342);
  EXPECT_EQ(stack->cards.size(), 9u);
  EXPECT_EQ(stack->backgrounds.size(), 3u);
  EXPECT_EQ(stack->cardBitmaps.size(), 7u);
  EXPECT_TRUE(stack->reachedEnd);
  // One card holds seven buttons, no fields, on a background of three buttons; a content of
  // a background field arrives as a text of the card.
  bool found = false;
  for (const auto& card : stack->cards) {
    // The card is picked by its seven buttons and not by its place in the file.
    if (card->buttons.size() != 7) continue;
    found = true;
    EXPECT_TRUE(card->fields.empty());
    ImportedBackground* background = stack->findBackground(card->backgroundId);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->buttons.size(), 3u);
    EXPECT_TRUE(background->fields.empty());
  }
  // Without this check the test would pass even if no card had seven buttons, because the loop's
  // checks would never run.
  EXPECT_TRUE(found);
  const ImportedText* text = nullptr;
  for (const auto& card : stack->cards) {
    // The first match is kept; once it is found, later cards are not searched.
    if (!text) text = contentWithText(card->contents, "First, Previous, Next, Last, Return");
  }
  ASSERT_NE(text, nullptr);
  // The text is listed under a card but fills a field of the background: isCardPart tells which of
  // the two owns the field, and cardId which card the text is for.
  EXPECT_FALSE(text->isCardPart);
  EXPECT_NE(text->cardId, 0u);
}

TEST(ImportedRecordsTest, PagesAndCardsOfALargeStack) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  auto stack = parseFixture("TestManyCards.stack");
  EXPECT_EQ(stack->pages.size(), 3u);
  EXPECT_EQ(stack->cards.size(), 200u);
  // An entry begins with a four-byte card id and has at least one byte more. The loop below uses
  // this size as its step.
  EXPECT_GE(stack->pageEntrySize, 5);
  // The pages list every card record's id, and the last id seen is the largest.
  std::vector<uint32_t> listed;
  for (const auto& page : stack->pages) {
    ByteView view(page.data(), static_cast<uint32_t>(page.size()));
    // Entries begin after the 0x18 bytes of the page's header. The bounds check ends the loop at a
    // full page, and an id of 0 ends it earlier where the page has unused room behind its last
    // entry.
    for (uint32_t at = 0x18; view.has(at, 4); at += stack->pageEntrySize) {
      uint32_t id = view.u32(at);
      if (!id) break;
      listed.push_back(id);
    }
  }
  // (The page blocks lie in the file in another order than the stack's.)
  EXPECT_EQ(listed.size(), 200u);
  // These ids are looked for anywhere in the list, since the order in which the pages were read is
  // not the order of the cards.
  EXPECT_NE(std::find(listed.begin(), listed.end(), 2928u), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), 28851u), listed.end());
  uint32_t largest = 0;
  for (const auto& card : stack->cards) {
    // Together with the two counts of 200, this ties the pages to the card records: each card that
    // was read is also listed.
    EXPECT_NE(std::find(listed.begin(), listed.end(), card->id), listed.end()) << card->id;
    largest = std::max(largest, card->id);
  }
  // The check is for at least the largest card id, so a higher id from some other record does not
  // fail it.
  EXPECT_GE(gImportLastId, largest);
}

TEST(ImportedRecordsTest, FlaggedBlockSizeIsReadFromItsLowBits) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  auto stack = parseFixture("TestStrangeFlags.stack");
  EXPECT_TRUE(stack->reachedEnd);
  EXPECT_EQ(stack->cards.size(), 17u);
  EXPECT_TRUE(logHas("block MAST at offset")) << gImportLog;
  // In 0x40000400 the high byte 0x40 holds flags and the rest, 0x400, is the size of 1024 bytes.
  // Taken whole, the number would reach far past the file, and the end block checked above would
  // not be found.
  EXPECT_TRUE(logHas("size 0x40000400 read as 1024")) << gImportLog;
}

TEST(ImportedRecordsTest, CardAndBackgroundIdsNamesScriptsAndFlags) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  auto stack = parseFixture("TestCardsBackgrounds.stack");
  ASSERT_EQ(stack->cards.size(), 6u);
  ASSERT_EQ(stack->backgrounds.size(), 3u);
  const uint32_t cardIds[] = {2842, 3767, 4162, 4585, 4660, 5225};
  // Runs parallel to cardIds: card 4162 is the third in both lists, so its background is 3887.
  const uint32_t backgroundOf[] = {2769, 2769, 3887, 3887, 3887, 5065};
  for (int i = 0; i < 6; ++i) {
    // The cards are found by id, so the test does not depend on their order in the file.
    auto card = std::find_if(stack->cards.begin(), stack->cards.end(),
                             [&](const auto& c) { return c->id == cardIds[i]; });
    ASSERT_NE(card, stack->cards.end()) << cardIds[i];
    EXPECT_EQ((*card)->backgroundId, backgroundOf[i]);
  }

  // This second parse clears the import globals, but the first stack keeps its own records. In
  // this fixture a flag is set on one card and clear on the next, so a bit that was set everywhere
  // would be caught.
  auto cards = parseFixture("TestCardProperties.stack");
  ASSERT_GE(cards->cards.size(), 5u);
  EXPECT_TRUE(cards->cards[0]->flags & 0x40);  // can't delete
  EXPECT_FALSE(cards->cards[1]->flags & 0x40);
  EXPECT_TRUE(cards->cards[1]->flags & 0x20);  // picture hidden
  EXPECT_FALSE(cards->cards[2]->flags & 0x20);
  EXPECT_TRUE(cards->cards[2]->flags & 0x08);  // not searched
  EXPECT_FALSE(cards->cards[3]->flags & 0x08);
  EXPECT_EQ(cards->cards[3]->name, "some card name");
  EXPECT_EQ(cards->cards[4]->script, "-- card script");

  // Backgrounds use the same three bits as cards: 0x40, 0x20 and 0x08.
  auto backgrounds = parseFixture("TestBackgroundProperties.stack");
  ASSERT_GE(backgrounds->backgrounds.size(), 5u);
  EXPECT_TRUE(backgrounds->backgrounds[0]->flags & 0x40);
  EXPECT_TRUE(backgrounds->backgrounds[1]->flags & 0x20);
  EXPECT_TRUE(backgrounds->backgrounds[2]->flags & 0x08);
  EXPECT_EQ(backgrounds->backgrounds[3]->name, "some background name");
  EXPECT_EQ(backgrounds->backgrounds[4]->script, "-- background script");
}

TEST(ImportedRecordsTest, PartsKeepHyperCardsRectanglesAndAttributes) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  auto stack = parseFixture("TestButtonProperties.stack");
  std::vector<ImportedBackground*> backgrounds = backgroundsById(*stack, {2670, 3770, 4294, 5133});
  // The lines below follow these pointers without looking, so a background that was not found must
  // end the test here.
  ASSERT_EQ(std::count(backgrounds.begin(), backgrounds.end(), nullptr), 0);
  // This refers to the list inside the background itself, not to the vector of pointers, so it
  // does not depend on that vector, which is filled anew for the field fixture further down.
  const auto& buttons = backgrounds[0]->buttons;
  ASSERT_GE(buttons.size(), 13u);
  EXPECT_EQ(buttons[0]->partId, 1);
  EXPECT_EQ(buttons[1]->partId, 2);
  // QuickDraw's right and bottom edges lie outside: 44, 188 to 139, 210 is 95 x 22.
  EXPECT_EQ(buttons[3]->left, 44);
  EXPECT_EQ(buttons[3]->top, 188);
  EXPECT_EQ(buttons[3]->width, 95);
  EXPECT_EQ(buttons[3]->height, 22);
  EXPECT_TRUE(buttons[2]->flags & 0x8000);  // hidden
  EXPECT_FALSE(buttons[3]->flags & 0x8000);
  // The family sits in the low four bits of the same flags word whose bit 0x8000 hides the button,
  // so it has to be masked out before it is compared.
  EXPECT_EQ(buttons[4]->flags & 0x0F, 6);  // family
  EXPECT_EQ(buttons[9]->iconId, 30504);
  EXPECT_EQ(buttons[10]->name, "some button name");
  EXPECT_EQ(buttons[11]->script, "-- some button script");
  EXPECT_EQ(backgrounds[1]->buttons[1]->titleWidth, 23);
  // Style numbers in the order of the fixture's buttons, which is not rising: the eleventh button
  // has style 3. The number 7 is absent here and turns up among the field styles below.
  const int styles[] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 3};
  const auto& styled = backgrounds[2]->buttons;
  ASSERT_GE(styled.size(), 11u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(styled[i]->style, styles[i]) << i;
  EXPECT_EQ(backgrounds[3]->buttons[2]->size, 17);
  EXPECT_EQ(backgrounds[3]->buttons[4]->alignment, 1);
  // The alignment byte 0xFF stays 255 here; read as a signed byte it would be -1.
  EXPECT_EQ(backgrounds[3]->buttons[5]->alignment, 255);

  auto fields = parseFixture("TestFieldProperties.stack");
  // The vector is reused, so from here on its pointers lead into the field stack, whose
  // backgrounds have ids of their own.
  backgrounds = backgroundsById(*fields, {2627, 3816, 4378, 5056});
  ASSERT_EQ(std::count(backgrounds.begin(), backgrounds.end(), nullptr), 0);
  const auto& first = backgrounds[0]->fields;
  ASSERT_GE(first.size(), 10u);
  EXPECT_EQ(first[0]->partId, 5);
  EXPECT_TRUE(first[1]->flags & 0x100);  // locked text
  EXPECT_FALSE(first[2]->flags & 0x100);
  EXPECT_TRUE(first[4]->flags & 0x800);  // shared text
  EXPECT_EQ(first[8]->left, 271);
  EXPECT_EQ(first[8]->top, 210);
  EXPECT_EQ(first[8]->width, 175);
  EXPECT_EQ(first[8]->height, 28);
  EXPECT_EQ(backgrounds[1]->fields[4]->name, "some field name");
  EXPECT_EQ(backgrounds[1]->fields[5]->script, "-- some field script");
  EXPECT_EQ(backgrounds[2]->fields[6]->lineHeight, 21);
  EXPECT_EQ(backgrounds[2]->fields[2]->size, 17);
  const int fieldStyles[] = {0, 1, 2, 4, 7};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(backgrounds[3]->fields[i]->style, fieldStyles[i]) << i;
}

TEST(ImportedRecordsTest, ContentsGoToCardsAndBackgrounds) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  auto stack = parseFixture("TestContents.stack");
  ASSERT_FALSE(stack->backgrounds.empty());
  ASSERT_FALSE(stack->cards.empty());
  const ImportedText* shared = contentWithText(stack->backgrounds[0]->contents, "shared content");
  ASSERT_NE(shared, nullptr);
  // A card id of 0 marks a text that belongs to the background itself and not to one card.
  EXPECT_EQ(shared->cardId, 0u);
  EXPECT_FALSE(shared->isCardPart);
  const ImportedCard& card = *stack->cards[0];
  const ImportedText* own = contentWithText(card.contents, "card content");
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->isCardPart);
  // Where the text belongs to a card, the id of that card is filled in, unlike the 0 of the shared
  // text above.
  EXPECT_EQ(own->cardId, card.id);
  const ImportedText* inBackground = contentWithText(card.contents, "card content in bg field");
  ASSERT_NE(inBackground, nullptr);
  EXPECT_FALSE(inBackground->isCardPart);
  // Part ids are counted per owner, so 1 means part 1 of the background here. It has to be read
  // together with isCardPart, or it would be taken for a part of the card.
  EXPECT_EQ(inBackground->partId, 1);
}

TEST(ImportedRecordsTest, StyledContentNamesItsFontsSizesAndStyles) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  auto stack = parseFixture("TestFormattedContent.stack");
  ASSERT_FALSE(stack->cards.empty());
  const ImportedText* plain = contentWithText(stack->cards[0]->contents, "unformatted content");
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->styleRuns.empty());
  const ImportedText* text =
      contentWithText(stack->cards[0]->contents, "formatted content: fontsizestyleall");
  ASSERT_NE(text, nullptr);
  // Five runs {offset, style id} and the text's length.
  ASSERT_EQ(text->styleRuns.size(), 11u);
  // The offsets count characters: "formatted content: " has 19, so "font" begins at 0x13, "size"
  // at 0x17, "style" at 0x1B and "all" at 0x20. The closing entry is the whole length, 35.
  const uint16_t offsets[] = {0, 0x13, 0x17, 0x1B, 0x20};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text->styleRuns[2 * i], offsets[i]) << i;
  EXPECT_EQ(text->styleRuns[10], text->text.size());
  struct Expected {
    const char* font;
    uint16_t size;
    uint16_t style;
  };
  // A null font and a size of 0xFFFF mean that the style leaves them unset, and 0x55 is the style
  // value with nothing switched on. The first run is of that plain kind although it has a style
  // id.
  const Expected expected[] = {{nullptr, 0xFFFF, 0x55},
                               {"Palatino", 0xFFFF, 0x55},
                               {nullptr, 18, 0x55},
                               {nullptr, 0xFFFF, 0x57},  // bold; extended has no counterpart
                               {"Courier", 10, 0x1055}};
  for (int i = 0; i < 5; ++i) {
    // Even places hold offsets and odd places style ids, so run 3 has its id at index 7.
    ImportedStyleLookup style = stack->lookupStyle(text->styleRuns[2 * i + 1]);
    // EXPECT_STREQ takes two null pointers as equal and a null as different from any string, so
    // the unset fonts need no case of their own.
    EXPECT_STREQ(style.fontName, expected[i].font) << i;
    EXPECT_EQ(style.size, expected[i].size) << i;
    EXPECT_EQ(style.style, expected[i].style) << i;
  }
  // An id that no style record has gives the same answer as a style that sets nothing, so callers
  // need no separate path for damaged ids.
  ImportedStyleLookup unknown = stack->lookupStyle(0x7FFF);
  EXPECT_EQ(unknown.fontName, nullptr);
  EXPECT_EQ(unknown.size, 0xFFFF);
  EXPECT_EQ(unknown.style, 0x55);
}

TEST(ImportedRecordsTest, StackScriptHasItsLines) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  auto stack = parseFixture("TestStackScript.stack");
  EXPECT_EQ(stack->script, "-- script of stack\n-- with two lines");
  EXPECT_EQ(gImportFormat, 2);
}

TEST(ImportedRecordsTest, TextStylesScriptsAndTexts) {
  struct StyleCase {
    uint16_t hyperCard;
    uint16_t ours;
  };
  // Worked through the bits: 0x0100 turns 0x55 into 0x57, 0x0200 adds 0x100, 0x0400 adds 0x1000
  // and 0x8000 adds 0x4000, so 0x0700 gives 0x1157. The four bits of 0x7800 have no counterpart
  // and change nothing. 0xFFFF means that no style is set, so it must be caught before its bits
  // are looked at.
  const StyleCase styles[] = {{0xFFFF, 0x55},   {0x0000, 0x55},   {0x0100, 0x57}, {0x0300, 0x157},
                              {0x0400, 0x1055}, {0x8000, 0x4055}, {0x7800, 0x55}, {0x0700, 0x1157}};
  for (const StyleCase& c : styles) EXPECT_EQ(convertImportedTextStyle(c.hyperCard), c.ours) << c.hyperCard;

  // In a script the one-byte comparison signs 0xAD, 0xB2 and 0xB3 become two characters, so these
  // 14 bytes give 17. The continuation sign 0xC2 becomes a backslash, the return a line feed, and
  // 0x8E the Latin-1 letter 0xE9.
  const uint8_t script[] = {'i', 'f', ' ', 'a', 0xAD, 'b', 0xB2, 'c', 0xB3, 'd', ' ', 0xC2, 13, 0x8E};
  EXPECT_EQ(convertImportedScript(script, sizeof script), "if a<>b<=c>=d \\\n\xE9");
  EXPECT_EQ(convertImportedScript(script, 0), "");
  const uint8_t text[] = {'a', 13, 0xAD, 0x8E};
  std::string converted = convertImportedText(text, sizeof text);
  // A field's text must keep one byte for one: 0xAD is not spelled out as "<>" here as it is in a
  // script. Style runs point into the text by offset, and a text that grew would shift them.
  ASSERT_EQ(converted.size(), 4u);
  EXPECT_EQ(converted.substr(0, 2), "a\n");
  EXPECT_EQ(converted[3], '\xE9');
}

TEST(ImportedRecordsTest, ContentEntriesOfBothFormats) {
  resetImportState();
  // The layout of an entry depends on this global. No stack is parsed here that would set it, so
  // the test sets it by hand.
  gImportFormat = 2;
  // A 7-byte entry (marker and six text bytes) is padded to 8: the next begins 12 on.
  const uint8_t plain[] = {0xFF, 0xFE, 0, 7, 0, 'h', 'e', 'l', 'l', 'o', 13, 0, 0xAA};
  ImportedText text;
  EXPECT_EQ(text.parse(ByteView(plain, sizeof plain)), 12u);
  // The id 0xFFFE is -2 as a signed number. The sign says that the part is the card's own, and the
  // value without it, 2, is the part id.
  EXPECT_TRUE(text.isCardPart);
  EXPECT_EQ(text.partId, 2);
  EXPECT_EQ(text.text, "hello\n");
  // Styled: a style length with bit 15 (counting itself), one run, then the text.
  const uint8_t styled[] = {0, 3, 0, 9, 0x80, 6, 0, 0, 0, 5, 'a', 'b', 'c'};
  ImportedText runs;
  // The size 9 covers 6 bytes of style data and 3 of text. The 6 are the length word itself and
  // one run of 4 bytes. With the 4 bytes of id and size that makes 13, rounded up to 14, which is
  // one past the 13 bytes given, so the answer can lie behind the end of the view.
  EXPECT_EQ(runs.parse(ByteView(styled, sizeof styled)), 14u);
  EXPECT_EQ(runs.text, "abc");
  // The run {0, 5} is followed by the text's length, 3, which the parser adds.
  EXPECT_EQ(runs.styleRuns, (std::vector<uint16_t>{0, 5, 3}));
  // A size past the entry's end reads only what is there.
  const uint8_t cut[] = {0, 1, 0x40, 0, 0, 'x'};
  ImportedText short_;
  short_.parse(ByteView(cut, sizeof cut));
  EXPECT_EQ(short_.text, "x");

  gImportFormat = 1;
  // Format 1 has neither size nor marker: the text follows the id and ends at a zero byte. That is
  // 2 + 3 + 1 = 6 bytes, and 0xEE already belongs to whatever comes next.
  const uint8_t old[] = {0, 4, 'o', 'l', 'd', 0, 0xEE};
  ImportedText first;
  EXPECT_EQ(first.parse(ByteView(old, sizeof old)), 6u);
  EXPECT_EQ(first.text, "old");
  // The globals outlive the test, so the format set by hand is cleared for the tests that follow.
  resetImportState();
}

TEST(ImportedRecordsTest, PartEntriesThatCannotBeReadAreSkipped) {
  // A format-2 card: a part of an unknown kind, a button, then an entry longer than the block.
  std::vector<uint8_t> block(54, 0);
  block[11] = 42;  // id
  block[41] = 3;   // parts
  block[49] = 1;   // contents
  // Adds 32 bytes whatever `size` claims, which is how the third entry comes to lie about its
  // length. Just the low byte of the id is written, so ids must stay under 256.
  auto addPart = [&](uint16_t size, uint8_t kind, uint16_t id) {
    size_t at = block.size();
    block.resize(at + 32, 0);
    block[at] = static_cast<uint8_t>(size >> 8);
    block[at + 1] = static_cast<uint8_t>(size);
    block[at + 3] = static_cast<uint8_t>(id);
    block[at + 4] = kind;
    block[at + 13] = 20;  // right
    block[at + 11] = 10;  // bottom
  };
  addPart(32, 9, 1);
  addPart(32, 1, 2);
  // The entries begin at 54, 86 and 118 and the block ends at 150, so 1024 bytes from 118 on
  // cannot fit.
  addPart(0x400, 2, 3);
  resetImportState();
  gImportFormat = 2;
  ImportedCard card;
  card.parse(ByteView(block.data(), static_cast<uint32_t>(block.size())));
  EXPECT_EQ(card.id, 42u);
  // The kind of the skipped part is still recorded, while the entry that does not fit leaves no
  // trace here. The list therefore follows the entries in the block, not the parts that were kept.
  EXPECT_EQ(card.partKinds, (std::vector<int16_t>{9, 1}));
  ASSERT_EQ(card.buttons.size(), 1u);
  EXPECT_EQ(card.buttons[0]->partId, 2);
  // Left and top stay 0 in the block, so the width is 20 - 0 and the height 10 - 0.
  EXPECT_EQ(card.buttons[0]->width, 20);
  EXPECT_EQ(card.buttons[0]->height, 10);
  EXPECT_TRUE(card.fields.empty());
  // The header counts one content, but none is read after the part list has broken off.
  EXPECT_TRUE(card.contents.empty());
  EXPECT_TRUE(logHas("card 42: part 1 of unknown kind 9 (32 bytes) skipped")) << gImportLog;
  EXPECT_TRUE(logHas("card 42: part entry 3 (1024 bytes at offset 118) does not fit the block"))
      << gImportLog;
  resetImportState();
}
