// The go and window-mode commands: their compile errors, the drawer's position words, the busy
// state the window-mode commands begin, which the event loop ends before it waits, the visual
// effects a card change of go plays, and a button refused by the window-mode commands.
#include <string>

#include "../objects/MessageWorld.h"
#include "../script/ScriptRunFixture.h"
#include "commands/OpenWindowCommand.h"
#include "objects/BusyState.h"
#include "objects/Tools.h"
#include "objects/VisualEffectPlayer.h"
#include "script/Scanner.h"
#include "shell/CommandLine.h"
#include "shell/EventLoop.h"

namespace {

using NavigationCommandsTest = ScriptRunTest;

TEST_F(NavigationCommandsTest, CompileErrorsOfTheirParts) {
  const struct {
    const char* statement;
    const char* codes;
  } cases[] = {
      {"go", "160 166 165"},
      {"go hidden", "160 166 165"},
      {"go to the", "160 166 165"},
      {"go next", "compiled"},
      {"go to last marked", "compiled"},
      {"go back 2", "compiled"},
      {"go newest card", "compiled"},
      {"go stack \"a\" of card 2", "152 166 165"},
      {"go card 2 of bg 1 of stack \"a\"", "compiled"},
      {"go card 1 of stack \"a\" of stack \"b\"", "compiled"},
      {"go button 1", "150 166 165"},
      {"go card id", "114 151 166 165"},
      {"go into x", "156 166 165"},
      {"go card 1 of 2", "159 166 165"},
      {"go next cards", "159 166 165"},
      {"go to stack \"x\" as 16", "161 166 165"},
      {"go to stack \"x\" as 0", "161 166 165"},
      {"go to stack \"x\" as put", "161 166 165"},
      {"go to stack \"x\" as 15", "compiled"},
      {"go to stack \"x\" as palette", "compiled"},
      {"go to stack \"x\" in window", "114 157 166 165"},
      {"go to stack \"x\" in window of this stack", "compiled"},
      {"go to stack \"x\" in a window without dialog", "compiled"},
      {"modal", "41 407 166 165"},
      {"drawer stack \"x\" at", "114 407 166 165"},
      {"sheet stack \"x\" in", "407 166 165"},
      {"drawer stack \"x\" at \"left\" in stack \"y\" aligned to", "114 407 166 165"},
      {"drawer stack \"x\" at \"left\" in stack \"y\" aligned to \"top\"", "compiled"},
      {"palette stack \"x\" in this stack", "compiled"},
  };
  for (const auto& c : cases) EXPECT_EQ(compileCodes(c.statement), c.codes) << c.statement;
}

TEST(DrawerCodesTest, EdgeAndAlignmentWords) {
  const struct {
    const char* position;
    const char* alignment;  // null: none given
    uint32_t edge, align;
  } cases[] = {
      {"right,top", nullptr, 4, 6},
      {"LEFT,Bottom", nullptr, 5, 10},
      {"top, center", nullptr, 6, 3},
      {"bottom,left", nullptr, 7, 1},
      {"rightmost,righter", nullptr, 4, 5},
      {"right", nullptr, 4, 3},  // no comma: alignment 3
      {"middle,sideways", nullptr, 0, 3},
      {"", nullptr, 0, 3},
      {"left,top", "bottom", 5, 10},  // the alignment word replaces the second part
      {"left", "right", 5, 5},
  };
  for (const auto& c : cases) {
    uint32_t edge = 99, align = 99;
    const StringRef word = StringRef::fromCString(c.alignment ? c.alignment : "");
    drawerCodes(StringRef::fromCString(c.position), c.alignment ? &word : nullptr, edge, align);
    EXPECT_EQ(edge, c.edge) << c.position;
    EXPECT_EQ(align, c.align) << c.position << " / " << (c.alignment ? c.alignment : "-");
  }
}

// Stacks and cards of the windowless layer.
class NavigationWorldTest : public MessageTest {};

// The busy state shows the busy cursor in the calling stack's window until the next turn of the
// event loop waits.
TEST_F(NavigationWorldTest, BusyCursorLastsUntilTheEventLoopWaits) {
  Stack* stack = addMainStack("Busy");
  addCard(stack);
  NativeWindow window;
  stack->window = &window;
  stack->openCount = 1;
  gKeepRunning = 1;
  beginBusy(stack, 0);
  EXPECT_EQ(gBusy, 1);
  EXPECT_EQ(platform->lastCursor, gPlatform->getStandardCursor(kForcedCursor));
  (void)gPlatform->scheduleMessage(stack, StringRef::fromCString("wakeUp"), 0);  // the wait ends at once
  EXPECT_TRUE(runLoopTurn());
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(platform->lastCursor, gPlatform->getStandardCursor(kBrowseCursor));
  gKeepRunning = 0;
  stack->openCount = 0;
  stack->window = nullptr;
}

// Going to a card with the effects flag plays the queued effects (without a window they end at
// once on the new card and the queue empties); without the flag they stay queued.
TEST_F(NavigationWorldTest, GoingToACardPlaysTheQueuedEffectsOnlyWithTheFlag) {
  Stack* stack = addMainStack("Effects");
  addCard(stack);
  Card* second = addCard(stack);
  ASSERT_EQ(stack->openWindow(stack->rect, kWindowModeAsBefore, nullptr, 0, 0), 1);
  ASSERT_TRUE(queueVisualEffect(VisualEffect{}));
  ASSERT_TRUE(stack->goToCard(second, 0, 0));
  EXPECT_NE(gQueuedVisualEffects, nullptr);
  ASSERT_TRUE(stack->goToCard(stack->cards, 1, 1));
  EXPECT_EQ(gQueuedVisualEffects, nullptr);
  EXPECT_EQ(stack->currentCard, stack->cards);
  clearQueuedVisualEffects();
  stack->close();
}

// A button names no window: until buttons build their menus, the popup command refuses one with
// 583 and the button's name.
TEST_F(NavigationWorldTest, ButtonGivenToTheWindowModeCommandsIsRefused) {
  Stack* stack = addMainStack("Home");
  Card* card = addCard(stack);
  Button* button = addControl(stack, card);
  button->setName(StringRef::fromCString("Chooser"));
  card->addControl(button, false);
  Scanner scanner(nullptr, nullptr, "button \"Chooser\"");
  OpenWindowCommand command(kWindowModePointerPopup);
  ASSERT_EQ(command.parse(scanner), kScanToken);
  ScriptValue context(card, nullptr, nullptr);
  EXPECT_EQ(command.execute(context), kExecError);
  EXPECT_EQ(runtimeErrors().substr(0, 4), "583,");
  EXPECT_NE(runtimeErrors().find("Chooser"), std::string::npos) << runtimeErrors();
}

}  // namespace
