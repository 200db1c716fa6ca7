// Groups in stack files and in card copies: a stack whose cards share background groups saves,
// loads back the same and saves again byte for byte; copies into another stack get new ids.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../support/StackFileFolder.h"
#include "objects/Card.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"
#include "objects/Stack.h"
#include "shell/Allocator.h"

namespace {

using GroupFileTest = StackFileFolderTest;

// One line per group of the stack (id, name, flags, rectangle, children) and per card (its
// entries' ids).
std::string describe(Stack* stack) {
  std::string text;
  // The lambda takes itself as a parameter, because a lambda held in an auto variable cannot name
  // itself in its own body. The casts to Group are unchecked, so describe() fits only stacks whose
  // controls, nested ones included, are all groups.
  auto describeGroup = [&](auto& self, Group* group, int depth) -> void {
    text += std::string(depth * 2, ' ') + std::to_string(group->id) + " " + (group->name ? group->name : "") +
            " " + std::to_string(group->flags) + " " + std::to_string(group->rect.x) + "," +
            std::to_string(group->rect.y) + "," + std::to_string(group->rect.width) + "," +
            std::to_string(group->rect.height) + " [" + std::string(group->getTitle().view()) + "]\n";
    // Children, controls, cards and entries are rings: an empty one is a null head, and a walk
    // ends when it comes back to the head. The do loop is needed because the starting element is
    // also the end mark.
    if (Control* first = group->children) {
      Control* child = first;
      do {
        self(self, static_cast<Group*>(child), depth + 1);
        child = child->nextAs<Control>();
      } while (child != first);
    }
  };
  if (Control* first = stack->controls) {
    Control* control = first;
    do {
      describeGroup(describeGroup, static_cast<Group*>(control), 0);
      control = control->nextAs<Control>();
    } while (control != first);
  }
  if (Card* first = stack->cards) {
    Card* card = first;
    do {
      text += "card " + std::to_string(card->id) + ":";
      if (ControlEntry* e = card->entries) do {
          text.append(" ").append(std::to_string(e->getId()));
          e = e->nextAs<ControlEntry>();
        } while (e != card->entries);
      text += "\n";
      card = card->nextAs<Card>();
    } while (card != first);
  }
  return text;
}

// Builds a stack of three cards: the first carries the groups shared and own, the second only
// shared, the third nothing. shared is a background with a title and a nested group; own stays on
// its card. One test compares this stack with a checked-in file, so a change to SetUp() that
// alters ids, names, flags, rectangles or titles needs a matching file.
class GroupStackTest : public GroupFileTest {
 protected:
  void SetUp() override {
    GroupFileTest::SetUp();
    stack = new Stack();
    stack->setName(StringRef::fromCString("Backgrounds"));
    gApplication->addStack(stack);
    stack->owner = gApplication;
    gDefaultStack = stack;
    for (int i = 0; i < 3; ++i) {
      Card* card = new Card();
      // The order in which ids are drawn matters: three cards, then shared, inner and own.
      // describe() prints them and the checked-in file holds them.
      card->id = stack->newObjectId();
      card->owner = stack;
      card->rect = Rect{0, 0, 320, 240};
      card->appendTo(stack->cards);
    }
    stack->currentCard = stack->cards;
    shared = addGroup("shared", true);
    Group* inner = new Group();
    inner->id = stack->newObjectId();
    inner->setName(StringRef::fromCString("inner"));
    inner->flags |= kGroupFixedBounds | kGroupLockPosition;
    inner->rect = Rect{30, 40, 50, 60};
    shared->addChild(inner);
    // The title is five bytes without a closing zero, so titleLength has to be set with it.
    // Writing the fields directly also means setting kGroupHasTitle by hand. The geometry is
    // worked out last, with title and child in place.
    shared->title = static_cast<char*>(allocateMemory(5));
    std::memcpy(shared->title, "Title", 5);
    shared->titleLength = 5;
    shared->flags |= kGroupHasTitle | kGroupShowLabel;
    shared->recomputeGeometry(false);
    own = addGroup("own", false);
    Card* first = stack->cards;
    Card* second = first->nextAs<Card>();
    // shared goes on the first card before own; the duplicate test relies on this order when it
    // reads the first entry and the one after it.
    first->addControl(shared, false);
    second->addControl(shared, false);
    first->addControl(own, false);
  }
  Group* addGroup(const char* groupName, bool background) {
    Group* group = new Group();
    group->id = stack->newObjectId();
    group->setName(StringRef::fromCString(groupName));
    group->owner = stack->cards;
    // Clearing kGroupCardOnly makes the group a background, which several cards may carry. The
    // owner is the first card in either case.
    if (background) group->flags &= ~kGroupCardOnly;
    stack->registerObject(group);
    return group;
  }

  Stack* stack = nullptr;
  Group* shared = nullptr;
  Group* own = nullptr;
};

TEST_F(GroupStackTest, StackWithBackgroundGroupsSavesLoadsBackAndSavesAgainIdentically) {
  // Taken as text now, since the fixture's stack and groups are not used again once the
  // application is deleted.
  const std::string before = describe(stack);
  const std::string first = path("groups.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(first.c_str())), 0) << result();
  // A new application starts without the saved stack, so what is checked below comes from the
  // file.
  delete gApplication;
  gApplication = new Application();
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(first.c_str()), loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(describe(loaded), before);
  // The cards that carry the shared background find it through their entries.
  Card* second = loaded->cards->nextAs<Card>();
  ASSERT_NE(second->entries, nullptr);
  // An entry has to lead to the one group object held by the stack, here its first control, and
  // not to a copy per card.
  EXPECT_EQ(second->entries->getControl(), loaded->controls);
  const std::string again = path("again.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(again.c_str())), 0) << result();
  // Comparing bytes also covers whatever is stored but left out by describe().
  EXPECT_EQ(readWholeTestFile(again), readWholeTestFile(first));
}

TEST_F(GroupStackTest, DuplicatesShareBackgroundsWithinTheStackAndCopyThemIntoAnother) {
  Card* source = stack->cards;
  Card* inStack = source->duplicate(true, true);
  ASSERT_NE(inStack, nullptr);
  EXPECT_EQ(inStack->entries->getId(), shared->id);                       // the same group, shared
  EXPECT_NE(inStack->entries->nextAs<ControlEntry>()->getId(), own->id);  // the card's own group, copied

  Stack* other = new Stack();
  gApplication->addStack(other);
  other->owner = gApplication;
  // duplicate() is given no destination; the copy lands in the stack that gDefaultStack names.
  gDefaultStack = other;
  const uint32_t nextId = other->id + 1;
  Card* copied = source->duplicate(true, true);
  gDefaultStack = stack;
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->owner, other);
  Control* copy = copied->entries->getControl();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, shared);
  EXPECT_GE(copy->id, nextId);  // an id of the other stack
  EXPECT_STREQ(copy->name, "shared");
  ASSERT_NE(static_cast<Group*>(copy)->children, nullptr);
  EXPECT_STREQ(static_cast<Group*>(copy)->children->name, "inner");
  EXPECT_EQ(copy->getStack(), other);
}

}  // namespace

namespace {

TEST_F(GroupStackTest, ACopyOfTheStackKeepsEveryIdOfItsGroupsAndTheirChildren) {
  // The nested group's id is part of the compared text, so renumbering children in the copy would
  // fail here.
  Stack copy(*stack);
  EXPECT_EQ(describe(&copy), describe(stack));
}

}  // namespace

namespace {

// The checked-in file pins the group record: it reads as the stack the fixture builds and
// writes back the same bytes.
TEST_F(GroupStackTest, FixtureWithGroupsReadsAsTheStackAndWritesBackByteForByte) {
  const std::string fixture = XK_SOURCE_DIR "/tests/fixtures/stacks/groups.xk";
  const std::string expected = describe(stack);
  delete gApplication;
  gApplication = new Application();
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(fixture.c_str()), loaded), 0) << result();
  EXPECT_EQ(describe(loaded), expected);
  const std::string copy = path("copy.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(copy.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(copy), readWholeTestFile(fixture));
}

}  // namespace
