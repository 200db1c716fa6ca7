// How deep groups may nest: a stack file at the bound loads and counts its groups, one past it
// (up to 100,000 levels, generated here) is refused with a notice, no group takes a group that
// would nest deeper, and at the bound every walk over the nesting fits a small machine stack.
#include <pthread.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/StackFileFolder.h"
#include "CardTestSupport.h"
#include "MessageWorld.h"
#include "objects/ControlEntry.h"
#include "objects/Group.h"
#include "objects/Visitor.h"

namespace {

// Runs the work on a thread whose machine stack holds that many bytes.
void runWithStack(size_t bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, bytes);
  pthread_t thread;
  auto body = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

class GroupNestingTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    char pattern[] = "/tmp/xk-nesting-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    stack = addMainStack("Nest");
    card = addCard(stack);
    card->rect = Rect{0, 0, 320, 240};
  }
  void TearDown() override {
    MessageTest::TearDown();
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
  }
  // A group with a fixed rectangle, so that every level writes the same record.
  Group* makeGroup(uint32_t groupId) {
    Group* group = new Group();
    group->id = groupId;
    group->flags |= kGroupFixedBounds | kGroupLockPosition;
    group->rect = Rect{10, 10, 50, 50};
    group->contentBounds = group->rect;
    return group;
  }
  // A chain of groups `levels` deep on the card, each the only child of the one above, built
  // through addChild; all of them get the one id when it is given. Answers the top group.
  Group* makeChain(int levels, uint32_t sharedId = 0) {
    const bool newIds = sharedId == 0;
    if (newIds) sharedId = stack->newObjectId();
    Group* top = makeGroup(sharedId);
    top->owner = card;
    stack->registerObject(top);
    card->addControl(top, false);
    Group* above = top;
    for (int level = 2; level <= levels; ++level) {
      Group* inner = makeGroup(newIds ? stack->newObjectId() : sharedId);
      EXPECT_TRUE(above->addChild(inner)) << level;
      above = inner;
    }
    return top;
  }
  static Group* deepestOf(Group* top) {
    Group* group = top;
    while (group->children) group = static_cast<Group*>(group->children);
    return group;
  }
  static Group* nameDeepest(Group* top) {
    Group* deepest = deepestOf(top);
    deepest->setName(StringRef::fromCString("deepest"));
    return deepest;
  }
  std::string save(const char* leaf) {
    const std::string file = folder + "/" + leaf;
    EXPECT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(file.c_str())), 0);
    return file;
  }
  std::string result() const { return std::string(gResultVariable->value.text.view()); }
  // Opens the file in a fresh Application: 0 and the stack, or 2 with the reason in the result.
  int load(const std::string& file, Stack*& loaded) {
    delete gApplication;
    gApplication = new Application();
    gHomeStack = gDefaultStack = nullptr;
    return gApplication->openStackFile(StringRef::fromCString(file.c_str()), loaded);
  }

  std::string folder;
  Stack* stack = nullptr;
  Card* card = nullptr;
};

TEST_F(GroupNestingTest, AStackFileAtTheBoundLoadsAndCountsItsGroups) {
  nameDeepest(makeChain(kMaximumGroupNesting));
  const std::string file = save("deep.xk");
  Stack* loaded = nullptr;
  ASSERT_EQ(load(file, loaded), 0) << result();
  ASSERT_NE(loaded, nullptr);
  Card* shown = loaded->cards;
  uint32_t groups = 0;
  shown->getControlNumber(kGroupType, kAnyLayer, nullptr, groups, false);
  EXPECT_EQ(groups, kMaximumGroupNesting);
  BaseObject* found =
      shown->findControl(ControlDescriptor{27, StringRef::fromCString("deepest"), kGroupType});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(static_cast<Group*>(found)->nestingLevel(), kMaximumGroupNesting);
  EXPECT_EQ(static_cast<Group*>(loaded->controls)->nestedLevels(), kMaximumGroupNesting);
}

TEST_F(GroupNestingTest, AStackFilePastTheBoundIsRefusedWithANotice) {
  // Two files that differ by one level give the bytes of one level: a file of any depth is
  // the head, that many group records, as many end bytes and the tail.
  const uint32_t sharedId = stack->newObjectId();
  Group* top = makeChain(1, sharedId);
  const std::string one = readWholeTestFile(save("one.xk"));
  card->removeControl(top, false, true);
  stack->unlinkObject(top);
  delete top;
  makeChain(2, sharedId);
  const std::string two = readWholeTestFile(save("two.xk"));
  const size_t recordLength = two.size() - one.size() - 1;
  size_t common = 0;
  while (common < one.size() && one[common] == two[common]) ++common;
  ASSERT_GT(common, recordLength);
  const std::string head = one.substr(0, common - recordLength);
  const std::string record = one.substr(head.size(), recordLength);
  const std::string tail = one.substr(head.size() + recordLength + 1);
  auto nest = [&](int levels) {
    std::string bytes = head;
    for (int i = 0; i < levels; ++i) bytes += record;
    return bytes + std::string(static_cast<size_t>(levels), static_cast<char>(kGroupEndTag)) + tail;
  };
  ASSERT_EQ(nest(1), one);
  ASSERT_EQ(nest(2), two);
  for (int levels : {kMaximumGroupNesting + 1, 100000}) {
    const std::string file = folder + "/nest" + std::to_string(levels) + ".xk";
    writeWholeTestFile(file, nest(levels));
    Stack* loaded = nullptr;
    EXPECT_EQ(load(file, loaded), 2) << levels;
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(gApplication->stacks, nullptr);
    EXPECT_EQ(result(), "can't read the stack: its groups are nested more than 256 deep") << levels;
  }
  const std::string file = folder + "/nest256.xk";
  writeWholeTestFile(file, nest(kMaximumGroupNesting));
  Stack* loaded = nullptr;
  EXPECT_EQ(load(file, loaded), 0) << result();
}

TEST_F(GroupNestingTest, NoGroupTakesAGroupThatWouldNestPastTheBound) {
  Group* deepest = deepestOf(makeChain(kMaximumGroupNesting));
  Group* extra = makeGroup(stack->newObjectId());
  EXPECT_FALSE(deepest->addChild(extra));
  EXPECT_EQ(deepest->children, nullptr);
  Button* button = new Button();
  button->id = stack->newObjectId();
  EXPECT_TRUE(deepest->addChild(button));  // a control adds no level
  // One level up a group of one level fits, a group holding another does not.
  Group* above = static_cast<Group*>(deepest->owner);
  Group* pair = makeGroup(stack->newObjectId());
  EXPECT_TRUE(pair->addChild(makeGroup(stack->newObjectId())));
  EXPECT_FALSE(above->canHold(pair));
  EXPECT_TRUE(above->canHold(extra));
  delete extra;
  delete pair;
  // A new group made inside the deepest one goes onto the card instead.
  Group* made = makeGroup(0);
  made->owner = deepest;
  made->placeAfterCreation(0);
  EXPECT_EQ(made->owner, card);
  EXPECT_NE(card->findEntry(made), nullptr);
}

// While a group is edited in place its children stand on a card of their own, but they count
// as deep as they will be when they go back.
TEST_F(GroupNestingTest, GroupsEditedInPlaceCountTheEditedGroupsLevel) {
  Group* edited = deepestOf(makeChain(kMaximumGroupNesting - 1));
  Group* child = makeGroup(stack->newObjectId());
  ASSERT_TRUE(edited->addChild(child));
  ++stack->openCount;  // shown, as far as editing in place is concerned
  card->open();
  stack->startEditingBackground(edited);
  ASSERT_TRUE(stack->isEditingBackground());
  EXPECT_EQ(child->owner, stack->currentCard);
  EXPECT_EQ(child->nestingLevel(), kMaximumGroupNesting);
  Group* extra = makeGroup(stack->newObjectId());
  EXPECT_FALSE(child->addChild(extra));
  stack->stopEditingBackground();
  EXPECT_EQ(child->owner, edited);
  EXPECT_EQ(child->nestingLevel(), kMaximumGroupNesting);
  card->close();
  --stack->openCount;
  delete extra;
}

TEST_F(GroupNestingTest, RelayeringRefusesToNestPastTheBound) {
  Group* loose = makeGroup(stack->newObjectId());
  loose->owner = card;
  stack->registerObject(loose);
  card->addControl(loose, false);
  Group* top = makeChain(kMaximumGroupNesting);
  card->open();
  gRelayerIntoGroups = 1;
  // Layer 257 names the deepest group once the loose group is out of the way.
  EXPECT_EQ(card->relayerControl(loose, kMaximumGroupNesting + 1), 0);
  EXPECT_EQ(loose->owner, card);
  EXPECT_EQ(card->entries->getControl(), loose);
  EXPECT_EQ(deepestOf(top)->children, nullptr);
  EXPECT_EQ(card->relayerControl(loose, 2), 1);  // into the top group, at level 2
  EXPECT_EQ(loose->owner, top);
  gRelayerIntoGroups = 0;
  card->close();
}

// Every walk that follows the nesting recurses once per level; at the bound they all fit in a
// quarter of a mebibyte of machine stack, far less than the reserve a script leaves free.
TEST_F(GroupNestingTest, AtTheBoundEveryWalkFitsInASmallStack) {
  Group* top = makeChain(kMaximumGroupNesting);
  Group* deepest = nameDeepest(top);
  const std::string file = folder + "/walks.xk";
  int outcomes = 0;
  runWithStack(256 * 1024, [&]() {
    card->open();
    uint32_t groups = 0;
    card->getControlNumber(kGroupType, kAnyLayer, nullptr, groups, false);
    outcomes += groups == kMaximumGroupNesting;
    outcomes +=
        card->findControl(ControlDescriptor{27, StringRef::fromCString("deepest"), kGroupType}) == deepest;
    outcomes += stack->findObjectById(kGroupType, deepest->id, true) == deepest;
    CallLogContext context;
    top->draw(&context, card->rect, false);
    card->focusNext(true);
    top->mouseMove(20, 20);
    top->mouseDown(1);
    top->mouseUp(1);
    top->sendNestedEnterMessages(0);
    top->sendNestedLeaveMessages();
    Visitor visitor;
    outcomes += card->acceptVisitor(kVisitOwnerFirst, visitor);
    delete new Group(*top, true);
    outcomes += gApplication->saveStackFile(stack, StringRef::fromCString(file.c_str())) == 0;
    card->close();
    card->removeControl(top, false, true);
    stack->unlinkObject(top);
    delete top;
  });
  EXPECT_EQ(outcomes, 5);
  Stack* loaded = nullptr;
  runWithStack(256 * 1024, [&]() { outcomes += load(file, loaded) == 0; });
  EXPECT_EQ(outcomes, 6) << result();
}

}  // namespace
