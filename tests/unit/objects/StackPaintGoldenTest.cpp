// Cards painted headless, with their fill and their border in each look, compared with golden
// images.
#include "../support/CardGolden.h"
#include "MessageWorld.h"

namespace {

// Borders and fills are whole-pixel lines and rectangles drawn without smoothing: a channel may
// differ by one level at most.
constexpr int kCardTolerance = 1;

class StackPaintGoldenTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Golden");
    stack->rect = Rect{0, 0, 40, 30};
    card = addCard(stack);
    card->setSize(40, 30);
    card->flags |= kDrawsBorder;
    ASSERT_TRUE(card->setColorSlot(1, StringRef::fromCString("192,192,192")));
  }
  void TearDown() override {
    gLookCode = 2;  // the start-up look
    MessageTest::TearDown();
  }
  Stack* stack;
  Card* card;
};

TEST_F(StackPaintGoldenTest, BevelledCardInEachLook) {
  // Bevelled and bordered 2 pixels wide; bevel A white and B black from the context, the inner
  // edges of the drawn looks in the fill.
  const struct {
    uint16_t look;
    const char* golden;
  } looks[] = {{2, "card-look2"}, {4, "card-look4"}, {5, "card-look5"}};
  for (const auto& l : looks) {
    gLookCode = l.look;
    EXPECT_TRUE(cardMatchesGolden(stack, l.golden, kCardTolerance));
  }
  gLookCode = 2;
  card->lineWidth = 4;
  ASSERT_TRUE(card->setColorSlot(4, StringRef::fromCString("255,255,0")));
  ASSERT_TRUE(card->setColorSlot(5, StringRef::fromCString("0,0,128")));
  EXPECT_TRUE(cardMatchesGolden(stack, "card-look2-wide", kCardTolerance));
}

TEST_F(StackPaintGoldenTest, FlatCardBorders) {
  card->flags &= ~uint32_t{kBevelled};
  ASSERT_TRUE(card->setColorSlot(3, StringRef::fromCString("0,0,255")));
  gLookCode = 4;
  card->lineWidth = 1;
  EXPECT_TRUE(cardMatchesGolden(stack, "card-plain", kCardTolerance));
  stack->windowMode = 7;  // a popup window in look 4 gets the 3-pixel frame
  EXPECT_TRUE(cardMatchesGolden(stack, "card-look4-popup", kCardTolerance));
}

}  // namespace
