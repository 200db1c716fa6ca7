// Selecting in a field of a real window under Xvfb, driven by xdotool: a drag selects and offers
// the selected text as the primary selection, which other programs read; a middle click pastes
// the primary selection another program holds.
#include <unistd.h>

#include <string>

#include "X11MessageWorld.h"
#include "objects/DataTransfer.h"
#include "script/CompiledScriptEngine.h"
#include "text/Field.h"
#include "text/Paragraph.h"

namespace x11test {
namespace {

class X11FieldPointerTest : public X11MessageTest {
 protected:
  void SetUp() override {
    X11MessageTest::SetUp();
    if (!ready()) return;
    gScriptEngine = compiledScriptEngine();
    gNoUserInterface = 1;
    if (!gSelectionTransfer) {
      gSelectionTransfer = new DataTransfer(DataTransfer::kSelection);
      ownsTransfer = true;
    }
    stack = addMainStack("Selecting");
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
    ASSERT_TRUE(field->setText(0, StringRef::fromCString("alpha beta gamma"), false));
    pump(0.2);
  }
  void TearDown() override {
    if (!x11) return;
    gFocusedField = nullptr;
    gPressedField = nullptr;
    if (stack->window) stack->close();
    if (ownsTransfer) {
      delete gSelectionTransfer;
      gSelectionTransfer = nullptr;
    }
    MessageTest::TearDown();
    gScriptEngine = &engine;
  }
  // The screen point of the boundary before the position of the first paragraph.
  std::string screenPoint(uint16_t position) {
    Paragraph* p = field->paragraphs;
    int32_t x = 0, y = 0;
    p->pointOfPosition(position, 0, field->fixedLineHeight, x, y, field->getEffectiveFont());
    const Rect text = field->getTextRect();
    return std::to_string(stack->rect.x + text.x + field->alignmentOffset() + x - field->scrollX - 2) + " " +
           std::to_string(stack->rect.y + text.y + field->paragraphTop(p) + y - 6 + 4);
  }
  std::string text() {
    ScriptValue value;
    EXPECT_TRUE(field->getPlainText(0, value));
    return std::string(value.getText().view());
  }
  // Runs the command beside the event loop until the check holds (or about five seconds pass).
  template <class Check>
  void alongside(const std::string& command, Check check) {
    X11Test::run(command + " >/dev/null 2>&1 &");
    for (int i = 0; i < 250 && !check(); ++i) pump(0.02);
    pump(0.2);
  }

  NativeWindow* window = nullptr;
  Stack* stack = nullptr;
  Card* card = nullptr;
  Field* field = nullptr;
  bool ownsTransfer = false;
};

TEST_F(X11FieldPointerTest, ADragSelectsAndOffersThePrimarySelection) {
  X11Test::run("xdotool mousemove --sync " + screenPoint(6) + " mousedown 1");
  pump(0.2);
  X11Test::run("xdotool mousemove --sync " + screenPoint(10));
  pump(0.2);
  X11Test::run("xdotool mousemove --sync " + screenPoint(16) + " mouseup 1");
  pump(0.3);
  uint32_t start = 0, end = 0;
  ASSERT_TRUE(field->getSelectionRange(false, start, end, false, false));
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(end, 16u);
  // Another program reads it while the event loop answers.
  const std::string file = "/tmp/xk-primary-" + std::to_string(getpid()) + ".txt";
  X11Test::run("xclip -o -selection primary > " + file + " 2>/dev/null &");
  std::string read;
  for (int i = 0; i < 150 && read.empty(); ++i) {
    pump(0.02);
    read = X11Test::run("cat " + file + " 2>/dev/null");
  }
  (void)X11Test::run("rm -f " + file);
  EXPECT_EQ(read, "beta gamma");
}

TEST_F(X11FieldPointerTest, AMiddleClickPastesAnotherProgramsPrimarySelection) {
  X11Test::run("printf 'pasted ' | xclip -selection primary -loops 1 >/dev/null 2>&1 &");
  pump(0.5);
  alongside("xdotool mousemove --sync " + screenPoint(6) + " click 2",
            [&] { return field->paragraphs->getLength() > 16; });
  EXPECT_EQ(text(), "alpha pasted beta gamma");
}

}  // namespace
}  // namespace x11test
