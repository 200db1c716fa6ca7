// Key presses and releases given to the Application become the key messages of the card's
// script: a table of scripted presses, and Tab moving the focus.
#include "PointerWorld.h"

namespace {

// Feeds key presses and releases to gApplication's onKeyDown and onKeyUp and checks two things:
// the text the card's scripts put, and the returned flag that says whether the key was used.
// Modifiers and the alternate bindings are globals that the handlers read, so a test sets them
// before a press and they must be back at 0 afterwards.
class KeyMessagesTest : public PointerTest {
 protected:
  void TearDown() override {
    // The table test sets this global for each row and does not reset it itself, so it is cleared
    // here, also when a test ends early.
    gAlternateKeyBindings = 0;
    PointerTest::TearDown();
  }
};

constexpr uint32_t kF1 = 0xFFBE;
constexpr uint32_t kHome = 0xFF50;
constexpr uint32_t kTab = 0xFF09;
constexpr uint16_t kShift = 0x1;
constexpr uint16_t kControl = 0x2;

// Handlers that say what they heard and pass the message on.
constexpr const char* kPassingScript =
    "on commandKeyDown k\n  put \"command\" && k\n  pass commandKeyDown\nend commandKeyDown\n"
    "on copyKey\n  put \"copy key\"\nend copyKey\n"
    "on keyDown k\n  put \"key\" && k\n  pass keyDown\nend keyDown\n";

TEST_F(KeyMessagesTest, PressesAndReleasesSendTheirMessages) {
  struct Case {
    const char* what;
    const char* script;
    uint16_t modifiers;
    bool alternateBindings;
    bool release;
    // The text the key typed. It is separate from the keysym: control-c types "\x03" while its
    // keysym is still 'c', and Home types nothing.
    const char* text;
    uint32_t keysym;
    const char* expected;
    bool used;
  };
  // Raw handlers get the keysym in decimal, so 'a' arrives as 97. With control held, Home arrives
  // in commandKeyDown as 65360, which is 0xFF50, while 'c' arrives as a letter.
  const Case cases[] = {
      {"a raw handler suppresses every other message",
       "on rawKeyDown k\n  put \"raw\" && k\nend rawKeyDown\n"
       "on keyDown k\n  put \"key\" && k\nend keyDown\n",
       0, false, false, "a", 'a', "raw 97\n", true},
      {"a passing raw handler lets the typed message follow",
       "on rawKeyDown k\n  put \"raw\" && k\n  pass rawKeyDown\nend rawKeyDown\n"
       "on keyDown k\n  put \"key\" && k\nend keyDown\n",
       0, false, false, "a", 'a', "raw 97\nkey a\n", true},
      {"F1 without handlers of its own and without text types nothing", kPassingScript, 0, false, false, "",
       kF1, "", false},
      {"control-c: the typed message, then the copy key", kPassingScript, kControl, false, false, "\x03", 'c',
       "command c\ncopy key\n", true},
      {"control-c under the alternate bindings: the typed message only", kPassingScript, kControl, true,
       false, "\x03", 'c', "command c\n", false},
      {"a plain key with control that typed nothing sends nothing", kPassingScript, kControl, false, false,
       "", 'q', "", false},
      {"Home with control: the keysym as a number", kPassingScript, kControl, false, false, "", kHome,
       "command 65360\n", false},
      {"Home alone without text: nothing", kPassingScript, 0, false, false, "", kHome, "", false},
      {"a release of text from 0x80 up", "on keyUp k\n  put \"released\"\nend keyUp\n", 0, false, true,
       "\x80", 0xC0, "released\n", true},
      {"no release message for 0x7F", "on keyUp k\n  put \"released\"\nend keyUp\n", 0, false, true, "\x7F",
       0xFFFF, "", false},
  };
  for (const Case& c : cases) {
    setScript(card, c.script);
    gModifierKeys = c.modifiers;
    gAlternateKeyBindings = c.alternateBindings;
    bool used = false;
    // The lambda stores the answer in used because output() gives back only the text that was put.
    const std::string out = output([&] {
      used = c.release ? gApplication->onKeyUp(&window, c.text, c.keysym)
                       : gApplication->onKeyDown(&window, c.text, c.keysym);
    });
    EXPECT_EQ(out, c.expected) << c.what;
    EXPECT_EQ(used, c.used) << c.what;
  }
  gModifierKeys = 0;
  EXPECT_EQ(runtimeErrors(), "");
}

TEST_F(KeyMessagesTest, ShiftTabMovesTheFocusBackAndCountsAsUnused) {
  Button* first = place(Rect{10, 10, 50, 20});
  Button* second = place(Rect{10, 40, 50, 20});
  first->flags |= kTakesFocus;
  second->flags |= kTakesFocus;
  // The focus has to start on the second button, otherwise finding it on the first would not show
  // that Shift-Tab moved it.
  ASSERT_EQ(card->setFocusTo(second), 1);
  gModifierKeys = kShift;
  // The focus moves although the answer is false, so callers cannot take an unused key to mean
  // that nothing happened.
  EXPECT_FALSE(gApplication->onKeyDown(&window, "", kTab));
  EXPECT_EQ(card->getFocusedControl(), first);
  // A handler that takes the key keeps the focus where it is.
  setScript(second, "on tabKey\nend tabKey\n");
  gModifierKeys = 0;
  ASSERT_EQ(card->setFocusTo(second), 1);
  // The tabKey handler does not pass the message, so the press counts as used and the focus change
  // is left out.
  EXPECT_TRUE(gApplication->onKeyDown(&window, "\t", kTab));
  EXPECT_EQ(card->getFocusedControl(), second);
}

}  // namespace
