// Clicks and typed keys in a real window under Xvfb, driven by xdotool, reach the scripts as the
// same messages as the headless pointer and key tests give; the pointer and the held keys that
// scripts read are the server's.
#include <cstdio>
#include <string>

#include "X11MessageWorld.h"
#include "script/CompiledScriptEngine.h"
#include "shell/ApplicationWindowEvents.h"

namespace x11test {
namespace {

constexpr const char* kButtonScript =
    "on mouseDown b\n  put \"down\" && b\nend mouseDown\non mouseUp b\n  put \"up\" && b\nend mouseUp\n";
constexpr const char* kCardScript =
    "on rawKeyDown k\n  put \"raw\" && k\n  pass rawKeyDown\nend rawKeyDown\n"
    "on keyDown k\n  put \"key\" && k\nend keyDown\n"
    "on commandKeyDown k\n  put \"command\" && k\nend commandKeyDown\n"
    "on report\n  put the mouseLoc && the shiftKey\nend report\n";

class X11PointerTest : public X11MessageTest {
 protected:
  void SetUp() override {
    X11MessageTest::SetUp();
    if (!ready()) return;
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;  // the handlers' output goes to the standard output
    stack = addMainStack("Pointer");
    stack->rect = Rect{100, 80, 200, 150};
    card = addCard(stack);
    card->setSize(200, 150);
    card->setScript(StringRef::fromCString(kCardScript));
    button = addControl(stack, card);
    button->rect = Rect{20, 20, 60, 30};
    button->setScript(StringRef::fromCString(kButtonScript));
    card->addControl(button, false);
    ASSERT_EQ(stack->openWindow(stack->rect, 16, nullptr, 0, 0), 1);
    window = static_cast<NativeWindow*>(stack->window);
    ASSERT_NE(window, nullptr);
    pump(0.3);
  }
  void TearDown() override {
    if (!x11) return;
    if (stack->window) stack->close();
    MessageTest::TearDown();
    gScriptEngine = &engine;
  }

  // What the card's report handler puts: the pointer in the window and the shift key.
  std::string report() {
    testing::internal::CaptureStdout();
    (void)card->sendMessage(StringRef::fromCString("report"), nullptr, kSendPlain);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  NativeWindow* window = nullptr;
  Stack* stack = nullptr;
  Card* card = nullptr;
  Button* button = nullptr;
};

TEST_F(X11PointerTest, AClickGivesThePressAndReleaseMessages) {
  // The button lies at (20, 20) of the window at (100, 80).
  EXPECT_EQ(drive("xdotool mousemove --sync 140 115 mousedown 1"), "down 1\n");
  EXPECT_EQ(drive("xdotool mouseup 1"), "up 1\n");
  // A click whose button is up again before the press is handled: its release is played with
  // messages locked, as headless.
  EXPECT_EQ(drive("xdotool click 1"), "down 1\n");
  EXPECT_FALSE(button->stateFlags & kPressed);
}

TEST_F(X11PointerTest, ThePointerAndTheShiftKeyAreTheServers) {
  // The window, the default stack's, lies at (100, 80).
  X11Test::run("xdotool mousemove --sync 150 130 keydown shift");
  pump(0.2);
  const std::string held = report();
  X11Test::run("xdotool keyup shift");
  pump(0.2);
  EXPECT_EQ(held, "50,50 down\n");
  X11Test::run("xdotool mousemove --sync 101 81");
  EXPECT_EQ(report(), "1,1 up\n");
}

TEST_F(X11PointerTest, TypedKeysGiveTheKeyMessages) {
  const std::string id = std::to_string(window->number);
  X11Test::run("xdotool windowfocus --sync " + id);
  pump(0.2);
  EXPECT_EQ(drive("xdotool type ab"), "raw 97\nkey a\nraw 98\nkey b\n");
  // Home with control: the keysym as a number. (Control-c is the binding's abort key in a real
  // window, so the copy-key row of the headless table is not replayed here.)
  EXPECT_EQ(drive("xdotool key ctrl+Home"), "raw 65507\nraw 65360\ncommand 65360\n");
}

}  // namespace
}  // namespace x11test
