// Button menus in real windows under Xvfb, driven by xdotool: a pulldown's menu opens in an
// override-redirect window of its own, shows what the windowless binding paints, and holds the
// pointer and keys until a release picks or a press outside closes it.
#include <string>

#include "X11MessageWorld.h"
#include "platform/X11Xlib.h"
#include "script/CompiledScriptEngine.h"

namespace x11test {
namespace {

constexpr const char* kPulldownScript =
    "on menuPick a\n  put \"pick\" && a\nend menuPick\n"
    "on mouseRelease b\n  put \"outside\" && b\nend mouseRelease\n";
constexpr const char* kOtherScript = "on mouseUp b\n  put \"other up\" && b\nend mouseUp\n";

class X11MenuTest : public X11MessageTest {
 protected:
  void SetUp() override {
    X11MessageTest::SetUp();
    if (!ready()) return;
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;  // the handlers' output goes to the standard output
    stack = openStackAt("Main", Rect{100, 80, 200, 150});
    Card* card = stack->currentCard;
    pulldown = addControl(stack, card);
    pulldown->rect = Rect{20, 20, 60, 20};
    pulldown->flags = (pulldown->flags & ~uint32_t{7}) | kButtonStyleMenu;
    pulldown->menuMode = kMenuModePulldown;
    const StringRef text = StringRef::fromCString("First\nSecond\nThird");
    ASSERT_TRUE(replaceButtonText(pulldown->menuText, pulldown->menuTextLength, text));
    pulldown->flags |= kButtonHasMenuText;
    pulldown->setScript(StringRef::fromCString(kPulldownScript));
    card->addControl(pulldown, false);
    pulldown->open();
    other = openStackAt("Other", Rect{400, 80, 150, 100});
    other->currentCard->setScript(StringRef::fromCString(kOtherScript));
    pump(0.3);
  }
  void TearDown() override {
    if (!x11) return;
    if (pulldown && (pulldown->stateFlags & kButtonMenuShown)) (void)pulldown->endTracking(false, false);
    for (Stack* s : {other, stack})
      if (s && s->window && s->openCount) s->close();
    MessageTest::TearDown();
    gScriptEngine = &engine;
  }
  Stack* openStackAt(const char* name, const Rect& r) {
    Stack* s = addMainStack(name);
    s->rect = r;
    Card* card = addCard(s);
    card->setSize(r.width, r.height);
    EXPECT_EQ(s->openWindow(s->rect, 16, nullptr, 0, 0), 1);
    return s;
  }
  // The centre of the menu's item n on the screen.
  std::string itemPoint(uint32_t n) {
    Stack* menu = pulldown->menuWindow;
    Control* item = menu->controls;
    for (uint32_t i = 1; i < n; ++i) item = item->nextAs<Control>();
    return std::to_string(menu->rect.x + item->rect.x + item->rect.width / 2) + " " +
           std::to_string(menu->rect.y + item->rect.y + item->rect.height / 2);
  }
  // A click on the pulldown (the pointer steps there from beside it).
  void clickPulldown() {
    EXPECT_EQ(drive("xdotool mousemove 149 109 mousemove --sync 150 110 click 1"), "");
    ASSERT_TRUE(pulldown->stateFlags & kButtonMenuShown);
    ASSERT_NE(pulldown->menuWindow, nullptr);
    ASSERT_NE(pulldown->menuWindow->window, nullptr);
  }
  // What xwininfo says of the menu's window.
  std::string menuWindowInfo() {
    auto* window = static_cast<NativeWindow*>(pulldown->menuWindow->window);
    return X11Test::run("xwininfo -id " + std::to_string(window->number));
  }

  Stack* stack = nullptr;
  Stack* other = nullptr;
  Button* pulldown = nullptr;
};

TEST_F(X11MenuTest, AClickMapsAnOverrideRedirectMenuThatShowsTheHeadlessPaintingAndAReleasePicks) {
  clickPulldown();
  const std::string info = menuWindowInfo();
  EXPECT_NE(info.find("Override Redirect State: yes"), std::string::npos) << info;
  EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
  auto* window = static_cast<NativeWindow*>(pulldown->menuWindow->window);
  EXPECT_NE(X11Test::run("xprop -id " + std::to_string(window->number) + " _NET_WM_WINDOW_TYPE")
                .find("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"),
            std::string::npos);
  // Below the button (grown by its focus border).
  EXPECT_EQ(pulldown->menuWindow->rect.x, 100 + pulldown->rect.x);
  EXPECT_EQ(pulldown->menuWindow->rect.y, 80 + pulldown->rect.y + pulldown->rect.height);

  // The window shows what the card paints into a picture, pixel for pixel.
  Stack* menu = pulldown->menuWindow;
  Pixmap picture = x11->createPixmap(menu->rect.width, menu->rect.height, 24, 0);
  ASSERT_EQ(menu->paintCardInto(picture, Rect{0, 0, menu->rect.width, menu->rect.height}), 1);
  XImage* image = XGetImage(x11->display(), X11Platform::xidOf(window), 0, 0, menu->rect.width,
                            menu->rect.height, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int differ = 0;
  for (int y = 0; y < menu->rect.height; ++y)
    for (int x = 0; x < menu->rect.width; ++x)
      if ((XGetPixel(image, x, y) & 0xFFFFFF) != (readBitmapPixel(picture->bits, x, y) & 0xFFFFFF)) ++differ;
  XDestroyImage(image);
  x11->destroyPixmap(picture);
  EXPECT_EQ(differ, 0);

  // A press and release on the second item picks it; the menu's window goes.
  EXPECT_EQ(drive("xdotool mousemove --sync " + itemPoint(2) + " click 1"), "pick Second\n");
  EXPECT_FALSE(pulldown->stateFlags & kButtonMenuShown);
  EXPECT_EQ(pulldown->menuHistory, 2);
  EXPECT_EQ(gApplication->eventGrabber, nullptr);
}

TEST_F(X11MenuTest, APressOutsideClosesWithNoPickAndLeavesNoGrab) {
  clickPulldown();
  EXPECT_EQ(drive("xdotool mousemove --sync 700 500 click 1"), "outside 1\n");
  EXPECT_FALSE(pulldown->stateFlags & kButtonMenuShown);
  EXPECT_EQ(gApplication->eventGrabber, nullptr);
  // Nothing holds the pointer: a click on the other stack's window reaches it.
  EXPECT_EQ(drive("xdotool mousemove --sync 470 130 click 1"), "other up 1\n");
}

}  // namespace
}  // namespace x11test
