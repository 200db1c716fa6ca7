// Shown menus driven through the Application's window-event entry points on the windowless
// binding: picks by release, clicks that keep a menu up, option lists' early releases,
// switching pulldowns, keys, mnemonics, cascades, and every grab released. The menus are
// stacks of item buttons made here, as a button's menu window is.
#include <string>
#include <vector>

#include "../objects/PointerWorld.h"
#include "controls/Button.h"
#include "controls/MenuBuilder.h"
#include "objects/PopupTracking.h"
#include "platform/Keysyms.h"
#include "script/ScriptGlobals.h"
#include "text/Field.h"

namespace {

// Runs menu gestures from press to pick and checks three things: the text that handlers put, the
// menu state of the buttons, and the grab counts. A fixture places menu buttons whose script is
// the recorder below, so the text returned by output() shows which messages arrived and in what
// order. ButtonMenuTrackingTest makes its item buttons by hand, while BuiltMenuTest leaves the
// menu to be made from text or found by name on first use. Menus must be open before a test aims
// at their items, because opening is what places them. The clock, pointer stack, grabber and
// nesting depth are globals, so set-up and tear-down put them back.
constexpr const char* kRecorder =
    "on mouseDown n\n  put \"down\" && n\nend mouseDown\n"
    "on mouseUp n\n  put \"up\" && n\nend mouseUp\n"
    "on mouseRelease n\n  put \"release\" && n\nend mouseRelease\n"
    "on menuPick a\n  put \"pick\" && a\nend menuPick\n";
// The flags of a menu's item buttons: a rectangle that fills, arms on hover and shows its label.
constexpr uint32_t kItemFlags = 0x20156947;
constexpr uint16_t kItemHeight = 20;
constexpr uint16_t kMenuWidth = 100;

// The time the platform reads during a test. It moves only when a test adds to it, so a delay can
// be checked just below and just above its limit without waiting.
double gTestNow = 100.0;
double testClock() { return gTestNow; }

class ButtonMenuTrackingTest : public PointerTest {
 protected:
  // The pointer stack is set by hand because no real window reports where the pointer is. With it
  // null, the popup command fails, as its own test shows.
  void SetUp() override {
    PointerTest::SetUp();
    gPointerStack = stack;
    gTestNow = 100.0;
    platform->setClock(testClock);
  }
  // Some tests end with a menu still up, so tracking is ended first, while the menu windows still
  // exist. Only then are the stacks taken apart and the globals cleared for the next test.
  void TearDown() override {
    for (Button* b : menuButtons)
      if (b->stateFlags & kButtonMenuShown) (void)b->endTracking(false, false);
    // The menus go, innermost first, their buttons no longer holding them.
    for (auto m = menus.rbegin(); m != menus.rend(); ++m) {
      // The owner is read here, so it must still be alive. A submenu's owner is an item inside its
      // parent menu, and a parent is always added to the list before its submenus, so going
      // backwards deletes the submenu first.
      static_cast<Button*>((*m)->owner)->menuWindow = nullptr;
      gApplication->removeMenuStack(*m);
      // A menu left open is closed before it is deleted; one that tracking already closed has a
      // count of 0 and is skipped.
      if ((*m)->openCount) (*m)->close();
      delete *m;
    }
    gPointerStack = nullptr;
    gMenuButtonGrabber = nullptr;
    gMenuNestingDepth = 0;
    PointerTest::TearDown();
  }

  // A menu button of the mode at the rectangle, with menu text (so that its picks reach
  // scripts) and a menu window holding an item per line.
  Button* menuButton(uint8_t mode, const Rect& r, const std::vector<const char*>& items) {
    Button* b = place(r, kRecorder);
    // The low three bits of the flags hold the button's style, so they are cleared before the menu
    // style goes in and the other flags stay as they were.
    b->flags = (b->flags & ~uint32_t{7}) | kButtonStyleMenu;
    b->menuMode = mode;
    std::string text;
    for (const char* item : items) text.append(text.empty() ? "" : "\n").append(item);
    EXPECT_TRUE(replaceButtonText(b->menuText, b->menuTextLength, StringRef::fromCString(text.c_str())));
    b->flags |= kButtonHasMenuText;
    // The window is set here from the same list as the text, so the menu is in place before the
    // first press. The button then goes into menuButtons so that tear-down and expectAllClosed()
    // see it.
    b->menuWindow = menuOf(b, items);
    menuButtons.push_back(b);
    return b;
  }
  // A menu stack owned by the button, one item button per text ("-" a separator).
  Stack* menuOf(Button* owner, const std::vector<const char*>& items) {
    Stack* menu = new Stack();
    menus.push_back(menu);
    menu->setName(StringRef::fromCString("menu"));
    menu->owner = owner;
    Control* ring = nullptr;
    // Items start one pixel in from the top and left, and are two pixels narrower than the menu.
    // For "First", "-", "Third" the items lie at y 1, 21 and 23 with heights 20, 2 and 20, which
    // leaves y at 43 and makes the menu 44 high.
    int16_t y = 1;
    for (const char* text : items) {
      Button* item = new Button();
      item->setName(StringRef::fromCString(text));
      EXPECT_TRUE(replaceButtonText(item->label, item->labelLength, StringRef::fromCString(text)));
      item->flags = kItemFlags | kButtonHasLabel;
      item->menuItemKind = 1;
      const bool separator = text[0] == '-';
      if (separator) {
        item->flags = 0x1927;
        item->menuItemKind = kMenuItemKindSeparator;
      }
      item->rect = Rect{1, y, kMenuWidth - 2, static_cast<uint16_t>(separator ? 2 : kItemHeight)};
      y = static_cast<int16_t>(y + item->rect.height);
      // The order of appending is the order in which item() counts, so the texts keep their places
      // as items 1, 2, 3.
      item->appendTo(ring);
    }
    menu->buildMenuStack(ring, kMenuWidth, static_cast<uint16_t>(y + 1));
    gApplication->addMenuStack(menu);
    return menu;
  }
  // Makes the item a cascade item whose submenu holds the texts.
  Stack* cascade(Button* item, const std::vector<const char*>& items) {
    // The item turns from a plain entry into a menu button of its own. Its submenu records it as
    // owner, which tear-down relies on to clear the item's pointer.
    item->flags = (item->flags & ~uint32_t{7}) | kButtonStyleMenu;
    item->menuMode = kMenuModeCascade;
    item->menuWindow = menuOf(item, items);
    return item->menuWindow;
  }
  // Counts from 1 by following the links from the menu's first control, separators included. The
  // number must not exceed the items in the menu.
  static Button* item(Stack* menu, uint32_t n) {
    Control* c = menu->controls;
    for (uint32_t i = 1; i < n; ++i) c = c->nextAs<Control>();
    return static_cast<Button*>(c);
  }
  // A point inside the item n of the open menu, in the main window (which lies at 0, 0).
  static void toItem(Stack* menu, uint32_t n, int16_t& x, int16_t& y) {
    // Adds the item's place in the menu to the menu's place on screen. With a menu at (10, 30),
    // item 2 starts at (1, 21), which gives the point (21, 56). The menu must already be open, or
    // its rectangle is not yet where it will be shown.
    const Button* it = item(menu, n);
    x = static_cast<int16_t>(menu->rect.x + it->rect.x + 10);
    y = static_cast<int16_t>(menu->rect.y + it->rect.y + 5);
  }
  void moveToItem(Stack* menu, uint32_t n) {
    int16_t x = 0, y = 0;
    toItem(menu, n, x, y);
    move(x, y);
  }
  // A press where the pointer is, and its release.
  void pressHere() {
    // The press goes straight to the application and names no point, so it lands wherever the last
    // move left the pointer.
    hold(1);
    (void)gApplication->onMouseDown(&window, 1);
    release();
  }
  // A click on item n of an open menu; what the handlers put.
  std::string clickItem(Stack* menu, uint32_t n) {
    return output([&] {
      moveToItem(menu, n);
      pressHere();
    });
  }
  // Sends only the key-down event, and returns what handlers put while it was handled. A pick that
  // is posted for later is therefore not in the result.
  std::string key(const char* text, uint32_t keysym) {
    return output([&] { (void)gApplication->onKeyDown(&window, text, keysym); });
  }
  // The flag check covers the buttons made by menuButton(). Menus made by textMenu() are not in
  // that list, so for them the grabber, the nesting depth and the grab counts show whether
  // tracking ended.
  void expectAllClosed() {
    for (Button* b : menuButtons) EXPECT_FALSE(b->stateFlags & kButtonMenuShown) << b->name;
    EXPECT_EQ(gApplication->eventGrabber, nullptr);
    EXPECT_EQ(gMenuNestingDepth, 0);
    EXPECT_FALSE(platform->pointerGrabbed);
    // Counts run over the whole test, so a grab left behind by an earlier gesture fails here too,
    // even if the last one was clean.
    EXPECT_EQ(platform->pointerGrabs, platform->pointerReleases);
  }

  std::vector<Button*> menuButtons;
  std::vector<Stack*> menus;
};

// Covers one unbroken drag: the press sends mouseDown and opens the menu, the hover arms an item,
// and the release sends menuPick in place of mouseUp or mouseRelease.
TEST_F(ButtonMenuTrackingTest, APressMoveAndReleaseOnAPulldownItemPicksIt) {
  Button* b = menuButton(kMenuModePulldown, Rect{10, 10, 60, 20}, {"First", "Second", "Third"});
  b->setName(StringRef::fromCString("File"));
  std::string out = output([&] { press(20, 15); });
  EXPECT_EQ(out, "down 1\n");
  ASSERT_TRUE(b->stateFlags & kButtonMenuShown);
  EXPECT_EQ(gApplication->eventGrabber, b);
  EXPECT_EQ(platform->pointerGrabs, 1u);
  // Below the button (grown by its focus border), left-aligned.
  EXPECT_EQ(b->menuWindow->rect.x, b->rect.x);
  EXPECT_EQ(b->menuWindow->rect.y, b->rect.y + b->rect.height);
  out = output([&] {
    moveToItem(b->menuWindow, 2);
    EXPECT_TRUE(item(b->menuWindow, 2)->isArmed());
    release();
  });
  EXPECT_EQ(out, "pick Second\n");
  // The history holds the number of the chosen item counting from 1, so "Second" leaves 2.
  EXPECT_EQ(b->menuHistory, 2);
  EXPECT_EQ(b->menuWindow->openCount, 0u);
  expectAllClosed();
}

TEST_F(ButtonMenuTrackingTest, AReleaseOffEveryItemOrOnASeparatorPicksNothing) {
  Button* b = menuButton(kMenuModePulldown, Rect{10, 10, 60, 20}, {"First", "-", "Third"});
  // Both rounds use the same button, so the second also shows that a gesture without a pick leaves
  // the menu ready to open again.
  for (const bool onSeparator : {false, true}) {
    const std::string out = output([&] {
      press(20, 15);
      const Stack* menu = b->menuWindow;
      // The first item covers rows 1 to 20 of the menu and the separator rows 21 and 22, so an
      // offset of 22 hits the separator and not "Third".
      if (onSeparator) move(static_cast<int16_t>(menu->rect.x + 10), static_cast<int16_t>(menu->rect.y + 22));
      else move(300, 250);
      release();
    });
    EXPECT_EQ(out, "down 1\nrelease 1\n") << onSeparator;
    // Still the starting value: a release without a pick must not change the history.
    EXPECT_EQ(b->menuHistory, 1);
    expectAllClosed();
  }
}

TEST_F(ButtonMenuTrackingTest, AClickedPulldownStaysOpenAndASecondClickClosesItWithoutAPick) {
  Button* b = menuButton(kMenuModePulldown, Rect{10, 10, 60, 20}, {"First", "Second"});
  EXPECT_EQ(click(20, 15), "down 1\n");
  EXPECT_TRUE(b->stateFlags & kButtonMenuShown);
  // Opened by the click, the menu focuses its first item.
  EXPECT_EQ(b->menuWindow->currentCard->getFocusedControl(), item(b->menuWindow, 1));
  // The point is on the button itself. The menu is up and holds the grab, so this press sends no
  // second mouseDown; the click ends tracking and only mouseUp arrives.
  EXPECT_EQ(click(22, 16), "up 1\n");
  EXPECT_FALSE(b->stateFlags & kButtonMenuShown);
  EXPECT_TRUE(b->stateFlags & kButtonVisited);
  expectAllClosed();
  // Clicked open again, a release on an item picks it.
  (void)click(20, 15);
  EXPECT_EQ(clickItem(b->menuWindow, 2), "pick Second\n");
  expectAllClosed();
}

TEST_F(ButtonMenuTrackingTest, APopupReleasedWithinTheDragDistanceStaysOpenAndFartherPicks) {
  Button* b = menuButton(kMenuModePopup, Rect{10, 100, 60, 20}, {"Cut", "Copy"});
  (void)output([&] { press(30, 105); });
  ASSERT_TRUE(b->stateFlags & kButtonMenuShown);
  // Its top-left corner at the pointer.
  EXPECT_EQ(b->menuWindow->rect.x, 30);
  EXPECT_EQ(b->menuWindow->rect.y, 105);
  std::string out = output([&] {
    // Three pixels each way from the press at (30, 105), so the release counts as part of a click
    // and the menu stays.
    move(33, 108);  // within the drag distance (4) of the press
    release();
  });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(b->stateFlags & kButtonMenuShown);
  out = output([&] {
    // A second press starts a new gesture on the open menu. This time the pointer ends at (41,
    // 131), well past the drag distance, so the release picks.
    hold(1);
    (void)gApplication->onMouseDown(&window, 1);
    moveToItem(b->menuWindow, 2);
    release();
  });
  EXPECT_EQ(out, "pick Copy\n");
  expectAllClosed();
}

TEST_F(ButtonMenuTrackingTest, AnOptionMenuIgnoresAReleaseWithin250TicksAndTakesThePickAsItsLabel) {
  Button* b = menuButton(kMenuModeOption, Rect{10, 100, 80, 20}, {"Red", "Green", "Blue"});
  // Set before the press because the menu is placed by its chosen item. Item 2 has its middle 31
  // pixels down the menu and the button's middle is at 110, so the menu opens at y 79.
  b->menuHistory = 2;
  (void)output([&] { press(20, 105); });
  ASSERT_TRUE(b->stateFlags & kButtonMenuShown);
  // The chosen item lies over the button's middle.
  const Button* chosen = item(b->menuWindow, 2);
  EXPECT_EQ(b->menuWindow->rect.y + chosen->rect.y + chosen->rect.height / 2, b->rect.y + b->rect.height / 2);
  // Just under the limit of 0.25 on this clock. The 0.002 added later brings the total to 0.251,
  // just past it, so the two steps bracket the limit.
  gTestNow += 0.249;
  std::string out = output([&] {
    moveToItem(b->menuWindow, 3);
    release();
  });
  EXPECT_EQ(out, "");
  EXPECT_TRUE(b->stateFlags & kButtonMenuShown);
  gTestNow += 0.002;
  // The pointer is still on item 3 from the ignored release, so a press and release in place are
  // enough to pick it.
  EXPECT_EQ(output([&] { pressHere(); }), "pick Blue\n");
  EXPECT_EQ(b->menuHistory, 3);
  EXPECT_EQ(b->getLabel(), StringRef::fromCString("Blue"));
  expectAllClosed();
}

TEST_F(ButtonMenuTrackingTest, PulldownsSwitchByMovingOntoASiblingAndByLeftAndRight) {
  Button* file = menuButton(kMenuModePulldown, Rect{10, 10, 50, 20}, {"Open"});
  Button* edit = menuButton(kMenuModePulldown, Rect{60, 10, 50, 20}, {"Undo"});
  Button* help = menuButton(kMenuModePulldown, Rect{110, 10, 50, 20}, {"About"});
  // Only this button answers with "edit down", so the output shows that moving onto it sent
  // mouseDown to it and not to the button first pressed.
  setScript(edit, "on mouseDown n\n  put \"edit down\" && n\nend mouseDown\n");
  (void)output([&] { press(20, 15); });
  const std::string out = output([&] { move(70, 15); });
  EXPECT_EQ(out, "edit down 1\n");
  EXPECT_FALSE(file->stateFlags & kButtonMenuShown);
  EXPECT_TRUE(edit->stateFlags & kButtonMenuShown);
  EXPECT_EQ(gApplication->eventGrabber, edit);
  // Still one level: the switch closes the old menu before the new one counts, where a cascade
  // would have made it 2.
  EXPECT_EQ(gMenuNestingDepth, 1);
  EXPECT_EQ(edit->menuWindow->rect.x, edit->rect.x);
  // Right goes on to the next pulldown, and wraps round; Left comes back.
  (void)key("", kKeyRight);
  EXPECT_TRUE(help->stateFlags & kButtonMenuShown);
  (void)key("", kKeyRight);
  EXPECT_TRUE(file->stateFlags & kButtonMenuShown);
  EXPECT_FALSE(help->stateFlags & kButtonMenuShown);
  (void)key("", kKeyLeft);
  EXPECT_TRUE(help->stateFlags & kButtonMenuShown);
  EXPECT_EQ(gMenuNestingDepth, 1);
  // Escape closes with no pick.
  EXPECT_EQ(key("", kKeyEscape), "");
  (void)output([&] { release(); });
  expectAllClosed();
}

TEST_F(ButtonMenuTrackingTest, KeysMoveTheFocusAndChooseAndAMnemonicPicks) {
  Button* b = menuButton(kMenuModePulldown, Rect{10, 10, 60, 20}, {"Open", "Save", "Close"});
  // The index counts letters from 1, so this makes the "S" of "Save" the mnemonic that the key "s"
  // picks further down.
  item(b->menuWindow, 2)->mnemonicIndex = 1;
  (void)click(20, 15);
  EXPECT_EQ(key("", kKeyDown), "");
  EXPECT_EQ(b->menuWindow->currentCard->getFocusedControl(), item(b->menuWindow, 2));
  EXPECT_EQ(key(" ", kKeySpace), "pick Save\n");
  EXPECT_EQ(b->menuHistory, 2);
  expectAllClosed();
  (void)click(20, 15);
  EXPECT_EQ(key("s", 's'), "pick Save\n");
  expectAllClosed();
  // A key no item has does nothing; the menu stays up.
  (void)click(20, 15);
  EXPECT_EQ(key("q", 'q'), "");
  // The menu is left up on purpose; tear-down ends its tracking.
  EXPECT_TRUE(b->stateFlags & kButtonMenuShown);
}

TEST_F(ButtonMenuTrackingTest, APickTwoCascadeLevelsDeepArrivesOneEventLaterAsItsPath) {
  Button* b = menuButton(kMenuModePulldown, Rect{10, 10, 60, 20}, {"Edit", "Format"});
  Button* format = item(b->menuWindow, 2);
  Stack* styles = cascade(format, {"Plain", "Style"});
  Button* style = item(styles, 2);
  Stack* faces = cascade(style, {"Bold", "Italic"});
  std::string out = output([&] {
    press(20, 15);
    moveToItem(b->menuWindow, 2);
    // A failed ASSERT inside the lambda leaves only the lambda, so the checks after output() still
    // run.
    ASSERT_TRUE(format->stateFlags & kButtonMenuShown);
    // The depth counts open levels: 1 for the pulldown, 2 with the first submenu, 3 with the
    // second.
    EXPECT_EQ(gMenuNestingDepth, 2);
    moveToItem(styles, 2);
    ASSERT_TRUE(style->stateFlags & kButtonMenuShown);
    EXPECT_EQ(gMenuNestingDepth, 3);
    moveToItem(faces, 2);
    release();
  });
  EXPECT_EQ(out, "down 1\n");
  expectAllClosed();
  EXPECT_EQ(styles->openCount, 0u);
  EXPECT_EQ(faces->openCount, 0u);
  // One grab, for the outermost menu; the cascades open without one.
  EXPECT_EQ(platform->pointerGrabs, 1u);
  // The release closes the menus and only queues the pick. Pumping events once delivers it, with
  // the labels from the outermost item inwards joined by "|".
  out = output([&] { (void)gPlatform->pumpEvents(0, 1, 1); });
  EXPECT_EQ(out, "pick Format|Style|Italic\n");
}

TEST_F(ButtonMenuTrackingTest, MovingOffACascadeItemInItsMenuClosesItsSubmenu) {
  Button* b = menuButton(kMenuModePulldown, Rect{10, 10, 60, 20}, {"Edit", "Format"});
  Button* format = item(b->menuWindow, 2);
  Stack* styles = cascade(format, {"Plain"});
  (void)output([&] {
    press(20, 15);
    moveToItem(b->menuWindow, 2);
    moveToItem(b->menuWindow, 1);
  });
  EXPECT_FALSE(format->stateFlags & kButtonMenuShown);
  EXPECT_EQ(styles->openCount, 0u);
  // The submenu's level is given back while the outer menu stays up and goes on tracking.
  EXPECT_EQ(gMenuNestingDepth, 1);
  EXPECT_TRUE(item(b->menuWindow, 1)->isArmed());
}

TEST_F(ButtonMenuTrackingTest, ARefusedGrabClosesTheMenuWithNoPick) {
  Button* b = menuButton(kMenuModePulldown, Rect{10, 10, 60, 20}, {"First"});
  // The press has sent mouseDown by the time the grab is refused, so "down 1" still appears. The
  // menu must then close, as without the grab it could miss the release.
  platform->refuseGrabs = true;
  EXPECT_EQ(output([&] { press(20, 15); }), "down 1\n");
  EXPECT_FALSE(b->stateFlags & kButtonMenuShown);
  EXPECT_EQ(b->menuWindow->openCount, 0u);
  // The release is a plain button's.
  EXPECT_EQ(output([&] { release(); }), "up 1\n");
  expectAllClosed();
}

// --- Menus built from their text, named menu stacks, shortcuts and the popup command ---------------

class BuiltMenuTest : public ButtonMenuTrackingTest {
 protected:
  // A menu button of the mode whose menu is built from the text on first use.
  Button* textMenu(uint8_t mode, const Rect& r, const char* text) {
    // Leaves the menu window unset, so the first press has to make it from the text. The button
    // goes into its own list because the base class deletes only the menus it made itself.
    Button* b = place(r, kRecorder);
    b->flags = (b->flags & ~uint32_t{7}) | kButtonStyleMenu;
    b->menuMode = mode;
    EXPECT_TRUE(replaceButtonText(b->menuText, b->menuTextLength, StringRef::fromCString(text)));
    b->flags |= kButtonHasMenuText;
    builtButtons.push_back(b);
    return b;
  }
  // Tracking of built menus has to end before the base class clears the grabber and depth and
  // takes the world down.
  void TearDown() override {
    for (Button* b : builtButtons)
      if (b->stateFlags & kButtonMenuShown) (void)b->endTracking(false, false);
    ButtonMenuTrackingTest::TearDown();
  }
  std::vector<Button*> builtButtons;
};

TEST_F(BuiltMenuTest, ABuiltPulldownPicksByReleaseAndAnUnhandledControlKeyPicksItsShortcut) {
  // In the text, "/O" gives an item its control-key shortcut and a leading "(" disables an item.
  // Neither is part of the label, so the pick reads "Open".
  Button* b = textMenu(kMenuModePulldown, Rect{10, 10, 60, 20}, "Open/O\nSave\n(Close");
  std::string out = output([&] { press(20, 15); });
  ASSERT_NE(b->menuWindow, nullptr);
  ASSERT_TRUE(b->stateFlags & kButtonMenuShown);
  out = output([&] {
    moveToItem(b->menuWindow, 2);
    release();
  });
  EXPECT_EQ(out, "pick Save\n");
  EXPECT_EQ(b->menuHistory, 2);
  // A disabled item picks nothing.
  out = output([&] {
    press(20, 15);
    moveToItem(b->menuWindow, 3);
    release();
  });
  EXPECT_EQ(out, "down 1\nrelease 1\n");
  expectAllClosed();
  // Control-O, which nothing else takes, chooses the item with that shortcut.
  EXPECT_EQ(output([&] {
              // The key event carries no modifiers, so the global is set around it and cleared at
              // once to keep control from applying to later events.
              gModifierKeys = kControlKeyBit;
              (void)gApplication->onKeyDown(&window, "o", 'o');
              gModifierKeys = 0;
            }),
            "pick Open\n");
  EXPECT_FALSE(b->stateFlags & kButtonMenuShown);
}

TEST_F(BuiltMenuTest, ACascadeOfTheTextPicksItsPathOneEventLater) {
  Button* b = textMenu(kMenuModePulldown, Rect{10, 10, 60, 20},
                       "Edit\nFormat\n\tPlain\n\tStyle\n\t\tBold\n\t\tItalic");
  (void)output([&] { press(20, 15); });
  ASSERT_NE(b->menuWindow, nullptr);
  std::string out = output([&] {
    moveToItem(b->menuWindow, 2);
    // The submenu is fetched after the pointer has moved onto its item, since it is the move that
    // opens it.
    Stack* styles = item(b->menuWindow, 2)->menuWindow;
    ASSERT_NE(styles, nullptr);
    ASSERT_TRUE(item(b->menuWindow, 2)->stateFlags & kButtonMenuShown);
    moveToItem(styles, 2);
    Stack* faces = item(styles, 2)->menuWindow;
    ASSERT_NE(faces, nullptr);
    moveToItem(faces, 1);
    release();
  });
  EXPECT_EQ(out, "");
  expectAllClosed();
  EXPECT_EQ(output([&] { (void)gPlatform->pumpEvents(0, 1, 1); }), "pick Format|Style|Bold\n");
}

TEST_F(BuiltMenuTest, ANamedMenuStackServesAsTheMenuUntilItIsDeleted) {
  Stack* fonts = addMainStack("Fonts");
  fonts->rect = Rect{0, 0, 100, 40};
  Card* fontCard = addCard(fonts);
  fontCard->rect = Rect{0, 0, 100, 40};
  for (const char* name : {"Times", "Helvetica"}) {
    Button* choice = addControl(fonts, fontCard);
    choice->setName(StringRef::fromCString(name));
    choice->rect = Rect{0, static_cast<int16_t>(name[0] == 'T' ? 0 : 20), 100, 20};
    fontCard->addControl(choice, false);
  }
  Button* b = place(Rect{10, 10, 60, 20}, kRecorder);
  // This button has no menu text; the name alone leads to the stack, whose two buttons then serve
  // as items.
  b->menuStackName = duplicateCString("Fonts");
  b->flags = (b->flags & ~uint32_t{7}) | kButtonStyleMenu;
  b->menuMode = kMenuModePulldown;
  builtButtons.push_back(b);
  (void)output([&] { press(20, 15); });
  // The button uses the very stack that was made above, not a copy of it.
  ASSERT_EQ(b->menuWindow, fonts);
  ASSERT_TRUE(b->stateFlags & kButtonMenuShown);
  const std::string out = output([&] {
    // "Times" covers rows 0 to 19 and "Helvetica" rows 20 to 39, so an offset of 30 is in the
    // middle of the second.
    move(static_cast<int16_t>(fonts->rect.x + 10), static_cast<int16_t>(fonts->rect.y + 30));
    release();
  });
  EXPECT_EQ(out, "pick Helvetica\n");
  EXPECT_EQ(b->menuHistory, 2);
  expectAllClosed();
  gApplication->removeStack(fonts);
  delete fonts;
  // The button's pointer must be cleared when the stack goes, or the next press would use a
  // deleted stack.
  EXPECT_EQ(b->menuWindow, nullptr);
  EXPECT_EQ(output([&] { press(20, 15); }), "down 1\n");
  EXPECT_FALSE(b->stateFlags & kButtonMenuShown);
  (void)output([&] { release(); });
}

TEST_F(BuiltMenuTest, ThePopupCommandPopsAButtonsMenuUpAtThePoint) {
  Button* b = textMenu(kMenuModePulldown, Rect{10, 10, 60, 20}, "Cut\nCopy");
  b->setName(StringRef::fromCString("Edit"));
  Button* caller =
      place(Rect{200, 200, 60, 20}, "on doPop\n  popup button \"Edit\" at \"150,120\"\nend doPop\n");
  EXPECT_EQ(caller->sendMessage(StringRef::fromCString("doPop"), nullptr, kSendSetsTarget), kSendHandled)
      << runtimeErrors();
  ASSERT_TRUE(b->stateFlags & kButtonMenuShown);
  // The command changes the button's own mode from pulldown to popup, and the menu opens at the
  // given point instead of below the button.
  EXPECT_EQ(b->menuMode, kMenuModePopup);
  EXPECT_EQ(b->menuWindow->rect.x, 150);
  EXPECT_EQ(b->menuWindow->rect.y, 120);
  EXPECT_EQ(gApplication->eventGrabber, b);
  EXPECT_EQ(clickItem(b->menuWindow, 2), "pick Copy\n");
  expectAllClosed();
  // Outside the program's windows nothing pops up.
  gPointerStack = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(caller->sendMessage(StringRef::fromCString("doPop"), nullptr, kSendSetsTarget), kSendError);
  const std::string failure = testing::internal::GetCapturedStderr();
  EXPECT_NE(failure.find("execution error at line 2"), std::string::npos) << failure;
  EXPECT_FALSE(b->stateFlags & kButtonMenuShown);
}

TEST_F(BuiltMenuTest, AComboBoxsPickBecomesItsLabelAndItsFieldsTextAndALongListScrolls) {
  Button* b =
      textMenu(kMenuModeCombo, Rect{10, 100, 120, 20}, "Red\nGreen\nBlue\nCyan\nMagenta\nYellow\nBlack");
  // Three lines for seven entries, so the list cannot show them together and has to scroll.
  b->menuListLines = 3;
  // The button was placed before it became a combo box. Closing and opening it again sets it up in
  // the new mode, with the text field the next check needs.
  b->close();
  b->open();
  ASSERT_NE(b->textField, nullptr);
  // A press on the arrow part opens the list below the button.
  (void)output([&] { press(125, 110); });
  ASSERT_TRUE(b->stateFlags & kButtonMenuShown);
  Stack* menu = b->menuWindow;
  ASSERT_NE(menu, nullptr);
  // A scrolling list is a single field with a line per entry, not a row of item buttons, so item()
  // cannot be used on this menu.
  ASSERT_EQ(menu->controls->getType(), kFieldType);
  auto* list = static_cast<Field*>(menu->controls);
  EXPECT_TRUE(b->stateFlags & kButtonMenuScrolls);
  // Held below the list, the pointer scrolls it a line at a time.
  move(20, static_cast<int16_t>(menu->rect.y + menu->rect.height + 20));
  EXPECT_EQ(list->scrollY, list->fixedLineHeight);
  move(20, 50);
  EXPECT_EQ(list->scrollY, 0);
  // Released over the second line after the list has been up a while, it picks that line.
  gTestNow += 0.3;
  // The middle of the second line: past the top margin, one whole line and half of the next. With
  // a margin of 4 and lines of 16 that is 28 below the field's top. It holds only while the list
  // is scrolled to 0, as checked above.
  const int16_t lineY = static_cast<int16_t>(menu->rect.y + list->rect.y + list->topMargin +
                                             list->fixedLineHeight + list->fixedLineHeight / 2);
  std::string out = output([&] {
    move(static_cast<int16_t>(menu->rect.x + 20), lineY);
    release();
  });
  EXPECT_EQ(out, "pick Green\n");
  EXPECT_EQ(b->getLabel(), StringRef::fromCString("Green"));
  ScriptValue typed;
  ASSERT_TRUE(b->textField->getPlainText(0, typed));
  EXPECT_EQ(typed.getText(), StringRef::fromCString("Green"));
  expectAllClosed();
}

TEST_F(BuiltMenuTest, KeysOpenACascadeMoveInItsSubmenuAndChooseFromIt) {
  Button* b = textMenu(kMenuModePulldown, Rect{10, 10, 60, 20}, "Edit\nFormat\n\tPlain\n\tBold\nHelp");
  (void)click(20, 15);
  ASSERT_TRUE(b->stateFlags & kButtonMenuShown);
  Button* format = item(b->menuWindow, 2);
  EXPECT_EQ(key("", kKeyDown), "");
  EXPECT_EQ(b->menuWindow->currentCard->getFocusedControl(), format);
  // Down only moves the focus onto the cascade item; Right is what opens its submenu and puts the
  // focus on the first item there.
  EXPECT_EQ(key("", kKeyRight), "");
  ASSERT_TRUE(format->stateFlags & kButtonMenuShown);
  Stack* styles = format->menuWindow;
  EXPECT_EQ(styles->currentCard->getFocusedControl(), item(styles, 1));
  EXPECT_EQ(key("", kKeyDown), "");
  EXPECT_EQ(styles->currentCard->getFocusedControl(), item(styles, 2));
  // Left closes the submenu only.
  EXPECT_EQ(key("", kKeyLeft), "");
  EXPECT_FALSE(format->stateFlags & kButtonMenuShown);
  EXPECT_TRUE(b->stateFlags & kButtonMenuShown);
  (void)key("", kKeyRight);
  (void)key("", kKeyDown);
  // Nothing is put yet, because a pick made by key in a submenu is queued just like one made by
  // release.
  EXPECT_EQ(key("\r", kKeyReturn), "");
  expectAllClosed();
  EXPECT_EQ(output([&] { (void)gPlatform->pumpEvents(0, 1, 1); }), "pick Format|Bold\n");
}

}  // namespace

TEST_F(BuiltMenuTest, AltAndAMenusMnemonicOpensItFromTheKeyboardAndInPlaceOfAnotherMenu) {
  Button* file = textMenu(kMenuModePulldown, Rect{10, 10, 50, 20}, "Open\nSave");
  Button* edit = textMenu(kMenuModePulldown, Rect{60, 10, 50, 20}, "Undo\nCut");
  // Both menus get the first letter of their name as mnemonic. Each is registered last, once its
  // name and index are set.
  for (auto [b, name] : {std::pair{file, "File"}, std::pair{edit, "Edit"}}) {
    b->setName(StringRef::fromCString(name));
    b->mnemonicIndex = 1;
    b->registerMnemonic();
  }
  gModifierKeys = kAltKeyBit;
  (void)key("f", 'f');
  EXPECT_TRUE(file->stateFlags & kButtonMenuShown);
  // Alt-E while the File menu is up: the Edit menu opens in its place.
  (void)key("e", 'e');
  EXPECT_FALSE(file->stateFlags & kButtonMenuShown);
  EXPECT_TRUE(edit->stateFlags & kButtonMenuShown);
  // The first menu gave its level back before the second opened, so switching by mnemonic does not
  // nest.
  EXPECT_EQ(gMenuNestingDepth, 1);
  gModifierKeys = 0;
  EXPECT_EQ(key("", kKeyEscape), "");
  EXPECT_FALSE(edit->stateFlags & kButtonMenuShown);
  // A disabled menu's mnemonic opens nothing; without alt the letter is only a key.
  edit->flags |= kDisabled;
  // The button was just disabled, so the same key that opened it above must now leave it closed.
  gModifierKeys = kAltKeyBit;
  (void)key("e", 'e');
  gModifierKeys = 0;
  EXPECT_FALSE(edit->stateFlags & kButtonMenuShown);
  (void)key("f", 'f');
  EXPECT_FALSE(file->stateFlags & kButtonMenuShown);
  EXPECT_EQ(gApplication->eventGrabber, nullptr);
  EXPECT_EQ(gMenuNestingDepth, 0);
}
