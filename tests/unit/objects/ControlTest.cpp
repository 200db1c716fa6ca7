// The control base class: margins through their properties, the focus border, the keyboard
// click, double presses, deletion refusals and undo of moves.
#include <string>

#include "MessageWorld.h"
#include "objects/Group.h"
#include "objects/UndoRecord.h"
#include "script/EngineMessages.h"
#include "script/ErrorList.h"
#include "values/ScriptValue.h"

namespace {

// Each test starts with one stack, one card and one button that is entered on the card.
class ControlTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    stack = addMainStack("Stack");
    card = addCard(stack);
    button = addControl(stack, card);
    card->addControl(button, false);
  }
  // The look is a global that the focus border test changes, so it is put back here even if that
  // test stops early.
  void TearDown() override {
    gLookCode = 2;  // the start-up look
    MessageTest::TearDown();
  }
  // Reads a property as text. Some properties may answer a number, which ensureText formats so
  // that the tests can compare strings. A refused read is reported with its code, and the test
  // goes on.
  std::string get(Control* control, int code) {
    ScriptValue value;
    EXPECT_EQ(control->getProperty(0, code, value, StringRef(), false), 1) << code;
    value.ensureText();
    return std::string(value.text.view());
  }
  // Returns the status unchecked, because some tests expect 1 and others a refusal with 0.
  int set(Control* control, int code, const char* text) {
    ScriptValue value;
    value.setCString(text);
    return control->setProperty(0, code, value, StringRef(), StringRef(), false);
  }
  // Reads the fields directly, so a setter and a getter that swap two margins in the same way
  // cannot hide it.
  std::string margins(const Control* c) {
    return std::to_string(c->leftMargin) + " " + std::to_string(c->topMargin) + " " +
           std::to_string(c->rightMargin) + " " + std::to_string(c->bottomMargin);
  }

  Stack* stack;
  Card* card;
  Button* button;
};

// The codes do not follow the order of the combined text: 443 to 446 are left, right, top, bottom,
// but property 442 lists left, top, right, bottom. After "1,2,3,4", code 444 therefore answers 3
// and 445 answers 2.
TEST_F(ControlTest, MarginsSetFromOneTextAndReadBackInLeftTopRightBottomOrder) {
  EXPECT_EQ(get(button, 442), std::to_string(gDefaultMargin));  // four equal margins: one number
  ASSERT_EQ(set(button, 442, "1,2,3,4"), 1);
  EXPECT_EQ(margins(button), "1 2 3 4");
  EXPECT_EQ(get(button, 442), "1,2,3,4");
  EXPECT_EQ(get(button, 443), "1");  // left
  EXPECT_EQ(get(button, 444), "3");  // right
  EXPECT_EQ(get(button, 445), "2");  // top
  EXPECT_EQ(get(button, 446), "4");  // bottom

  // One by one: left 1, right 2, top 3, bottom 4 read as left, top, right, bottom.
  for (auto [code, text] : {std::pair{443, "1"}, {444, "2"}, {445, "3"}, {446, "4"}})
    ASSERT_EQ(set(button, code, text), 1);
  EXPECT_EQ(get(button, 442), "1,3,2,4");
  // A single number sets all four margins, and equal margins are shortened to one number again on
  // reading.
  ASSERT_EQ(set(button, 442, "7"), 1);
  EXPECT_EQ(get(button, 442), "7");
  ScriptValue number;
  number.setNumber(5);
  ASSERT_EQ(button->setProperty(0, 443, number, StringRef(), StringRef(), false),
            1);  // numbers are formatted first
  EXPECT_EQ(button->leftMargin, 5);
}

// Covers text that is no number, a list of three, and 40000, which lies above the signed 16-bit
// maximum of 32767. Each must record error 351 together with the refused text.
TEST_F(ControlTest, BadMarginsRecordTheErrorAndKeepTheOldValues) {
  ASSERT_EQ(set(button, 442, "1,2,3,4"), 1);
  for (auto [code, text] : {std::pair{442, "wide"}, {442, "1,2,3"}, {443, "x"}, {446, "40000"}}) {
    // Without clearing, the 351 of the previous case would satisfy the search for this one.
    gRuntimeErrors->clear();
    EXPECT_EQ(set(button, code, text), 0) << text;
    EXPECT_NE(runtimeErrors().find("351"), std::string::npos) << runtimeErrors();
    EXPECT_NE(runtimeErrors().find(text), std::string::npos) << runtimeErrors();
  }
  EXPECT_EQ(margins(button), "1 2 3 4");
}

// No hint is a null pointer that reads as empty text. Setting empty text must return to that
// state, not store an empty string.
TEST_F(ControlTest, HintIsSetReadAndRemovedByEmptyText) {
  EXPECT_EQ(get(button, 339), "");
  ASSERT_EQ(set(button, 339, "Press me"), 1);
  EXPECT_EQ(get(button, 339), "Press me");
  ASSERT_EQ(set(button, 339, ""), 1);
  EXPECT_EQ(button->hintText, nullptr);
}

// The border is 2 wide on each side: x goes from 10 to 8 and the width from 40 to 44. Losing the
// focus must take off exactly what was added, or the button would creep with each change of focus.
TEST_F(ControlTest, FocusBorderWidensTheRectangleButNeverItsCopiesOrItsRecord) {
  gLookCode = kLookPlain;
  button->flags |= kTakesFocus;
  button->rect = Rect{10, 10, 40, 20};
  button->open();
  button->receiveFocus();
  EXPECT_TRUE(button->stateFlags & kHasFocus);
  EXPECT_EQ(button->rect.x, 8);
  EXPECT_EQ(button->rect.width, 44);
  EXPECT_EQ(button->getFocusBorderWidth(), gFocusBorderWidth);

  // Copied while the original has the focus. The copy starts without it, so its rectangle must be
  // the one without the border; otherwise the widened size would become its normal one.
  Control copy(*button);
  EXPECT_FALSE(copy.stateFlags & kHasFocus);
  EXPECT_EQ(copy.rect.x, 10);
  EXPECT_EQ(copy.rect.width, 40);

  button->loseFocus();
  EXPECT_EQ(button->rect.x, 10);
  EXPECT_EQ(button->rect.width, 40);
  button->close();
}

// The record holds only what was really sent: the key "a" and the refused double press add
// nothing, so six calls leave four entries.
TEST_F(ControlTest, KeyboardClickAndDoublePressesSendTheButtonNumber) {
  std::vector<std::string> sent;
  // The handlers run after the loop has ended, so each one captures its message by value and only
  // the shared list by reference.
  for (EngineMessage message : {kMessagePointerReleased, kMessageDoublePressed})
    engine.addHandler(button, engineMessageName(message), [&sent, message](BaseObject*, Parameter* p) {
      sent.push_back(std::string(message == kMessagePointerReleased ? "up " : "double ") + parameterTexts(p));
      return kSendHandled;
    });
  // The base class's keys (a button has its own).
  EXPECT_TRUE(button->Control::keyDown(" ", 0x20));
  EXPECT_TRUE(button->Control::keyDown("\r", 0xFF8D));
  EXPECT_FALSE(button->Control::keyDown("a", 'a'));
  // Both conditions matter: with a paint tool in an editable window, button 1 is refused while
  // button 2 still reaches the control. Back in the browse tool, button 1 does too.
  stack->windowMode = 1;  // an editable window: the chosen tool is in force
  gCurrentTool = 2;       // a paint tool: button 1 double presses are not the control's
  EXPECT_FALSE(button->mouseDoubleDown(1));
  EXPECT_TRUE(button->mouseDoubleDown(2));
  gCurrentTool = kToolBrowse;
  EXPECT_TRUE(button->mouseDoubleDown(1));
  EXPECT_EQ(sent, (std::vector<std::string>{"up 1", "up 1", "double 2", "double 1"}));
}

// A control whose handler is running must stay in place, so the refusal records error 347 and
// leaves the card's entry untouched.
TEST_F(ControlTest, DeletionIsRefusedWhileAHandlerRunsAndOtherwiseLeavesTheCard) {
  button->runningCount = 1;
  EXPECT_FALSE(button->deleteObject());
  EXPECT_NE(runtimeErrors().find("347"), std::string::npos);
  EXPECT_EQ(card->findEntry(button), card->entries);
  button->runningCount = 0;
  EXPECT_TRUE(button->deleteObject());
  EXPECT_EQ(card->findEntry(button), nullptr);
  EXPECT_EQ(stack->controls, nullptr);
  // deleteObject takes the button off the card and the stack but does not free it. Nothing there
  // refers to it any more, so the test has to.
  delete button;
}

// Undo subtracts the recorded move: 50 - 10 = 40 and 50 - (-5) = 55. It must also leave the record
// reversed, so that the same record then leads back to 50, 50.
TEST_F(ControlTest, UndoingAMoveTwiceRedoesIt) {
  button->rect = Rect{50, 50, 20, 10};
  UndoRecord record;
  record.kind = kUndoMove;
  record.move.dx = 10;
  record.move.dy = -5;
  button->applyUndo(&record);
  EXPECT_EQ(button->rect.x, 40);
  EXPECT_EQ(button->rect.y, 55);
  button->applyUndo(&record);
  EXPECT_EQ(button->rect.x, 50);
  EXPECT_EQ(button->rect.y, 50);
  // The record is now ready to move the button to 40 again, so staying at 50 shows that the lock
  // stopped it.
  button->flags |= kPositionLocked;
  button->applyUndo(&record);
  EXPECT_EQ(button->rect.x, 50);
}

}  // namespace

namespace {

// The button is neither registered nor entered by hand: the id, the card entry and the message
// must all come from the placement.
TEST_F(ControlTest, PlacementCentresANewControlGivesItAnIdAndAnnouncesIt) {
  card->rect = Rect{0, 0, 400, 300};
  std::vector<std::string> heard;
  auto* fresh = new Button();
  // The owner has to be set before the placement, which uses it to decide where the control goes:
  // onto the card here, into the group further down.
  fresh->owner = card;
  engine.addHandler(fresh, "newbutton", [&heard](BaseObject*, Parameter*) {
    heard.push_back("new");
    return kSendHandled;
  });
  fresh->placeAfterCreation(3);
  EXPECT_EQ(fresh->rect.x, (400 - 16 * gSizeUnit) / 2);
  EXPECT_EQ(fresh->rect.y, (300 - 4 * gSizeUnit) / 2);
  EXPECT_NE(fresh->id, 0u);
  EXPECT_NE(card->findEntry(fresh), nullptr);
  EXPECT_EQ(heard, std::vector<std::string>{"new"});

  // A duplicate beside its original; inside a group it becomes the group's child.
  Group* group = new Group();
  // The group is built by hand and not placed, so it needs its id, its registration and its card
  // entry before it can take a child.
  group->id = stack->newObjectId();
  group->owner = card;
  stack->registerObject(group);
  card->addControl(group, false);
  auto* copy = new Button(*fresh);
  // Replaces the owner so that the copy goes into the group. It must then be among the group's
  // children and have no entry of its own on the card.
  copy->owner = group;
  copy->placeAfterCreation(11);
  EXPECT_EQ(copy->rect.x, fresh->rect.x + gPlacementOffset);
  EXPECT_EQ(group->children, copy);
  EXPECT_EQ(card->findEntry(copy), nullptr);
}

}  // namespace
