// The message box stack: one lookup by the fixed name, remembered until the stack is deleted,
// the program's own stack made when none resolves, and the put road that opens it.
#include "../objects/MessageWorld.h"
#include "script/MessageBoxStack.h"
#include "script/RunState.h"
#include "values/ScriptValue.h"

namespace {

class MessageBoxStackTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Work");
    card = addCard(stack);
  }
  // Puts the text into the message box from a handler of the card, as the put command does.
  int put(const char* text) {
    ScriptValue value(card, nullptr, nullptr);
    value.setText(StringRef::fromCString(text));
    return putIntoMessageBox(value);
  }

  Stack* stack = nullptr;
  Card* card = nullptr;
};

TEST_F(MessageBoxStackTest, TheProgramsOwnStackIsMadeOnceAndForgottenWhenDeleted) {
  EXPECT_EQ(messageBoxStack(card, false), nullptr);  // looking only makes nothing
  Stack* box = messageBoxStack(card, true);
  ASSERT_NE(box, nullptr);
  EXPECT_STREQ(box->name, kMessageBoxStackName);
  EXPECT_EQ(box->flags & kStackStyleMask, 2u);
  EXPECT_NE(box->currentCard, nullptr);
  EXPECT_TRUE(gApplication->isOpenStack(box));
  EXPECT_EQ(messageBoxStack(stack, true), box);
  EXPECT_EQ(gApplication->findStack(StringRef::fromCString("message box")), box);  // scripts reach it

  gApplication->deleteStack(box, true);
  EXPECT_EQ(gMessageBoxStack, nullptr);
  Stack* again = messageBoxStack(card, true);
  EXPECT_NE(again, nullptr);
}

TEST_F(MessageBoxStackTest, AStackOfTheNameIsTheMessageBoxAndNoneIsMadeWithoutAUserInterface) {
  gNoUserInterface = 1;
  EXPECT_EQ(messageBoxStack(card, true), nullptr);
  EXPECT_EQ(gApplication->findStack(StringRef::fromCString(kMessageBoxStackName)), nullptr);

  Stack* own = addSubstack(stack, "message BOX");
  EXPECT_EQ(messageBoxStack(card, true), own);
  gNoUserInterface = 0;
  EXPECT_EQ(messageBoxStack(nullptr, false), own);  // remembered, whatever asks
}

TEST_F(MessageBoxStackTest, PuttingOpensTheBoxInItsStylesModeAndFailsUntilFieldsHoldText) {
  struct Case {
    uint32_t style;
    uint32_t mode;
  };
  for (const Case& c : {Case{0, kWindowModeStyle1}, Case{1, kWindowModeStyle1}, Case{2, kWindowModeStyle2},
                        Case{3, kWindowModeModalStyle3}}) {
    Stack* box = addMainStack(kMessageBoxStackName);
    addCard(box);
    box->flags = (box->flags & ~kStackStyleMask) | c.style;
    gQuitFlag = c.mode == kWindowModeModalStyle3;  // a modal open returns at once while quitting
    // Waiting: 0 until the text can go into the box's field (the fields issue).
    EXPECT_EQ(put("abc"), 0) << c.style;
    gQuitFlag = 0;
    EXPECT_EQ(box->getWindowMode(), c.mode) << c.style;
    EXPECT_EQ(put("again"), 0);  // shown again in the same mode
    EXPECT_EQ(box->getWindowMode(), c.mode) << c.style;
    box->close();
    gApplication->deleteStack(box, true);
    EXPECT_EQ(gMessageBoxStack, nullptr);
  }
}

}  // namespace
