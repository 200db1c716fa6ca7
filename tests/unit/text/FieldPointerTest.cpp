// Fields under the pointer, driven through the Application's window events on the windowless
// binding: the selection a click, a drag and a release make, the messages a press and a release
// send, list hiliting by clicks with shift and control, linked text, and the middle-button paste
// and the primary selection.
#include <cstdlib>
#include <string>
#include <tuple>

#include "../objects/PointerWorld.h"
#include "controls/Scrollbar.h"
#include "objects/DataTransfer.h"
#include "script/EngineMessages.h"
#include "text/Field.h"
#include "text/Paragraph.h"

namespace {

// Sends presses, moves and releases to text fields and checks the selection, hilited lines, script
// messages, cursor and text that follow. The fixture's at() turns a paragraph and a position in it
// into a window point, events go to that point, and output() collects what the scripts print while
// they are handled. Selections are compared as offsets over the whole field, with a paragraph
// break counting as one character. The focused and pressed fields, the modifiers and the transfers
// are globals that the fixture clears between tests.
constexpr const char* kRecorder =
    "on mouseDown n\n  put \"down\" && n\nend mouseDown\n"
    "on mouseUp n\n  put \"up\" && n\nend mouseUp\n"
    "on mouseRelease n\n  put \"release\" && n\nend mouseRelease\n"
    "on selectionChanged\n  put \"selection\"\nend selectionChanged\n";

class FieldPointerTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    // A transfer is made only where none exists, and ownsTransfer remembers it, so TearDown
    // deletes only what this fixture made.
    if (!gSelectionTransfer) {
      gSelectionTransfer = new DataTransfer(DataTransfer::kSelection);
      ownsTransfer = true;
    }
  }
  void TearDown() override {
    // Both pointers name fields of the ending test, so they go before the base class tears its
    // objects down.
    gFocusedField = nullptr;
    gPressedField = nullptr;
    gModifierKeys = 0;
    if (ownsTransfer) {
      delete gSelectionTransfer;
      gSelectionTransfer = nullptr;
    }
    if (ownsDragData) {
      delete gDragData;
      gDragData = nullptr;
    }
    PointerTest::TearDown();
  }
  // A field of lines 20 pixels high from (10, 10), 200 wide, in DejaVu Sans 12 px.
  Field* field(const char* text, uint32_t addFlags = 0, const char* script = kRecorder) {
    // Each field gets the same rectangle; a test with several moves the others by changing their
    // rect.
    Field* f = place<Field>(Rect{10, 10, 200, 120}, script);
    f->flags |= kHasOwnFont | addFlags;
    f->fontIndex = stack->findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
    // Without wrapping, a paragraph of a list is one line, so paragraph index 3 in at() is the
    // hilited line "4".
    if (addFlags & kFieldListMode) f->flags |= kFieldReadOnly | kFieldNoWrap;
    EXPECT_TRUE(f->setText(0, StringRef::fromCString(text), false));
    return f;
  }
  // The window point of the boundary before the position of the paragraph (0-based).
  std::pair<int16_t, int16_t> at(Field* f, int index, uint16_t position) {
    Paragraph* p = f->paragraphs;
    while (index-- > 0) p = p->nextAs<Paragraph>();
    int32_t x = 0, y = 0;
    // The point comes relative to the paragraph. The text rectangle, the alignment, the
    // paragraph's top and the horizontal scroll then turn it into a window point. The index must
    // name an existing paragraph, as nothing checks it.
    p->pointOfPosition(position, 0, f->fixedLineHeight, x, y, f->getEffectiveFont());
    const Rect text = f->getTextRect();
    return {static_cast<int16_t>(text.x + f->alignmentOffset() + x - f->scrollX - 2),
            static_cast<int16_t>(text.y + f->paragraphTop(p) + y - 6 + 3)};
  }
  std::string clickAt(Field* f, int index, uint16_t position, uint16_t modifiers = 0) {
    auto [x, y] = at(f, index, position);
    // The modifiers stay set for both the press and the release, and are cleared so the next click
    // is a plain one.
    gModifierKeys = modifiers;
    std::string out = click(x, y);
    gModifierKeys = 0;
    return out;
  }
  std::string selection(Field* f) {
    uint32_t start = 0, end = 0;
    if (!f->getSelectionRange(false, start, end, false, false)) return "-";
    return std::to_string(start) + "," + std::to_string(end);
  }
  static std::string text(Field* f) {
    ScriptValue value;
    EXPECT_TRUE(f->getPlainText(0, value));
    return std::string(value.getText().view());
  }
  // Gives line numbers counted from 1 and separated by commas, or an empty string when no line is
  // hilited.
  std::string hilited(Field* f) {
    ScriptValue value;
    f->getHilitedLineNumbers(value);
    return std::string(value.getText().view());
  }

  bool ownsTransfer = false;
  // Set by the test that needs drag data, and only if it had to make the object itself.
  bool ownsDragData = false;
};

TEST_F(FieldPointerTest, AnEditableFieldSelectsByDragAndAReleaseInTheSelectionPlacesTheCaret) {
  Field* f = field("alpha beta gamma\nsecond line");
  auto [x0, y0] = at(f, 0, 6);
  // Position 6 of the second paragraph is offset 17 + 6 = 23, as the first paragraph has 16
  // characters and a break.
  auto [x1, y1] = at(f, 1, 6);
  const std::string out = output([&] {
    press(x0, y0);
    move(x1, y1);
    release();
  });
  // An editable field sends no press and release messages; the selection's change is told.
  EXPECT_EQ(out, "selection\n");
  EXPECT_EQ(selection(f), "6,23");
  EXPECT_EQ(gFocusedField, f);
  // A press inside the selection keeps it until the release, which places the caret there.
  auto [x2, y2] = at(f, 0, 8);
  (void)output([&] {
    press(x2, y2);
    // The press may be the start of dragging the selected text, so only the release can settle
    // that it was a click.
    EXPECT_EQ(selection(f), "6,23");
    release();
  });
  EXPECT_EQ(selection(f), "8,8");
}

TEST_F(FieldPointerTest, ADoubleClickSelectsTheWordAndATripleClickTheParagraphWithItsBreak) {
  Field* f = field("alpha beta gamma\nsecond line");
  auto [x, y] = at(f, 0, 7);
  (void)output([&] {
    // The double click arrives as one plain click followed by the double-down and double-up
    // events, and position 7 lies inside "beta", 6 to 10.
    press(x, y);
    release();
    hold(1);
    (void)gApplication->onMouseDoubleDown(&window, 1);
    hold(0);
    (void)gApplication->onMouseDoubleUp(&window, 1);
  });
  EXPECT_EQ(selection(f), "6,10");
  // The field learns of a triple click from the platform during an ordinary press, so the flag is
  // set around this one and cleared after it.
  platform->tripleClick = true;
  (void)output([&] {
    press(x, y);
    release();
  });
  platform->tripleClick = false;
  // The end is 17 and not 16 because the break is selected along with the paragraph.
  EXPECT_EQ(selection(f), "0,17");
}

TEST_F(FieldPointerTest, ListClicksHiliteByShiftControlAndTheirFlags) {
  // Clicks are given as 0-based lines and the result as 1-based numbers: a click on 1 and a
  // shift-click on 3 give "2,3,4". The range also grows upwards, so 3 and then 0 give "1,2,3,4". A
  // control-click on a line that is already hilited takes it away, which leaves the empty string.
  struct Case {
    uint32_t flags;
    uint16_t firstModifiers;
    int first;
    uint16_t secondModifiers;
    int second;
    const char* hilited;
  } cases[] = {
      {0, 0, 1, 0, 3, "4"},
      {0, 0, 1, kShiftKeyBit, 3, "4"},  // without multiLineHilite shift hilites one line
      {kFieldMultiLineHilite, 0, 1, kShiftKeyBit, 3, "2,3,4"},
      {kFieldMultiLineHilite, 0, 3, kShiftKeyBit, 0, "1,2,3,4"},
      {kFieldMultiLineHilite | kFieldDisjointHilite, 0, 0, kControlKeyBit, 2, "1,3"},
      {kFieldMultiLineHilite | kFieldDisjointHilite, 0, 2, kControlKeyBit, 2, ""},
      {kFieldMultiLineHilite, 0, 0, kControlKeyBit, 2, "3"},  // control toggles only when disjoint
      {kFieldToggleHilite, 0, 1, 0, 1, ""},
      {kFieldToggleHilite, 0, 1, 0, 2, "3"},
  };
  Field* f = field("one\ntwo\nthree\nfour\nfive", kFieldListMode);
  // The flags are kept so that each case adds its own to a plain list, and none inherits those of
  // the case before.
  const uint32_t listFlags = f->flags;
  for (const Case& c : cases) {
    f->flags = listFlags | c.flags;
    (void)f->unhiliteAll();
    // Cleared along with the hilites, so that no case starts from the range the last one left.
    f->selectionFirst = f->selectionLast = nullptr;
    (void)clickAt(f, c.first, 1, c.firstModifiers);
    (void)clickAt(f, c.second, 1, c.secondModifiers);
    EXPECT_EQ(hilited(f), c.hilited) << c.flags << " " << c.first << " " << c.second;
  }
}

TEST_F(FieldPointerTest, AListSendsTheReleaseOnALineAndTheReleaseOutsideBelowItsText) {
  Field* f = field("one\ntwo", kFieldListMode);
  EXPECT_EQ(clickAt(f, 1, 1), "down 1\nselection\nup 1\n");
  EXPECT_EQ(hilited(f), "2");
  // The field reaches down to 130, so this point is inside it but below its two lines. The release
  // is then told as "release", and neither the hilite nor the selection message follows.
  EXPECT_EQ(click(50, 120), "down 1\nrelease 1\n");
  EXPECT_EQ(hilited(f), "2");
}

TEST_F(FieldPointerTest, AReleasedLinkIsVisitedAndSendsItsLinkTextOrItsWord) {
  const char* script =
      "on linkClicked t\n  put \"link\" && t\n  if t is \"stop\" then exit linkClicked\n  pass linkClicked\n"
      "end linkClicked\non mouseUp n\n  put \"up\" && n\nend mouseUp\n";
  Field* f = field("see the picture here", kFieldReadOnly, script);
  // Offsets 4 to 7 are "the" and 8 to 15 are "picture"; only the second gets a link text of its
  // own.
  ASSERT_EQ(f->setChunkProperty(0, kPropertyTextStyle, StringRef::fromCString("link"), 4, 7), 1);
  ASSERT_EQ(f->setChunkProperty(0, kPropertyTextStyle, StringRef::fromCString("link"), 8, 15), 1);
  ASSERT_EQ(f->setChunkProperty(0, kPropertyLinkText, StringRef::fromCString("#pic"), 8, 15), 1);
  // The handler passes "#pic" on, so the normal release message still follows the link's.
  EXPECT_EQ(clickAt(f, 0, 9), "link #pic\nup 1\n");
  ScriptValue visited;
  ASSERT_EQ(f->getChunkProperty(0, kPropertyVisited, visited, false, 8, 15), 1);
  EXPECT_EQ(visited.getText().view(), "true");
  // A link without its own text sends its word; a handler that takes it keeps the release.
  EXPECT_EQ(clickAt(f, 0, 5), "link the\nup 1\n");
  ASSERT_EQ(f->setChunkProperty(0, kPropertyLinkText, StringRef::fromCString("stop"), 4, 7), 1);
  // For "stop" the handler exits without passing, and no "up 1" comes after it.
  EXPECT_EQ(clickAt(f, 0, 5), "link stop\n");
  // Released away from the pressed link, it is not clicked.
  auto [x, y] = at(f, 0, 9);
  const std::string out = output([&] {
    press(x, y);
    move(200, 100);
    move(static_cast<int16_t>(x + 100), y);
    release();
  });
  EXPECT_EQ(out, "up 1\n");
}

TEST_F(FieldPointerTest, AMiddleClickPastesThePrimarySelectionAndTypesAShortOne) {
  platform->middleButtonPaste = true;
  // The handler swallows "b" and passes the other keys, which shows whether pasted text went
  // through keyDown or not.
  const char* script =
      "on keyDown k\n  put \"key\" && k\n  if k is \"b\" then exit keyDown\n  pass keyDown\nend keyDown\n";
  Field* source = field("the primary selection text that is forty", 0, kRecorder);
  Field* f = field("xy", 0, script);
  // Moved below the first field, which ends at 130, so that presses reach the right one.
  f->rect.y = 140;
  // A drag selection is offered as the primary selection.
  auto [x0, y0] = at(source, 0, 0);
  auto [x1, y1] = at(source, 0, 40);
  (void)output([&] {
    press(x0, y0);
    move(x1, y1);
    release();
  });
  std::string primary;
  ASSERT_TRUE(gSelectionTransfer->getText(primary));
  // The whole text was dragged over, and it is long enough to go in at once: the paste below sends
  // no keyDown.
  EXPECT_EQ(primary.size(), 40u);
  auto [x, y] = at(f, 0, 1);
  EXPECT_EQ(output([&] {
              press(x, y, 2);
              release(2);
            }),
            "");
  EXPECT_EQ(std::string(f->paragraphs->getText(), f->paragraphs->getLength()), "x" + primary + "y");
  // The long text is replaced by three characters. These go in as single keys, so the script hears
  // each of them.
  gSelectionTransfer->clear();
  ASSERT_TRUE(gSelectionTransfer->setData(kTransferText, StringRef::fromCString("abc")));
  ASSERT_TRUE(gSelectionTransfer->commit());
  ASSERT_TRUE(f->setText(0, StringRef::fromCString("xy"), false));
  EXPECT_EQ(output([&] {
              press(x, y, 2);
              release(2);
            }),
            "key a\nkey b\nkey c\n");
  // "a" and "c" were passed on and "b" was not, which leaves "xacy".
  EXPECT_EQ(std::string(f->paragraphs->getText(), f->paragraphs->getLength()), "xacy");
}

TEST_F(FieldPointerTest, TheArrowShowsOverTheSelectedTextAndTheTextCursorElsewhere) {
  Field* f = field("alpha beta gamma\nsecond line");
  CursorHandle textCursor = platform->getStandardCursor(kTextCursor);
  CursorHandle arrow = platform->getStandardCursor(kBrowseCursor);
  auto [x0, y0] = at(f, 0, 6);
  // Position 11 is after the space that follows "beta", so the selection takes that space in.
  auto [x1, y1] = at(f, 0, 11);
  (void)output([&] {
    press(x0, y0);
    move(x1, y1);
    release();
  });
  ASSERT_EQ(selection(f), "6,11");
  // Released over the space after the selected word, the text cursor stays.
  EXPECT_EQ(platform->lastCursor, textCursor);
  auto [x2, y2] = at(f, 0, 8);
  // One pixel further on, the pointer is over selected text, where a press could start a drag; the
  // arrow shows that.
  move(static_cast<int16_t>(x2 + 1), y2);
  EXPECT_EQ(platform->lastCursor, arrow);
  auto [x3, y3] = at(f, 1, 3);
  move(static_cast<int16_t>(x3 + 1), y3);
  EXPECT_EQ(platform->lastCursor, textCursor);
  move(390, 290);
  EXPECT_EQ(platform->lastCursor, arrow);
}

TEST_F(FieldPointerTest, ADragPastTheBottomScrollsTheFieldAndTheSelectionFollows) {
  std::string lines;
  // Far more lines than the 120 pixels of the field can show, so there is room to scroll.
  for (int i = 1; i <= 30; ++i) lines += "line " + std::to_string(i) + "\n";
  Field* f = field(lines.c_str());
  auto [x, y] = at(f, 0, 2);
  uint32_t start = 0, firstEnd = 0, end = 0;
  (void)output([&] {
    press(x, y);
    move(x, 200);  // below the field, which ends at 130
    // The end is noted before any tick, so that growth from the scrolling alone can be told apart
    // from the move.
    ASSERT_TRUE(f->getSelectionRange(false, start, firstEnd, false, false));
    // The repeat ticks are delivered by hand while the pointer rests, so the scrolling does not
    // wait for a clock.
    for (int i = 0; i < 5; ++i) f->deliverTimedMessage(engineMessageText(kMessageRepeatTick), nullptr);
    release();
  });
  EXPECT_GT(f->scrollY, 0);
  ASSERT_TRUE(f->getSelectionRange(false, start, end, false, false));
  // The anchor stays where the press was, and only the other end follows the scrolling.
  EXPECT_EQ(start, 2u);
  EXPECT_GT(end, firstEnd);
  // The caret's line is in view.
  const Rect caret = f->caretRectAt(-1);
  EXPECT_LE(rectBottom(caret), rectBottom(f->getTextRect()) + 2);
}

TEST_F(FieldPointerTest, PressingOrSelectingInAFieldEndsTheEditingOfAnotherButAListKeepsItsHilites) {
  const char* script = "on exitField\n  put \"exit\" && the short name of me\nend exitField\n";
  Field* list = field("one\ntwo\nthree", kFieldListMode, script);
  Field* a = field("alpha beta", kTakesFocus, script);
  Field* b = field("gamma delta", kTakesFocus, script);
  // The list keeps 10 to 130, "a" takes 140 to 180 and "b" 200 to 240, so no click can hit two
  // fields.
  a->rect.y = 140;
  b->rect.y = 200;
  a->rect.height = b->rect.height = 40;
  (void)a->setName(StringRef::fromCString("a"));
  (void)clickAt(list, 1, 1);
  ASSERT_EQ(hilited(list), "2");
  ASSERT_EQ(a->selectTextRange(0, 5, true, true), 1);
  // Selecting in another field leaves the list alone, as its hilites are not an editing selection.
  EXPECT_EQ(hilited(list), "2");
  EXPECT_EQ(gFocusedField, a);
  // A press in another field ends a's editing: its selection goes before it is left.
  EXPECT_EQ(clickAt(b, 0, 2), "exit a\n");
  EXPECT_EQ(gFocusedField, b);
  EXPECT_FALSE(a->hasTextSelection());
  EXPECT_EQ(selection(b), "2,2");
}

TEST_F(FieldPointerTest, AHoverListReleasedOnItsBarTakesTheLineAfterTheFirstShownAsCurrent) {
  std::string lines;
  // The last line has no break after it, so there are exactly 20 lines and no empty one at the
  // end.
  for (int i = 1; i <= 20; ++i) lines += "line " + std::to_string(i) + (i < 20 ? "\n" : "");
  Field* f = field(lines.c_str(), kFieldListMode | kFieldHiliteFollowsPointer);
  bool changed = false;
  // The call gets the field's own scroll and bar members and fills in verticalBar, which is why
  // the pointer is checked after it.
  ASSERT_TRUE(f->setScrollbarProperty(kPropertyVScrollbar, StringRef::fromCString("true"), f->scrollX,
                                      f->scrollY, f->barThickness, f->horizontalBar, f->verticalBar,
                                      changed));
  ASSERT_NE(f->verticalBar, nullptr);
  (void)f->scrollVerticallyBy(3 * f->fixedLineHeight, true);
  // The list must really be scrolled, or the first line shown would be the first line of all and
  // the check at the end would prove less.
  ASSERT_NE(f->topParagraph, f->paragraphs);
  const Rect bar = f->verticalBar->rect;
  (void)output([&] {
    press(static_cast<int16_t>(bar.x + bar.width / 2), static_cast<int16_t>(bar.y + bar.height / 2));
    release();
  });
  // The top line is read after the release, so the check also holds if the press on the bar
  // scrolled the list.
  EXPECT_EQ(f->caretParagraph, f->topParagraph->nextAs<Paragraph>());
}

// A window system whose drags drop at once: the drag enters the window, moves to the drop point
// and drops there, as the events of a real drag would reach the Application.
class DroppingPlatform : public RecordingPlatform {
 public:
  // The whole drag runs inside this call, so the Application receives enter, motion and drop while
  // it is still handling the detected drag. The caret is noted between the motion and the drop
  // because the drop takes it away.
  int startDrag(uintptr_t data, uint32_t, Pixmap, const Point*) override {
    ++drags;
    gApplication->onPointerEnter(window, data);
    (void)gApplication->onPointerMotion(window, dropX, dropY);
    caretField = gCaretShown ? gCaretField : nullptr;
    caretRect = gCaretRect;
    return static_cast<int>(gApplication->onDrop(window));
  }
  NativeWindow* window = nullptr;
  int16_t dropX = 0, dropY = 0;
  int drags = 0;
  // The caret shown at the drop point just before the drop.
  Field* caretField = nullptr;
  Rect caretRect;
};

TEST_F(FieldPointerTest, SelectedTextDraggedWithinItsFieldMovesAndTheMoveUndoes) {
  auto* dropping = new DroppingPlatform();
  dropping->window = &window;
  // The fixture's platform is replaced, so both its own pointer and the global one have to name
  // the new object before any event is sent.
  delete platform;
  platform = dropping;
  gPlatform = dropping;
  if (!gDragData) {
    gDragData = new DataTransfer(DataTransfer::kDrag);
    ownsDragData = true;
  }
  Field* f = field("alpha beta gamma");
  (void)clickAt(f, 0, 1);
  ASSERT_EQ(f->selectTextRange(6, 11, true, false), 1);
  auto [x, y] = at(f, 0, 8);
  std::tie(dropping->dropX, dropping->dropY) = at(f, 0, 16);
  (void)output([&] {
    press(x, y);
    // The press is inside the selection and so keeps it, and this event then turns the press into
    // a drag.
    gApplication->onDragDetected(&window);
    release();
  });
  EXPECT_EQ(dropping->drags, 1);
  // The drop caret stood at the drop point during the drag and went with the drop.
  EXPECT_EQ(dropping->caretField, f);
  // The caret stands on the boundary itself, while at() gives a point two pixels to its left.
  EXPECT_LE(std::abs(dropping->caretRect.x - dropping->dropX), 2);
  EXPECT_FALSE(f->stateFlags & kFieldShowsDropCaret);
  EXPECT_FALSE(gCaretShown);
  // Taking the five characters "beta " out from offset 6 moves the drop point from 16 to 11. They
  // go in there and stay selected as 11 to 16.
  EXPECT_EQ(text(f), "alpha gammabeta ");
  EXPECT_EQ(selection(f), "11,16");
  // Removal and insertion are one step: a single undo restores the text.
  ASSERT_TRUE(gUndoRecorder->undo());
  EXPECT_EQ(text(f), "alpha beta gamma");
}

}  // namespace
