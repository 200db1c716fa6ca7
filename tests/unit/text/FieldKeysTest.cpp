// Fields and the keyboard through the Application's key entry point: typing and its undo
// record, deleting and joining (with the join the paragraph length refuses), tab and return,
// caret moves with the goal column, read-only fields, the focus messages and the composition.
#include <string>

#include "../objects/PointerWorld.h"
#include "objects/DataTransfer.h"
#include "objects/UndoRecord.h"
#include "platform/Keysyms.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"

namespace {

// Sends key presses to text fields and checks the text, selection, focus, script messages and undo
// record that come of them. A test builds its fields with field() or editing(), sets a caret or
// selection by offset, sends keys with key() or type(), and reads the result back through text(),
// selection() and record(). Offsets run over the whole field and count a paragraph break as one
// character, so in "ab\ncd" the second paragraph starts at 3. Focus, modifiers and the caret are
// globals, so the order of focusing, selecting and typing matters in every test that mixes them.
constexpr uint32_t kKeyHome = 0xFF50, kKeyEnd = 0xFF57;
// These bits go straight into gModifierKeys, which key() sets around each press.
constexpr uint16_t kShift = 1, kControl = 2;

// Each focus and editing message a field gets, with the field's name.
constexpr const char* kFocusRecorder =
    "on openField\n  put \"open\" && the short name of me\nend openField\n"
    "on closeField\n  put \"close\" && the short name of me\nend closeField\n"
    "on exitField\n  put \"exit\" && the short name of me\nend exitField\n"
    "on focusIn\n  put \"in\" && the short name of me\nend focusIn\n"
    "on focusOut\n  put \"out\" && the short name of me\nend focusOut\n";

class FieldKeysTest : public PointerTest {
 protected:
  // Both globals outlive a test. The focused field belongs to the test that is ending, and a test
  // that stops at a failed assertion may not have set the arrow key option back to 1.
  void TearDown() override {
    gFocusedField = nullptr;
    gArrowKeysMoveCaret = 1;
    PointerTest::TearDown();
  }
  // The field carries its own font, so columns and line heights do not hang on a font set
  // elsewhere. The text goes in after open(), and its length is passed explicitly.
  Field* field(const char* name, const Rect& r, const std::string& text, uint32_t addFlags = 0) {
    Field* f = place<Field>(r);
    (void)f->setName(StringRef::fromCString(name));
    f->flags |= kHasOwnFont | kVisible | addFlags;
    f->fontIndex = stack->findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
    f->open();
    EXPECT_TRUE(f->setText(0, StringRef(text.data(), static_cast<uint32_t>(text.size())), false));
    return f;
  }
  // A field that has the focus and edits.
  Field* editing(const std::string& text, uint32_t addFlags = 0) {
    Field* f = field("f", Rect{10, 10, 300, 120}, text, addFlags);
    // Focusing leaves the caret at offset 0 of an editable field: typing "x" straight after this
    // into "abc" gives "xabc". Tests that need another place select it themselves.
    EXPECT_TRUE(card->setFocusTo(f));
    return f;
  }
  // The modifiers are not an argument of onKeyDown, so they are put in the global for this one
  // press and cleared again; otherwise the next key would count as shifted too. The text is what
  // the key types, empty for keys such as the arrows.
  void key(uint32_t keysym, uint16_t modifiers = 0, const char* text = "") {
    gModifierKeys = modifiers;
    (void)gApplication->onKeyDown(&window, text, keysym);
    gModifierKeys = 0;
  }
  void type(const std::string& text) {
    for (char c : text) {
      const char one[2] = {c, 0};
      // For printable ASCII the keysym equals the character code. The cast through uint8_t keeps a
      // byte above 127 from becoming a huge keysym by sign extension.
      key(static_cast<uint8_t>(c), 0, one);
    }
  }
  std::string text(Field* f) {
    ScriptValue value;
    EXPECT_TRUE(f->getPlainText(0, value));
    return std::string(value.getText().view());
  }
  // Gives "start,end" with the lower offset first, so a caret reads as an equal pair such as
  // "2,2"; "-" means the field reports no selection.
  std::string selection(Field* f) {
    uint32_t start = 0, end = 0;
    if (!f->getSelectionRange(false, start, end, true, false)) return "-";
    return std::to_string(start) + "," + std::to_string(end);
  }
  const UndoRecord* record() { return gUndoRecorder->record(); }
  // Undoing twice in a row redoes, which the tests use to check both directions. A failed
  // assertion here ends only this helper, and the test goes on.
  void undo() { ASSERT_TRUE(gUndoRecorder->undo()); }
};

TEST_F(FieldKeysTest, TypingOverADeletedWordIsOneRecordThatUndoesAndRedoes) {
  Field* f = editing("one two three");
  // Offsets 4 to 7 are the word "two"; the first typed character replaces it and the others
  // follow.
  ASSERT_TRUE(f->selectTextRange(4, 7, false, true));
  type("xyz");
  EXPECT_EQ(text(f), "one xyz three");
  ASSERT_NE(record(), nullptr);
  EXPECT_EQ(record()->kind, kUndoTextTyped);
  // One record covers all three characters, though each came as a key of its own: it starts at 4
  // and is 3 long.
  EXPECT_EQ(record()->edit.start, 4);
  EXPECT_EQ(record()->edit.length, 3);
  undo();
  EXPECT_EQ(text(f), "one two three");
  // The undo gives back the selection along with the replaced word.
  EXPECT_EQ(selection(f), "4,7");
  undo();
  EXPECT_EQ(text(f), "one xyz three");
  // Typing elsewhere starts a new record; Backspace replaces it with a deletion.
  key(kKeyEnd);
  type("!");
  // "one xyz three" has 13 characters, so the "!" typed after End starts a record at 13 instead of
  // lengthening the one at 4.
  EXPECT_EQ(record()->edit.start, 13);
  key(kKeyBackSpace);
  EXPECT_EQ(record()->kind, kUndoTextDeleted);
  EXPECT_EQ(text(f), "one xyz three");
  // The deletion is now the record, so this undo brings the "!" back; it does not take the typing
  // away.
  undo();
  EXPECT_EQ(text(f), "one xyz three!");
}

TEST_F(FieldKeysTest, ClipboardKeysCopyCutAndPasteWithShiftInsertAndUndo) {
  DataTransfer clipboard(DataTransfer::kClipboard);
  gClipboard = &clipboard;
  Field* f = editing("one two");
  ASSERT_TRUE(f->selectTextRange(0, 3, false, true));
  key('c', kControl, "c");
  // A caret at 7, the end of the text, makes the paste an insertion; with "one" still selected it
  // would have replaced the word.
  ASSERT_TRUE(f->selectTextRange(7, 7, false, true));
  key(kKeyInsert, kShift);
  EXPECT_EQ(text(f), "one twoone");
  ASSERT_NE(record(), nullptr);
  // A paste is recorded as the same kind as typing, and one undo takes all of it away.
  EXPECT_EQ(record()->kind, kUndoTextTyped);
  undo();
  EXPECT_EQ(text(f), "one two");
  // Shift with Delete cuts; pasting over a selection undoes in one step.
  ASSERT_TRUE(f->selectTextRange(3, 7, false, true));
  key(kKeyDelete, kShift);
  EXPECT_EQ(text(f), "one");
  ASSERT_TRUE(f->selectTextRange(0, 3, false, true));
  key('v', kControl, "v");
  EXPECT_EQ(text(f), " two");
  undo();
  EXPECT_EQ(text(f), "one");
  gClipboard = nullptr;
}

TEST_F(FieldKeysTest, BackspaceAndDeleteJoinParagraphsAndUndoSplitsAgain) {
  Field* f = editing("ab\ncd");
  // At the text's start nothing changes and nothing is recorded.
  key(kKeyBackSpace);
  EXPECT_EQ(text(f), "ab\ncd");
  EXPECT_EQ(record(), nullptr);
  // Offset 3 is the start of "cd", just after the break at 2. Backspace here removes the break and
  // no letter, and leaves the caret at 2 where the paragraphs met.
  ASSERT_TRUE(f->selectTextRange(3, 3, false, true));
  key(kKeyBackSpace);
  EXPECT_EQ(text(f), "abcd");
  EXPECT_EQ(selection(f), "2,2");
  ASSERT_NE(record(), nullptr);
  // A removed break is marked in the record, since bringing it back means splitting a paragraph
  // and not only inserting characters.
  EXPECT_TRUE(record()->edit.joinedParagraphs);
  undo();
  EXPECT_EQ(text(f), "ab\ncd");
  undo();
  EXPECT_EQ(text(f), "abcd");
  // Delete at a paragraph's end joins the next; at the text's end nothing happens.
  ASSERT_TRUE(f->selectTextRange(2, 2, false, true));
  key(kKeyReturn);
  EXPECT_EQ(text(f), "ab\ncd");
  // Return left the caret at 3, in the new paragraph; it has to go back to 2, before the break,
  // for Delete to join.
  ASSERT_TRUE(f->selectTextRange(2, 2, false, true));
  key(kKeyDelete);
  EXPECT_EQ(text(f), "abcd");
  ASSERT_TRUE(f->selectTextRange(4, 4, false, true));
  key(kKeyDelete);
  EXPECT_EQ(text(f), "abcd");
  // Control deletes the word before.
  key(kKeyBackSpace, kControl);
  EXPECT_EQ(text(f), "");
}

TEST_F(FieldKeysTest, AJoinPastTheParagraphLengthKeepsTheBreak) {
  // Joined, the paragraphs would hold 65000 + 1000 = 66000 characters, and a 16-bit length ends at
  // 65535. The break is at offset 65000, so Backspace is tried from 65001 and Delete from 65000.
  const std::string longLine(65000, 'a');
  Field* f = editing(longLine + "\n" + std::string(1000, 'b'));
  const std::string before = text(f);
  ASSERT_TRUE(f->selectTextRange(65001, 65001, false, true));
  key(kKeyBackSpace);
  EXPECT_EQ(text(f), before);
  // A refused join leaves no record either, so there is no empty step to undo.
  EXPECT_EQ(record(), nullptr);
  ASSERT_TRUE(f->selectTextRange(65000, 65000, false, true));
  key(kKeyDelete);
  EXPECT_EQ(text(f), before);
  EXPECT_EQ(record(), nullptr);
  // A selection across the break goes, the break stays, and undo gives the text back.
  ASSERT_TRUE(f->selectTextRange(64990, 65011, false, true));
  key(kKeyBackSpace);
  EXPECT_EQ(text(f), std::string(64990, 'a') + "\n" + std::string(990, 'b'));
  undo();
  EXPECT_EQ(text(f), before);
  // The second undo redoes the deletion, and the break has to survive that way too.
  undo();
  EXPECT_EQ(text(f), std::string(64990, 'a') + "\n" + std::string(990, 'b'));
}

TEST_F(FieldKeysTest, TabMovesTheFocusWithoutStopsAndTypesWithThem) {
  Field* first = field("first", Rect{10, 10, 200, 40}, "one");
  Field* second = field("second", Rect{10, 60, 200, 40}, "two");
  ASSERT_TRUE(card->setFocusTo(first));
  key(kKeyTab);
  EXPECT_EQ(gFocusedField, second);
  // Unchanged text shows that the Tab moved the focus without also being typed.
  EXPECT_EQ(text(first), "one");
  key(kKeyTab, kShift);
  EXPECT_EQ(gFocusedField, first);
  // One tab stop is enough to turn Tab from a focus key into a character.
  first->tabStops = {40};
  ASSERT_TRUE(first->selectTextRange(3, 3, false, true));
  key(kKeyTab);
  EXPECT_EQ(gFocusedField, first);
  EXPECT_EQ(text(first), "one\t");
}

TEST_F(FieldKeysTest, ReturnBreaksTheLineOrAdvancesFromTheLastVisibleLine) {
  Field* f = editing("abcd");
  ASSERT_TRUE(f->selectTextRange(2, 2, false, true));
  key(kKeyReturn);
  EXPECT_EQ(text(f), "ab\ncd");
  EXPECT_EQ(selection(f), "3,3");
  // One line high: Return goes on to the next field and changes nothing.
  Field* line = field("line", Rect{10, 150, 200, 24}, "only", kFieldAdvanceOnReturn);
  // Made after "line", this field follows it in the focus order; the field "f" comes before both
  // and must not get the focus.
  Field* next = field("next", Rect{10, 200, 200, 24}, "");
  ASSERT_TRUE(card->setFocusTo(line));
  key(kKeyReturn);
  EXPECT_EQ(text(line), "only");
  EXPECT_EQ(gFocusedField, next);
}

TEST_F(FieldKeysTest, CaretKeysMoveByCharactersWordsLinesAndEnds) {
  // The first paragraph is 0 to 16, the break is at 16, and the second paragraph runs from 17 to
  // 28. So Right from 16 crosses to 17, End stops at 16, and Control with End goes to 28. Control
  // with Right stops at a word's end (0 to 5), and with Left at a word's start (8 to 6).
  Field* f = editing("alpha beta gamma\nsecond line");
  struct Case {
    uint32_t from, keysym;
    uint16_t modifiers;
    const char* expected;
  } cases[] = {
      {0, kKeyRight, 0, "1,1"},         {3, kKeyLeft, 0, "2,2"},       {0, kKeyRight, kControl, "5,5"},
      {8, kKeyLeft, kControl, "6,6"},   {16, kKeyRight, 0, "17,17"},   {17, kKeyLeft, 0, "16,16"},
      {8, kKeyHome, 0, "0,0"},          {8, kKeyEnd, 0, "16,16"},      {20, kKeyHome, kControl, "0,0"},
      {2, kKeyEnd, kControl, "28,28"},  {2, kKeyRight, kShift, "2,3"}, {5, kKeyLeft, kShift, "4,5"},
      {15, kKeyRight, kShift, "15,16"}, {0, kKeyEnd, kShift, "0,16"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh caret, so none depends on the case before it.
    ASSERT_TRUE(f->selectTextRange(c.from, c.from, false, true));
    key(c.keysym, c.modifiers);
    EXPECT_EQ(selection(f), c.expected) << c.from << " " << c.keysym << " " << c.modifiers;
  }
  // Left and right collapse a selection to its ends.
  ASSERT_TRUE(f->selectTextRange(6, 10, false, true));
  // With a selection the key only collapses it and takes no further step: Left gives 6 and not 5,
  // Right gives 10 and not 11.
  key(kKeyLeft);
  EXPECT_EQ(selection(f), "6,6");
  ASSERT_TRUE(f->selectTextRange(6, 10, false, true));
  key(kKeyRight);
  EXPECT_EQ(selection(f), "10,10");
}

TEST_F(FieldKeysTest, UpAndDownKeepTheGoalColumn) {
  // The paragraphs start at 0, 9 and 12. From column 6, Down stops at 11, the end of the short
  // "ab", but the column is remembered, so the next Down reaches 12 + 6 = 18. Going up passes 11
  // again and returns to 6.
  Field* f = editing("abcdefgh\nab\nabcdefgh");
  ASSERT_TRUE(f->selectTextRange(6, 6, false, true));
  // Right and Left cancel out, so the first Down starts from column 6 as reached by caret keys.
  key(kKeyRight);
  key(kKeyLeft);
  key(kKeyDown);
  EXPECT_EQ(selection(f), "11,11");
  key(kKeyDown);
  EXPECT_EQ(selection(f), "18,18");
  key(kKeyUp);
  key(kKeyUp);
  EXPECT_EQ(selection(f), "6,6");
}

TEST_F(FieldKeysTest, ReadOnlyFieldsMoveTheCaretButTakeNoText) {
  Field* f = editing("fixed text", kFieldReadOnly);
  // Set directly, so the test does not depend on what focusing a read-only field does to this
  // global.
  gFocusedField = f;
  ASSERT_TRUE(f->selectTextRange(0, 0, false, true));
  type("xy");
  key(kKeyBackSpace);
  EXPECT_EQ(text(f), "fixed text");
  key(kKeyRight);
  key(kKeyRight);
  // Two steps from 0 also show that the refused keys did not move the caret.
  EXPECT_EQ(selection(f), "2,2");
}

TEST_F(FieldKeysTest, ArrowKeysAreLeftToScriptsWhenTheyDoNotMoveTheCaret) {
  Field* f = editing("abc");
  // The handler passes the message on, so the field's own handling of the arrow still follows the
  // script.
  setScript(f, "on arrowKey k\n  put \"arrow\" && k\n  pass arrowKey\nend arrowKey\n");
  ASSERT_TRUE(f->selectTextRange(1, 1, false, true));
  gArrowKeysMoveCaret = 0;
  EXPECT_EQ(output([&] { key(kKeyRight); }), "arrow right\n");
  EXPECT_EQ(selection(f), "1,1");
  gArrowKeysMoveCaret = 1;
  // The script hears the arrow with either setting; only the caret's move differs.
  EXPECT_EQ(output([&] { key(kKeyRight); }), "arrow right\n");
  EXPECT_EQ(selection(f), "2,2");
}

TEST_F(FieldKeysTest, FocusMessagesAndTheFieldThatKeepsItsSelection) {
  Field* a = field("a", Rect{10, 10, 200, 40}, "one");
  Field* b = field("b", Rect{10, 60, 200, 40}, "two", kFieldReadOnly);
  setScript(a, kFocusRecorder);
  setScript(b, kFocusRecorder);
  EXPECT_EQ(output([&] { ASSERT_TRUE(card->setFocusTo(a)); }), "open a\n");
  EXPECT_EQ(gFocusedField, a);
  // An editable field hears "open" and "exit", while the read-only one hears "in" and "out".
  // Leaving without a change gives "exit".
  EXPECT_EQ(output([&] { ASSERT_TRUE(card->setFocusTo(b)); }), "exit a\nin b\n");
  EXPECT_EQ(output([&] { ASSERT_TRUE(card->setFocusTo(a)); }), "out b\nopen a\n");
  // The typed character is the one difference from the round before, and it turns "exit a" into
  // "close a".
  type("!");
  EXPECT_EQ(output([&] { ASSERT_TRUE(card->setFocusTo(b)); }), "close a\nin b\n");
  // A field that keeps a selection stays the one that edits when a button takes the focus.
  ASSERT_TRUE(card->setFocusTo(a));
  ASSERT_TRUE(a->selectTextRange(0, 2, false, true));
  Button* button = place(Rect{250, 10, 60, 20});
  ASSERT_TRUE(card->setFocusTo(button));
  EXPECT_EQ(gFocusedField, a);
  EXPECT_EQ(selection(a), "0,2");
}

TEST_F(FieldKeysTest, AFieldOfAnotherStackTakesTheTextCursorFromTheEditingField) {
  Field* a = field("a", Rect{10, 10, 200, 40}, "one");
  setScript(a, kFocusRecorder);
  ASSERT_TRUE(card->setFocusTo(a));
  ASSERT_TRUE(a->selectTextRange(0, 2, false, true));
  // Marked by hand, so that bringing the other stack to the front has a focus to take away.
  stack->stateFlags |= kStackHasFocus;
  Stack* other = addMainStack("other");
  NativeWindow otherWindow;
  other->rect = Rect{0, 0, 300, 200};
  other->window = &otherWindow;
  // The second stack is opened by hand on a window local to this test, so the end of the test
  // closes its card and takes back both the window and the count.
  other->openCount = 1;
  Card* otherCard = addCard(other);
  otherCard->rect = other->rect;
  otherCard->open();
  Field* b = addControl<Field>(other, otherCard);
  b->rect = Rect{10, 10, 200, 40};
  b->flags |= kVisible;
  otherCard->addControl(b, false);
  ASSERT_TRUE(b->setText(0, StringRef::fromCString("two"), false));
  // The editing field's selection goes, then its stack loses the focus and with it the field.
  EXPECT_EQ(output([&] { other->bringToFront(b); }), "exit a\n");
  EXPECT_FALSE(a->stateFlags & kHasFocus);
  EXPECT_FALSE(a->hasTextSelection());
  EXPECT_EQ(gFocusedField, b);
  otherCard->close();
  other->window = nullptr;
  other->openCount = 0;
}

TEST_F(FieldKeysTest, ALayoutChangeKeepsTheSelectionAndTheCaretAndAListItsHilitesAndPutTextDropsIt) {
  Field* f = editing("one\ntwo three\nfour");
  // Offsets 4 to 12 lie wholly in the second paragraph, which is 4 to 13.
  ASSERT_TRUE(f->selectTextRange(4, 12, false, true));
  ASSERT_EQ(f->setPropertyFromText(kPropertyTextSize, StringRef::fromCString("18")), 1);
  EXPECT_EQ(selection(f), "4,12");
  EXPECT_EQ(gFocusedField, f);
  // Only the selected paragraph shows a selection.
  EXPECT_FALSE(f->paragraphs->hasSelection());
  // Text put into the field takes the selection away from every paragraph.
  ASSERT_TRUE(f->selectTextRange(2, 6, false, true));
  ASSERT_EQ(f->replaceRange(0, 17, 17, StringRef::fromCString("!"), false), 1);
  for (Paragraph* p = f->paragraphs; p; p = p->nextAs<Paragraph>()) {
    EXPECT_FALSE(p->hasSelection());
    if (f->isLastParagraph(p)) break;
  }
  // Takes the "!" out again, so that the offsets below fit the original text.
  ASSERT_EQ(f->replaceRange(0, 17, 18, StringRef(), false), 1);
  ASSERT_TRUE(f->selectTextRange(9, 9, false, true));
  ASSERT_EQ(f->setPropertyFromText(kPropertyDontWrap, StringRef::fromCString("true")), 1);
  // The caret at 9 stands after "two t"; a character typed after the wrapping change shows it is
  // still there.
  type("!");
  EXPECT_EQ(text(f), "one\ntwo t!hree\nfour");
  Field* list = field("list", Rect{10, 140, 200, 80}, "a\nb\nc", kFieldListMode | kFieldReadOnly);
  ScriptValue lines;
  lines.setText("2", 1);
  ASSERT_TRUE(list->setHilitedLineNumbers(lines, false));
  ASSERT_EQ(list->setPropertyFromText(kPropertyTextSize, StringRef::fromCString("18")), 1);
  list->getHilitedLineNumbers(lines);
  EXPECT_EQ(lines.getText().view(), "2");
}

TEST_F(FieldKeysTest, TypingHidesThePointerUntilItMoves) {
  Field* f = editing("abc");
  move(390, 290);
  CursorHandle hidden = platform->getStandardCursor(kHiddenCursor);
  // The pointer moves first, so the hidden cursor cannot be left over from earlier and pass the
  // check below.
  ASSERT_NE(platform->lastCursor, hidden);
  type("x");
  EXPECT_EQ(text(f), "xabc");
  EXPECT_EQ(platform->lastCursor, hidden);
  move(380, 290);
  EXPECT_NE(platform->lastCursor, hidden);
}

TEST_F(FieldKeysTest, TabbingIntoAnAdvancingFieldSelectsAllButClickingDoesNot) {
  Field* first = field("first", Rect{10, 10, 200, 30}, "one");
  Field* second = field("second", Rect{10, 60, 200, 30}, "two words", kFieldAdvanceOnReturn);
  ASSERT_TRUE(card->setFocusTo(first));
  key(kKeyTab);
  EXPECT_EQ(gFocusedField, second);
  EXPECT_EQ(selection(second), "0,9");
  ASSERT_TRUE(card->setFocusTo(first));
  // The pressed state makes this look like a focus change caused by a click, which must not select
  // the whole text.
  second->stateFlags |= kPressed;
  ASSERT_TRUE(card->setFocusTo(second));
  second->stateFlags &= ~kPressed;
  EXPECT_NE(selection(second), "0,9");
}

TEST_F(FieldKeysTest, AListHilitesItsCurrentLineOnFocusUnlessItToggles) {
  const uint32_t list = kFieldListMode | kFieldReadOnly | kFieldNoWrap;
  Field* plain = field("plain", Rect{10, 10, 200, 60}, "one\ntwo", list);
  Field* toggling = field("toggling", Rect{10, 80, 200, 60}, "one\ntwo", list | kFieldToggleHilite);
  ASSERT_TRUE(card->setFocusTo(plain));
  EXPECT_TRUE(plain->paragraphs->hasSelection());
  EXPECT_FALSE(plain->paragraphs->nextAs<Paragraph>()->hasSelection());
  ASSERT_TRUE(card->setFocusTo(toggling));
  EXPECT_FALSE(toggling->paragraphs->hasSelection());
}

TEST_F(FieldKeysTest, ArrowKeysMoveTheHilitedLineOfAList) {
  Field* list =
      field("list", Rect{10, 10, 200, 80}, "one\ntwo\nthree", kFieldListMode | kFieldReadOnly | kFieldNoWrap);
  ASSERT_TRUE(card->setFocusTo(list));
  auto hilited = [&] {
    ScriptValue value;
    list->getHilitedLineNumbers(value);
    return std::string(value.getText().view());
  };
  // Focusing already hilited the first line, so the first Down goes to the second.
  EXPECT_EQ(hilited(), "1");
  key(kKeyDown);
  EXPECT_EQ(hilited(), "2");
  key(kKeyDown);
  // This press already stands on the last line and changes nothing: no wrapping to the first.
  key(kKeyDown);
  EXPECT_EQ(hilited(), "3");
  key(kKeyUp);
  EXPECT_EQ(hilited(), "2");
  type("x");
  EXPECT_EQ(text(list), "one\ntwo\nthree");
}

TEST_F(FieldKeysTest, TheCaretShowsInTheFocusedFieldAndBlinks) {
  Field* f = editing("abc");
  EXPECT_TRUE(gCaretShown);
  EXPECT_EQ(gCaretField, f);
  // A copy, since the next key moves the global rectangle.
  const Rect first = gCaretRect;
  key(kKeyRight);
  EXPECT_GT(gCaretRect.x, first.x);
  // The tick is delivered by hand, so the blink needs no waiting: each tick flips the caret.
  f->deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
  EXPECT_FALSE(gCaretShown);
  f->deliverTimedMessage(engineMessageText(kMessageTimerTick), nullptr);
  EXPECT_TRUE(gCaretShown);
  // A selection shows no caret.
  ASSERT_TRUE(f->selectTextRange(0, 2, false, true));
  f->placeCaret(false, false);
  EXPECT_FALSE(gCaretShown);
}

TEST_F(FieldKeysTest, ACharacterOutsideTheHostSetGoesInAsTwoByteText) {
  Field* f = editing("ab");
  ASSERT_TRUE(f->selectTextRange(1, 1, false, true));
  // Keysyms from 0x01000000 up carry a Unicode code point in their low part, here U+0436. The "?"
  // passed as the key's text must not be what goes in.
  key(0x01000436, 0, "?");  // CYRILLIC SMALL LETTER ZHE
  Paragraph* p = f->paragraphs;
  // Lengths count bytes: one for "a", two for the new character and one for "b".
  ASSERT_EQ(p->getLength(), 4);
  TextRun* run = p->runAt(1, false);
  EXPECT_EQ(run->charSize(), 2);
  uint16_t unit = 0;
  // Copied bytewise because the character starts at the odd offset 1, where reading a uint16_t
  // directly could be misaligned.
  std::memcpy(&unit, p->getText() + 1, 2);
  EXPECT_EQ(unit, 0x0436);
  EXPECT_EQ(p->runAt(0, false)->charSize(), 1);
}

TEST_F(FieldKeysTest, ACompositionShowsItsTextUntilTheInputMethodCommits) {
  Field* f = editing("ab");
  ASSERT_TRUE(f->selectTextRange(2, 2, false, true));
  platform->composition.start();
  const char kana[] = "\xe3\x81\x8b";  // HIRAGANA KA, read as '?' in host text
  platform->composition.change(1, 0, 0, kana, 3, nullptr);
  gApplication->onCompositionChanged(&window);
  EXPECT_TRUE(gCompositionActive);
  EXPECT_EQ(text(f), "ab?");
  platform->composition.change(2, 0, 1, "xy", 2, nullptr);
  gApplication->onCompositionChanged(&window);
  // The new composition text replaces the earlier "?" instead of following it.
  EXPECT_EQ(text(f), "abxy");
  EXPECT_EQ(gCompositionLength, 2);
  // The input method finishes, then sends the committed text as a key.
  platform->composition.finish();
  gApplication->onCompositionChanged(&window);
  EXPECT_FALSE(gCompositionActive);
  // Finishing takes the shown text out. The committed text comes only with the key below, so it
  // cannot appear twice.
  EXPECT_EQ(text(f), "ab");
  key('Z', 0, "Z");
  EXPECT_EQ(text(f), "abZ");
}

}  // namespace
