// Sorting the cards of a stack: stable in both directions, marked cards among their own places,
// the current card kept, and the new order kept by a save.
#include <string>

#include "../support/StackFileFolder.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "script/VocabularyCodes.h"
#include "values/SortItems.h"

namespace {

// Keys every card by the first letter of its name, read from the stack's current card.
class FirstLetterKeys : public SortKeyMaker {
 public:
  explicit FirstLetterKeys(Stack* stack_) : stack(stack_) {}
  // The card is not passed in, so the key is right only if the sort has made the card to be keyed
  // the stack's current one before the call.
  void makeKey(SortRecord& record) override {
    const char* name = stack->currentCard->name;
    // One character gives "a1" and "a2" equal keys, so the digit shows whether equal cards kept
    // their order. The length is fixed: a name needs at least one character.
    record.key = StringRef(name, 1);
  }
  Stack* stack;
};

class StackSortCardsTest : public StackFileFolderTest {
 protected:
  Stack* makeStack(const char* name, std::initializer_list<const char*> cardNames) {
    Stack* stack = new Stack();
    stack->setName(StringRef::fromCString(name));
    stack->owner = gApplication;
    gApplication->addStack(stack);
    uint32_t id = 1002;
    for (const char* cardName : cardNames) {
      Card* card = new Card();
      card->id = id++;
      card->owner = stack;
      card->setName(StringRef::fromCString(cardName));
      card->appendTo(stack->cards);
    }
    stack->currentCard = stack->cards;
    return stack;
  }
  // The cards form a ring, so the walk ends on meeting the head again. Testing at the bottom lets
  // the head itself be listed; a stack without cards gives an empty text.
  static std::string names(Stack* stack) {
    std::string out;
    if (Card* card = stack->cards) do {
        out += std::string(out.empty() ? "" : " ") + card->name;
        card = card->nextAs<Card>();
      } while (card != stack->cards);
    return out;
  }
  // The name has to be in the stack: a ring has no end, so a match is what stops the search.
  static Card* cardNamed(Stack* stack, const char* name) {
    Card* card = stack->cards;
    while (std::string(card->name) != name) card = card->nextAs<Card>();
    return card;
  }
};

TEST_F(StackSortCardsTest, SortsStablyInBothDirectionsAndKeepsTheCurrentCard) {
  Stack* stack = makeStack("Deck", {"b1", "a1", "c1", "a2", "b2"});
  Card* current = stack->currentCard;
  FirstLetterKeys keys(stack);
  ASSERT_TRUE(stack->sortCards(kSortAscending, kSortText, keys, false));
  EXPECT_EQ(names(stack), "a1 a2 b1 b2 c1");
  EXPECT_EQ(stack->currentCard, current);
  // Starts from "a1 a2 b1 b2 c1". Reversing that would give "c1 b2 b1 a2 a1"; a stable descending
  // sort keeps b1 before b2 and a1 before a2.
  ASSERT_TRUE(stack->sortCards(kSortDescending, kSortText, keys, false));
  EXPECT_EQ(names(stack), "c1 b1 b2 a1 a2");
}

TEST_F(StackSortCardsTest, MarkedCardsMoveAmongTheirOwnPlaces) {
  Stack* stack = makeStack("Deck", {"c1", "x1", "b1", "y1", "a1"});
  // The marked cards hold places 1, 3 and 5 and are sorted among those; x1 and y1 stay at 2 and 4.
  for (const char* name : {"c1", "b1", "a1"}) cardNamed(stack, name)->setMarked(true);
  FirstLetterKeys keys(stack);
  ASSERT_TRUE(stack->sortCards(kSortAscending, kSortText, keys, true));
  EXPECT_EQ(names(stack), "a1 x1 b1 y1 c1");
}

TEST_F(StackSortCardsTest, ASaveKeepsTheSortedOrder) {
  Stack* stack = makeStack("Deck", {"c1", "a1", "b1"});
  FirstLetterKeys keys(stack);
  ASSERT_TRUE(stack->sortCards(kSortAscending, kSortText, keys, false));
  const std::string file = path("deck.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef(file.c_str(), static_cast<uint32_t>(file.size()))),
            0)
      << result();
  // The file is opened in a fresh application that does not hold "Deck" yet; the first one is put
  // back at the end for the fixture to take down.
  Application* kept = gApplication;
  gApplication = new Application();
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef(file.c_str(), static_cast<uint32_t>(file.size())), loaded),
            0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(names(loaded), "a1 b1 c1");
  delete gApplication;
  gApplication = kept;
}

}  // namespace
