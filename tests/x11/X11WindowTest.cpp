// Windows of the X11 binding under Xvfb: titles, pictures, geometry, close requests, input,
// shapes, opacity, screens and the backdrop, checked with the X utilities and a second client.
#include <cstring>

#include "X11TestSupport.h"
#include "graphics/DrawContext.h"
#include "values/Charset.h"
#include "values/ScriptValue.h"

#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace x11test {
namespace {

// A window dump by xwd: the pixel at (x, y) as 0xRRGGBB.
struct WindowDump {
  // Holds the raw bytes that xwd printed: a header, a colour table, then the rows of pixels. The
  // accessors below read straight from it and copy nothing.
  std::string file;
  // The header is a run of 32-bit words with the high byte first, so the value is put together
  // byte by byte and doesn't depend on the host's byte order. Nothing checks the index against the
  // size: call valid() first.
  uint32_t field(int index) const {
    const auto* p = reinterpret_cast<const uint8_t*>(file.data()) + 4 * index;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  }
  // The fixed part of an XWD header is 25 words, hence 100 bytes. Word 1 is the format version and
  // word 11 the bits per pixel; pixel() steps 4 bytes per pixel and so relies on the 32.
  bool valid() const { return file.size() >= 100 && field(1) == 7 && field(11) == 32; }
  uint32_t width() const { return field(4); }
  uint32_t height() const { return field(5); }
  // The pixels start after the header, whose length is word 0, and the colour table of word 19
  // entries at 12 bytes each. With a 104-byte header and 256 colours that is 104 + 3072 = 3176.
  // Rows are word 12 bytes apart, which may be more than 4 * width. Word 7 tells the byte order of
  // the pixels, 0 meaning low byte first. The coordinates aren't checked, so they must lie inside
  // the dump.
  uint32_t pixel(uint32_t x, uint32_t y) const {
    size_t start = field(0) + size_t{field(19)} * 12;
    const auto* p = reinterpret_cast<const uint8_t*>(file.data()) + start + size_t{y} * field(12) + 4 * x;
    uint32_t v = field(7) == 0 ? (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0])
                               : (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
    // Drops the top byte, which carries no colour at depth 24.
    return v & 0xFFFFFF;
  }
};

// When xwd prints no dump the result holds too few bytes, so check valid() before asking for sizes
// or pixels.
WindowDump dumpWindow(NativeWindow* window) {
  return WindowDump{X11Test::run("xwd -silent -id " + std::to_string(window->number))};
}

// Components have 16 bits. An 8-bit value is written twice, 0x33 as 0x3333, so that its high byte
// is the one found in a pixel.
Color rgb(uint16_t r, uint16_t g, uint16_t b) {
  Color c;
  c.red = r;
  c.green = g;
  c.blue = b;
  return c;
}

class X11WindowTest : public X11Test {
 protected:
  // A picture drawn by the software context as a card is: fills, an antialiased arc and text.
  Pixmap drawPicture(uint16_t width, uint16_t height, uint16_t shade) {
    // The caller owns the returned picture and must give it to destroyPixmap.
    Pixmap picture = platform->createPixmap(width, height, 24, 0);
    DrawContext* context = platform->createPixmapContext(picture, 0, 0);
    // The shade sets just the green of the background. Two pictures with different shades
    // therefore still agree inside the oval, which is drawn in the fixed fore colour.
    Color back = rgb(0xFFFF, shade, 0xF0F0), fore = rgb(0x1010, 0x2020, 0xC0C0);
    context->setForeColor(&back);
    Rect all{0, 0, width, height};
    context->fillRect(&all);
    context->setAntialiased(true);
    context->setForeColor(&fore);
    // Covers x 10 to 99 and y 10 to 69, so the corner pixels keep the background colour.
    // ScreenAndBackdrop relies on this when it picks a pixel near the corner.
    Rect oval{10, 10, 90, 60};
    context->fillArc(&oval, 0, 360);
    PlatformFont* font = platform->openFont(StringRef::fromCString("DejaVu Sans"), 14, 0);
    // The 7 is a count of bytes, with \xE9 as one accented letter in the engine's single-byte
    // text. In a picture of 60 rows the text at y 110 falls outside.
    context->drawText(20, 110, "Caf\xE9 xk", 7, font, false, false);
    platform->releaseContext(context);
    return picture;
  }
  // Counts the pixels of the window that differ from the picture.
  int countDifferences(const WindowDump& dump, Pixmap picture) {
    // Runs over the picture's size, not the dump's, so the window must be at least as large as the
    // picture. The top byte of each pixel is masked off on both sides, as it is no part of the
    // colour.
    int differ = 0;
    for (uint32_t y = 0; y < picture->bits.height; ++y)
      for (uint32_t x = 0; x < picture->bits.width; ++x)
        if (dump.pixel(x, y) != (readBitmapPixel(picture->bits, x, y) & 0xFFFFFF)) ++differ;
    return differ;
  }
};

TEST_F(X11WindowTest, TitleReadsBackAsUtf8) {
  // Eight bytes in the host's character set; the byte 0x80 is the euro sign there and becomes the
  // three bytes E2 82 AC in UTF-8.
  std::string title = hostToUtf8(reinterpret_cast<const uint8_t*>("Caf\xE9 \x80 1"), 8);
  NativeWindow* window = openWindow({40, 40, 120, 80}, title.c_str());
  std::string id = std::to_string(window->number);
  // The UTF-8 locale makes xprop print the accented characters themselves instead of escapes,
  // which the comparison below needs.
  std::string shown = run("LC_ALL=C.UTF-8 xprop -id " + id + " _NET_WM_NAME WM_NAME");
  EXPECT_NE(shown.find("_NET_WM_NAME(UTF8_STRING) = \"Caf\xC3\xA9 \xE2\x82\xAC 1\""), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("WM_NAME("), std::string::npos) << shown;
  // Changes the title of a window that is already open, where the first title was given at
  // creation.
  platform->setWindowTitle(window, "second");
  shown = run("LC_ALL=C.UTF-8 xprop -id " + id + " _NET_WM_NAME");
  EXPECT_NE(shown.find("\"second\""), std::string::npos) << shown;
  platform->destroyWindow(window);
}

TEST_F(X11WindowTest, WindowShowsThePictureExactlyWithAndWithoutSharedMemory) {
  for (bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared memory" : "plain copies");
    X11Options options;
    options.sharedMemory = shared;
    // The choice of shared memory is made when the platform is built, so the fixture's platform is
    // replaced. The new one must be given the event recorder again, and windows and pictures must
    // be created after this point.
    delete platform;
    platform = makePlatform(options);
    platform->setWindowEvents(&events);
    // Without this check a platform that fell back to plain copies would let both passes test the
    // same path.
    ASSERT_EQ(platform->usesSharedMemory(), shared);
    Pixmap picture = drawPicture(160, 130, 0xE0E0);
    NativeWindow* window = openWindow({30, 30, 160, 130});
    platform->copyToWindow(window, picture, Rect{0, 0, 160, 130}, 0, 0, nullptr, 0);
    WindowDump dump = dumpWindow(window);
    ASSERT_TRUE(dump.valid());
    ASSERT_EQ(dump.width(), 160u);
    EXPECT_EQ(countDifferences(dump, picture), 0);

    // A second picture copied around an excluded rectangle leaves the first one there.
    Pixmap second = drawPicture(160, 130, 0x2020);
    // Covers x 40 to 69 and y 20 to 44.
    Rect excluded{40, 20, 30, 25};
    platform->copyToWindow(window, second, Rect{0, 0, 160, 130}, 0, 0, &excluded, 1);
    dump = dumpWindow(window);
    int keptFirst = 0, showsSecond = 0;
    for (uint32_t y = 0; y < 130; ++y)
      for (uint32_t x = 0; x < 160; ++x) {
        bool inside = rectContains(excluded, x, y);
        // The wanted pixel comes from the first picture inside the excluded rectangle and from the
        // second one elsewhere.
        uint32_t want = readBitmapPixel((inside ? picture : second)->bits, x, y) & 0xFFFFFF;
        (inside ? keptFirst : showsSecond) += dump.pixel(x, y) == want;
      }
    // The rectangle has 750 pixels and the rest of the window 20800 - 750 = 20050. As the two
    // counts add up to the whole window, a single wrong pixel fails one of them.
    EXPECT_EQ(keptFirst, 30 * 25);
    EXPECT_EQ(showsSecond, 160 * 130 - 30 * 25);
    // These belong to the current platform and must go before the next pass deletes it.
    platform->destroyPixmap(picture);
    platform->destroyPixmap(second);
    platform->destroyWindow(window);
  }
}

TEST_F(X11WindowTest, MoveAndResizeFromOutsideUpdateTheRectangle) {
  NativeWindow* window = openWindow({10, 10, 100, 80});
  std::string id = std::to_string(window->number);
  // Forgets what opening the window recorded, so that the "moved" looked for below comes from
  // xdotool.
  events.calls.clear();
  run("xdotool windowmove " + id + " 200 150 windowsize " + id + " 300 220");
  // The move and the resize can arrive as separate events, so the condition waits for one value of
  // each before the rest is checked.
  EXPECT_TRUE(pumpUntil([&] { return window->rect.x == 200 && window->rect.height == 220; }));
  EXPECT_TRUE(events.saw("moved " + id));
  EXPECT_EQ(window->rect.y, 150);
  EXPECT_EQ(window->rect.width, 300);
  Rect asked;
  // Asks the platform for the geometry, which must agree with the rectangle that the events kept
  // up to date.
  platform->getWindowRect(window, asked);
  EXPECT_TRUE(sameRect(asked, Rect{200, 150, 300, 220}));
  platform->destroyWindow(window);
}

TEST_F(X11WindowTest, CloseRequestReachesTheEntryPointAndKeepsTheWindow) {
  NativeWindow* window = openWindow({10, 10, 100, 80});
  // A window manager's close: WM_DELETE_WINDOW from another client.
  Display* other = XOpenDisplay(displayName.c_str());
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window->number;
  // Atoms are numbered by the server, so those interned on this second connection mean the same to
  // the platform's connection.
  event.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window,
  // which is the platform.
  XSendEvent(other, window->number, False, NoEventMask, &event);
  // Xlib buffers requests; without the flush the event could stay in this process while the pump
  // waits for it.
  XFlush(other);
  EXPECT_TRUE(pumpUntil([&] { return events.saw("close " + std::to_string(window->number)); }));
  XWindowAttributes attributes;
  EXPECT_TRUE(XGetWindowAttributes(other, window->number, &attributes));  // the layer destroyed nothing
  // Viewable means still mapped, so the close request hasn't hidden the window either.
  EXPECT_EQ(attributes.map_state, IsViewable);
  XCloseDisplay(other);
  platform->destroyWindow(window);
}

TEST_F(X11WindowTest, ClicksAndKeysReachTheEntryPoints) {
  NativeWindow* window = openWindow({50, 60, 200, 150});
  std::string id = std::to_string(window->number);
  // A key of the keyboard map gets the accented letter, as a keyboard with it has.
  Display* other = XOpenDisplay(displayName.c_str());
  int first = 0, last = 0, perCode = 0;
  XDisplayKeycodes(other, &first, &last);
  KeySym* map = XGetKeyboardMapping(other, first, last - first + 1, &perCode);
  // Looks down from the highest key code for one whose first symbol is empty. The map holds
  // perCode symbols for each code, so code c starts at (c - first) * perCode. If no code is free
  // the search ends at the first one, which is then overwritten.
  int spare = last;
  while (spare > first && map[(spare - first) * perCode] != NoSymbol) --spare;
  XFree(map);
  KeySym eacute = XK_eacute;
  XChangeKeyboardMapping(other, spare, 1, &eacute, 1);
  // Waits until the server has taken the new map, since xdotool looks the letter up in it from
  // another process.
  XSync(other, False);
  XCloseDisplay(other);
  // Screen position (80, 100) is (30, 40) in the window at (50, 60). The move is waited for and
  // cleared before the clicks, so the list compared below starts with the first click.
  run("xdotool mousemove --sync 80 100");
  pumpUntil([&] { return events.saw("move"); });
  events.calls.clear();
  // A click, a double click (two quick clicks), shift with a letter, and a key without text.
  run("xdotool click 1; sleep 0.6; xdotool click --repeat 2 --delay 60 3; sleep 0.6;"
      " xdotool keydown shift key a keyup shift; xdotool key Left; xdotool key eacute");
  EXPECT_TRUE(pumpUntil([&] { return events.inputCalls().size() >= 14; }));
  // The number after m is the X state from just before the event. A press therefore shows m0 and
  // its release the button's own bit, 256 for button 1 and 1024 for button 3. In the same way
  // shift goes down with m0 while the A after it has m1. 65505 and 65361 are the key symbols of
  // left shift and the left arrow, which give no text.
  std::vector<std::string> expected = {"down 1 m0",
                                       "up 1 m256",
                                       "down 3 m0",
                                       "up 3 m1024",
                                       "doubledown 3 m0",
                                       "doubleup 3 m1024",
                                       "keydown '' 65505 m0",
                                       "keydown 'A' 65 m1",
                                       "keyup 65",
                                       "keyup 65505",
                                       "keydown '' 65361 m0",
                                       "keyup 65361",
                                       "keydown '\xE9' 233 m0",
                                       "keyup 233"};
  EXPECT_EQ(events.inputCalls(), expected);
  platform->destroyWindow(window);
}

TEST_F(X11WindowTest, FocusChangesReachTheEntryPoints) {
  NativeWindow* first = openWindow({10, 10, 80, 80});
  NativeWindow* second = openWindow({200, 10, 80, 80});
  std::string a = std::to_string(first->number), b = std::to_string(second->number);
  run("xdotool windowfocus --sync " + a);
  EXPECT_TRUE(pumpUntil([&] { return events.saw("focus " + a); }));
  platform->activateWindow(second);
  EXPECT_TRUE(pumpUntil([&] { return events.saw("focus " + b); }));
  // Needs no further pumping: the server reports the loss of focus before the gain, so this call
  // is already recorded once the second window has its focus.
  EXPECT_TRUE(events.saw("unfocus " + a));
  platform->destroyWindow(first);
  platform->destroyWindow(second);
}

TEST_F(X11WindowTest, WindowTheWindowManagerMakesActiveIsActivatedOnce) {
  NativeWindow* window = openWindow({10, 10, 80, 80});
  // What a window manager does: it names the active window on the root.
  Display* other = XOpenDisplay(displayName.c_str());
  auto makeActive = [&](Window active) {
    // Xlib takes property data of format 32 as an array of long, even where a long has 64 bits; a
    // 32-bit variable here would be read past its end.
    long value = static_cast<long>(active);
    XChangeProperty(other, DefaultRootWindow(other), XInternAtom(other, "_NET_ACTIVE_WINDOW", False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
    XSync(other, False);
  };
  std::string id = std::to_string(window->number);
  makeActive(window->number);
  // The first activation is waited for before the property is written again, so that the repeat is
  // seen as a separate change.
  EXPECT_TRUE(pumpUntil([&] { return events.saw("activate " + id); }));
  makeActive(window->number);            // named again: no second activation
  makeActive(DefaultRootWindow(other));  // another program's window: none of ours
  (void)platform->pumpEvents(0.2, 1, 0);
  // The calls weren't cleared after the window opened, so the count of one also shows that opening
  // it reported no activation.
  int activations = 0;
  for (const std::string& call : events.calls) activations += call.rfind("activate", 0) == 0;
  EXPECT_EQ(activations, 1);
  XCloseDisplay(other);
  platform->destroyWindow(window);
}

TEST_F(X11WindowTest, TheAbortKeyIsSeenWithoutHandlingTheEventsBeforeIt) {
  NativeWindow* window = openWindow({50, 60, 200, 150});
  run("xdotool mousemove --sync 90 110");
  pumpUntil([&] { return events.saw("move"); });
  events.calls.clear();
  EXPECT_FALSE(platform->isAbortRequested());
  run("xdotool key x key ctrl+period");
  // The round trip brings the key events the server has already sent into this connection's queue.
  // False keeps them there instead of discarding them.
  XSync(platform->display(), False);
  // The running script asks: the abort key is found behind the waiting x, which stays waiting.
  EXPECT_TRUE(platform->isAbortRequested());
  EXPECT_FALSE(platform->isAbortRequested());  // answering cleared it
  // The search for the abort key looked past the x without dispatching it.
  EXPECT_TRUE(events.inputCalls().empty());
  pumpUntil([&] { return events.saw("keyup"); });
  ASSERT_FALSE(events.inputCalls().empty());
  // The x reaches the window; the abort key itself is no key press of the card's.
  EXPECT_EQ(events.inputCalls().front(), "keydown 'x' 120 m0");
  for (const std::string& call : events.inputCalls()) EXPECT_EQ(call.find("keydown '.'"), std::string::npos);
  platform->destroyWindow(window);
}

TEST_F(X11WindowTest, PressesAreReportedAtThePointerAndDragsAreDetected) {
  NativeWindow* window = openWindow({50, 60, 200, 150});
  std::string id = std::to_string(window->number);
  run("xdotool mousemove --sync 70 70");
  // Screen (70, 70) less the window's origin (50, 60) gives (20, 10): moves are reported in window
  // coordinates.
  pumpUntil([&] { return events.saw("move " + id + " 20,10"); });
  events.calls.clear();
  // A small move is no drag; passing the distance starts one, once.
  run("xdotool mousedown 1 mousemove --sync 72 71");
  EXPECT_TRUE(pumpUntil([&] { return events.saw("move " + id + " 22,11"); }));
  // Goes to (40, 30) and then (45, 35) in the window. Both are well away from the press at (20,
  // 10), yet one "dragstart" is expected.
  run("xdotool mousemove --sync 90 90 mousemove --sync 95 95 mouseup 1");
  EXPECT_TRUE(pumpUntil([&] { return events.saw("up"); }));
  // Keeps the first word of each call, so "down 1 m0" becomes "down". Exposures and moves are left
  // out because their number can vary.
  std::vector<std::string> order;
  for (const std::string& call : events.calls)
    if (call.rfind("expose", 0) != 0 && call.rfind("move", 0) != 0)
      order.push_back(call.substr(0, call.find(' ')));
  std::vector<std::string> expected = {"down", "dragstart", "up"};
  EXPECT_EQ(order, expected);
  platform->destroyWindow(window);
}

TEST_F(X11WindowTest, ShapedWindowReportsItsShapeRectangles) {
  ASSERT_TRUE(platform->hasFeature(kFeatureShapedWindows));
  NativeWindow* window = openWindow({10, 10, 100, 100});
  WindowRegion region;
  // A T: a bar across the full width and, below it, a stem 40 wide starting at x 30. The different
  // widths keep the server from joining them into one rectangle.
  region.rects = {Rect{0, 0, 100, 20}, Rect{30, 20, 40, 80}};
  platform->shapeWindow(window, &region);
  Display* other = XOpenDisplay(displayName.c_str());
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(other, window->number, ShapeBounding, &count, &ordering);
  // Must stop the test on a different count, since the lines below index two rectangles.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(rects[0].width, 100);
  EXPECT_EQ(rects[1].x, 30);
  EXPECT_EQ(rects[1].height, 80);
  XFree(rects);
  platform->shapeWindow(window, nullptr);
  // The reset goes out on the platform's connection and the query on another one, so the server
  // must have handled the first before the second is sent.
  XSync(platform->display(), False);
  rects = XShapeGetRectangles(other, window->number, ShapeBounding, &count, &ordering);
  EXPECT_EQ(count, 1);  // rectangular again
  if (rects) XFree(rects);
  XCloseDisplay(other);
  platform->destroyWindow(window);
}

TEST_F(X11WindowTest, OpacityIsTheWindowManagersProperty) {
  NativeWindow* window = openWindow({10, 10, 50, 50});
  std::string id = std::to_string(window->number);
  platform->setWindowOpacity(window, 0.5);
  platform->flush();
  // Opacity is scaled to 32 bits: 0.5 * 4294967295 is 2147483647.5, cut to 2147483647.
  EXPECT_NE(run("xprop -id " + id + " _NET_WM_WINDOW_OPACITY").find("= 2147483647"), std::string::npos);
  platform->setWindowOpacity(window, 1.0);
  platform->flush();
  // Full opacity removes the property instead of storing the largest value.
  EXPECT_NE(run("xprop -id " + id + " _NET_WM_WINDOW_OPACITY").find("not found"), std::string::npos);
  platform->destroyWindow(window);
}

TEST_F(X11WindowTest, ScreenAndBackdrop) {
  ASSERT_EQ(platform->getScreens().size(), 1u);
  EXPECT_TRUE(sameRect(platform->getScreens().front().rect, Rect{0, 0, 1280, 1024}));
  EXPECT_EQ(platform->getScreenDepth(), 24);
  // The backdrop covers the screen in its colour, below the program's windows.
  NativeWindow* window = openWindow({100, 100, 60, 60});
  Pixmap picture = drawPicture(60, 60, 0);
  // With shade 0 the picture's background has blue 0xF0, which tells it from the backdrop's 0x99
  // in the checks below.
  platform->copyToWindow(window, picture, Rect{0, 0, 60, 60}, 0, 0, nullptr, 0);
  platform->setBackdrop(rgb(0x3333, 0x6666, 0x9999), nullptr, StringRef());
  platform->showBackdrop(1);
  XSync(platform->display(), False);
  Color seen;
  // The point (5, 5) lies outside the window, which starts at (100, 100), so the backdrop's colour
  // shows there.
  ASSERT_TRUE(platform->pickPixelColor(nullptr, 5, 5, &seen));
  EXPECT_EQ(seen.red >> 8, 0x33);
  EXPECT_EQ(seen.blue >> 8, 0x99);
  // This is (2, 2) in the window, outside the oval, where the picture has its background colour.
  ASSERT_TRUE(platform->pickPixelColor(nullptr, 102, 102, &seen));
  EXPECT_EQ(seen.blue >> 8, 0xF0);  // the window stays above it
  platform->hideBackdrop(1);
  platform->destroyPixmap(picture);
  platform->destroyWindow(window);
}

TEST_F(X11WindowTest, OwnedWindowsKeepTheProgramRunningAndAreFoundByNumber) {
  // Declared before the window is opened, so that the owner outlives it.
  OwnerObject owner;
  NativeWindow* window = openWindow({10, 10, 50, 50}, "owned", &owner);
  EXPECT_EQ(platform->ownWindowCount, 1);
  NativeWindow* found = nullptr;
  EXPECT_TRUE(platform->findWindowByNumber(platform->getWindowNumber(window), found));
  EXPECT_EQ(found, window);
  platform->destroyWindow(window);
  // destroyWindow clears the caller's pointer. The copy in found isn't cleared and must not be
  // followed any more.
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(platform->ownWindowCount, 0);
  EXPECT_FALSE(platform->findWindowByNumber(12345, found));
}

TEST_F(X11WindowTest, TheInputMethodsCompositionStepsReachTheComposedTextAndTheEntryPoint) {
  NativeWindow* window = openWindow({50, 60, 200, 150});
  // May be null where no input method is available. The callbacks are still run then, but the
  // entry point hears nothing, which the count at the end allows for.
  XIC context = static_cast<X11Window*>(window)->inputContext;
  // The callbacks are static and reach their platform through this client data pointer.
  auto data = reinterpret_cast<XPointer>(platform);
  events.calls.clear();
  // The steps an input method sends, given to the binding's callbacks as the input method would.
  auto draw = [&](int caret, int first, int length, const char* multiByte, const wchar_t* wide,
                  std::vector<XIMFeedback> feedback) {
    XIMText text{};
    // The length counts characters, not bytes, so it is taken from the feedback, which has one
    // entry per character: "caf\xC3\xA9" has 5 bytes but 4 entries.
    text.length = static_cast<unsigned short>(feedback.size());
    text.feedback = feedback.empty() ? nullptr : feedback.data();
    text.encoding_is_wchar = wide ? True : False;
    if (wide) text.string.wide_char = const_cast<wchar_t*>(wide);
    else text.string.multi_byte = const_cast<char*>(multiByte);
    // Replaces length characters from first on with the text. A null text would only delete; the
    // calls below each pass one.
    XIMPreeditDrawCallbackStruct step{caret, first, length, multiByte || wide ? &text : nullptr};
    X11Platform::preeditDraw(context, data, reinterpret_cast<XPointer>(&step));
  };
  ScriptValue value;
  EXPECT_FALSE(platform->takeComposedText(value));
  // In the Xlib protocol -1 tells the input method that the composed text may have any length.
  EXPECT_EQ(X11Platform::preeditStart(context, data, nullptr), -1);
  draw(4, 0, 0, "caf\xC3\xA9", nullptr, {0, 0, XIMReverse, XIMReverse});
  ASSERT_TRUE(platform->takeComposedText(value));
  EXPECT_EQ(std::string(value.text.view()), "caf\xE9");
  // The reversed characters are 2 and 3, and the clause runs from 2 up to but not including 4.
  EXPECT_EQ(platform->composition().clauseStart(), 2);
  EXPECT_EQ(platform->composition().clauseEnd(), 4);
  // Takes the three characters after the c out of the composed text and puts one in their place,
  // leaving two characters with the caret at 1.
  draw(1, 1, 3, nullptr, L"\u00e0", {XIMUnderline});
  XIMPreeditCaretCallbackStruct caret{0, XIMForwardChar, XIMIsPrimary};
  X11Platform::preeditCaret(context, data, reinterpret_cast<XPointer>(&caret));
  // One character forward from 1 gives 2; the 0 passed in as position isn't used for this
  // direction and is overwritten.
  EXPECT_EQ(caret.position, 2);  // the input method is told where the caret went
  ASSERT_TRUE(platform->takeComposedText(value));
  EXPECT_EQ(std::string(value.text.view()), "c\xE0");
  EXPECT_FALSE(platform->takeComposedText(value));  // taken once per change
  X11Platform::preeditDone(context, data, nullptr);
  EXPECT_FALSE(platform->composition().isActive());
  EXPECT_FALSE(platform->takeComposedText(value));
  // Each step told the window's entry point, when the window has an input context.
  size_t told = 0;
  for (const std::string& call : events.calls) told += call.rfind("compose ", 0) == 0;
  // Five steps: the start, two draws, the caret move and the end.
  EXPECT_EQ(told, context ? 5u : 0u);

  // A field that ends the composition ends it in the binding too.
  (void)X11Platform::preeditStart(context, data, nullptr);
  draw(1, 0, 0, "x", nullptr, {0});
  // Here the end comes from the program's side, with no preeditDone from the input method.
  platform->endComposition(window);
  EXPECT_FALSE(platform->composition().isActive());
  platform->destroyWindow(window);
}

// The standard cursors show the shapes of their tools (the table follows the engine's cursor
// numbers); the hidden cursor has no font shape (it is made from an empty bitmap).
TEST_F(X11WindowTest, StandardCursorsShowTheirToolsShapes) {
  // Pairs an engine cursor number with the glyph expected from the X cursor font. The numbers
  // listed are a selection, so a change to another cursor isn't noticed here.
  const struct {
    int number;
    unsigned int shape;
  } cases[] = {{1, XC_left_ptr}, {3, XC_spraycan}, {8, XC_hand2},          {9, XC_xterm},
               {11, XC_pencil},  {14, XC_watch},   {15, XC_question_arrow}};
  for (const auto& c : cases) EXPECT_EQ(fontCursorShape(c.number), c.shape) << "cursor " << c.number;
  // Zero stands for "no font shape", although the cursor font has a glyph with that number too.
  EXPECT_EQ(fontCursorShape(0), 0u);
}

}  // namespace
}  // namespace x11test
