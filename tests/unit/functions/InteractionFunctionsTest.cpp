// The highlighted button of a family, the chosen line of a menu button as the selection functions
// report it, and the text under the pointer where no field lies.
#include <gmock/gmock.h>

#include <cstring>

#include "../objects/PointerWorld.h"
#include "script/Script.h"
#include "shell/Allocator.h"
#include "text/Field.h"

namespace {

using ::testing::StartsWith;

class InteractionFunctionsTest : public PointerTest {
 protected:
  // Runs the statements in a handler of the card; answers what was put.
  std::string run(const std::string& statements) {
    setScript(card, ("on test\n" + statements + "\nend test\n").c_str());
    return output([&] { (void)sendTo(card, "test", kSendHandled); });
  }
  // The codes of the run-time errors a get statement leaves, innermost first (the get's own last).
  std::string failure(const std::string& statement) {
    return run("  put empty into codes\n  try\n    " + statement +
               "\n  catch e\n    repeat for each line l in e\n      put item 1 of l & \" \" after codes\n"
               "    end repeat\n    put codes\n  end try");
  }
  // The codes of the compile errors of a handler holding the statement, innermost first.
  std::string compileCodes(const std::string& statement) {
    gCompileErrors->clear();
    const std::string source = "on test\n  " + statement + "\nend test\n";
    Script script;
    if (script.compile(nullptr, source.c_str()) == 1) return "compiled";
    const std::string text(gCompileErrors->getText().text.view());
    std::string codes;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
      codes += (codes.empty() ? "" : " ") + text.substr(at, text.find(',', at) - at);
      if (text.find('\n', at) == std::string::npos) break;
    }
    return codes;
  }
  Button* familyButton(int16_t x, uint16_t family) {
    Button* button = place(Rect{x, 10, 20, 20});
    button->family = family;
    return button;
  }
};

TEST_F(InteractionFunctionsTest, TheHilitedButtonOfAFamilyByItsNumber) {
  familyButton(0, 2);
  Button* second = familyButton(30, 2);
  Button* other = familyButton(60, 3);
  familyButton(90, 2);
  EXPECT_EQ(run("  put \"[\" & the selectedButton of family 2 & \"]\""), "[]\n");
  (void)second->setHiliteState(card->id, 1);
  (void)other->setHiliteState(card->id, 1);
  // Negative family numbers ask for family 0; the background layer holds no button here.
  EXPECT_EQ(run("  put the selectedButton of family 2 && the selectedButton of card family 2.6 &&"
                " the selectedButton of family 2 of this stack && the selectedButton of family 3 of this card"
                " && \"[\" & the selectedButton of bkgnd family 2 & the selectedButton of family -1 & \"]\""),
            "2 3 2 3 []\n");
  // The words around the family number.
  EXPECT_THAT(compileCodes("get the selectedButton family 2"), StartsWith("123 "));
  EXPECT_THAT(compileCodes("get the selectedButton of 2"), StartsWith("367 "));
  EXPECT_THAT(compileCodes("get the selectedButton of family"), StartsWith("114 122 "));
  EXPECT_THAT(compileCodes("get the selectedButton of family 2 of"), StartsWith("41 368 "));
  EXPECT_EQ(failure("get the selectedButton of family \"x\""), "526 223 \n");
  EXPECT_EQ(failure("get the selectedButton of family 1 of button 1"), "527 223 \n");
  EXPECT_EQ(failure("get the selectedButton of family 1 of card 9"), "88 527 223 \n");
}

TEST_F(InteractionFunctionsTest, TheSelectionOfAMenuButtonIsItsChosenLine) {
  place(Rect{0, 0, 10, 10});
  Button* menu = place(Rect{20, 0, 60, 20});
  menu->flags = (menu->flags & ~kStyleMask) | kButtonStyleMenu;
  static const char text[] = "alpha\nbeta\ngamma";
  menu->menuText = static_cast<char*>(allocateMemory(sizeof text));
  std::memcpy(menu->menuText, text, sizeof text);
  menu->menuTextLength = sizeof text - 1;
  menu->menuHistory = 2;
  EXPECT_EQ(run("  put the selectedText of button 2 && the selectedLine of button 2 && \"|\" &&"
                " the selectedChunk of button 2 && \"[\" & selectedLoc(button 2) & \"]\""),
            "beta line 2 of button 2 | char 7 to 10 of button 2 []\n");
  menu->menuHistory = 7;
  EXPECT_EQ(run("  put \"[\" & selectedText(button 2) & \"]\" && selectedChunk(button 2)"),
            "[] char 1 to 0 of button 2\n");
  // Objects that hold no selection; without a field that holds one the selection is empty.
  EXPECT_EQ(failure("get the selectedText of this card"), "525 223 \n");
  EXPECT_EQ(failure("get the selectedLine of button 9"), "89 525 223 \n");
  EXPECT_EQ(run("  put \"[\" & the selectedChunk & \"]\""), "[]\n");
}

TEST_F(InteractionFunctionsTest, TheTextUnderThePointerIsEmptyOffFieldsAndReadFromAFieldOver) {
  place(Rect{0, 0, 40, 20});
  Field* field = place<Field>(Rect{50, 0, 150, 40});
  gPointerStack = stack;
  const std::string texts =
      "  put \"[\" & the mouseChar & the mouseCharChunk & the mouseChunk & the mouseLine"
      " & the mouseText & \"]\"";
  for (const int16_t x : {10, 200}) {
    (void)output([&] { move(x, 10); });
    EXPECT_EQ(run(texts), "[]\n") << x;
  }
  (void)output([&] { move(60, 10); });
  ASSERT_EQ(card->getControlUnderPointer()->getType(), kFieldType);
  EXPECT_EQ(run(texts), "[line 1 of field 1]\n");
  ASSERT_TRUE(field->setText(0, StringRef::fromCString("ab cd"), false));
  (void)output([&] { move(62, 10); });
  EXPECT_EQ(
      run("  put the mouseChar && the mouseCharChunk && the mouseChunk && the mouseText && the mouseLine"),
      "a char 1 to 1 of field 1 char 1 to 2 of field 1 ab line 1 of field 1\n");
}

}  // namespace
