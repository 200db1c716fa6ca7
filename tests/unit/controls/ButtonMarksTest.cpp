// Check-box and radio marks painted headless in each look: the mark's box, the tick and the dot
// only while hilited, the pressed fill, look 4's disabled outline and its radio-mark images.
#include <string>
#include <vector>

#include "../objects/MessageWorld.h"
#include "controls/ButtonMarks.h"
#include "graphics/DrawContext.h"
#include "objects/LookColors.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"

namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

class ButtonMarksTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Marks");
    card = addCard(stack);
    button = addControl(stack, card);
    ASSERT_TRUE(button->setColorSlot(kStrokeSlot, StringRef::fromCString("0,0,0")));
    ASSERT_TRUE(button->setColorSlot(kFillSlot, StringRef::fromCString("255,255,255")));
    ASSERT_TRUE(createMarkImages());
  }
  void TearDown() override {
    destroyMarkImages();
    MessageTest::TearDown();
  }
  // Paints one mark on a dark square of 20 x 20 with its box at (3, 3); keeps the pixels.
  void paint(bool radio, uint16_t look, const MarkState& state) {
    DrawContext* context = gPlatform->createOffscreenContext(20, 20, 0, 0);
    EXPECT_NE(context, nullptr);
    Color grey;
    grey.red = grey.green = grey.blue = 0x3030;  // unlike any look colour
    context->setForeColor(&grey);
    const Rect all{0, 0, 20, 20};
    context->fillRect(&all);
    const Rect box{3, 3, kMarkSize, kMarkSize};
    if (radio) drawRadioMark(*button, context, box, look, state);
    else drawCheckMark(*button, context, box, look, state);
    Bitmap* bits = context->lockBitmap();
    pixels.assign(20 * 20, 0);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        pixels[y * 20 + x] =
            reinterpret_cast<const uint32_t*>(bits->data + y * bits->bytesPerRow)[x] & 0xFFFFFF;
    context->unlockBitmap(bits);
    gPlatform->releaseContext(context);
  }
  // The pixel at (x, y) of the mark's box.
  uint32_t at(int x, int y) const { return pixels[(3 + y) * 20 + 3 + x]; }
  // Pixels of the colour inside the box, `inset` from its edges.
  int countInBox(uint32_t rgb, int inset = 2) const {
    int n = 0;
    for (int y = inset; y < kMarkSize - inset; ++y)
      for (int x = inset; x < kMarkSize - inset; ++x) n += at(x, y) == rgb;
    return n;
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
  Button* button = nullptr;
  std::vector<uint32_t> pixels;
};

TEST_F(ButtonMarksTest, TheBoxSitsAtTheLeftMarginCentredOnePixelLow) {
  const Rect box = markBox(Rect{20, 40, 120, 21}, 6);
  EXPECT_EQ(box.x, 24);
  EXPECT_EQ(box.y, 45);
  EXPECT_EQ(box.width, kMarkSize);
  EXPECT_EQ(box.height, kMarkSize);
}

TEST_F(ButtonMarksTest, TickAndDotOnlyWhileHilitedInEachLook) {
  for (uint16_t look : {uint16_t{kLookPlain}, uint16_t{kLookFlat}, uint16_t{kLookClassic}}) {
    for (bool radio : {false, true}) {
      SCOPED_TRACE(std::to_string(look) + (radio ? " radio" : " check"));
      MarkState off;
      MarkState on;
      on.hilited = true;
      const int inset = radio ? 4 : 2;  // inside a radio mark's rings
      paint(radio, look, off);
      EXPECT_EQ(countInBox(kBlack, inset), 0);
      EXPECT_GT(countInBox(kWhite, inset), 10);  // the fill inside the box
      paint(radio, look, on);
      EXPECT_GT(countInBox(kBlack, inset), 3);
      if (radio) {
        EXPECT_EQ(at(6, 6), kBlack);  // the centre dot
      }
    }
  }
}

TEST_F(ButtonMarksTest, PressedAndDisabledMarksInLook4) {
  MarkState pressed;
  pressed.pressedInside = true;
  paint(false, kLookFlat, pressed);
  const uint32_t light =
      (gLookColors[2].red >> 8) << 16 | (gLookColors[2].green >> 8) << 8 | gLookColors[2].blue >> 8;
  EXPECT_EQ(at(6, 6), light);
  MarkState disabled;
  disabled.disabled = disabled.hilited = true;
  paint(false, kLookFlat, disabled);
  const uint32_t shade =
      (gLookColors[4].red >> 8) << 16 | (gLookColors[4].green >> 8) << 8 | gLookColors[4].blue >> 8;
  EXPECT_EQ(at(0, 6), shade);        // the outline in the shade colour
  EXPECT_EQ(countInBox(kBlack), 0);  // and no tick
}

TEST_F(ButtonMarksTest, Look4RadioMarksAreTheImagesCentredInTheBox) {
  MarkState pressed;
  pressed.pressedInside = pressed.hilited = true;
  paint(true, kLookFlat, pressed);
  EXPECT_EQ(at(0, 0), 0x303030u) << "the image's corners are transparent";
  EXPECT_EQ(at(0, 6), 0x606060u);  // the outline at the box's left and right edges
  EXPECT_EQ(at(12, 6), 0x606060u);
  EXPECT_EQ(at(6, 0), 0x606060u);
  EXPECT_EQ(at(3, 3), 0xC0C0C0u);  // the pressed variant's fill
  EXPECT_EQ(at(6, 6), kBlack);
  destroyMarkImages();
  paint(true, kLookFlat, pressed);
  EXPECT_EQ(countInBox(0x303030, 0), kMarkSize * kMarkSize) << "no images, no mark";
}

}  // namespace
