// The show, hide, lock and unlock commands on an open stack: cards shown in turn (all, marked
// only, a number), an object shown at a point, hiding the control under the pointer, the screen
// held and let go, and the recent cards kept as they were.
#include "PointerWorld.h"
#include "objects/RecentCards.h"

namespace {

class DisplayCommandsRunTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    for (int i = 0; i < 3; ++i) addCard(stack)->rect = card->rect;
    setScript(stack, "on openCard\n  put the number of this card\nend openCard\n");
  }
  // Runs the statements in a handler of the card; answers what was put.
  std::string run(const std::string& statements) {
    setScript(card, ("on test\n" + statements + "\nend test\n").c_str());
    return output([&] { sendTo(card, "test", kSendHandled); });
  }
  Card* cardNumber(int n) {
    Card* c = card;
    while (--n > 0) c = c->nextAs<Card>();
    return c;
  }
};

TEST_F(DisplayCommandsRunTest, ShowCardsGoesThroughTheCardsInTurn) {
  // All four cards, back to the first; then two from there.
  EXPECT_EQ(run("  show all cards"), "2\n3\n4\n1\n");
  EXPECT_EQ(run("  show 2 cards"), "2\n3\n");
}

TEST_F(DisplayCommandsRunTest, ShowMarkedCardsCountsOnlyTheMarkedOnes) {
  cardNumber(3)->setMarked(true);
  cardNumber(4)->setMarked(true);
  EXPECT_EQ(run("  show marked cards\n  put the number of cards"), "3\n4\n4\n");
  EXPECT_EQ(stack->stateFlags & kStackCountMarkedOnly, 0u);
}

TEST_F(DisplayCommandsRunTest, ShowingAtAPointMovesTheCentreThere) {
  Button* button = place(Rect{10, 10, 40, 20});
  button->flags &= ~uint32_t{kVisible};
  EXPECT_EQ(run("  show button 1 at 200,100\n  put the loc of button 1 && the visible of button 1"),
            "200,100 true\n");
  // A refused position leaves the object hidden.
  button->flags &= ~uint32_t{kVisible};
  EXPECT_EQ(
      run("  try\n    show button 1 at \"nowhere\"\n  catch e\n    put item 1 of line 2 of e\n  end try\n"
          "  put the visible of button 1"),
      "544\nfalse\n");
}

TEST_F(DisplayCommandsRunTest, HidingTheControlUnderThePointerFindsWhatIsUnderItAgain) {
  Button* button = place(Rect{10, 10, 40, 20}, "on mouseLeave\n  put \"left\"\nend mouseLeave\n");
  gPointerStack = stack;  // the pointer came into the window
  (void)output([&] { move(20, 15); });
  ASSERT_EQ(card->getControlUnderPointer(), button);
  EXPECT_EQ(run("  hide button 1 with visual effect dissolve\n  put the visible of button 1"),
            "left\nfalse\n");
  EXPECT_EQ(card->getControlUnderPointer(), nullptr);
}

TEST_F(DisplayCommandsRunTest, TheScreenIsHeldUntilTheLastUnlock) {
  EXPECT_EQ(run("  lock screen\n  lock screen\n  set the backgroundColor of this card to \"red\"\n"
                "  unlock screen\n  put the lockScreen"),
            "true\n");
  Rect pending;
  EXPECT_TRUE(stack->getPendingRedraw(pending));  // the new colour waits to be painted
  EXPECT_EQ(run("  unlock screen\n  put the lockScreen && the lockScreen of this stack"), "false false\n");
  EXPECT_FALSE(stack->getPendingRedraw(pending));
  EXPECT_EQ(run("  unlock screen\n  put the lockScreen"), "false\n");  // not held: only a flush
}

TEST_F(DisplayCommandsRunTest, LockedRecentCardsStayAsTheyWere) {
  gRecentCards = new RecentCards();
  EXPECT_EQ(run("  set the currentCard of this stack to 2\n  get the recentCards\n  lock recent\n"
                "  set the currentCard of this stack to 3\n  put the lockRecent && (it = the recentCards)\n"
                "  unlock recent\n  set the currentCard of this stack to 4\n"
                "  put the lockRecent && (it = the recentCards)"),
            "2\n3\ntrue true\n4\nfalse false\n");
  delete gRecentCards;
  gRecentCards = nullptr;
}

}  // namespace
