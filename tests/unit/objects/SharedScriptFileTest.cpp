// Borrowed-script references in stack files: a card's reference saves, loads back and binds again
// to the donor button kept in another open stack.
#include <gtest/gtest.h>

#include <string>

#include "../support/StackFileFolder.h"
#include "controls/Button.h"
#include "objects/Card.h"
#include "objects/SharedScripts.h"
#include "objects/Stack.h"
#include "shell/Application.h"

namespace {

using SharedScriptFileTest = StackFileFolderTest;

// Creates a named stack with one card, which is also its current card, and adds it to the global
// application. The stack stays open until a test takes it out with removeStack, so a test that
// deletes one removes it first.
Stack* addStack(const char* name) {
  Stack* stack = new Stack();
  stack->setName(StringRef::fromCString(name));
  stack->owner = gApplication;
  gApplication->addStack(stack);
  Card* card = new Card();
  card->id = stack->newObjectId();
  card->owner = stack;
  card->appendTo(stack->cards);
  stack->currentCard = card;
  return stack;
}

TEST_F(SharedScriptFileTest, ACardsReferenceSavesLoadsBackAndBindsToTheButtonOfAnotherStack) {
  Stack* library = addStack("Library");
  auto* donor = new Button();
  donor->owner = library->cards;
  donor->id = 1005;
  // The button is never placed on the card as a control; registering it is what lets the stack
  // find it by its id, 1005.
  library->registerObject(donor);

  Stack* cards = addStack("Cards");
  Card* user = cards->cards;
  // The reference is an id plus a stack name, and the name matches in any case, so "library" binds
  // to the stack named "Library".
  user->borrowScript(findSharedScriptEntry(user, donor->id, "library"));
  ASSERT_EQ(bindSharedScript(user->sharedScriptUse), donor);

  const std::string first = path("cards.xk");
  ASSERT_EQ(gApplication->saveStackFile(cards, StringRef::fromCString(first.c_str())), 0) << result();
  // Deleting the stack takes its card's use with it, and the entry goes with its last use. The
  // empty registry shows that the entry checked after loading was made from the file, while the
  // donor's stack is still open.
  gApplication->removeStack(cards);
  delete cards;
  EXPECT_EQ(sharedScriptEntryCount(), 0u);

  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(first.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  SharedScriptUse* use = loaded->cards->sharedScriptUse;
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(use->getEntry()->getObjectId(), 1005u);
  EXPECT_STREQ(use->getEntry()->getStackName(), "library");
  EXPECT_EQ(use->getEntry()->getObject(), donor);  // bound once the stack had loaded

  // Saving the loaded stack must give the same bytes as the first file, so the round trip,
  // including binding the reference, changes nothing that is written.
  const std::string second = path("again.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(second.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(second), readWholeTestFile(first));
}

TEST_F(SharedScriptFileTest, AReferenceToAStackThatIsNotOpenLoadsBlocked) {
  Stack* cards = addStack("Cards");
  // No stack called "Elsewhere" is opened in this test, so id 77 has nothing to bind to either
  // before the save or after the load.
  cards->cards->borrowScript(findSharedScriptEntry(cards->cards, 77, "Elsewhere"));
  const std::string file = path("cards.xk");
  ASSERT_EQ(gApplication->saveStackFile(cards, StringRef::fromCString(file.c_str())), 0) << result();
  gApplication->removeStack(cards);
  delete cards;

  Stack* loaded = nullptr;
  // A donor that cannot be found does not make the load fail: the call still answers 0, and the
  // card keeps its use with an entry that has no object and is marked blocked.
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(file.c_str()), loaded), 0) << result();
  SharedScriptUse* use = loaded->cards->sharedScriptUse;
  ASSERT_NE(use, nullptr);
  EXPECT_EQ(use->getEntry()->getObject(), nullptr);
  EXPECT_TRUE(use->getEntry()->isBlocked());
}

}  // namespace
