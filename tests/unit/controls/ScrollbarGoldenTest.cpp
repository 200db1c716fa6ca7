// Plain, inactive, slider and progress bars, horizontal and vertical, painted headless in each
// look and compared with golden images.
#include "../objects/MessageWorld.h"
#include "../support/CardGolden.h"
#include "controls/Scrollbar.h"

namespace {

// Bars are whole-pixel fills and lines; a channel may differ by two levels at most.
constexpr int kBarTolerance = 2;

class ScrollbarGoldenTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Bars");
    stack->rect = Rect{0, 0, 240, 160};
    card = addCard(stack);
    card->setSize(240, 160);
    // The bars take their tracks' colour (slot 6) from the card.
    ASSERT_TRUE(card->setColorSlot(6, StringRef::fromCString("208,208,208")));
    // Each kind across the top rows and down the right-hand columns.
    const uint32_t kinds[] = {0, 0, kScrollbarSlider, kScrollbarProgress};
    for (int i = 0; i < 4; ++i) {
      Scrollbar* across = addBar(Rect{10, static_cast<int16_t>(10 + i * 30), 140, 20}, kinds[i]);
      Scrollbar* down = addBar(Rect{static_cast<int16_t>(160 + i * 18), 10, 16, 140}, kinds[i]);
      if (i == 1) across->flags |= kDisabled, down->flags |= kDisabled;  // inactive
    }
    card->open();
  }
  void TearDown() override {
    card->close();
    gLookCode = kLookPlain;
    MessageTest::TearDown();
  }
  Scrollbar* addBar(const Rect& r, uint32_t kind) {
    Scrollbar* bar = new Scrollbar();
    bar->id = stack->newObjectId();
    bar->owner = card;
    bar->rect = r;
    bar->flags |= kind | kScrollbarValuesStored;
    bar->configure(20000, 16000, 1000, 65535);
    bar->pageIncrement = 8000;
    stack->registerObject(bar);
    card->addControl(bar, false);
    return bar;
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
};

TEST_F(ScrollbarGoldenTest, EachKindBothWaysInEachLook) {
  const struct {
    uint16_t look;
    const char* golden;
  } looks[] = {
      {kLookPlain, "scrollbars-look2"}, {kLookFlat, "scrollbars-look4"}, {kLookClassic, "scrollbars-look5"}};
  for (const auto& l : looks) {
    gLookCode = l.look;
    EXPECT_TRUE(cardMatchesGolden(stack, l.golden, kBarTolerance)) << l.golden;
  }
}

}  // namespace
