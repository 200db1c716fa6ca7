// Colour palettes: the grid at each screen depth, picking a cell, the chosen colour property,
// the record and the drawing.
#include <memory>
#include <set>
#include <string>

#include "../objects/MessageWorld.h"
#include "../support/CardGolden.h"
#include "controls/ColorPalette.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StreamIO.h"
#include "values/ScriptValue.h"

namespace {

// Each test gets a palette on a 120 by 90 card, covering x 10 to 109 and y 10 to 79, which are the
// edges the clicks aim at. A colour is chosen either by pointer calls or through the selected
// colour property, and is checked as text through that property or as a pixel against the
// platform's palette.
class ColorPaletteTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Palettes");
    stack->rect = Rect{0, 0, 120, 90};
    card = addCard(stack);
    card->setSize(120, 90);
    palette = addControl<ColorPalette>(stack, card);
    palette->rect = Rect{10, 10, 100, 70};
    card->addControl(palette, false);
  }
  std::string chosen() {
    ScriptValue value;
    EXPECT_EQ(palette->getProperty(0, kPropertySelectedColor, value, StringRef(), false), 1);
    value.ensureText();
    return std::string(value.text.view());
  }
  // Hands back the property call's own result, 1 when the colour is taken and 0 when it is
  // refused, so that a test can expect either.
  int choose(const char* text) {
    ScriptValue value;
    value.setCString(text);
    return palette->setProperty(0, kPropertySelectedColor, value, StringRef(), StringRef(), false);
  }
  // A press and release of button 1 at (x, y) in the browse tool.
  void click(int16_t x, int16_t y) {
    // mouseDown is given a button but no position, so the move before it decides which cell is
    // hit. A failed ASSERT leaves just this helper, and the calling test goes on.
    ASSERT_TRUE(palette->mouseMove(x, y));
    ASSERT_TRUE(palette->mouseDown(1));
    ASSERT_TRUE(palette->mouseUp(1));
  }
  uint32_t pixelOf(uint32_t entry) {
    Color color;
    platform->getPaletteColor(entry, color);
    return color.pixel;
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
  ColorPalette* palette = nullptr;
};

TEST_F(ColorPaletteTest, TheGridFollowsTheScreenDepth) {
  struct Case {
    uint16_t depth, columns, rows;
  };
  // The grid has two to the power of the depth cells, up to 256: depth 1 gives 2 by 1, depth 6
  // gives 8 by 8 for 64, and depth 24 stays at the 16 by 16 of depth 8.
  for (Case c : {Case{1, 2, 1}, {2, 2, 2}, {4, 4, 4}, {6, 8, 8}, {8, 16, 16}, {24, 16, 16}}) {
    platform->setScreenDepth(c.depth);
    uint16_t columns = 0, rows = 0;
    ColorPalette::getGridSize(columns, rows);
    EXPECT_EQ(columns, c.columns) << c.depth;
    EXPECT_EQ(rows, c.rows) << c.depth;
  }
}

TEST_F(ColorPaletteTest, TheScreenPaletteHoldsTwoHundredFiftySixDistinctColours) {
  std::set<uint32_t> pixels;
  // The set drops repeated pixels, so a size of 256 proves that no two entries share one.
  for (uint32_t entry = 0; entry < 256; ++entry) pixels.insert(pixelOf(entry));
  EXPECT_EQ(pixels.size(), 256u);
}

TEST_F(ColorPaletteTest, AClickPicksTheCellUnderThePointer) {
  platform->setScreenDepth(1);
  // Two columns share 100 pixels, so cell 0 covers x 10 to 59 and cell 1 x 60 to 109. The two
  // clicks fall on either side of that border.
  click(60, 40);  // the right half of a 1-bit screen's two cells
  EXPECT_EQ(palette->chosenPixel, pixelOf(1));
  click(59, 40);
  EXPECT_EQ(palette->chosenPixel, pixelOf(0));
  platform->setScreenDepth(24);
  // Entries run row by row. The offset 99 of 100 across gives column 99 * 16 / 100 = 15 and 69 of
  // 70 down gives row 15, so the entry is 15 * 16 + 15 = 255. The click at the bottom left keeps
  // row 15 with column 0, which is 240.
  click(109, 79);  // the bottom-right pixel
  EXPECT_EQ(palette->chosenPixel, pixelOf(255));
  click(10, 79);  // the bottom-left: row 15, column 0
  EXPECT_EQ(palette->chosenPixel, pixelOf(240));
}

TEST_F(ColorPaletteTest, OtherToolsAndHeldPressesDoNotPick) {
  gCurrentTool = kToolHelp;
  EXPECT_FALSE(palette->mouseMove(109, 79));
  EXPECT_FALSE(palette->mouseDown(1));
  EXPECT_EQ(palette->chosenPixel, 0u);
  gCurrentTool = kToolBrowse;
  // The press below must count as a new one, since a palette that is already pressed refuses
  // mouseDown.
  palette->stateFlags &= ~uint32_t{kPressed};
  ASSERT_TRUE(palette->mouseMove(10, 10));
  ASSERT_TRUE(palette->mouseDown(1));
  ASSERT_TRUE(palette->mouseMove(109, 79));
  EXPECT_FALSE(palette->mouseDown(1));  // already pressed
  // Neither the move with the button held nor the refused second press picks again, so the colour
  // stays that of the top-left cell.
  EXPECT_EQ(palette->chosenPixel, pixelOf(0));
}

TEST_F(ColorPaletteTest, TheChosenColourReadsAndSetsAsATriple) {
  EXPECT_EQ(chosen(), "0,0,0");
  ASSERT_EQ(choose("10,200,30"), 1);
  EXPECT_EQ(chosen(), "10,200,30");
  ASSERT_EQ(choose("white"), 1);
  EXPECT_EQ(chosen(), "255,255,255");
  for (const char* bad : {"", "not a colour", "1,2"}) {
    // Clearing the errors first makes each bad value report its own, and white must outlast them
    // all because a refused value changes nothing.
    gRuntimeErrors->clear();
    EXPECT_EQ(choose(bad), 0) << bad;
    EXPECT_NE(runtimeErrors().find("109"), std::string::npos) << runtimeErrors();
    EXPECT_EQ(chosen(), "255,255,255") << bad;
  }
}

TEST_F(ColorPaletteTest, TheRecordLoadsEqualAndSavesAgainIdenticallyWithoutTheChoice) {
  // A choice other than the initial black is made first, so that one carried over by the record or
  // by the copy would show up as a pixel other than 0.
  ASSERT_EQ(choose("white"), 1);
  palette->setName(StringRef::fromCString("swatches"));
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  ASSERT_EQ(palette->save(out.get(), 0), kStreamOk);
  const std::string bytes(reinterpret_cast<const char*>(out->bytes()), out->size());
  ASSERT_EQ(static_cast<uint8_t>(bytes[0]), kColorPaletteTag);

  const std::string followed = bytes + '\0';  // in a file another record always follows
  std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(followed.data()),
                                                        static_cast<uint32_t>(followed.size())));
  uint8_t tag = 0;
  // The tag is read before load is called, because load starts right behind it.
  ASSERT_EQ(readByte(tag, in.get()), kStreamOk);
  ColorPalette loaded;
  ASSERT_EQ(loaded.load(in.get(), "2.7"), kStreamOk);
  // Loading has to stop exactly at the end of the record and leave the added byte unread, or the
  // next record in a file would be read from the wrong place.
  EXPECT_EQ(in->position(), uint64_t{bytes.size()});
  EXPECT_EQ(std::string(loaded.name), "swatches");
  EXPECT_EQ(loaded.rect.x, palette->rect.x);
  EXPECT_EQ(loaded.rect.width, palette->rect.width);
  EXPECT_EQ(loaded.chosenPixel, 0u);
  std::unique_ptr<FileStream> again(FileStream::openMemoryWriter());
  ASSERT_EQ(loaded.save(again.get(), 0), kStreamOk);
  // Equal bytes also cover the saved fields that are not compared one by one above.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(again->bytes()), again->size()), bytes);

  ColorPalette copy(*palette);
  EXPECT_EQ(copy.chosenPixel, 0u);
}

TEST_F(ColorPaletteTest, DrawsEveryEntryWithTheChosenOneRaisedInItsBorder) {
  card->open();
  ASSERT_EQ(choose("0,0,255"), 1);
  EXPECT_TRUE(cardMatchesGolden(stack, "color-palette"));
  card->close();
}

}  // namespace
