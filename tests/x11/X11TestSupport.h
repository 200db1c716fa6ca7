// Support of the window-system tests that run under Xvfb: the binding on the test display, a
// recorder of the entry points' calls, and helpers that run the X utilities while events flow.
#pragma once
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "objects/BaseObject.h"
#include "platform/Platform.h"

#include "platform/X11Platform.h"

extern char** environ;

namespace x11test {

// Records every entry-point call as a line: "name window-number details [modifiers]".
class RecordingEvents : public WindowEvents {
 public:
  std::vector<std::string> calls;
  uint32_t modifiers = 0;
  uint32_t dragAction = 2;  // what pointerMotion and drop answer
  std::string droppedText;  // the text of the drag data when drop was called
  const TransferItems* dragData = nullptr;

  void modifiersChanged(uint32_t state) override { modifiers = state; }
  void closeRequest(NativeWindow* w) override { add("close", w); }
  void focusIn(NativeWindow* w) override { add("focus", w); }
  void focusOut(NativeWindow* w) override { add("unfocus", w); }
  bool keyDown(NativeWindow* w, const char* text, uint32_t keysym) override {
    add("keydown", w,
        "'" + std::string(text) + "' " + std::to_string(keysym) + " m" + std::to_string(modifiers));
    return true;
  }
  bool keyUp(NativeWindow* w, const char* text, uint32_t keysym) override {
    add("keyup", w, std::to_string(keysym));
    (void)text;
    return true;
  }
  bool mouseMove(NativeWindow* w, int16_t x, int16_t y) override {
    add("move", w, std::to_string(x) + "," + std::to_string(y));
    return true;
  }
  void mouseLeave(NativeWindow* w) override { add("leave", w); }
  void dragDetected(NativeWindow* w) override { add("dragstart", w); }
  bool mouseDown(NativeWindow* w, uint16_t b) override { return button("down", w, b); }
  bool mouseUp(NativeWindow* w, uint16_t b) override { return button("up", w, b); }
  bool mouseDoubleDown(NativeWindow* w, uint16_t b) override { return button("doubledown", w, b); }
  bool mouseDoubleUp(NativeWindow* w, uint16_t b) override { return button("doubleup", w, b); }
  void activate(NativeWindow* w) override { add("activate", w); }
  void pointerEnter(NativeWindow* w, uintptr_t data) override {
    dragData = reinterpret_cast<const TransferItems*>(data);
    add("dragenter", w);
  }
  uint32_t pointerMotion(NativeWindow* w, int16_t, int16_t) override {
    add("dragmove", w);
    return dragAction;
  }
  void pointerLeave(NativeWindow* w) override { add("dragleave", w); }
  uint32_t drop(NativeWindow* w) override {
    const TransferItem* text = dragData ? dragData->find(TransferFormat::Text) : nullptr;
    droppedText = text ? text->bytes : "";
    add("drop", w);
    return dragAction;
  }
  void windowMoved(NativeWindow* w) override { add("moved", w); }
  void windowStateChanged(NativeWindow* w) override { add("state", w); }
  void expose(NativeWindow* w, const Rect&) override { add("expose", w); }
  void compositionChanged(NativeWindow* w) override { add("compose", w); }

  // Whether a call of that name (and, when given, those details) was recorded.
  bool saw(const std::string& name) const {
    for (const std::string& call : calls)
      if (call.rfind(name, 0) == 0) return true;
    return false;
  }
  // The calls other than moves, exposes and focus changes, without the window number.
  std::vector<std::string> inputCalls() const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
      std::string name = call.substr(0, call.find(' '));
      if (name == "move" || name == "expose" || name == "focus" || name == "unfocus" || name == "leave")
        continue;
      std::string rest = call.substr(call.find(' ') + 1);
      size_t space = rest.find(' ');
      out.push_back(space == std::string::npos ? name : name + rest.substr(space));
    }
    return out;
  }

 private:
  void add(const std::string& name, NativeWindow* w, const std::string& details = "") {
    calls.push_back(name + " " + std::to_string(w ? w->number : 0) + (details.empty() ? "" : " " + details));
  }
  bool button(const char* name, NativeWindow* w, uint16_t b) {
    add(name, w, std::to_string(b) + " m" + std::to_string(modifiers));
    return true;
  }
};

// An object a window can name as its owner (the stack it shows).
class OwnerObject : public BaseObject {};

// The binding on the test display; tests skip when no test display is given.
class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* name = std::getenv("XK_TEST_DISPLAY");
    if (!name) GTEST_SKIP() << "no test display: run through tests/x11/run-under-xvfb.sh";
    displayName = name;
    platform = makePlatform(X11Options{});
    ASSERT_TRUE(platform->isReady()) << platform->failureText();
    platform->setWindowEvents(&events);
  }
  void TearDown() override { delete platform; }

  X11Platform* makePlatform(X11Options options) {
    if (!options.displayName) options.displayName = displayName.c_str();
    return new X11Platform(options);
  }

  // A shown window at the place, its first exposure handled.
  NativeWindow* openWindow(Rect rect, const char* title = "test", BaseObject* owner = nullptr) {
    WindowRequest request;
    request.rect = rect;
    request.title = title;
    request.owner = owner;
    NativeWindow* window = platform->createWindow(request);
    EXPECT_NE(window, nullptr);
    if (!window) return nullptr;
    platform->showWindow(window);
    pumpUntil([&] { return events.saw("expose " + std::to_string(window->number)); });
    return window;
  }

  // Pumps events until the condition holds or the seconds pass; answers the condition.
  bool pumpUntil(const std::function<bool()>& done, double seconds = 5.0, X11Platform* on = nullptr) {
    X11Platform* p = on ? on : platform;
    double end = p->now() + seconds;
    while (!done()) {
      if (p->now() > end) return false;
      (void)p->pumpEvents(0.02, 1, 1);
    }
    return true;
  }

  // Runs a shell command while the binding keeps handling events; answers its standard output.
  std::string runPumping(const std::string& command, int* status = nullptr) {
    char path[] = "/tmp/xk-x11-test-XXXXXX";
    int fd = mkstemp(path);
    close(fd);
    std::string line = command + " >" + path;
    const char* argv[] = {"sh", "-c", line.c_str(), nullptr};
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int result = 0;
    double end = platform->now() + 30;
    while (waitpid(child, &result, WNOHANG) == 0) {
      if (platform->now() > end) {
        kill(child, SIGKILL);
        waitpid(child, &result, 0);
        break;
      }
      (void)platform->pumpEvents(0.01, 1, 1);
    }
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    unlink(path);
    return out.str();
  }

 public:
  // Runs a command that needs no events of ours.
  static std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
  }

 protected:
  std::string displayName;
  X11Platform* platform = nullptr;
  RecordingEvents events;
};

// An X11Test whose binding is the program's window-system layer (gPlatform) while it runs.
class X11GlobalPlatformTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    saved = gPlatform;
    gPlatform = platform;
  }
  void TearDown() override {
    gPlatform = saved;
    X11Test::TearDown();
  }
  Platform* saved = nullptr;
};

// The pixels of the window that differ from the picture's (compared as 0x00RRGGBB); -1 when the
// window's pixels cannot be read.
inline int differingPixels(X11Platform* x11, NativeWindow* window, Pixmap picture) {
  const Bitmap& bits = picture->bits;
  XImage* image = XGetImage(x11->display(), X11Platform::xidOf(window), 0, 0, bits.width, bits.height,
                            AllPlanes, ZPixmap);
  if (!image) return -1;
  int differ = 0;
  for (int y = 0; y < bits.height; ++y)
    for (int x = 0; x < bits.width; ++x)
      if ((XGetPixel(image, x, y) & 0xFFFFFF) != (readBitmapPixel(bits, x, y) & 0xFFFFFF)) ++differ;
  XDestroyImage(image);
  return differ;
}

}  // namespace x11test
