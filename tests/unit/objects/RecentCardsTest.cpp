// The recent-card list: recording visits, trimming, moving through it, dropping cards and
// stacks; the pushed-card list.
#include <gtest/gtest.h>

#include <vector>

#include "objects/Card.h"
#include "objects/RecentCards.h"
#include "objects/Stack.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"

namespace {

// Runs a RecentCards list over forty cards of one stack and checks it by the card found at an
// offset from the current position. A push puts that position on the newest visit, so cardAt(0)
// reads it and negative offsets reach older visits. The cards vector holds the same pointers that
// are linked into the stack's card list, which lets a test name a card by index. The last test
// leaves the fixture's list alone and uses a separate one as a last-in, first-out store.
class RecentCardsTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 40; ++i) {
      Card* card = new Card();
      card->owner = &stack;
      card->id = 1000 + static_cast<uint32_t>(i);
      card->appendTo(stack.cards);
      cards.push_back(card);
    }
    stack.currentCard = stack.cards;
  }
  void TearDown() override { list.clear(); }

  Stack stack;
  std::vector<Card*> cards;
  RecentCards list;
};

TEST_F(RecentCardsTest, VisitsAreRecordedOnceAndTrimmedToTheLimit) {
  list.push(cards[0]);
  list.push(cards[0]);
  EXPECT_EQ(list.getCount(), 1);
  // With card 0 already in, this makes 33 visits, one over 32, and nothing is trimmed yet. The
  // 34th push cuts back to 32, so cards 0 and 1 go and card 2 sits 31 steps behind card 33.
  for (int i = 1; i < 33; ++i) list.push(cards[i]);
  EXPECT_EQ(list.getCount(), 33);
  list.push(cards[33]);
  EXPECT_EQ(list.getCount(), 32);
  // The two oldest went; the list still stands on the newest and knows its oldest end.
  EXPECT_EQ(list.cardAt(0), cards[33]);
  EXPECT_EQ(list.cardAt(-31), cards[2]);
  list.goToEnd(true);
  EXPECT_EQ(list.cardAt(0), cards[2]);
  list.goToEnd(false);
  EXPECT_EQ(list.cardAt(0), cards[33]);
  // The lock is global and outlives the test, so it is reset right after the push. An unlocked
  // push would have raised the count to 33.
  gRecentCardsLocked = 1;
  list.push(cards[34]);
  gRecentCardsLocked = 0;
  EXPECT_EQ(list.getCount(), 32);
}

TEST_F(RecentCardsTest, GoingBackAndForthMovesThroughTheVisits) {
  EXPECT_EQ(list.goBy(-1), 0);
  EXPECT_EQ(list.cardAt(0), nullptr);
  for (int i = 0; i < 3; ++i) list.push(cards[i]);
  list.goBy(-1);
  EXPECT_EQ(list.cardAt(0), cards[1]);
  list.goBy(1);
  EXPECT_EQ(list.cardAt(0), cards[2]);
  EXPECT_EQ(list.cardAt(-2), cards[0]);
  EXPECT_EQ(list.cardAt(1), cards[0]);  // wraps from the newest to the oldest
}

TEST_F(RecentCardsTest, RemovedCardsAndStacksAreNeverReachedAgain) {
  for (int i = 0; i < 4; ++i) list.push(cards[i]);
  // Card 1 is now both an earlier visit and the current one. One removal has to clear it entirely
  // and leave the position on card 3.
  list.push(cards[1]);
  list.removeCard(cards[1]);
  EXPECT_EQ(list.getCount(), 3);
  std::vector<Card*> walk;
  for (int n = 0; n > -3; --n) walk.push_back(list.cardAt(n));
  EXPECT_EQ(walk, (std::vector<Card*>{cards[3], cards[2], cards[0]}));
  list.removeCard(cards[0]);  // the oldest end moves to the next oldest
  list.goToEnd(true);
  EXPECT_EQ(list.cardAt(0), cards[2]);
  Stack other;
  Card* elsewhere = new Card();
  elsewhere->owner = &other;
  elsewhere->appendTo(other.cards);
  list.push(elsewhere);
  // Cards 2 and 3 go in one call, while the other stack's visit stays and becomes current.
  list.removeStack(&stack);
  EXPECT_EQ(list.getCount(), 1);
  EXPECT_EQ(list.cardAt(0), elsewhere);
  list.removeStack(&other);
  EXPECT_EQ(list.getCount(), 0);
  EXPECT_EQ(list.cardAt(0), nullptr);
}

TEST_F(RecentCardsTest, PushedCardsPopInReverseAndAnEmptyListGivesTheFirstStacksCard) {
  RecentCards pushed;
  pushCardOnList(pushed, nullptr);
  pushCardOnList(pushed, cards[5]);
  pushCardOnList(pushed, cards[6]);
  EXPECT_EQ(popCardFromList(pushed), cards[6]);
  EXPECT_EQ(popCardFromList(pushed), cards[5]);
  EXPECT_EQ(popCardFromList(pushed), nullptr);  // no open stack
  // The fallback reads the global application, so a temporary one with a single stack stands in
  // and the saved one is put back at the end.
  Application* saved = gApplication;
  gApplication = new Application();
  Stack* open = new Stack();
  Card* current = new Card();
  current->owner = open;
  current->appendTo(open->cards);
  open->currentCard = current;
  gApplication->addStack(open);
  EXPECT_EQ(popCardFromList(pushed), current);
  delete gApplication;
  gApplication = saved;
}

}  // namespace
