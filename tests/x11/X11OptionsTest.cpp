// The window-system options of the command line, as the X11 binding takes them, under Xvfb.
#include "X11TestSupport.h"

namespace x11test {
namespace {

// Tries the options by making further platforms beside the fixture's own, each with few settings
// changed, and then looks at the result from outside where it can: through Xlib calls, xprop or a
// second connection to the server. A platform that cannot start still exists, but is not ready and
// holds the reason as text.
class X11OptionsTest : public X11Test {};

TEST_F(X11OptionsTest, DisplayNamesTheServer) {
  X11Options options;
  options.displayName = ":4093";
  std::unique_ptr<X11Platform> missing(makePlatform(options));
  EXPECT_FALSE(missing->isReady());
  EXPECT_EQ(missing->failureText(), "cannot open display \":4093\"");
  std::string failure;
  // The factory function gives null instead of an unready platform and hands the reason out
  // through its second argument.
  EXPECT_EQ(newX11Platform(options, failure), nullptr);
  EXPECT_EQ(failure, "cannot open display \":4093\"");
  // The named display is used whatever $DISPLAY says.
  setenv("DISPLAY", ":4093", 1);
  options.displayName = displayName.c_str();
  std::unique_ptr<X11Platform> named(makePlatform(options));
  // Put back before the check, as the environment is shared with later tests and the programs they
  // run.
  setenv("DISPLAY", displayName.c_str(), 1);
  EXPECT_TRUE(named->isReady());
}

TEST_F(X11OptionsTest, SyncMakesEveryRequestWait) {
  // A synchronous connection has an after-function installed.
  EXPECT_EQ(XSetAfterFunction(platform->display(), nullptr), nullptr);
  X11Options options;
  options.synchronous = true;
  std::unique_ptr<X11Platform> sync(makePlatform(options));
  // XSetAfterFunction answers the function it replaces, so reading it also removes it. That does
  // no harm here, because this platform ends with the test.
  EXPECT_NE(XSetAfterFunction(sync->display(), nullptr), nullptr);
}

TEST_F(X11OptionsTest, DepthChoosesTheVisual) {
  // Depth 0 leaves the choice to the binding, which comes to 24 here. Depth 8 has no TrueColor
  // visual, so that case checks the failure text and its visualDepth is not looked at.
  struct Case {
    int depth;
    bool ready;
    int visualDepth;
  } cases[] = {{0, true, 24}, {24, true, 24}, {8, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    X11Options options;
    options.depth = c.depth;
    std::unique_ptr<X11Platform> p(makePlatform(options));
    EXPECT_EQ(p->isReady(), c.ready) << p->failureText();
    if (c.ready) {
      EXPECT_EQ(p->visualDepth(), c.visualDepth);
      EXPECT_EQ(p->getScreenDepth(), c.visualDepth);
    } else {
      EXPECT_EQ(p->failureText(), "no TrueColor visual of depth 8 on the display");
    }
  }
}

TEST_F(X11OptionsTest, NoSharedMemoryAndPrivateColourMaps) {
  EXPECT_TRUE(platform->usesSharedMemory());  // Xvfb shares memory with local clients
  X11Options options;
  options.sharedMemory = false;
  options.privateColorMap = true;
  std::unique_ptr<X11Platform> p(makePlatform(options));
  EXPECT_FALSE(p->usesSharedMemory());
  // On TrueColor a private map changes no colour, but the windows get a map of their own.
  WindowRequest request;
  request.rect = Rect{0, 0, 20, 20};
  NativeWindow* window = p->createWindow(request);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(p->display(), window->number, &attributes));
  // Without a private map the window could share the screen's default one, so a different id shows
  // that it got its own.
  EXPECT_NE(attributes.colormap, DefaultColormap(p->display(), DefaultScreen(p->display())));
  p->destroyWindow(window);
}

TEST_F(X11OptionsTest, IconisedStartsTheFirstStackWindowAsAnIcon) {
  X11Options options;
  options.iconified = true;
  std::unique_ptr<X11Platform> p(makePlatform(options));
  OwnerObject stack;
  WindowRequest request;
  request.rect = Rect{0, 0, 20, 20};
  // The owner marks the request as a stack's window, the kind this option applies to. Both windows
  // come from the same request, so only their order tells them apart.
  request.owner = &stack;
  NativeWindow* first = p->createWindow(request);
  NativeWindow* second = p->createWindow(request);
  p->showWindow(first);
  p->showWindow(second);
  // xprop asks over another connection, so the server must have handled the requests of this one
  // first.
  XSync(p->display(), False);
  EXPECT_NE(run("xprop -id " + std::to_string(first->number) + " WM_HINTS").find("Iconic State"),
            std::string::npos);
  EXPECT_NE(run("xprop -id " + std::to_string(second->number) + " WM_HINTS").find("Normal State"),
            std::string::npos);
  // The binding's own record has to agree with the hint that the window manager reads.
  EXPECT_TRUE(first->iconified);
  EXPECT_FALSE(second->iconified);
  p->destroyWindow(first);
  p->destroyWindow(second);
}

TEST_F(X11OptionsTest, WindowIdIsAdoptedByTheFirstStackWindowAndLeftAlive) {
  // A window another program made.
  Display* other = XOpenDisplay(displayName.c_str());
  Window foreign = XCreateSimpleWindow(other, DefaultRootWindow(other), 10, 10, 123, 45, 0, 0, 0);
  XMapWindow(other, foreign);
  // The window must exist on the server before another connection is told to adopt it.
  XSync(other, False);
  X11Options options;
  options.adoptWindow = foreign;
  std::unique_ptr<X11Platform> p(makePlatform(options));
  // Needed for the expose check below, which looks for the event in this recorder.
  p->setWindowEvents(&events);
  OwnerObject stack;
  WindowRequest request;
  request.rect = Rect{0, 0, 20, 20};
  request.owner = &stack;
  NativeWindow* adopted = p->createWindow(request);
  NativeWindow* next = p->createWindow(request);
  ASSERT_NE(adopted, nullptr);
  // The same id shows that no new window was made, and the width of 123 that the request's 20 x 20
  // was not applied.
  EXPECT_EQ(adopted->number, foreign);
  EXPECT_EQ(adopted->rect.width, 123);  // the adopted window keeps its size
  EXPECT_NE(next->number, foreign);
  // Its events reach the program.
  XClearArea(other, foreign, 0, 0, 0, 0, True);
  XSync(other, False);
  // Pumps the new platform, which adopted the window, for up to 5 seconds.
  EXPECT_TRUE(pumpUntil([&] { return events.saw("expose " + std::to_string(foreign)); }, 5.0, p.get()));
  p->destroyWindow(adopted);
  p->destroyWindow(next);
  XWindowAttributes attributes;
  // Asked over the connection that made the window, after the platform has let go of it; the call
  // would fail if the window had been destroyed.
  EXPECT_TRUE(XGetWindowAttributes(other, foreign, &attributes));  // still there
  // Closing its maker's connection destroys the foreign window, so this comes last.
  XCloseDisplay(other);
}

}  // namespace
}  // namespace x11test
