// The open stacks' shortcut table: keys folded as entered, the held modifiers matched exactly,
// hidden and disabled buttons passed over, entries removed per stack or altogether and updated.
#include "../objects/PointerWorld.h"
#include "objects/StackList.h"

namespace {

class ShortcutTableTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    first = place(Rect{10, 10, 80, 20});
    second = place(Rect{10, 40, 80, 20});
    first->flags |= kVisible;
    second->flags |= kVisible;
  }
  void TearDown() override {
    gOpenStacks->removeShortcuts(first, nullptr);
    gOpenStacks->removeShortcuts(second, nullptr);
    gModifierKeys = 0;
    PointerTest::TearDown();
  }
  Button* find(uint32_t key, uint16_t modifiers) {
    gModifierKeys = modifiers;
    return gOpenStacks->findShortcut(key);
  }
  Button* first = nullptr;
  Button* second = nullptr;
};

constexpr uint8_t kShift = 0x1, kControl = 0x2, kAlt = 0x4;

TEST_F(ShortcutTableTest, KeysFoldAndModifiersMatchExactly) {
  gOpenStacks->addShortcut(first, stack, 'O', kControl);
  gOpenStacks->addShortcut(second, stack, 0xFFBE, 0);  // F1, a keysym kept as it is
  struct Case {
    uint32_t key;
    uint16_t modifiers;
    Button* expected;
  } cases[] = {
      {'o', kControl, first}, {'O', kControl, first},
      {'o', 0, nullptr},      {'o', kControl | kShift, nullptr},
      {'o', kAlt, nullptr},   {'o', kControl | 0x100, first},
      {0xFFBE, 0, second},    {0xFFBE, kControl, nullptr},
      {0xBE, 0, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(find(c.key, c.modifiers), c.expected) << c.key << " " << c.modifiers;
  gModifierKeys = kControl;
  EXPECT_EQ(gOpenStacks->findMenuShortcut('o'), first);
  EXPECT_TRUE(gOpenStacks->handleShortcutKey('o'));
  EXPECT_FALSE(gOpenStacks->handleShortcutKey('p'));
  gOpenStacks->addShortcut(first, stack, 0, kControl);  // no key: nothing entered
  EXPECT_EQ(find(0, kControl), nullptr);
}

TEST_F(ShortcutTableTest, HiddenAndDisabledButtonsArePassedOver) {
  gOpenStacks->addShortcut(first, stack, 'k', kControl);
  gOpenStacks->addShortcut(second, stack, 'k', kControl);
  EXPECT_EQ(find('k', kControl), first);
  first->flags |= kDisabled;
  EXPECT_EQ(find('k', kControl), second);
  second->flags &= ~kVisible;
  EXPECT_EQ(find('k', kControl), nullptr);
}

TEST_F(ShortcutTableTest, EntriesAreRemovedPerStackAndUpdatedForAll) {
  Stack* other = addMainStack("other");
  gOpenStacks->addShortcut(first, stack, 'a', kControl);
  gOpenStacks->addShortcut(first, other, 'a', kControl);
  gOpenStacks->addShortcut(second, stack, 'b', kControl);
  gOpenStacks->removeShortcuts(first, stack);
  EXPECT_EQ(find('a', kControl), first);  // its entry for the other stack stays
  gOpenStacks->updateShortcut(first, 'C', kAlt);
  EXPECT_EQ(find('a', kControl), nullptr);
  EXPECT_EQ(find('c', kAlt), first);
  EXPECT_EQ(find('b', kControl), second);    // another button's entry is untouched
  gOpenStacks->updateShortcut(first, 0, 0);  // no key: the button's entries go
  EXPECT_EQ(find('c', kAlt), nullptr);
  gOpenStacks->addShortcut(first, other, 'a', kControl);
  gOpenStacks->removeShortcuts(first, nullptr);
  EXPECT_EQ(find('a', kControl), nullptr);
}

}  // namespace
