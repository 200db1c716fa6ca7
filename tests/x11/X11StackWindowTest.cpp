// Stacks in real windows under Xvfb: the title, the card as the window shows it, moves and resizes
// from outside, close requests and opacity, through the Application's entry points; the message
// box a script puts into.
#include <string>

#include "X11MessageWorld.h"
#include "objects/Tooltip.h"
#include "objects/VisualEffectPlayer.h"
#include "script/CompiledScriptEngine.h"
#include "script/MessageBoxStack.h"
#include "shell/ApplicationWindowEvents.h"

namespace x11test {
namespace {

// The world of message tests, on the X11 binding instead of the windowless one.
class X11StackWindowTest : public X11MessageTest {
 protected:
  void SetUp() override {
    X11MessageTest::SetUp();
    // A skip or fatal failure in the base's SetUp returns only from that function, so this one has
    // to ask before it builds on the result.
    if (!ready()) return;
    stack = addMainStack("Caf\xE9");
    stack->rect = Rect{100, 80, 200, 150};
    card = addCard(stack);
    card->setSize(200, 150);
    // The border and the two colours give the card visible content, so the pixel comparisons do
    // not just match blank areas.
    card->flags |= kDrawsBorder;
    ASSERT_TRUE(card->setColorSlot(1, StringRef::fromCString("200,220,240")));
    ASSERT_TRUE(card->setColorSlot(3, StringRef::fromCString("0,0,128")));
  }
  void TearDown() override {
    // Without a binding SetUp stopped early and stack may still be null, so nothing below may
    // touch it.
    if (!x11) return;
    if (stack->window) stack->close();
    MessageTest::TearDown();
    gScriptEngine = &engine;  // a test that ran scripts freed them with the compiled engine
  }

  // Uses EXPECT because gtest's ASSERT needs a function returning void; callers must check the
  // result for null themselves. The pumping afterwards lets the window be mapped and its first
  // exposure be painted before a test looks at it.
  NativeWindow* openStack() {
    EXPECT_EQ(stack->openWindow(stack->rect, 16, nullptr, 0, 0), 1);
    NativeWindow* window = static_cast<NativeWindow*>(stack->window);
    EXPECT_NE(window, nullptr);
    pump(0.3);
    return window;
  }
  void pump(double seconds) { (void)x11->pumpEvents(seconds, 1, 0); }
  // Up to 250 rounds of 0.02 seconds, about 5 seconds in all. The condition is asked once more at
  // the end, so a change made by the last round still counts.
  bool pumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 250 && !done(); ++i) (void)x11->pumpEvents(0.02, 1, 1);
    return done();
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
};

TEST_F(X11StackWindowTest, WindowHasTheTitleAndShowsTheCardAsItIsPaintedHeadless) {
  NativeWindow* window = openStack();
  ASSERT_NE(window, nullptr);
  std::string id = std::to_string(window->number);
  std::string title = X11Test::run("LC_ALL=C.UTF-8 xprop -id " + id + " _NET_WM_NAME");
  // The host byte E9 must arrive as the UTF-8 pair C3 A9, and the shown title has " *" after the
  // stack's name.
  EXPECT_NE(title.find("\"Caf\xC3\xA9 *\""), std::string::npos) << title;

  // The card painted into a picture by the shared software context, pixel for pixel.
  Pixmap picture = x11->createPixmap(200, 150, 24, 0);
  ASSERT_EQ(stack->paintCardInto(picture, Rect{0, 0, 200, 150}), 1);
  std::string dump = X11Test::run("xwd -silent -id " + id);
  // The fixed part of an xwd header is 25 fields of 4 bytes; a shorter dump means xwd failed, and
  // the reads below would run past its end.
  ASSERT_GE(dump.size(), 100u);
  // Reads header field i as a big-endian 32-bit number. Used here are 0 for the header's size, 4
  // and 5 for width and height, 7 for the byte order, 12 for the bytes per row and 19 for the
  // number of colour entries.
  auto field = [&](int i) {
    const auto* p = reinterpret_cast<const uint8_t*>(dump.data()) + 4 * i;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  };
  ASSERT_EQ(field(4), 200u);
  ASSERT_EQ(field(5), 150u);
  // The pixels follow the header, whose size includes the window's name, and the colour table of
  // 12 bytes per entry.
  size_t start = field(0) + size_t{field(19)} * 12;
  int differ = 0;
  for (uint32_t y = 0; y < 150; ++y)
    for (uint32_t x = 0; x < 200; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(dump.data()) + start + size_t{y} * field(12) + 4 * x;
      // Byte order 0 is least significant first: the bytes F0 DC C8 00 give C8DCF0, the colour
      // 200,220,240. Otherwise the unused byte comes first.
      uint32_t shown = field(7) == 0 ? (uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0])
                                     : (uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
      // Counts mismatches, so a failure gives one number instead of up to 30000 messages. The mask
      // drops the byte that holds no colour.
      if (shown != (readBitmapPixel(picture->bits, x, y) & 0xFFFFFF)) ++differ;
    }
  EXPECT_EQ(differ, 0);
  x11->destroyPixmap(picture);
}

TEST_F(X11StackWindowTest, MoveAndResizeFromOutsideUpdateTheStacksRectangle) {
  NativeWindow* window = openStack();
  ASSERT_NE(window, nullptr);
  std::string id = std::to_string(window->number);
  // One command makes two requests, which may reach the program as separate events. The wait below
  // therefore needs a value from each, x from the move and height from the resize.
  X11Test::run("xdotool windowmove " + id + " 300 260 windowsize " + id + " 260 190");
  EXPECT_TRUE(pumpUntil([&] { return stack->rect.x == 300 && stack->rect.height == 190; }));
  EXPECT_EQ(stack->rect.y, 260);
  EXPECT_EQ(stack->rect.width, 260);
}

TEST_F(X11StackWindowTest, CloseRequestReachesTheCardAndAHandledOneKeepsTheWindow) {
  int requests = 0;
  // The handler's return value decides: kSendHandled on the first request keeps the window,
  // kSendPassed afterwards lets the close go ahead.
  engine.addHandler(card, std::string(engineMessageText(kMessageCloseRequested).view()).c_str(),
                    [&](BaseObject*, Parameter*) {
                      ++requests;
                      return requests == 1 ? kSendHandled : kSendPassed;  // keeps it once, then lets go
                    });
  NativeWindow* window = openStack();
  ASSERT_NE(window, nullptr);
  // The number is copied because the NativeWindow must not be relied on after the close.
  Window xid = window->number;
  // The request comes from a second connection, as one from a window manager would.
  Display* other = XOpenDisplay(std::getenv("XK_TEST_DISPLAY"));
  auto askToClose = [&] {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xid;
    event.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the binding.
    XSendEvent(other, xid, False, NoEventMask, &event);
    XFlush(other);
  };
  askToClose();
  EXPECT_TRUE(pumpUntil([&] { return requests == 1; }));
  // Checked on both sides: the stack still has its window, and the server still shows it.
  EXPECT_NE(stack->window, nullptr);
  XWindowAttributes attributes;
  EXPECT_TRUE(XGetWindowAttributes(other, xid, &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
  askToClose();
  EXPECT_TRUE(pumpUntil([&] { return requests == 2; }));
  // The count rises inside the handler, before the close itself is carried out; the extra pumping
  // lets it finish.
  pump(0.1);
  XSync(other, False);
  XGetWindowAttributes(other, xid, &attributes);
  EXPECT_NE(attributes.map_state, IsViewable);  // closed
  XCloseDisplay(other);
}

TEST_F(X11StackWindowTest, OpacityReachesTheWindowManagersProperty) {
  NativeWindow* window = openStack();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(stack->setWindowOpacity(51), 1);
  // xprop is another client and sees only what has reached the server, so the buffered property
  // change is sent first. Opacity 51 of 255 is 0.2, and 4294967295 * 51 / 255 = 858993459.
  x11->flush();
  std::string shown = X11Test::run("xprop -id " + std::to_string(window->number) + " _NET_WM_WINDOW_OPACITY");
  EXPECT_NE(shown.find("= 858993459"), std::string::npos) << shown;  // 20% of 0xFFFFFFFF
}

TEST_F(X11StackWindowTest, TheTooltipAppearsInItsOwnWindowNearThePointerAndGoes) {
  NativeWindow* window = openStack();
  ASSERT_NE(window, nullptr);
  gTooltip = new Tooltip();
  gTooltip->trackPointer(30, 40, card);
  gTooltip->setText("Caf\xE9 hint");
  // The tooltip does not have to be up when setText returns, so events are pumped until it is.
  ASSERT_TRUE(pumpUntil([&] { return gTooltip->isShown(); }));
  NativeWindow* tip = gTooltip->window();
  ASSERT_NE(tip, nullptr);
  pump(0.2);
  std::string id = std::to_string(tip->number);
  std::string info = X11Test::run("xwininfo -id " + id);
  EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
  EXPECT_NE(info.find("Override Redirect State: yes"), std::string::npos) << info;
  // The pointer is at (30, 40) of a window at (100, 80), which is (130, 120) on the screen. The
  // tip keeps that x, and its y is 140.
  EXPECT_NE(info.find("Absolute upper-left X:  130"), std::string::npos) << info;
  EXPECT_NE(info.find("Absolute upper-left Y:  140"), std::string::npos) << info;  // 20 below the pointer
  std::string type = X11Test::run("xprop -id " + id + " _NET_WM_WINDOW_TYPE");
  EXPECT_NE(type.find("_NET_WM_WINDOW_TYPE_TOOLTIP"), std::string::npos) << type;

  // Drawn by the shared software context, and drawn again when it is exposed.
  Pixmap picture = gTooltip->renderPicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(differingPixels(x11, tip, picture), 0);
  // Draws over a corner behind the program's back. XClearArea with zero width and height then
  // clears the whole window and, through its last argument, asks for an Expose event; only a
  // repaint by the program can make the pixels match again.
  XFillRectangle(x11->display(), X11Platform::xidOf(tip), DefaultGC(x11->display(), 0), 0, 0, 8, 8);
  XClearArea(x11->display(), X11Platform::xidOf(tip), 0, 0, 0, 0, True);
  pump(0.2);
  EXPECT_EQ(differingPixels(x11, tip, picture), 0);
  x11->destroyPixmap(picture);

  gTooltip->cancel();
  pump(0.1);
  // The window can still be queried by its number: cancel hides it and does not destroy it.
  info = X11Test::run("xwininfo -id " + id);
  EXPECT_NE(info.find("Map State: IsUnMapped"), std::string::npos) << info;
  delete gTooltip;
  // Cleared so that no later code finds the deleted tooltip through the global.
  gTooltip = nullptr;
}

TEST_F(X11StackWindowTest, AChildWindowOfTheStackShowsTheCardUnderItWhenExposed) {
  NativeWindow* window = openStack();
  ASSERT_NE(window, nullptr);
  NativeWindow* child = stack->createChildWindow(Rect{20, 30, 90, 60});
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(gApplication->findStackByWindow(child), nullptr);  // no stack's own window
  EXPECT_EQ(gApplication->findStackOwningChildWindow(child), stack);
  x11->showWindow(child);
  pump(0.2);
  // Spoiled behind the program's back, then exposed: the stack paints what lies under it.
  XFillRectangle(x11->display(), X11Platform::xidOf(child), DefaultGC(x11->display(), 0), 0, 0, 90, 60);
  XClearArea(x11->display(), X11Platform::xidOf(child), 0, 0, 0, 0, True);
  pump(0.2);
  Pixmap picture = x11->createPixmap(90, 60, 24, 0);
  // The area equals the child's rectangle in the stack's window, so pixel (0, 0) of the picture is
  // the card's (20, 30), just as in the child window.
  ASSERT_EQ(stack->paintCardInto(picture, Rect{20, 30, 90, 60}), 1);
  EXPECT_EQ(differingPixels(x11, child, picture), 0);
  x11->destroyPixmap(picture);
  x11->destroyWindow(child);
}

TEST_F(X11StackWindowTest, AVisualEffectPlaysFromTheWindowsPictureToTheNextCard) {
  NativeWindow* window = openStack();
  ASSERT_NE(window, nullptr);
  Card* next = addCard(stack);
  next->setSize(200, 150);
  // A colour unlike the first card's, so the comparisons can tell which card the window shows.
  ASSERT_TRUE(next->setColorSlot(1, StringRef::fromCString("255,160,0")));
  // The card changes with the screen held, as go does with effects queued; then they play.
  ASSERT_TRUE(queueVisualEffect({kEffectDissolve, 0, kEffectVeryFast, kEffectBlack}));
  ASSERT_TRUE(queueVisualEffect({kEffectIris, kEffectOpen, kEffectVeryFast, 0}));
  // While the lock is raised the change of card does not reach the window. The old pixels stay
  // there as the starting picture of the effects.
  ++gWindowUpdateLock;
  ASSERT_TRUE(stack->goToCard(next, 0, 0));
  --gWindowUpdateLock;
  // Painted from the stack after the change, this is the picture the last effect has to end on.
  Pixmap picture = x11->createPixmap(200, 150, 24, 0);
  ASSERT_EQ(stack->paintCardInto(picture, Rect{0, 0, 200, 150}), 1);
  EXPECT_NE(differingPixels(x11, window, picture), 0);  // the window still shows the first card
  ASSERT_TRUE(window->shown);                           // so the frames are drawn, not skipped
  // Starts as true, so the check below proves that the call itself set it to false.
  bool aborted = true;
  EXPECT_EQ(playVisualEffect(stack, next->rect, aborted), 1);
  EXPECT_FALSE(aborted);
  EXPECT_EQ(differingPixels(x11, window, picture), 0);
  // Playing uses up the queue; an effect left in it would be played at the next change.
  EXPECT_EQ(gQueuedVisualEffects, nullptr);
  x11->destroyPixmap(picture);
}

TEST_F(X11StackWindowTest, PuttingIntoTheMessageBoxOpensItsWindowOnce) {
  ASSERT_NE(openStack(), nullptr);
  // The handler has to be run as a real script here, and TearDown puts the test engine back.
  gScriptEngine = compiledScriptEngine();
  card->setScript(StringRef::fromCString("on mouseUp\n  put \"abc\"\n  put \"again\"\nend mouseUp\n"));
  // The message is sent straight to the card, without the pointer; both puts run within this one
  // call.
  sendTo(card, "mouseUp", kSendHandled);
  pump(0.3);
  ASSERT_NE(gMessageBoxStack, nullptr);
  auto* window = static_cast<NativeWindow*>(gMessageBoxStack->window);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(gMessageBoxStack->getWindowMode(), uint32_t{kWindowModeStyle2});
  std::string title = X11Test::run("xprop -id " + std::to_string(window->number) + " _NET_WM_NAME");
  EXPECT_NE(title.find("\"Message Box\""), std::string::npos) << title;
  // The second put brought the same window to the front: one window of that name.
  EXPECT_EQ(X11Test::run("xdotool search --name '^Message Box$' | wc -l"), "1\n");
  EXPECT_EQ(runtimeErrors(), "");
}

}  // namespace
}  // namespace x11test
