// A stack holding colour palettes on its card saves, reads back its palettes and writes back byte
// for byte; the checked-in file of that stack does the same.
#include <gtest/gtest.h>

#include <string>

#include "../support/StackFileFolder.h"
#include "controls/ColorPalette.h"
#include "objects/Card.h"
#include "objects/Stack.h"

namespace {

using ColorPaletteFileTest = StackFileFolderTest;

// The palettes lying on the stack's controls ring, in order, by name.
std::string paletteNames(Stack* stack) {
  std::string names;
  if (Control* first = stack->controls) {
    Control* control = first;
    do {
      if (control->getType() == kColorPaletteType) names += std::string(control->name) + " ";
      control = control->nextAs<Control>();
    } while (control != first);
  }
  return names;
}

// Two palettes on one card, the second with a border and a script.
Stack* makePaletteStack() {
  Stack* stack = new Stack();
  stack->setName(StringRef::fromCString("Palettes"));
  gApplication->addStack(stack);
  stack->owner = gApplication;
  Card* card = new Card();
  card->id = 1002;
  card->owner = stack;
  card->rect = Rect{0, 0, 320, 240};
  card->appendTo(stack->cards);
  stack->currentCard = card;
  const char* names[] = {"swatches", "framed"};
  for (int i = 0; i < 2; ++i) {
    ColorPalette* palette = new ColorPalette();
    palette->id = 1003 + static_cast<uint32_t>(i);
    palette->setName(StringRef::fromCString(names[i]));
    palette->rect = Rect{int16_t(10 + 150 * i), 10, 128, 128};
    palette->owner = card;
    if (i == 1) {
      palette->lineWidth = 3;
      palette->flags |= kDrawsBorder;
      palette->setScript(StringRef::fromCString("on pointerReleased\nend pointerReleased"));
    }
    stack->registerObject(palette);
    card->addControl(palette, false);
  }
  return stack;
}

TEST_F(ColorPaletteFileTest, PalettesOnACardSaveAsTheCheckedInStackAndReadBack) {
  const std::string fixture = XK_SOURCE_DIR "/tests/fixtures/stacks/palettes.xk";
  const std::string first = path("palettes.xk");
  ASSERT_EQ(gApplication->saveStackFile(makePaletteStack(), StringRef::fromCString(first.c_str())), 0)
      << result();
  EXPECT_EQ(readWholeTestFile(first), readWholeTestFile(fixture));

  delete gApplication;
  gApplication = new Application();
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(fixture.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(paletteNames(loaded), "swatches framed ");
  ColorPalette* framed = static_cast<ColorPalette*>(loaded->controls->nextAs<Control>());
  EXPECT_EQ(framed->lineWidth, 3);
  EXPECT_TRUE(framed->flags & kDrawsBorder);
  EXPECT_EQ(framed->rect.x, 160);
  EXPECT_EQ(framed->rect.width, 128);
  const std::string copy = path("copy.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(copy.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(copy), readWholeTestFile(fixture));
}

}  // namespace
