// An open pulldown built from menu text, painted headless in looks 2, 4 and 5 and compared with
// golden images: check marks, a radio item, a separator, a disabled item, shortcut texts and a
// cascade arrow.
#include <cstring>

#include "../objects/MessageWorld.h"
#include "../support/CardGolden.h"
#include "controls/Button.h"
#include "controls/ButtonMarks.h"
#include "objects/Card.h"
#include "platform/ThemeRenderer.h"

namespace {

constexpr char kMenuText[] = "!cTicked/O\n!nUnticked/^#S\n-\n!rChosen\n(Disabled/F1\nMore\n\tDeeper";

class MenuBuilderGoldenTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    ASSERT_TRUE(createMarkImages());
  }
  void TearDown() override {
    if (menu && menu->openCount) menu->close();
    destroyMarkImages();
    gLookCode = kLookPlain;
    MessageTest::TearDown();
  }
  // The pulldown's menu built in the look and open, its card painted against the golden image.
  ::testing::AssertionResult pulldownMatches(uint16_t look, const char* golden) {
    gLookCode = look;
    Stack* stack = addMainStack("Menus");
    stack->rect = Rect{0, 0, 300, 200};
    Card* card = addCard(stack);
    if (!card->setColorSlot(kFillSlot, StringRef::fromCString("224,224,224")))
      return ::testing::AssertionFailure() << "no fill";
    Button* b = addControl(stack, card);
    b->rect = Rect{10, 10, 80, 22};
    b->flags = (b->flags & ~uint32_t{kStyleMask}) | kButtonStyleMenu | kHasOwnFont;
    b->fontIndex = stack->findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
    b->menuMode = kMenuModePulldown;
    if (!replaceButtonText(b->menuText, b->menuTextLength, StringRef::fromCString(kMenuText)))
      return ::testing::AssertionFailure() << "no text";
    card->addControl(b, false);
    if (!b->buildMenu()) return ::testing::AssertionFailure() << "no menu";
    menu = b->menuWindow;
    if (menu->openWindow(Rect{10, 32, menu->rect.width, menu->rect.height}, kWindowModePopupMenu, nullptr, 0,
                         0) != 1)
      return ::testing::AssertionFailure() << "the menu did not open";
    return cardMatchesGolden(menu, golden);
  }

  Stack* menu = nullptr;
};

TEST_F(MenuBuilderGoldenTest, AnOpenPulldownInLook2) {
  EXPECT_TRUE(pulldownMatches(kLookPlain, "menu-look2"));
}
TEST_F(MenuBuilderGoldenTest, AnOpenPulldownInLook4) {
  EXPECT_TRUE(pulldownMatches(kLookFlat, "menu-look4"));
}
TEST_F(MenuBuilderGoldenTest, AnOpenPulldownInLook5) {
  EXPECT_TRUE(pulldownMatches(kLookClassic, "menu-look5"));
}

}  // namespace
