// The tool in force for an object and the cursor a stack window shows.
#include "MessageWorld.h"

namespace {

class StackToolsTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Stack");
    card = addCard(stack);
    button = addControl(stack, card);
    // The stack is made to look open by hand, without going through openWindow, so that the cursor
    // requests below have a window to act on.
    stack->window = &window;
    stack->openCount = 1;
  }
  // Takes back what SetUp and the tests set by hand before the base class takes the stack down:
  // the window is a member of this fixture, and the cursor globals would carry over into the next
  // test.
  void TearDown() override {
    stack->window = nullptr;
    stack->openCount = 0;
    gCursorForced = 0;
    gScriptCursor = nullptr;
    MessageTest::TearDown();
  }
  CursorHandle cursor(int number) { return gPlatform->getStandardCursor(number); }

  NativeWindow window;
  Stack* stack;
  Card* card;
  Button* button;
};

TEST_F(StackToolsTest, EffectiveToolDependsOnTheWindowModeAndEditLocks) {
  struct Case {
    uint16_t tool;
    uint32_t mode;
    bool editLocked;
    int expected;
  };
  const Case cases[] = {
      {kToolPointer, 1, false, kToolPointer}, {kToolPointer, 2, false, kToolBrowse},
      {kToolPointer, 1, true, kToolBrowse},   {kToolHelp, 2, false, kToolHelp},
      {kToolHelp, 1, true, kToolHelp},        {kToolField, 1, false, kToolField},
  };
  // The pointer tool holds in mode 1 without a lock and falls back to browse in mode 2 or under a
  // lock; the help tool stays in force in both situations.
  for (const Case& c : cases) {
    gCurrentTool = c.tool;
    stack->windowMode = c.mode;
    card->extraFlags = c.editLocked ? kEditLocked : 0;  // a lock on the card holds for what it holds
    EXPECT_EQ(stack->getEffectiveTool(button), c.expected) << c.tool << " in mode " << c.mode;
  }
}

TEST_F(StackToolsTest, ToolCursorAndTextCursorRequests) {
  gCurrentTool = kToolPointer;
  stack->windowMode = 2;
  EXPECT_EQ(stack->getToolCursor(), cursor(kBrowseCursor));
  stack->windowMode = 1;
  EXPECT_EQ(stack->getToolCursor(), cursor(kPointerToolCursor));
  gCurrentTool = kToolButton;
  EXPECT_EQ(stack->getToolCursor(), cursor(kCreationCursor));
  gCurrentTool = kToolBrowse;
  // Requests are counted: two pushes and one pop leave one, so the text cursor stays. The second
  // pop brings back the cursor of the browse tool.
  stack->pushTextCursor();
  stack->pushTextCursor();
  stack->popTextCursor();
  EXPECT_EQ(stack->windowCursor, cursor(kTextCursor));
  stack->popTextCursor();
  EXPECT_EQ(stack->windowCursor, cursor(kBrowseCursor));
  stack->popTextCursor();  // never below 0
  EXPECT_EQ(gTextCursorCount, 0);
}

TEST_F(StackToolsTest, UnchangedCursorIsNotSetAgainUnlessForced) {
  stack->updateCursor(false);
  stack->updateCursor(false);
  EXPECT_EQ(platform->cursorSets, 1);
  stack->updateCursor(true);
  EXPECT_EQ(platform->cursorSets, 2);
  // A cursor that differs from the one shown is set without force, which makes this the third set.
  gScriptCursor = cursor(3);
  stack->updateCursor(false);
  EXPECT_EQ(platform->lastCursor, cursor(3));
  // The script's cursor 3 is still in place here, so this shows that the forced cursor goes before
  // it. It is the fourth set, and the request without a window adds none.
  gCursorForced = 1;
  stack->updateCursor(false);
  EXPECT_EQ(platform->lastCursor, cursor(kForcedCursor));
  stack->window = nullptr;  // a stack without a window ignores cursor requests
  stack->updateCursor(true);
  EXPECT_EQ(platform->cursorSets, 4);
}

}  // namespace
