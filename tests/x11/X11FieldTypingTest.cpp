// Typing into a field of a real window under Xvfb, driven by xdotool: Windows-1252 letters go in
// as host text, a letter that Windows-1252 lacks as two-byte text, and BackSpace deletes.
#include <cstring>
#include <string>

#include "X11MessageWorld.h"
#include "script/CompiledScriptEngine.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"

namespace x11test {
namespace {

class X11FieldTypingTest : public X11MessageTest {
 protected:
  void SetUp() override {
    X11MessageTest::SetUp();
    if (!ready()) return;
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;
    stack = addMainStack("Typing");
    stack->rect = Rect{100, 80, 240, 120};
    card = addCard(stack);
    card->setSize(240, 120);
    field = addControl<Field>(stack, card);
    field->rect = Rect{10, 10, 220, 60};
    field->flags |= kHasOwnFont | kVisible;
    field->fontIndex = stack->findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
    card->addControl(field, false);
    ASSERT_EQ(stack->openWindow(stack->rect, 16, nullptr, 0, 0), 1);
    window = static_cast<NativeWindow*>(stack->window);
    ASSERT_NE(window, nullptr);
    pump(0.3);
    ASSERT_TRUE(field->openCount);
    ASSERT_TRUE(field->setText(0, StringRef(), false));
    ASSERT_TRUE(card->setFocusTo(field));
    X11Test::run("xdotool windowfocus --sync " + std::to_string(window->number));
    pump(0.2);
  }
  void TearDown() override {
    if (!x11) return;
    gFocusedField = nullptr;
    if (stack->window) stack->close();
    MessageTest::TearDown();
    gScriptEngine = &engine;
  }
  // Runs xdotool beside the event loop (it maps a spare key to each letter it types only while it
  // types, so the events are read while it runs) until the field holds `length` bytes.
  void typeAlongside(const std::string& command, uint32_t length) {
    X11Test::run(command + " >/dev/null 2>&1 &");
    for (int i = 0; i < 250 && field->paragraphs->getLength() != length; ++i) pump(0.02);
    pump(0.2);
  }
  std::string text() {
    ScriptValue value;
    EXPECT_TRUE(field->getPlainText(0, value));
    return std::string(value.getText().view());
  }

  NativeWindow* window = nullptr;
  Stack* stack = nullptr;
  Card* card = nullptr;
  Field* field = nullptr;
};

TEST_F(X11FieldTypingTest, TypedLettersGoIntoTheFocusedField) {
  ASSERT_EQ(gFocusedField, field);
  typeAlongside(
      "xdotool type --delay 80 'Gr\xc3\xbc\xc3\x9f"
      "e'",
      5);
  EXPECT_EQ(text(),
            "Gr\xfc\xdf"
            "e");
  typeAlongside("xdotool key BackSpace", 4);
  EXPECT_EQ(text(), "Gr\xfc\xdf");
  // CYRILLIC SMALL LETTER ZHE: two bytes of UTF-16 in a two-byte run.
  typeAlongside("xdotool type --delay 80 '\xd0\xb6'", 6);
  Paragraph* p = field->paragraphs;
  ASSERT_EQ(p->getLength(), 6);
  EXPECT_EQ(p->runAt(4, false)->charSize(), 2);
  uint16_t unit = 0;
  std::memcpy(&unit, p->getText() + 4, 2);
  EXPECT_EQ(unit, 0x0436);
}

}  // namespace
}  // namespace x11test
