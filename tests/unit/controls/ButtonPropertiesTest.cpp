// Button properties that scripts cannot see whole: the key-name table, the shortcut entered for
// an open button, the default ring, the icon block, list lines set empty leaving the record as
// it was, and the chosen line's chunk expressions.
#include <memory>
#include <string>

#include "../objects/PointerWorld.h"
#include "controls/Button.h"
#include "objects/StackList.h"
#include "platform/KeyNames.h"
#include "script/VocabularyCodes.h"
#include "stackfile/FileStream.h"
#include "stackfile/StreamIO.h"
#include "values/ScriptValue.h"

namespace {

// Looks up key names both ways, then sets properties as text and checks what changed in the
// button's fields, the card's default button and the global shortcut list. The fixture places and
// opens one button before each of its tests, and afterwards clears that button's shortcuts and the
// global modifier state. Properties go in through set, where 1 means accepted, and chunk
// expressions come out through text. The list-lines test needs no open button and compares saved
// records instead.
TEST(KeyNamesTest, NamesAndKeysymsBothWays) {
  // Case is ignored for Return and F12, yet Agrave and agrave are two keysyms, so folding case
  // before the lookup would lose one. An unknown name gives 0, and "0x41" is not parsed as a
  // number.
  struct Case {
    const char* name;
    uint32_t keysym;
  } cases[] = {
      {"Return", 0xFF0D}, {"return", 0xFF0D},
      {"ESCAPE", 0xFF1B}, {"backspace", 0xFF08},
      {"F1", 0xFFBE},     {"f12", 0xFFC9},
      {"Prior", 0xFF55},  {"page_up", 0xFF55},
      {"space", 0x20},    {"Agrave", 0xC0},
      {"agrave", 0xE0},   {"abc", 0},
      {"0x41", 0},        {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(lookupKeyName(StringRef::fromCString(c.name)), c.keysym) << c.name;
  EXPECT_STREQ(keyNameOf(0xFFBE), "F1");
  EXPECT_STREQ(keyNameOf(0xFF55), "Prior");
  EXPECT_EQ(keyNameOf(0), nullptr);
}

class ButtonPropertiesTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    button = place(Rect{10, 10, 80, 20});
    if (!button->openCount) button->open();
  }
  void TearDown() override {
    gOpenStacks->removeShortcuts(button, nullptr);
    // Reset here and not only in the test, because a failed ASSERT leaves the test body early with
    // the modifier still set.
    gModifierKeys = 0;
    PointerTest::TearDown();
  }
  int set(int code, const char* text) {
    return button->setPropertyFromText(code, StringRef::fromCString(text));
  }
  std::string text(void (Button::*format)(ScriptValue&)) {
    ScriptValue value;
    (button->*format)(value);
    return std::string(value.getText().view());
  }
  Button* button = nullptr;
};

TEST_F(ButtonPropertiesTest, AShortcutSetOnAnOpenButtonIsEnteredAndFollowsItsChanges) {
  ASSERT_EQ(set(kPropertyAcceleratorModifiers, "control"), 1);
  ASSERT_EQ(set(kPropertyAcceleratorKey, "o"), 1);
  gModifierKeys = 2;
  EXPECT_EQ(gOpenStacks->findShortcut('o'), button);
  // F2 is 0xFFBF, one above F1. Only the key changes, so control is still required until the
  // modifiers are emptied below.
  ASSERT_EQ(set(kPropertyAcceleratorKey, "F2"), 1);
  gModifierKeys = 0;
  EXPECT_EQ(gOpenStacks->findShortcut(0xFFBF), nullptr) << "the modifiers still count";
  ASSERT_EQ(set(kPropertyAcceleratorModifiers, ""), 1);
  EXPECT_EQ(gOpenStacks->findShortcut(0xFFBF), button);
  ASSERT_EQ(set(kPropertyAcceleratorKey, ""), 1);
  EXPECT_EQ(gOpenStacks->findShortcut(0xFFBF), nullptr);
}

TEST_F(ButtonPropertiesTest, TheDefaultFlagMovesTheCardsDefaultButtonAndItsRing) {
  const Rect plain = button->rect;
  ASSERT_EQ(set(kPropertyDefault, "true"), 1);
  EXPECT_EQ(card->defaultButton, button);
  EXPECT_TRUE(button->stateFlags & kButtonRingShown);
  // The ring takes 4 pixels on each side, so 80 becomes 88; clearing the flag must give exactly 80
  // back.
  EXPECT_EQ(button->rect.width, plain.width + 8);
  ASSERT_EQ(set(kPropertyDefault, "false"), 1);
  EXPECT_EQ(card->defaultButton, nullptr);
  EXPECT_FALSE(button->stateFlags & kButtonRingShown);
  EXPECT_EQ(button->rect.width, plain.width);
}

TEST_F(ButtonPropertiesTest, TheIconBlockGoesWithTheLastIcon) {
  ASSERT_EQ(set(kPropertyHoverIcon, "12"), 1);
  ASSERT_NE(button->icons, nullptr);
  EXPECT_EQ(button->flags & (kButtonHasIcons | kButtonShowIcon), kButtonHasIcons | kButtonShowIcon);
  // The hover slot held the only id, so zeroing it frees the block and clears both flags.
  ASSERT_EQ(set(kPropertyHoverIcon, "0"), 1);
  EXPECT_EQ(button->icons, nullptr);
  EXPECT_FALSE(button->flags & (kButtonHasIcons | kButtonShowIcon));
}

TEST(ButtonListLinesTest, ListLinesSetEmptyLeaveTheRecordAsANewButtonsIs) {
  auto record = [](Button& button) {
    std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
    EXPECT_EQ(button.save(out.get(), 0), kStreamOk);
    return std::string(reinterpret_cast<const char*>(out->bytes()), out->size());
  };
  Button fresh, button;
  ASSERT_EQ(button.setPropertyFromText(kPropertyMenuLines, StringRef::fromCString("9")), 1);
  // The line count is a 16-bit field written only when set, hence two bytes more than a new
  // button's record.
  EXPECT_EQ(record(button).size(), record(fresh).size() + 2);
  ASSERT_EQ(button.setPropertyFromText(kPropertyMenuLines, StringRef()), 1);
  EXPECT_EQ(button.menuListLines, 5);
  EXPECT_EQ(record(button), record(fresh));
}

TEST_F(ButtonPropertiesTest, TheChosenLineAsLineAndCharacterRange) {
  place(Rect{10, 40, 80, 20});  // the chunks name the first button by its number
  ASSERT_EQ(set(kPropertyText, "red\ngreen\nblue"), 1);
  ASSERT_EQ(set(kPropertyMenuHistory, "2"), 1);
  EXPECT_EQ(text(&Button::formatSelectedLine), "line 2 of button 1");
  // "red" is characters 1 to 3 and its line end is 4, so "green" runs from 5 to 9.
  EXPECT_EQ(text(&Button::formatSelectedChunk), "char 5 to 9 of button 1");
  button->menuHistory = 7;  // beyond the lines, as an old record may hold it
  EXPECT_EQ(text(&Button::formatSelectedChunk), "char 1 to 0 of button 1");
}

}  // namespace
