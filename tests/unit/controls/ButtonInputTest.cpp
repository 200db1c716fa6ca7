// Button input: clicks that toggle and hilite by look and style, releases outside, repeated
// presses, the keyboard's press of a focused button, the default ring moving with the focus,
// shortcuts and mnemonics, radio families and tabs chosen by a click.
#include <string>

#include "../objects/PointerWorld.h"
#include "controls/Button.h"
#include "platform/Keysyms.h"

namespace {

// Drives buttons on an open card with simulated pointer and key events and checks two results: the
// messages sent and the state left in the button and card. This script, given to the buttons that
// the fixture places, writes a line for each message it handles, and output returns those lines,
// so one string comparison covers which messages came, their order and their arguments. Look, held
// modifiers and focus are shared state, so the tests set them before the event that depends on
// them.
constexpr const char* kRecorder =
    "on mouseDown n\n  put \"down\" && n\nend mouseDown\n"
    "on mouseUp n\n  put \"up\" && n\nend mouseUp\n"
    "on mouseRelease n\n  put \"release\" && n\nend mouseRelease\n"
    "on menuPick a, b\n  put \"pick\" && a && b\nend menuPick\n";

class ButtonInputTest : public PointerTest {
 protected:
  // Replaces the style in the low three bits and keeps the other flags from place. The style must
  // fit those three bits, since it is merged in without a mask.
  Button* button(const Rect& r, uint32_t style = kButtonStyleStandard) {
    Button* b = place(r, kRecorder);
    b->flags = (b->flags & ~uint32_t{7}) | style;
    return b;
  }
  // The modifiers are held only during the key press and cleared inside the recorded call, so
  // later events see none. Text and keysym are passed apart because they can differ, as with
  // Control and o.
  std::string key(const char* text, uint32_t keysym, uint16_t modifiers = 0) {
    return output([&] {
      gModifierKeys = modifiers;
      gApplication->onKeyDown(&window, text, keysym);
      gModifierKeys = 0;
    });
  }
  // A press at the first point and a release after moving to the second.
  std::string pressAndRelease(int16_t x, int16_t y, int16_t toX, int16_t toY) {
    // The move comes before the release, so the button already knows the pointer is at the second
    // point when the release arrives.
    return output([&] {
      press(x, y);
      move(toX, toY);
      release();
    });
  }
  // For tests that change fields of a button already open: what is worked out on opening, such as
  // the shortcut entry, then follows the new values.
  static void reopen(Button* b) {
    b->close();
    b->open();
  }
};

TEST_F(ButtonInputTest, ClicksToggleAndReleasesOutsideKeepTheHiliteByLookAndStyle) {
  // The middle state is read after the press and before the move. For the plain look's check box
  // that starts on and is released outside, the press turns it off, the move to x 200 turns it on
  // again, and the release leaves it on: true, false, false, true.
  struct Case {
    uint16_t look;
    uint32_t style;
    bool hilitedBefore;
    bool releaseInside;
    bool hilitedWhilePressed;
    bool hilitedAfter;
  } cases[] = {
      // Outside the plain look a check box changes on the release inside only.
      {kLookFlat, kButtonStyleCheckBox, false, true, false, true},
      {kLookFlat, kButtonStyleCheckBox, true, true, true, false},
      {kLookFlat, kButtonStyleCheckBox, false, false, false, false},
      {kLookFlat, kButtonStyleRadio, false, true, false, true},
      {kLookFlat, kButtonStyleRadio, true, true, true, true},
      // In the plain look the press toggles and the pointer outside puts it back.
      {kLookPlain, kButtonStyleCheckBox, false, true, true, true},
      {kLookPlain, kButtonStyleCheckBox, true, false, false, true},
      {kLookPlain, kButtonStyleRadio, true, true, true, true},
      // A push button is hilited while pressed inside.
      {kLookPlain, kButtonStyleStandard, false, true, true, false},
      {kLookFlat, kButtonStyleStandard, false, false, true, false},
  };
  for (const Case& c : cases) {
    gLookCode = c.look;
    // A new button for each row, so the visited flag checked below can only come from this row's
    // click.
    Button* b = button(Rect{10, 10, 80, 20}, c.style);
    b->setHilite(0, c.hilitedBefore);
    const std::string what = std::to_string(c.look) + " style " + std::to_string(c.style) +
                             (c.hilitedBefore ? " on" : " off") + (c.releaseInside ? " in" : " out");
    const std::string out = output([&] {
      press(20, 15);
      EXPECT_EQ(b->isHilited(), c.hilitedWhilePressed) << what;
      // The button spans x 10 to 90, so 30 is still inside and 200 is outside.
      move(c.releaseInside ? 30 : 200, 15);
      release();
    });
    EXPECT_EQ(b->isHilited(), c.hilitedAfter) << what;
    EXPECT_EQ(b->getHilite(0), c.hilitedAfter) << what;
    EXPECT_EQ(out, c.releaseInside ? "down 1\nup 1\n" : "down 1\nrelease 1\n") << what;
    EXPECT_EQ((b->stateFlags & kButtonVisited) != 0, c.releaseInside) << what;
    EXPECT_FALSE(b->stateFlags & kPressed) << what;
    b->flags &= ~uint32_t{kVisible};  // out of the way of the next case
    // Takes the pointer off the rectangle that all rows share before the next button is placed
    // there.
    move(300, 250);
  }
  EXPECT_EQ(runtimeErrors(), "");
}

// The second press is a direct call to mouseDown while the first is still held. It returns false
// for both buttons, so only the recorded messages show that the auto-arm button sent a second
// mouseDown.
TEST_F(ButtonInputTest, ASecondPressBeforeTheReleaseSendsNothingUnlessAutoArm) {
  Button* plain = button(Rect{10, 10, 80, 20});
  Button* armed = button(Rect{10, 50, 80, 20});
  armed->flags |= kButtonAutoArm;
  for (Button* b : {plain, armed}) {
    const int16_t y = static_cast<int16_t>(b->rect.y + 5);
    const std::string out = output([&] {
      press(20, y);
      EXPECT_FALSE(b->mouseDown(1));  // the card would pass it on
      release();
    });
    EXPECT_EQ(out, b == armed ? "down 1\ndown 1\nup 1\n" : "down 1\nup 1\n");
  }
}

TEST_F(ButtonInputTest, ReturnPressesTheFocusedButtonOnlyAndSpaceTooButNotWithAlt) {
  Button* focused = button(Rect{10, 10, 80, 20});
  Button* other = button(Rect{10, 50, 80, 20});
  // A script of its own, so a key press that wrongly reached this button would show as "other" in
  // the output.
  setScript(other, "on mouseUp\n  put \"other\"\nend mouseUp\n");
  EXPECT_EQ(key("\r", kKeyReturn), "") << "no focus, no default button";
  ASSERT_EQ(card->setFocusTo(focused), 1);
  EXPECT_TRUE(focused->isArmed());
  // Only mouseUp is sent: a press by the keyboard has no mouseDown before it.
  EXPECT_EQ(key("\r", kKeyReturn), "up 1\n");
  EXPECT_FALSE(focused->isHilited()) << "the flash is over";
  EXPECT_TRUE(focused->stateFlags & kButtonVisited);
  EXPECT_EQ(key(" ", kKeySpace), "up 1\n");
  EXPECT_EQ(key(" ", kKeySpace, kAltKeyBit), "");
  // A focused check box toggles by the keyboard.
  Button* box = button(Rect{10, 90, 80, 20}, kButtonStyleCheckBox);
  ASSERT_EQ(card->setFocusTo(box), 1);
  EXPECT_EQ(key("\r", kKeyReturn), "up 1\n");
  EXPECT_TRUE(box->getHilite(0));
  box->flags |= kDisabled;
  // Called directly, since the box still has the focus from before it was disabled: the refusal
  // must come from the button itself.
  EXPECT_EQ(box->activate(1, kKeyReturn), 0);
}

// The ring passes from the default button to a focused push button and returns when a check box,
// which takes no ring, gets the focus. The steps build on each other, so their order matters.
TEST_F(ButtonInputTest, FocusMovesTheDefaultRingAndGivesItBack) {
  Button* fallback = button(Rect{10, 10, 80, 20});
  fallback->flags |= kButtonDefault;
  Button* push = button(Rect{10, 50, 80, 20});
  Button* box = button(Rect{10, 90, 80, 20}, kButtonStyleCheckBox);
  // The card keeps the default button it finds when it opens.
  card->close();
  card->open();
  ASSERT_EQ(card->defaultButton, fallback);
  // Kept to show that the rectangle is exactly restored once focus and ring have gone; a leftover
  // change would add up with each focus.
  const Rect pushRect = push->rect;
  EXPECT_TRUE(fallback->stateFlags & kButtonRingShown);
  EXPECT_EQ(key("\r", kKeyReturn), "up 1\n") << "Return presses the default button";

  ASSERT_EQ(card->setFocusTo(push), 1);
  EXPECT_TRUE(push->stateFlags & kButtonRingShown);
  EXPECT_FALSE(fallback->stateFlags & kButtonRingShown);
  EXPECT_EQ(card->focusedDefaultButton, push);
  ASSERT_EQ(card->setFocusTo(box), 1);
  EXPECT_FALSE(push->stateFlags & kButtonRingShown);
  EXPECT_TRUE(sameRect(push->rect, pushRect));
  EXPECT_TRUE(fallback->stateFlags & kButtonRingShown);
  // The default button focused keeps its ring when the focus leaves it.
  ASSERT_EQ(card->setFocusTo(fallback), 1);
  card->loseFocus();
  EXPECT_TRUE(fallback->stateFlags & kButtonRingShown);
  // Tab moves it too.
  ASSERT_EQ(card->setFocusTo(box), 1);
  (void)key("\t", kKeyTab, kShiftKeyBit);
  // Shift with Tab steps backwards, from the check box to the push button placed just before it.
  EXPECT_EQ(card->getFocusedControl(), push);
  EXPECT_TRUE(push->stateFlags & kButtonRingShown);
  EXPECT_FALSE(fallback->stateFlags & kButtonRingShown);
}

TEST_F(ButtonInputTest, AnUnhandledShortcutPressesItsButtonAndNoEntryOutlivesIt) {
  Button* b = button(Rect{10, 10, 80, 20});
  b->acceleratorKey = 'o';
  b->acceleratorModifiers = kControlKeyBit;
  reopen(b);  // opening enters the shortcut
  // Control with o arrives as the control character 0x0F, so the match has to come from the keysym
  // and the modifiers, not from the text.
  EXPECT_EQ(key("\x0f", 'o', kControlKeyBit), "up 1\n");
  EXPECT_EQ(key("o", 'o'), "");
  b->close();
  // findShortcut takes the held modifiers from this global, so without it the lookup would find
  // nothing even if the entry were still there.
  gModifierKeys = kControlKeyBit;
  EXPECT_EQ(gOpenStacks->findShortcut('o'), nullptr);
  // Entries for any stack go with the button.
  Stack* other = addMainStack("other");
  // The button is closed here, so this entry for another stack is the only one left. If it
  // outlived the delete below, the table would return a pointer to freed memory.
  b->registerShortcuts(other);
  ASSERT_EQ(gOpenStacks->findShortcut('o'), b);
  card->removeControl(b, false, true);
  stack->unlinkObject(b);
  delete b;
  EXPECT_EQ(gOpenStacks->findShortcut('o'), nullptr);
  gModifierKeys = 0;
}

TEST_F(ButtonInputTest, TheMnemonicIsTheLabelsCharacterWhileOpenAndEnabled) {
  Button* b = button(Rect{10, 10, 80, 20});
  b->setName(StringRef::fromCString("Save"));
  // Counts from one: 2 in "Save" is the a, found by either case of the letter.
  b->mnemonicIndex = 2;
  reopen(b);
  EXPECT_EQ(stack->findShortcutButton('A'), b);
  b->close();
  EXPECT_EQ(stack->findShortcutButton('a'), nullptr);
  b->flags |= kDisabled;
  b->open();
  EXPECT_EQ(stack->findShortcutButton('a'), nullptr);
  b->flags &= ~uint32_t{kDisabled};
  b->mnemonicIndex = 5;  // beyond the label
  reopen(b);
  // "Save" has four characters, so index 5 names none; it must not fall back to the last one, e.
  EXPECT_EQ(stack->findShortcutButton('e'), nullptr);
}

TEST_F(ButtonInputTest, AClickClearsTheFamilyOfTheSameOwnerOnly) {
  Button* chosen = button(Rect{10, 10, 80, 20}, kButtonStyleRadio);
  Button* sibling = button(Rect{10, 50, 80, 20}, kButtonStyleRadio);
  Button* stranger = button(Rect{10, 90, 80, 20}, kButtonStyleRadio);
  Group* group = addControl<Group>(stack, card);
  group->rect = Rect{200, 0, 120, 60};
  group->flags |= uint32_t{kGroupFixedBounds} | kGroupLockPosition;
  auto* grouped = new Button();
  // Built by hand rather than with place, because its owner has to be the group and not the card.
  grouped->id = stack->newObjectId();
  grouped->rect = Rect{210, 10, 80, 20};
  grouped->flags = (grouped->flags & ~uint32_t{7}) | kButtonStyleRadio;
  ASSERT_TRUE(group->addChild(grouped));
  card->addControl(group, false);
  // The grouped button shares the number 3 with the clicked one, so only its different owner can
  // keep it hilited; the stranger tests the opposite case, same owner and another number.
  for (Button* b : {chosen, sibling, grouped}) b->family = 3;
  stranger->family = 4;
  for (Button* b : {sibling, stranger, grouped}) b->setHilite(0, 1);
  (void)click(20, 15);
  EXPECT_TRUE(chosen->getHilite(0));
  EXPECT_FALSE(sibling->getHilite(0));
  EXPECT_TRUE(stranger->getHilite(0)) << "another family";
  EXPECT_TRUE(grouped->getHilite(0)) << "another owner";
}

TEST_F(ButtonInputTest, ClickingATabChoosesItWithTheNewAndTheOldLine) {
  static const char kTabs[] = "One\nTwo\n(Off\nFour";
  for (uint16_t look : {kLookPlain, kLookFlat}) {
    gLookCode = look;
    Button* tabs = button(Rect{10, 10, 300, 60}, kButtonStyleMenu);
    tabs->menuMode = kMenuModeTabs;
    tabs->menuText = duplicateCString(kTabs);
    // Leaves out the terminating zero that sizeof counts: 18 bytes, 17 of them text.
    tabs->menuTextLength = sizeof kTabs - 1;
    reopen(tabs);
    ASSERT_EQ(tabs->getMenuLineCount(), 4u);
    // Adds the widths of the tabs before the index, which counts from zero, to the left edge, then
    // goes a little further to land within the tab. Index 2 gives the edge plus the first two
    // widths plus 4.
    auto tabX = [&](uint32_t index) {
      int32_t x = tabs->rect.x + 2;
      for (uint32_t i = 0; i < index; ++i) x += tabs->getTabWidth(i);
      return static_cast<int16_t>(x + 2);
    };
    const int16_t y = 15;
    EXPECT_EQ(click(tabX(1), y), "down 1\npick 2 1\nup 1\n") << look;
    EXPECT_EQ(click(tabX(1), y), "down 1\nup 1\n") << "the current tab";
    EXPECT_EQ(click(tabX(2), y), "down 1\nup 1\n") << "a disabled tab";
    EXPECT_EQ(click(static_cast<int16_t>(tabX(3) + tabs->getTabWidth(3) + 2), y), "down 1\nup 1\n")
        << "beyond the last tab";
    EXPECT_EQ(tabs->menuHistory, 2);
    if (look == kLookFlat) {
      // The flat look chooses on the release over the tab pressed.
      EXPECT_EQ(pressAndRelease(tabX(0), y, tabX(3), y), "down 1\nup 1\n");
      EXPECT_EQ(tabs->menuHistory, 2);
    }
    tabs->flags &= ~uint32_t{kVisible};
    move(350, 250);
  }
}

// Moving the pointer is enough here, with no press: over the button it arms and takes the focus,
// and beyond it both are given up, leaving the card with no focused control.
TEST_F(ButtonInputTest, AnAutoArmButtonArmsOverItselfAndDisarmsBeyond) {
  Button* item = button(Rect{10, 10, 80, 20});
  item->flags |= kButtonAutoArm;
  move(20, 15);
  EXPECT_TRUE(item->isArmed());
  EXPECT_EQ(card->getFocusedControl(), item);
  move(200, 150);
  EXPECT_FALSE(item->isArmed());
  EXPECT_FALSE(item->stateFlags & (kPressed | kHasFocus));
  EXPECT_EQ(card->getFocusedControl(), nullptr);
}

}  // namespace
