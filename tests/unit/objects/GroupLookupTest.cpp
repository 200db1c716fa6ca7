// Finding and counting controls inside groups and nested groups.
#include <string>

#include "MessageWorld.h"
#include "objects/Group.h"

namespace {

// Works on one tree: outer holds first, inner and last, and inner holds deep. Among the buttons
// the layer order is therefore first, deep, last. outer is not registered with the stack, so
// SetUp() gives it its owner by hand and TearDown() deletes it.
class GroupLookupTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Stack");
    card = addCard(stack);
    outer = make<Group>(nullptr, "outer");
    first = make<Button>(outer, "first");
    inner = make<Group>(outer, "inner");
    deep = make<Button>(inner, "deep");
    last = make<Button>(outer, "last");
    outer->owner = card;
  }
  void TearDown() override {
    delete outer;
    MessageTest::TearDown();
  }
  // A control with the next id of the stack, appended to the group's children.
  template <class C>
  C* make(Group* group, const char* controlName) {
    C* control = new C();
    control->id = stack->newObjectId();
    control->setName(StringRef::fromCString(controlName));
    if (group) {
      // Linked straight into the ring of children, without addChild(), so the owner has to be set
      // here as well.
      control->appendTo(group->children);
      control->owner = group;
    }
    return control;
  }
  std::string find(int kind, const char* text, int type) {
    BaseObject* found =
        outer->findChildByReference(ControlDescriptor{kind, StringRef::fromCString(text), type});
    return found && found->name ? found->name : "(none)";
  }

  Stack* stack;
  Card* card;
  Group *outer, *inner;
  Button *first, *deep, *last;
};

TEST_F(GroupLookupTest, ReferenceFindsControlsInNestedGroups) {
  const std::string deepId = std::to_string(deep->id);
  struct Case {
    int kind;
    const char* text;
    int type;
    const char* expected;
  };
  // Numbers count from 1 over the controls of the wanted type: of the three buttons "2" is deep,
  // while "0" and "4" find nothing. With any control type the order is first, inner, deep, last.
  // The type must match too, so a button's name looked up as a card gives nothing.
  const Case cases[] = {
      {27, "deep", kButtonType, "deep"},  // by name, inside the inner group
      {27, "DEEP", kAnyControlType, "deep"},
      {26, deepId.c_str(), kButtonType, "deep"},  // by id through the inner group
      {27, "2", kButtonType, "deep"},             // by number: layer order, nested groups in place
      {12, "", kButtonType, "last"},              // third button
      {20, "", kButtonType, "last"},
      {23, "", kButtonType, "deep"},
      {20, "", kGroupType, "inner"},  // the searched group does not count itself
      {10, "", kGroupType, "inner"},
      {11, "", kAnyControlType, "inner"},
      {27, "0", kButtonType, "(none)"},
      {27, "4", kButtonType, "(none)"},
      {27, "outer", kGroupType, "(none)"},
      {27, "nothing", kButtonType, "(none)"},
      {26, "x", kButtonType, "(none)"},
      {25, "", kButtonType, "(none)"},
      {27, "deep", kCardType, "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(find(c.kind, c.text, c.type), c.expected) << c.kind << " " << c.text;
  Group empty;
  EXPECT_EQ(empty.findChildByReference(ControlDescriptor{10, StringRef(), kAnyControlType}), nullptr);
}

TEST_F(GroupLookupTest, IdSearchesDescendOnlyWhenAsked) {
  // With false as the last argument the search does not reach the inner group's children, yet it
  // still checks the group itself.
  EXPECT_EQ(outer->findById(kButtonType, deep->id, false), nullptr);
  EXPECT_EQ(outer->findById(kButtonType, deep->id, true), deep);
  EXPECT_EQ(outer->findById(kGroupType, outer->id, false), outer);
  EXPECT_EQ(outer->findByIdDeep(kButtonType, deep->id), deep);
  EXPECT_EQ(outer->findByIdDeep(kGroupType, inner->id), inner);
  EXPECT_EQ(outer->findByIdDeep(kButtonType, 9999), nullptr);
}

TEST_F(GroupLookupTest, CountsItselfAndItsChildrenUpToTheTarget) {
  uint32_t count = 0;
  // The count stops at the target, so last is left out. With a null target the walk runs to the
  // end and answers false, having counted all three buttons.
  EXPECT_TRUE(outer->countUpTo(kAnyControlType, deep, count));
  EXPECT_EQ(count, 4);  // outer, first, inner, deep
  count = 0;
  EXPECT_FALSE(outer->countUpTo(kButtonType, nullptr, count));
  EXPECT_EQ(count, 3);
}

TEST_F(GroupLookupTest, CountingCardsGivesTheCardsThatCarryTheGroup) {
  outer->flags &= ~kGroupCardOnly;
  card->addControl(outer, false);
  Card* without = addCard(stack);
  Card* with = addCard(stack);
  with->addControl(outer, false);
  uint32_t count = 0;
  EXPECT_TRUE(outer->countUpTo(kCardType, nullptr, count));
  EXPECT_EQ(count, 2);
  // count is not cleared before this call and still ends at 1: for cards it is set anew, not added
  // to. The cards stand in the order card, without, with, and up to without only the first carries
  // the group.
  EXPECT_TRUE(outer->countUpTo(kCardType, without, count));
  EXPECT_EQ(count, 1);
}

}  // namespace
