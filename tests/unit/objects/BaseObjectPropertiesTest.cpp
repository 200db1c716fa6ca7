// The numbered properties every object answers: name and id forms, geometry, flags, ink,
// translucency, layer, script and their errors.
#include <gtest/gtest.h>

#include <string>

#include "CardTestSupport.h"
#include "MessageWorld.h"
#include "media/VideoClip.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "script/ErrorList.h"
#include "shell/ShellGlobals.h"
#include "values/ArrayValue.h"
#include "values/ScriptValue.h"

namespace {

// A button with a focus border of two pixels.
class BorderedButton : public Button {
 public:
  // Two pixels on each side: the reported left edge moves in by 2 and the reported width loses 4.
  uint16_t getFocusBorderWidth() const override { return 2; }
};

// Builds a stack "Home" with one card of 400 by 300 and a button "OK" at 10,20 sized 100 by 40.
// The tests reach properties by number through get and set, and read failures from a fresh error
// list.
class BaseObjectPropertiesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The global error list is swapped for one of the test's own, so the first error found there
    // was raised by this test.
    savedErrors = gRuntimeErrors;
    gRuntimeErrors = new ErrorList();
    stack = new Stack();
    stack->setName(StringRef::fromCString("Home"));
    gDefaultStack = stack;
    card = new Card();
    card->owner = stack;
    card->id = stack->newObjectId();
    card->rect = Rect{0, 0, 400, 300};
    card->appendTo(stack->cards);
    stack->currentCard = card;
    button = add(new Button(), "OK");
  }
  void TearDown() override {
    // The stack goes first, while the test's error list is still in place. Card and controls are
    // not deleted here, since they were handed to the stack.
    delete stack;
    gDefaultStack = nullptr;
    delete gRuntimeErrors;
    gRuntimeErrors = savedErrors;
  }

  template <class T>
  T* add(T* control, const char* controlName) {
    // Gives the control its name, owner, id and rectangle before it is registered with the stack
    // and put on the card. Returning T* lets a test keep the subclass it made.
    control->setName(StringRef::fromCString(controlName));
    control->owner = stack;
    control->id = stack->newObjectId();
    control->rect = Rect{10, 20, 100, 40};
    stack->registerObject(control);
    card->addControl(control, false);
    return control;
  }

  std::string get(BaseObject* object, int code, bool effective = false) {
    ScriptValue value;
    // A failed read is reported with its code and the error list; ensureText then turns numbers
    // and truth values into text, so the tests compare strings throughout.
    EXPECT_EQ(object->getProperty(0, code, value, StringRef(), effective), 1) << code << ": " << errors();
    value.ensureText();
    return std::string(value.text.view());
  }
  // Hands back the raw result, 1 for stored and 0 for refused, because tests expect both.
  int set(BaseObject* object, int code, const char* text) {
    ScriptValue value;
    value.setCString(text);
    return object->setProperty(0, code, value, StringRef(), StringRef(), false);
  }
  std::string errors() { return std::string(gRuntimeErrors->getText().text.view()); }
  // The error text starts with the number of the earliest error, and stoul stops at the first
  // character that is not a digit. Errors pile up, so a test expecting a second one clears the
  // list in between. An empty list gives 0.
  uint32_t firstError() {
    const std::string text = errors();
    return text.empty() ? 0 : static_cast<uint32_t>(std::stoul(text));
  }

  ErrorList* savedErrors = nullptr;
  Stack* stack = nullptr;
  Card* card = nullptr;
  Button* button = nullptr;
};

// Code 195 is the bare name and 194 adds the class; 198 is the bare id and 200 adds the class.
// Codes 197 and 201 are the name and id forms followed by the stack.
TEST_F(BaseObjectPropertiesTest, NameAndIdForms) {
  const std::string id = std::to_string(button->id);
  const std::string cardId = std::to_string(card->id);
  EXPECT_EQ(get(button, 194), "button \"OK\"");
  EXPECT_EQ(get(button, 195), "OK");
  EXPECT_EQ(get(button, 198), id);
  EXPECT_EQ(get(button, 200), "button id " + id);
  EXPECT_EQ(get(button, 201), "button id " + id + " of stack \"Home\"");
  EXPECT_EQ(get(card, 201), "card id " + cardId + " of stack \"Home\"");
  EXPECT_EQ(get(button, 197), "button \"OK\" of stack \"Home\"");

  // Unnamed objects answer with their id forms; an object without owner is a template.
  set(button, 194, "");
  EXPECT_EQ(get(button, 194), "button id " + id);
  EXPECT_EQ(get(button, 197), "button id " + id + " of stack \"Home\"");
  Button loose;
  EXPECT_EQ(get(&loose, 201), "the templateButton");

  // A line feed in a name is stored as '_'; the read-only forms refuse a set.
  EXPECT_EQ(set(button, 194, "two\nlines"), 1);
  EXPECT_STREQ(button->name, "two_lines");
  // 201 can be read but not set; the refusal raises the same error 361 as a set with an unknown
  // code.
  EXPECT_EQ(set(button, 201, "x"), 0);
  EXPECT_EQ(firstError(), 361u);
}

// The rectangle reads as left, top, right, bottom: 10,20 with size 100 by 40 gives 10,20,110,60.
// The centre is 10 + 100 / 2 = 60 and 20 + 40 / 2 = 40.
TEST_F(BaseObjectPropertiesTest, RectangleForms) {
  EXPECT_EQ(get(button, 241), "10,20,110,60");
  EXPECT_EQ(get(button, 235) + " " + get(button, 246) + " " + get(button, 242) + " " + get(button, 205),
            "10 20 110 60");
  EXPECT_EQ(get(button, 251) + " " + get(button, 234), "100 40");
  EXPECT_EQ(get(button, 236), "60,40");
  EXPECT_EQ(get(button, 207), "110,60");

  ASSERT_EQ(set(button, 247, "0,0"), 1);  // topLeft
  EXPECT_EQ(get(button, 241), "0,0,100,40");
  // With the size kept at 100 by 40, a corner at 50,50 puts the left edge at 50 - 100 = -50 and
  // the top at 50 - 40 = 10.
  ASSERT_EQ(set(button, 207, "50,50"), 1);  // bottomRight moves, keeping the size
  EXPECT_EQ(get(button, 241), "-50,10,50,50");
  ASSERT_EQ(set(button, 241, "5,5,5,5"), 1);  // an empty rectangle stores size 1
  EXPECT_EQ(get(button, 241), "5,5,6,6");
}

TEST_F(BaseObjectPropertiesTest, ResizingKeepsTheCentreUnlessThePositionIsLocked) {
  // The centre stays at x = 60, so a width of 60 reaches from 60 - 30 = 30 to 90.
  ASSERT_EQ(set(button, 251, "60"), 1);
  EXPECT_EQ(get(button, 241), "30,20,90,60");
  ASSERT_EQ(set(button, 251, "0"), 1);  // a width of 0 stores 1
  EXPECT_EQ(get(button, 251), "1");
  ASSERT_EQ(set(button, 237, "true"), 1);
  // Locked, the top stays at 20 and the bottom becomes 30. Unlocked, the centre at y = 40 would
  // have stayed, giving 35 to 45.
  ASSERT_EQ(set(button, 234, "10"), 1);
  EXPECT_EQ(get(button, 241), "60,20,61,30");  // the top edge stays
  // A negative size is an error, unlike 0, which is raised to 1.
  EXPECT_EQ(set(button, 251, "-4"), 0);
  EXPECT_EQ(firstError(), 354u);
}

TEST_F(BaseObjectPropertiesTest, FocusBorderShrinksTheReportedRectangle) {
  BorderedButton* bordered = add(new BorderedButton(), "B");
  // The stored left edge is 10; the plain form adds the border, 10 + 2 = 12, and the effective
  // form gives the outer edge.
  EXPECT_EQ(get(bordered, 235), "12");
  EXPECT_EQ(get(bordered, 235, true), "10");
  ASSERT_EQ(set(bordered, 235, "12"), 1);  // the value it reports changes nothing
  EXPECT_EQ(bordered->rect.x, 10);
  // The width set is the inner one, so the border is added on both sides: 50 + 2 * 2 = 54.
  ASSERT_EQ(set(bordered, 251, "50"), 1);
  EXPECT_EQ(bordered->rect.width, 54);
}

TEST_F(BaseObjectPropertiesTest, FlagsInkTranslucencyAndLayer) {
  EXPECT_EQ(get(button, 239), "true");
  // 239 and 238 are opposite views of one flag, as are 249 and 250 below: setting one changes what
  // the other answers.
  ASSERT_EQ(set(button, 239, "false"), 1);
  EXPECT_EQ(get(button, 238), "true");
  ASSERT_EQ(set(button, 249, "true"), 1);
  EXPECT_EQ(get(button, 250), "false");
  ASSERT_EQ(set(button, 243, "7"), 1);  // an integer shows the shadow at that distance
  EXPECT_EQ(get(button, 243) + " " + get(button, 244), "true 7");

  // A text that is neither true nor false is refused, not taken as false.
  EXPECT_EQ(set(button, 250, "maybe"), 0);
  EXPECT_EQ(firstError(), 352u);
  gRuntimeErrors->clear();

  ASSERT_EQ(set(button, 269, "blend"), 1);
  // The ink is compared with what was read back before, so the test does not depend on how the
  // name is spelled in the answer.
  const std::string ink = get(button, 269);
  ASSERT_EQ(set(button, 269, "no such ink"), 1);  // an unknown ink changes nothing
  EXPECT_EQ(get(button, 269), ink);

  // The property runs opposite to the stored level: 150 is cut to 100, which is stored as 100 -
  // 100 = 0.
  ASSERT_EQ(set(button, 471, "150"), 1);
  EXPECT_EQ(button->blendLevel, 0);
  EXPECT_EQ(get(button, 471), "100");

  Button loose;
  // An object that is on no card has layer 0; those on a card count from 1 in the order they were
  // added.
  EXPECT_EQ(get(&loose, 411), "0");
  Button* second = add(new Button(), "Two");
  EXPECT_EQ(get(button, 411) + " " + get(second, 411), "1 2");
  EXPECT_EQ(get(second, 203), "2");

  // An unknown code fails both ways but with different errors, 361 for a set and 348 for a get.
  // The list is cleared between the two because firstError sees just the earliest.
  EXPECT_EQ(set(button, 9999, "x"), 0);
  EXPECT_EQ(firstError(), 361u);
  gRuntimeErrors->clear();
  ScriptValue value;
  EXPECT_EQ(button->getProperty(0, 9999, value, StringRef(), false), 0);
  EXPECT_EQ(firstError(), 348u);
  // A video clip's properties array lists its own table.
  gRuntimeErrors->clear();
  VideoClip clip;
  EXPECT_EQ(clip.getProperty(0, 338, value, StringRef(), false), 1);
  ASSERT_NE(value.getArray(), nullptr);
  EXPECT_EQ(value.getArray()->getArray()->count(), 6u);
}

TEST_F(BaseObjectPropertiesTest, ScriptIsCompiledWhenSetAndRefusedWhileLocked) {
  ASSERT_EQ(set(button, 290, "on mouseUp\n  put 1\nend mouseUp"), 1);
  // The stored script ends with a line feed even though the text set had none.
  EXPECT_EQ(get(button, 290), "on mouseUp\n  put 1\nend mouseUp\n");
  EXPECT_TRUE(button->flags & kHasScript);
  // An empty script drops both the text and the flag, so the two stay in step.
  ASSERT_EQ(set(button, 290, ""), 1);
  EXPECT_FALSE(button->flags & kHasScript);
  EXPECT_EQ(button->script, nullptr);

  // Clearing this bit locks the stack, and a script can then no longer be set on its button.
  stack->stateFlags &= ~uint32_t{kStackUnlocked};
  EXPECT_EQ(set(button, 290, "on x\nend x"), 0);
  EXPECT_EQ(firstError(), 564u);
}

// Colours and patterns need the window system's colour parser.
class ColorPropertiesTest : public MessageTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, since the stack, card and button are made with its helpers.
    MessageTest::SetUp();
    stack = addMainStack("Colours");
    card = addCard(stack);
    button = addControl(stack, card);
  }
  std::string get(BaseObject* object, int code, bool effective = false) {
    ScriptValue value;
    EXPECT_EQ(object->getProperty(0, code, value, StringRef(), effective), 1) << code;
    value.ensureText();
    return std::string(value.text.view());
  }
  int set(BaseObject* object, int code, const char* text) {
    ScriptValue value;
    value.setCString(text);
    return object->setProperty(0, code, value, StringRef(), StringRef(), false);
  }
  Stack* stack = nullptr;
  Card* card = nullptr;
  Button* button = nullptr;
};

TEST_F(ColorPropertiesTest, ColoursReadBackByNameOrComponentsAndInheritOnlyWhenEffective) {
  ASSERT_EQ(set(button, 217, "Red"), 1);  // fillColor by name keeps the name
  EXPECT_EQ(get(button, 217), "Red");
  // The refused set stores nothing, and the hex form after it is split into its components: 0A is
  // 10, 14 is 20 and FF is 255.
  ASSERT_EQ(set(button, 216, "10,20,300"), 0);  // components above 255 are no colour
  ASSERT_EQ(set(button, 216, "#0A14FF"), 1);
  EXPECT_EQ(get(button, 216), "10,20,255");
  EXPECT_EQ(get(button, 266), "10,20,255");  // inkColor is the stroke colour

  ASSERT_EQ(set(card, 219, "blue"), 1);  // frameColor of the owner
  // The button has no colour of its own in this slot, so the plain form is empty; the effective
  // form goes on to the owner and finds the card's.
  EXPECT_EQ(get(button, 219), "");
  EXPECT_EQ(get(button, 219, true), "blue");
  // This code covers eight colours, one per line. Two are given, so the answer has those two and
  // six empty lines, held apart by seven line feeds.
  ASSERT_EQ(set(button, 224, "black\nwhite"), 1);
  EXPECT_EQ(get(button, 224), "black\nwhite\n\n\n\n\n\n");

  ASSERT_EQ(set(button, 217, ""), 1);  // an empty colour removes the slot
  EXPECT_EQ(get(button, 217), "");
}

TEST_F(ColorPropertiesTest, PatternsAreStoredWithTheirOffsetAndReplaceTheColour) {
  ASSERT_EQ(set(button, 217, "red"), 1);
  ASSERT_EQ(set(button, 226, "5"), 1);  // fillPattern
  EXPECT_EQ(get(button, 226), "5");
  // Pattern 5 is stored as 5 + 136 = 141, and the offset is taken off again on reading.
  EXPECT_EQ(button->patternIds[0], 141u);
  EXPECT_EQ(get(button, 217), "");  // the pattern took the colour's place
  // 200 reads back as 64, which is 200 - 136, while 400 further down reads back unchanged.
  ASSERT_EQ(set(button, 226, "200"), 1);
  EXPECT_EQ(get(button, 226), "64");
  ASSERT_EQ(set(button, 226, "400"), 1);
  EXPECT_EQ(get(button, 226), "400");
  EXPECT_EQ(set(button, 226, "striped"), 0);
  // Looks for the number anywhere in the error text, not just at its start.
  EXPECT_NE(runtimeErrors().find("359"), std::string::npos);
}

}  // namespace
