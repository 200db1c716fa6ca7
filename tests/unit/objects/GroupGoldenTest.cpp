// Cards with nested and titled groups painted headless, with their fills and borders in each
// look, compared with golden images.
#include "../support/CardGolden.h"
#include "MessageWorld.h"
#include "objects/Group.h"

namespace {

// Frames are whole-pixel lines; the title's glyphs are smoothed by the same font service on
// every run. A channel may differ by two levels at most.
constexpr int kGroupTolerance = 2;

class GroupGoldenTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Groups");
    stack->rect = Rect{0, 0, 160, 120};
    card = addCard(stack);
    card->setSize(160, 120);
    ASSERT_TRUE(card->setColorSlot(1, StringRef::fromCString("224,224,224")));
    outer = addGroup("Options", nullptr, Rect{10, 10, 140, 100});
    outer->flags |= uint32_t{kGroupShowLabel} | kDrawsBorder;
    ASSERT_TRUE(outer->setColorSlot(1, StringRef::fromCString("255,255,200")));
    inner = addGroup("inner", outer, Rect{30, 40, 60, 40});
    inner->flags |= kDrawsBorder;
    ASSERT_TRUE(inner->setColorSlot(1, StringRef::fromCString("200,220,255")));
    Group* box = addGroup(nullptr, inner, Rect{45, 55, 20, 12});
    box->flags = (box->flags | kDrawsBorder) & ~uint32_t{kBevelled};
    ASSERT_TRUE(box->setColorSlot(1, StringRef::fromCString("255,0,0")));
    ASSERT_TRUE(box->setColorSlot(3, StringRef::fromCString("0,0,128")));
    card->open();
  }
  void TearDown() override {
    card->close();
    MessageTest::TearDown();
  }
  // A group of fixed bounds on the card or inside another group.
  Group* addGroup(const char* groupName, Group* parent, const Rect& r) {
    Group* group = new Group();
    if (groupName) group->setName(StringRef::fromCString(groupName));
    group->id = stack->newObjectId();
    group->flags |= uint32_t{kGroupFixedBounds} | kGroupLockPosition | kFillsBackground;
    group->rect = r;
    if (parent) {
      parent->addChild(group);
    } else {
      group->owner = card;
      stack->registerObject(group);
      card->addControl(group, false);
    }
    return group;
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
  Group* outer = nullptr;
  Group* inner = nullptr;
};

TEST_F(GroupGoldenTest, NestedAndTitledGroupsInEachLook) {
  const struct {
    uint16_t look;
    const char* golden;
  } looks[] = {{2, "groups-look2"}, {4, "groups-look4"}, {5, "groups-look5"}};
  for (const auto& l : looks) {
    gLookCode = l.look;
    EXPECT_TRUE(cardMatchesGolden(stack, l.golden, kGroupTolerance)) << l.golden;
  }
}

TEST_F(GroupGoldenTest, PlainFramesAndAWideBevel) {
  outer->flags &= ~uint32_t{kBevelled};
  ASSERT_TRUE(outer->setColorSlot(3, StringRef::fromCString("0,128,0")));
  inner->lineWidth = 4;
  ASSERT_TRUE(inner->setColorSlot(4, StringRef::fromCString("255,255,255")));
  ASSERT_TRUE(inner->setColorSlot(5, StringRef::fromCString("64,64,64")));
  EXPECT_TRUE(cardMatchesGolden(stack, "groups-plain-and-wide", kGroupTolerance));
}

}  // namespace
