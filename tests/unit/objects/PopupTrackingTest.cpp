// Popup-menu tracking driven through the Application's window-event entry points: a button
// tracks a menu stack shown at the pointer, with a cascade item whose submenu is open; what
// the scripts of the button and of the menus hear is captured.
#include "PointerWorld.h"
#include "objects/PopupTracking.h"
#include "platform/Keysyms.h"

namespace {

// The menu's card and its submenu's card say when they lose the focus and close; the items say
// what reaches them.
constexpr const char* kMenuCardScript =
    "on suspendStack\n  put \"suspend\" && the short name of this stack\nend suspendStack\n"
    "on closeStack\n  put \"close\" && the short name of this stack\nend closeStack\n";
constexpr const char* kItemScript =
    "on mouseDown b\n  put \"down\" && the short name of me\nend mouseDown\n"
    "on mouseUp b\n  put \"up\" && the short name of me\nend mouseUp\n"
    "on mouseMove x, y\n  put \"move\" && the short name of me && x & \",\" & y\nend mouseMove\n";
constexpr const char* kTrackerScript =
    "on mouseUp b\n  put \"tracker up\" && b\nend mouseUp\n"
    "on escapeKey\n  put \"escape\"\n  pass escapeKey\nend escapeKey\n";

class PopupTrackingTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    tracker = place(Rect{10, 10, 80, 20}, kTrackerScript);
    tracker->setName(StringRef::fromCString("popper"));
    menu = makeMenu("menu", 120, 60);
    first = addItem(menu, "first", Rect{0, 0, 120, 20});
    cascade = addItem(menu, "more", Rect{0, 40, 120, 20});
    submenu = makeMenu("submenu", 100, 40);
    deep = addItem(submenu, "deep", Rect{0, 0, 100, 20});
    cascade->menuMode = kWindowModeSubmenu;
    cascade->menuWindow = submenu;
  }
  void TearDown() override {
    (void)tracker->endTracking(false, false);
    for (Stack* s : {menu, submenu})
      if (s && s->openCount) s->close();
    PointerTest::TearDown();
  }
  Stack* makeMenu(const char* name, uint16_t width, uint16_t height) {
    Stack* s = addMainStack(name);
    s->rect = Rect{0, 0, width, height};
    Card* c = addCard(s);
    c->setScript(StringRef::fromCString(kMenuCardScript));
    return s;
  }
  Button* addItem(Stack* s, const char* name, const Rect& r) {
    Button* item = addControl(s, s->currentCard);
    item->setName(StringRef::fromCString(name));
    item->rect = r;
    item->setScript(StringRef::fromCString(kItemScript));
    s->currentCard->addControl(item, false);
    return item;
  }
  // The pointer pressed at (x, y) of the main window begins the tracking there, and the menu
  // opens with its top-left corner at the pointer.
  void popUp(int16_t x, int16_t y) {
    move(x, y);
    platform->setMousePosition(x, y);
    ASSERT_TRUE(tracker->beginTracking(menu));
    ASSERT_EQ(menu->openWindow(menu->rect, kWindowModePointerPopup, nullptr, 0, 0), 1);
    ASSERT_EQ(menu->rect.x, x);
    ASSERT_EQ(menu->rect.y, y);
  }
  // The submenu open right of the cascade item, with the pointer over that item.
  void openSubmenu() {
    move(static_cast<int16_t>(menu->rect.x + 10), static_cast<int16_t>(menu->rect.y + 50));
    ASSERT_EQ(menu->currentCard->getControlUnderPointer(), cascade);
    platform->setMousePosition(static_cast<int16_t>(menu->rect.x + 120),
                               static_cast<int16_t>(menu->rect.y + 40));
    ASSERT_EQ(submenu->openWindow(submenu->rect, kWindowModePointerPopup, nullptr, 0, 0), 1);
  }
  bool tracking() const {
    return (tracker->stateFlags & kTrackingMenu) && gCurrentTracker == menu && gTrackedObject == tracker &&
           gApplication->eventGrabber == tracker;
  }
  void expectEnded() {
    EXPECT_FALSE(tracker->stateFlags & kTrackingMenu);
    EXPECT_EQ(gCurrentTracker, nullptr);
    EXPECT_EQ(gTrackedObject, nullptr);
    EXPECT_EQ(gApplication->eventGrabber, nullptr);
    EXPECT_EQ(gTrackingDepth, 0);
    EXPECT_EQ(menu->openCount, 0);
  }
  bool key(uint32_t keysym, const char* text) { return gApplication->onKeyDown(&window, text, keysym); }

  Button* tracker = nullptr;
  Stack* menu = nullptr;
  Stack* submenu = nullptr;
  Button* first = nullptr;
  Button* cascade = nullptr;
  Button* deep = nullptr;
};

TEST_F(PopupTrackingTest, TheTrackerGrabsTheEventsAndPassesMovesToTheMenu) {
  popUp(150, 100);
  EXPECT_TRUE(tracking());
  EXPECT_EQ(gTrackPressX, 150);
  EXPECT_EQ(gTrackPressY, 100);
  EXPECT_EQ(gTrackingDepth, 1);
  // A second tracking is refused and changes nothing.
  Button* other = place(Rect{200, 10, 50, 20});
  EXPECT_FALSE(other->beginTracking(submenu));
  EXPECT_FALSE(other->stateFlags & kTrackingMenu);
  EXPECT_TRUE(tracking());
  // A move of the main window reaches the menu's item in the menu's coordinates.
  EXPECT_EQ(output([&] { move(160, 105); }), "move first 10,5\n");
  EXPECT_EQ(menu->currentCard->getControlUnderPointer(), first);
}

TEST_F(PopupTrackingTest, AReleaseNearThePressKeepsTheMenuUpAndOneFartherAwayPicks) {
  struct Case {
    int16_t dx, dy;
    bool staysUp;
  };
  // The click slop is 4: both distances below it count as a click at the press point.
  const Case cases[] = {{0, 0, true}, {3, -3, true}, {4, 0, false}, {0, -4, false}, {-20, 30, false}};
  for (const Case& c : cases) {
    popUp(150, 100);
    move(static_cast<int16_t>(150 + c.dx), static_cast<int16_t>(100 + c.dy));
    const std::string heard = output([&] { EXPECT_TRUE(release()); });
    EXPECT_EQ(tracking(), c.staysUp) << c.dx << "," << c.dy;
    // A pick tells the menu it lost the focus before it closes.
    EXPECT_EQ(heard, c.staysUp ? "" : "suspend menu\nclose menu\n") << c.dx << "," << c.dy;
    if (!c.staysUp) expectEnded();
    (void)tracker->endTracking(false, false);
  }
  // The drag delta sets the slop.
  ASSERT_TRUE(card->executeScriptText(StringRef::fromCString("set the dragDelta to 10")));
  popUp(150, 100);
  move(159, 91);
  EXPECT_TRUE(release());
  EXPECT_TRUE(tracking());
  (void)tracker->endTracking(false, false);
  ASSERT_TRUE(card->executeScriptText(StringRef::fromCString("set the dragDelta to 4")));
  // The menu stayed up after a click; the next release elsewhere, over an item, picks.
  popUp(150, 100);
  (void)release();
  ASSERT_TRUE(tracking());
  move(170, 110);
  EXPECT_EQ(output([&] { EXPECT_TRUE(release()); }), "suspend menu\nclose menu\n");
  expectEnded();
}

TEST_F(PopupTrackingTest, APressInsideTheMenuKeepsTrackingAndOneOutsideEndsItWithoutPicking) {
  popUp(150, 100);
  move(160, 105);
  EXPECT_EQ(output([&] { EXPECT_TRUE(gApplication->onMouseDown(&window, 1)); }), "down first\n");
  EXPECT_TRUE(tracking());
  EXPECT_TRUE(tracker->stateFlags & kPressed);
  // Outside the menu (and with no submenu open): the tracking ends, the menu closes without
  // losing the focus first, and the press is not used.
  move(20, 200);
  EXPECT_EQ(output([&] { EXPECT_FALSE(gApplication->onMouseDown(&window, 1)); }), "close menu\n");
  expectEnded();
  EXPECT_FALSE(tracker->stateFlags & kPressed);
}

TEST_F(PopupTrackingTest, APressInAnOpenSubmenuKeepsTrackingAndEndingClosesIt) {
  popUp(150, 100);
  openSubmenu();
  // The press lands in the submenu (at 270, 140 and 300, 170 of the main window) while the
  // cascade item still holds the pointer, as a cascade item does while its submenu is up.
  for (Point p : {Point{275, 145}, Point{300, 170}}) {
    gMouseX = p.x;
    gMouseY = p.y;
    tracker->stateFlags &= ~uint32_t{kPressed};
    EXPECT_TRUE(gApplication->onMouseDown(&window, 1));
    EXPECT_TRUE(tracking());
    EXPECT_TRUE(tracker->stateFlags & kPressed);
  }
  // Past the submenu's card: outside every menu.
  gMouseX = 400;
  gMouseY = 145;
  EXPECT_EQ(output([&] { EXPECT_FALSE(gApplication->onMouseDown(&window, 1)); }), "close menu\n");
  expectEnded();
  // A release over the cascade item (pressed in the menu) hands it the release and ends the
  // tracking.
  popUp(150, 100);
  openSubmenu();
  EXPECT_EQ(output([&] { EXPECT_TRUE(press(160, 150)); }), "move more 10,50\ndown more\n");
  EXPECT_EQ(output([&] { EXPECT_TRUE(release()); }), "up more\nsuspend menu\nclose menu\n");
  expectEnded();
}

TEST_F(PopupTrackingTest, KeysWhileTrackingEndIt) {
  struct Case {
    const char* what;
    uint32_t keysym;
    const char* text;
    const char* heard;
    bool used;
  };
  const Case cases[] = {
      // Escape ends as a pick does (the menu loses the focus) but chooses nothing.
      {"Escape", kKeyEscape, "", "escape\nsuspend menu\nclose menu\n", true},
      // Return, Enter and Space choose: the tracker hears the release of button 1.
      {"Return", kKeyReturn, "\r", "close menu\ntracker up 1\n", true},
      {"Enter", kKeyEnter, "\r", "close menu\ntracker up 1\n", true},
      {"Space", kKeySpace, " ", "close menu\ntracker up 1\n", true},
      // A key letter of one of the menu's buttons (in either case) presses that button (it hears
      // its release) and chooses too; another letter leaves the menu up.
      {"a button's key letter", 'F', "F", "close menu\nup first\ntracker up 1\n", true},
      {"another letter", 'q', "q", "", false},
  };
  first->mnemonicIndex = 1;  // "first": the button enters f each time its menu opens
  for (const Case& c : cases) {
    popUp(150, 100);
    EXPECT_EQ(output([&] { EXPECT_EQ(key(c.keysym, c.text), c.used) << c.what; }), c.heard) << c.what;
    if (c.used) expectEnded();
    else EXPECT_TRUE(tracking()) << c.what;
    (void)tracker->endTracking(false, false);
  }
}

TEST_F(PopupTrackingTest, ClosingTheTrackerOrDeletingTheMenuEndsTheTracking) {
  popUp(150, 100);
  tracker->close();
  expectEnded();

  tracker->open();
  popUp(150, 100);
  cascade->menuWindow = nullptr;
  gApplication->deleteStack(submenu, true);
  submenu = nullptr;
  gApplication->deleteStack(menu, true);
  menu = nullptr;
  EXPECT_FALSE(tracker->stateFlags & kTrackingMenu);
  EXPECT_EQ(gCurrentTracker, nullptr);
  EXPECT_EQ(gApplication->eventGrabber, nullptr);
  EXPECT_EQ(lastTrackedMenu(), nullptr);
}

}  // namespace
