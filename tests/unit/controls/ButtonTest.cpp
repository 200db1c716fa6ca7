// Buttons: hilites kept per card or shared, handed between cards, renumbered on paste; copies
// without the default ring; the chosen line and the tabs.
#include <string>

#include "../objects/PointerWorld.h"
#include "controls/Button.h"
#include "objects/CardData.h"

namespace {

// Each test gets one opened button at 10,10 sized 80 by 20 on the current card, and a second card
// in the same stack, so that state kept for one card can be told from state kept for the other.
// The tests set flags and fields on the button directly and then ask its methods for the outcome.
class ButtonTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    button = place(Rect{10, 10, 80, 20});
    // The ring test closes the button once and expects it closed, so a button that place has
    // already opened must not be opened a second time.
    if (!button->openCount) button->open();
    other = addCard(stack);
  }
  uint32_t entryCount() const {
    uint32_t count = 0;
    // The entries form a ring: the walk starts at the head and ends on coming back to it, and a
    // null head gives 0.
    if (CardData* e = button->cardStates) do {
        ++count;
        e = e->nextAs<CardData>();
      } while (e != button->cardStates);
    return count;
  }

  Button* button = nullptr;
  Card* other = nullptr;
};

TEST_F(ButtonTest, HilitesArePerCardOnlyWithoutSharedHilite) {
  ASSERT_TRUE(button->flags & kButtonSharedHilite);  // a new button shares its hilite
  // The value is set for one card and read through the other, which works because both ids lead to
  // the same single entry.
  button->setHilite(card->id, 1);
  EXPECT_TRUE(button->getHilite(other->id));
  EXPECT_TRUE(button->isHilited());
  EXPECT_EQ(entryCount(), 1u);

  button->flags &= ~kButtonSharedHilite;  // the shared entry (card 0) is ignored from now on
  EXPECT_FALSE(button->getHilite(card->id));
  button->setHilite(card->id, 0);
  EXPECT_FALSE(button->isHilited());
  // Each card now has its own entry, so switching the second card on must leave the first card's 0
  // from above alone.
  button->setHilite(other->id, 1);
  EXPECT_TRUE(button->getHilite(other->id));
  EXPECT_FALSE(button->getHilite(card->id));
  EXPECT_FALSE(button->isHilited()) << "another card's hilite does not show";
  button->setHilite(card->id, 2);  // mixed: stored as on, shown as mixed
  EXPECT_TRUE(button->getHilite(0));
  EXPECT_FALSE(button->isHilited());
  EXPECT_TRUE(button->stateFlags & kButtonMixedHilite);
}

TEST_F(ButtonTest, CardStatesAreHandedOverAndRenumbered) {
  button->flags &= ~kButtonSharedHilite;
  button->setHilite(other->id, 1);
  // Taken without copy the entry leaves the button; restored to the current card it shows.
  auto* taken = static_cast<CardData*>(button->takeCardState(other->id, false));
  ASSERT_NE(taken, nullptr);
  EXPECT_FALSE(button->getHilite(other->id));
  // restoreCardState gets the address of the list pointer because it takes the entry out of the
  // list. The pointer ends as null and the button holds the entry, so the test must not delete it.
  CardData* list = taken;
  button->restoreCardState(&list, card->id);
  EXPECT_EQ(list, nullptr);
  EXPECT_TRUE(button->isHilited());
  // A copy leaves the original; a pasted card 0 entry takes the card's id.
  delete static_cast<CardData*>(button->takeCardState(card->id, true));
  EXPECT_TRUE(button->getHilite(card->id));
  // Card id 0 puts the entry in the state of a pasted one, which stampCardStates then gives the id
  // it is passed.
  button->cardStates->setCardId(0);
  button->stampCardStates(other->id);
  EXPECT_TRUE(button->getHilite(other->id));
  // A shared button hands out copies of its one entry.
  button->flags |= kButtonSharedHilite;
  // Even without asking for a copy, a shared button returns a separate entry: it is deleted by the
  // caller on the next line, and the button's own hilite must still read as on.
  button->setHilite(0, 1);
  delete static_cast<CardData*>(button->takeCardState(other->id, false));
  EXPECT_TRUE(button->getHilite(0));
}

TEST_F(ButtonTest, ACopyOfAnOpenDefaultButtonLeavesTheRingOut) {
  // The default flag is set while the button is closed, so that the open that follows finds it and
  // shows the ring.
  button->close();
  button->flags |= kButtonDefault;
  button->open();
  ASSERT_TRUE(button->stateFlags & kButtonRingShown);
  EXPECT_EQ(card->defaultButton, button);
  EXPECT_GT(button->rect.width, 80);
  // The copy is made while the ring still widens the original's rectangle, so it has to come out
  // at the plain 80 wide, starting at 10. Closing the original must then shrink it back to 80 as
  // well and clear the card's default button.
  Button copy(*button);
  EXPECT_EQ(copy.rect.width, 80);
  EXPECT_EQ(copy.rect.x, 10);
  EXPECT_FALSE(copy.stateFlags & kButtonRingShown);
  button->close();
  EXPECT_EQ(button->rect.width, 80);
  EXPECT_EQ(card->defaultButton, nullptr);
}

TEST_F(ButtonTest, TheChosenLineGivesAnOptionButtonItsLabel) {
  button->flags = (button->flags & ~kStyleMask) | kButtonStyleMenu;
  button->menuMode = kMenuModeOption;
  static const char text[] = "one\ntwo\n\nfour";
  // The array's size counts its closing zero byte: 14 bytes are allocated and copied, but the text
  // length is 13.
  button->menuText = static_cast<char*>(allocateMemory(sizeof text));
  std::memcpy(button->menuText, text, sizeof text);
  button->menuTextLength = sizeof text - 1;
  struct Case {
    uint32_t line;
    uint16_t history;
    const char* label;
  };
  for (Case c : {Case{2, 2, "two"}, Case{9, 4, "four"}, Case{3, 1, ""}}) {
    ASSERT_EQ(button->selectMenuLine(c.line), 1);
    EXPECT_EQ(button->menuHistory, c.history) << c.line;
    EXPECT_EQ(std::string(button->getLabel().view()), c.label) << c.line;
  }
  button->menuHistory = 7;  // beyond the lines: no label, line 1
  EXPECT_FALSE(button->updateLabelFromMenu());
  EXPECT_EQ(button->menuHistory, 1);
  EXPECT_FALSE(button->flags & kButtonHasLabel);
}

TEST_F(ButtonTest, APressBeyondTheLastTabChoosesNothing) {
  button->flags = (button->flags & ~kStyleMask) | kButtonStyleMenu;
  button->menuMode = kMenuModeTabs;
  // The parenthesis in front of b marks that line as disabled, and it still counts as one of the
  // three tabs.
  static const char text[] = "a\n(b\nc";
  button->menuText = static_cast<char*>(allocateMemory(sizeof text));
  std::memcpy(button->menuText, text, sizeof text);
  button->menuTextLength = sizeof text - 1;
  ASSERT_TRUE(button->splitMenuLines());
  ASSERT_EQ(button->getMenuLineCount(), 3u);
  const int32_t first = button->getTabWidth(0);
  EXPECT_EQ(button->tabAtPoint(button->rect.x + 3), 0u);
  // The tabs start 2 pixels inside the rectangle, so this is the first pixel after tab 0 and
  // belongs to tab 1.
  EXPECT_EQ(button->tabAtPoint(button->rect.x + 2 + first), 1u);
  // A point past the last tab gives the number of tabs, 3, which is one more than the highest
  // index and which chooseTab has to refuse.
  const uint32_t beyond = button->tabAtPoint(button->rect.x + 2 + button->getTabsWidth() + 1);
  EXPECT_EQ(beyond, 3u);
  EXPECT_FALSE(button->chooseTab(beyond));
  EXPECT_FALSE(button->chooseTab(1)) << "a disabled tab";
  EXPECT_FALSE(button->chooseTab(0)) << "the current tab";
  // Tabs are counted from 0 but menuHistory from 1, so choosing tab 2 stores 3.
  EXPECT_TRUE(button->chooseTab(2));
  EXPECT_EQ(button->menuHistory, 3);
}

}  // namespace
