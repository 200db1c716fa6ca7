// Popup-menu tracking in real windows under Xvfb, driven by xdotool: a button pressed in its
// stack's window tracks a menu stack shown at the pointer in a window of its own.
#include <cstdio>
#include <string>

#include "X11MessageWorld.h"
#include "objects/PopupTracking.h"
#include "script/CompiledScriptEngine.h"
#include "shell/ApplicationWindowEvents.h"

namespace x11test {
namespace {

constexpr const char* kTrackerScript =
    "on mouseUp b\n  put \"tracker up\" && b\nend mouseUp\n"
    "on escapeKey\n  put \"escape\"\n  pass escapeKey\nend escapeKey\n";
constexpr const char* kMenuCardScript =
    "on suspendStack\n  put \"suspend\"\nend suspendStack\non closeStack\n  put \"close\"\nend closeStack\n";
constexpr const char* kItemScript = "on mouseDown b\n  put \"down item\"\nend mouseDown\n";

class X11PopupTest : public X11MessageTest {
 protected:
  void SetUp() override {
    X11MessageTest::SetUp();
    if (!ready()) return;
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;  // the handlers' output goes to the standard output
    stack = addMainStack("Main");
    stack->rect = Rect{100, 80, 200, 150};
    Card* card = addCard(stack);
    card->setSize(200, 150);
    tracker = addControl(stack, card);
    tracker->rect = Rect{20, 20, 60, 30};
    tracker->setScript(StringRef::fromCString(kTrackerScript));
    card->addControl(tracker, false);
    ASSERT_EQ(stack->openWindow(stack->rect, 16, nullptr, 0, 0), 1);
    window = static_cast<NativeWindow*>(stack->window);
    ASSERT_NE(window, nullptr);

    menu = addMainStack("Menu");
    menu->rect = Rect{0, 0, 120, 60};
    Card* menuCard = addCard(menu);
    menuCard->setScript(StringRef::fromCString(kMenuCardScript));
    Button* item = addControl(menu, menuCard);
    item->rect = Rect{0, 0, 120, 20};
    item->setScript(StringRef::fromCString(kItemScript));
    menuCard->addControl(item, false);
    pump(0.3);
  }
  void TearDown() override {
    if (!x11) return;
    (void)tracker->endTracking(false, false);
    for (Stack* s : {menu, stack})
      if (s->window && s->openCount) s->close();
    MessageTest::TearDown();
    gScriptEngine = &engine;
  }
  // The button pressed at (140, 115) of the screen (40, 35 of its window) pops the menu up there.
  // (The pointer steps there from beside it: a synchronous move to where it already is would
  // wait for nothing.)
  void popUp() {
    EXPECT_EQ(drive("xdotool mousemove 139 114 mousemove --sync 140 115 mousedown 1"), "");
    ASSERT_TRUE(tracker->beginTracking(menu));
    ASSERT_EQ(menu->openWindow(menu->rect, kWindowModePointerPopup, nullptr, 0, 0), 1);
    ASSERT_EQ(menu->rect.x, 140);
    ASSERT_EQ(menu->rect.y, 115);
    pump(0.3);
  }
  bool tracking() const {
    return (tracker->stateFlags & kTrackingMenu) && gCurrentTracker == menu &&
           gApplication->eventGrabber == tracker;
  }

  NativeWindow* window = nullptr;
  Stack* stack = nullptr;
  Stack* menu = nullptr;
  Button* tracker = nullptr;
};

TEST_F(X11PopupTest, AClickKeepsTheMenuUpAndTheNextReleaseElsewherePicks) {
  popUp();
  EXPECT_EQ(drive("xdotool mousemove --sync 141 116 mouseup 1"), "");
  EXPECT_TRUE(tracking());
  // A press in the menu's window reaches its item, and the tracking goes on; the release away
  // from the first press picks.
  EXPECT_EQ(drive("xdotool mousemove --sync 150 125 mousedown 1"), "down item\n");
  EXPECT_TRUE(tracking());
  EXPECT_EQ(drive("xdotool mousemove --sync 170 160 mouseup 1"), "suspend\nclose\n");
  EXPECT_FALSE(tracker->stateFlags & kTrackingMenu);
  EXPECT_EQ(gApplication->eventGrabber, nullptr);
}

TEST_F(X11PopupTest, APressOutsideTheMenuEndsTheTrackingWithoutPicking) {
  popUp();
  EXPECT_EQ(drive("xdotool mouseup 1"), "");
  EXPECT_EQ(drive("xdotool mousemove --sync 500 400 mousedown 1"), "close\n");
  EXPECT_FALSE(tracker->stateFlags & kTrackingMenu);
  EXPECT_EQ(gApplication->eventGrabber, nullptr);
  (void)drive("xdotool mouseup 1");
}

TEST_F(X11PopupTest, EscapeEndsTheTrackingAndReturnPicks) {
  X11Test::run("xdotool windowfocus --sync " + std::to_string(window->number));
  popUp();
  EXPECT_EQ(drive("xdotool mouseup 1"), "");
  // The button is still pressed from the click that popped the menu up: the menu closes without
  // being told it lost the focus.
  EXPECT_EQ(drive("xdotool key Escape"), "escape\nclose\n");
  EXPECT_FALSE(tracker->stateFlags & kTrackingMenu);
  popUp();
  EXPECT_EQ(drive("xdotool mouseup 1"), "");
  EXPECT_EQ(drive("xdotool key Return"), "close\ntracker up 1\n");
  EXPECT_FALSE(tracker->stateFlags & kTrackingMenu);
}

}  // namespace
}  // namespace x11test
