// The base object's defaults, open and close counting, copying and shared operations.
#include <gtest/gtest.h>

#include "objects/Stack.h"
#include "shell/ShellGlobals.h"
#include "values/ArrayValue.h"
#include "values/Variable.h"

namespace {

// A plain object of some class, held by a stack.
class Probe : public BaseObject {
 public:
  // The type is the one thing this class supplies, so the tests below exercise the base class's
  // own behaviour.
  ObjectType getType() const override { return kButtonType; }
};

TEST(BaseObjectTest, NewObjectHasTheDefaults) {
  Probe object;
  // 0x960 has four bits set: 0x800, 0x100, 0x40 and 0x20. The named flags are then checked singly.
  EXPECT_EQ(object.flags, 0x960u);
  EXPECT_TRUE(object.flags & kVisible);
  EXPECT_TRUE(object.flags & kBevelled);
  EXPECT_TRUE(object.flags & kFillsBackground);
  EXPECT_TRUE(object.flags & kDrawsBorder);
  EXPECT_EQ(object.lineWidth, 2);
  EXPECT_EQ(object.shadowDistance, 4);
  EXPECT_EQ(object.ink, 3);
  EXPECT_EQ(object.blendLevel, 100);
  EXPECT_TRUE(object.isAlone());
}

// The stack counts ids on its own id field, so after the first open object and stack both show
// 1002. A second open raises the count but takes no new id, and the next object gets 1003.
TEST(BaseObjectTest, FirstOpenTakesTheStacksNextIdOnce) {
  Stack stack;
  Probe object;
  object.owner = &stack;
  // The count must stay at 0 and not fall to -1, or the following open would not count as the
  // first.
  object.close();  // not open: nothing happens
  EXPECT_EQ(object.openCount, 0);
  object.open();
  EXPECT_EQ(object.id, 1002u);
  EXPECT_EQ(stack.id, 1002u);
  object.open();
  EXPECT_EQ(object.id, 1002u);
  EXPECT_EQ(object.openCount, 2);
  object.close();
  object.close();
  EXPECT_EQ(object.openCount, 0);
  Probe second;
  second.owner = &stack;
  second.open();
  EXPECT_EQ(second.id, 1003u);
  second.close();
}

TEST(BaseObjectTest, CopyIsANewUnselectedObjectOwnedByTheDefaultStack) {
  Stack stack;
  Stack* savedDefault = gDefaultStack;
  // The source has no owner, so the owner found on the copy can only come from this global.
  gDefaultStack = &stack;
  Probe source;
  source.id = 77;
  source.setName(StringRef::fromCString("two\nlines"));
  source.setScript(StringRef::fromCString("on mouseUp\nend mouseUp"));
  // Two state bits are set to show that the copy drops the selection but keeps the other one.
  source.stateFlags = kSelected | kPressed;
  source.ink = 7;
  Variable* set = source.addPropertySet(StringRef::fromCString("colours"));
  ASSERT_NE(set, nullptr);
  ASSERT_TRUE(set->value.makeArray());
  set->value.array->lookup(StringRef::fromCString("sky"), true, true)
      ->value.setText(StringRef::fromCString("blue"));

  Probe copy(source);
  EXPECT_EQ(copy.id, 0u);
  EXPECT_EQ(copy.owner, &stack);
  EXPECT_STREQ(copy.name, "two_lines");
  EXPECT_NE(copy.name, source.name);
  EXPECT_STREQ(copy.script, "on mouseUp\nend mouseUp\n");
  EXPECT_TRUE(copy.flags & kHasScript);
  EXPECT_EQ(copy.stateFlags, uint32_t{kPressed});
  EXPECT_EQ(copy.ink, 7);
  ASSERT_NE(copy.userPropertySets, nullptr);
  // The list starts with an entry of its own, and the named set is the one after it.
  Variable* copiedSet = copy.userPropertySets->next;
  ASSERT_NE(copiedSet, nullptr);
  EXPECT_EQ(copiedSet->name.view(), "colours");
  // Different arrays with equal content: changing a property of the copy leaves the source alone.
  ASSERT_NE(copiedSet->value.getArray(), set->value.getArray());
  EXPECT_EQ(copiedSet->value.array->lookup(StringRef::fromCString("sky"), true, false)->value.text.view(),
            "blue");
  gDefaultStack = savedDefault;
}

// Codes 1 to 5 place the 20 wide object across the other: 100 - 20 = 80, 100, 100 + (50 - 20) / 2
// = 115, 150 - 20 = 130 and 150. Codes 6 to 10 do the same downwards with heights 10 and 40. Code
// 0 leaves the position as it was.
TEST(BaseObjectTest, PlaceRelativeToMovesByTheCodes) {
  struct Case {
    int horizontal, vertical;
    int16_t x, y;
  };
  const Rect other{100, 200, 50, 40};
  const Case cases[] = {{1, 6, 80, 190},  {2, 7, 100, 200},  {3, 8, 115, 215},
                        {4, 9, 130, 230}, {5, 10, 150, 240}, {0, 0, 3, 4}};
  for (const Case& c : cases) {
    Probe object;
    object.rect = Rect{3, 4, 20, 10};
    object.placeRelativeTo(other, c.horizontal, c.vertical);
    EXPECT_EQ(object.rect.x, c.x) << c.horizontal;
    EXPECT_EQ(object.rect.y, c.y) << c.vertical;
  }
}

// With the bit clear on the card the control answers true; setting it there turns the answer to
// false, unless the argument is true. The stack's own bit makes no difference.
TEST(BaseObjectTest, EditLockStopsAtTheStack) {
  Stack stack;
  Probe card;
  Probe control;
  card.owner = &stack;
  control.owner = &card;
  EXPECT_TRUE(control.isEditLocked(false));
  card.extraFlags |= kEditLocked;
  EXPECT_FALSE(control.isEditLocked(false));
  EXPECT_TRUE(control.isEditLocked(true));
  stack.extraFlags |= kEditLocked;
  card.extraFlags = 0;
  EXPECT_TRUE(control.isEditLocked(false));  // the walk ends when it reaches the stack
}

}  // namespace
