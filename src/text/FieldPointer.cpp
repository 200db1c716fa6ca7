// Fields and the pointer: the characters under a point, placing the caret and selecting by
// clicks, shift-clicks, words and paragraphs, the selection as offsets of the text, the pointer
// entry points with their messages, pressed links and the middle-button paste.
#include <algorithm>
#include <cstdio>
#include <string>

#include "objects/DataTransfer.h"
#include "objects/MessageState.h"
#include "objects/Stack.h"
#include "objects/Tools.h"
#include "objects/UndoRecorder.h"
#include "platform/Platform.h"
#include "script/EngineMessages.h"
#include "script/Parameter.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"
#include "text/TextRun.h"
#include "values/ScriptValue.h"

// Maps window points to paragraphs and text offsets, and keeps the caret paragraph, its height and
// the selected range in step with the pointer. A browse-tool press goes from mouseDown through
// pressInBrowseTool to beginSelectionAt, moves go through extendSelectionTo, and the release ends
// in finishSelectionDrag. Each step places the caret with setCaretAtPoint, which walks paragraph
// by paragraph from the current caret. The click point, the modes and the pressed link are globals
// shared by the fields, so a press must set them and a release put them back.
// kFieldDraggingSelection marks a drag in progress, and kFieldDragSelection a press on already
// selected text.
int16_t gClickPointX = 0, gClickPointY = 0;
// beginSelectionAt sets these modes and trackPointer receives them. The release puts
// gReplaceHilite back to true and the others to false, because a mode left over would change how
// the next click acts, even in another field.
bool gExtendMode = false, gWordMode = false, gParagraphMode = false, gReplaceHilite = true;
// The interval handed to scheduleMessage for the ticks that keep a drag scrolling while the
// pointer rests.
uint16_t gDragScrollInterval = 1;

namespace {

// The field whose selected text the primary selection last took.
Field* gPrimaryOwner = nullptr;

}  // namespace

namespace {

constexpr int32_t kLeftOffset = kFieldTextLeftOffset;
constexpr int32_t kTopOffset = kFieldTextTopOffset;

// The line holding the last character of a range ending at the position (its first line when
// the range is empty at its start).
TextLine* lineEndingRange(Paragraph* paragraph, uint16_t start, uint16_t end) {
  // The end is exclusive, so at a line boundary it can already belong to the next line: for a
  // range 3 to 10 the line wanted is that of character 9. An empty range keeps its position, which
  // also stops 0 - 1 from wrapping to 65535.
  return paragraph->lineAt(end > start ? static_cast<uint16_t>(end - 1) : end);
}

}  // namespace

// --- Characters at a point ------------------------------------------------------------------

bool Field::findOffsetsAtPoint(bool byLine, bool byWord, bool usePressPoint, bool mustBeInsideText,
                               uint32_t& start, uint32_t& end) {
  // The press point stays where the button went down while gMouseX and gMouseY follow the pointer.
  return offsetsAtWindowPoint(usePressPoint ? gClickPointX : gMouseX, usePressPoint ? gClickPointY : gMouseY,
                              byLine, byWord, mustBeInsideText, start, end);
}

// Walks down from the top paragraph, whose height is already known, so nothing above it is
// measured. On return y is relative to the paragraph found and offset is where that paragraph
// starts in the text. A point below the text gives the last paragraph with y at or past its
// height; one above the starting paragraph gives that paragraph with a negative y. A closed or
// empty field gives null and leaves y and offset alone.
Paragraph* Field::paragraphAtWindowHeight(int32_t pointY, int32_t& y, uint32_t& offset) {
  Paragraph* p = topParagraph ? topParagraph : paragraphs;
  if (!p || !openCount) return nullptr;
  y = pointY - getTextRect().y + kTopOffset - topParagraphY;
  offset = offsetOfParagraph(p);
  for (;;) {
    const int32_t height = p->getHeight(fixedLineHeight);
    // The paragraphs form a ring, so the test for the last one is what ends the walk for a point
    // below the text.
    if (y < height || isLastParagraph(p)) return p;
    y -= height;
    // The extra 1 is the separator between paragraphs: after lengths 5 and 7 the third paragraph
    // starts at 6 + 8 = 14.
    offset += uint32_t{p->getLength()} + 1;
    p = p->nextAs<Paragraph>();
  }
}

// Gives the half-open range of the character, word or line under a window point. A line counts as
// found even when it is empty, but a character or word only when its range holds something.
bool Field::offsetsAtWindowPoint(int32_t pointX, int32_t pointY, bool byLine, bool byWord,
                                 bool mustBeInsideText, uint32_t& start, uint32_t& end) {
  start = end = 0;
  int32_t y = 0;
  uint32_t offset = 0;
  Paragraph* p = paragraphAtWindowHeight(pointY, y, offset);
  if (!p) return false;
  // Adding scrollX turns the visible place into one in the unscrolled text. findLinkAt does the
  // reverse when it builds a link's box.
  const int32_t x = scrollX + pointX - getTextRect().x - alignmentOffset() + kLeftOffset;
  // The walk leaves y past the height only in the last paragraph, so this rejects points below all
  // the text.
  if (mustBeInsideText && y >= p->getHeight(fixedLineHeight)) return false;
  // In a list a word means the whole line. The range takes in the separator except in a list or
  // the last paragraph: a middle paragraph of length 5 at offset 10 gives 10 to 16, in a list 10
  // to 15.
  if (byLine || (byWord && isListMode())) {
    start = offset;
    end = offset + p->getLength() + (isListMode() || isLastParagraph(p) ? 0 : 1);
    return true;
  }
  uint16_t from = 0, to = 0;
  (void)p->hitTest(x, y, static_cast<uint16_t>(flags & kAlignmentMask), fixedLineHeight, from, to, byWord,
                   true, getEffectiveFont());
  start = offset + from;
  end = offset + to;
  return end > start;
}

// --- The selection as offsets ---------------------------------------------------------------

bool Field::hasTextSelection() const {
  // Two different ends are enough to count as a selection, even if the end paragraph has no
  // selected characters, as after a triple click. With a single paragraph the caret paragraph is
  // asked instead.
  if (selectionFirst && selectionFirst != selectionLast) return true;
  return caretParagraph && caretParagraph->hasSelection();
}

// Clears the selection and anchor of each paragraph in the range, or of the caret paragraph when
// no range is set. The caret paragraph itself stays as it is.
void Field::removeTextSelection() {
  Paragraph* first = selectionFirst ? selectionFirst : caretParagraph;
  Paragraph* last = selectionLast ? selectionLast : caretParagraph;
  if (first) {
    for (Paragraph* p = first;; p = p->nextAs<Paragraph>()) {
      p->selectWhole(false);
      p->anchor = kNoPosition;
      // Stopping at the last paragraph as well keeps the loop from going round the ring if the
      // range's end is not met.
      if (p == last || isLastParagraph(p)) break;
    }
  }
  selectionFirst = selectionLast = nullptr;
}

// Returns half-open offsets. True with start equal to end means a bare caret; false means there is
// no range to report, such as a list with no hilite or a field that is not focused when
// evenWhenNotEditing is false. Lists ignore wholeLines, includeBreak and the focus, since their
// branch returns first.
bool Field::getSelectionRange(bool wholeLines, uint32_t& start, uint32_t& end, bool evenWhenNotEditing,
                              bool includeBreak) {
  start = end = 0;
  if (!paragraphs || !caretParagraph) return false;
  if (isListMode()) {
    // The first hilited line and the lines hilited after it without a gap.
    uint32_t offset = 0;
    Paragraph* p = paragraphs;
    for (; !p->hasSelection(); p = p->nextAs<Paragraph>()) {
      if (isLastParagraph(p)) return false;
      offset += uint32_t{p->getLength()} + 1;
    }
    start = offset;
    for (;;) {
      // Breaks between hilited lines are counted but not the one after the last: with lines of 3,
      // 4 and 5 characters and the first two hilited, end goes from 3 to 4 + 4 = 8.
      end = offset + p->getLength();
      if (isLastParagraph(p)) break;
      offset = end + 1;
      p = p->nextAs<Paragraph>();
      if (!p->hasSelection()) break;
    }
    return true;
  }
  if (gFocusedField != this && !evenWhenNotEditing) return false;
  // The range members are filled in here and stay so after the call, because the code below reads
  // both ends without a null test.
  if (!selectionFirst) {
    selectionFirst = selectionLast = caretParagraph;
    selectionFirstY = caretParagraphY;
  }
  Paragraph* last = selectionLast;
  const uint32_t lastOffset = offsetOfParagraph(last);
  // The separator after a paragraph, which the last paragraph does not have.
  const uint32_t separator = isLastParagraph(last) ? 0 : 1;
  if (!hasTextSelection()) {
    const uint32_t caret = offsetOfParagraph(caretParagraph);
    // With no selection the range is the caret position, or with wholeLines the entire caret
    // paragraph and its separator.
    start = end = caret + caretParagraph->cursor;
    if (wholeLines) {
      start = caret;
      end = caret + caretParagraph->getLength() + (isLastParagraph(caretParagraph) ? 0 : 1);
    }
    return true;
  }
  uint16_t from = 0, to = 0;
  selectionFirst->getSelectionRange(from, to);
  // wholeLines widens to the wrapped line that holds the start, not to the whole paragraph.
  if (wholeLines) from = selectionFirst->lineAt(from)->startPosition();
  start = offsetOfParagraph(selectionFirst) + from;
  uint16_t lastFrom = 0, lastTo = 0;
  last->getSelectionRange(lastFrom, lastTo);
  end = lastOffset + lastTo;
  if (wholeLines) {
    TextLine* line = lineEndingRange(last, lastFrom, lastTo);
    end = lastOffset + line->endPosition();
    // The lines form a ring too, so a line whose next is the first one is the paragraph's last,
    // and only there does the break follow. Without wholeLines, a selection up to the end of a
    // paragraph of length 8 at offset 20 ends at 28, or at 29 with includeBreak if another
    // paragraph follows.
    if (line->next == last->lines) end += separator;
  } else if (includeBreak && lastTo == last->getLength()) {
    end += separator;
  }
  return true;
}

// --- Clicks and drags -----------------------------------------------------------------------

void Field::setCaretAtPoint(int32_t x, int32_t y) {
  // Takes a point relative to the field, not the window; callers subtract rect.x and rect.y first.
  if (!caretParagraph) return;
  if (isListMode()) {
    trackListPointer(y);
    return;
  }
  PlatformFont* font = getEffectiveFont();
  const uint16_t alignment = static_cast<uint16_t>(flags & kAlignmentMask);
  const int32_t inset = int32_t{lineWidth} + getFocusBorderWidth();
  // The same mapping as in offsetsAtWindowPoint, except that the border inset is taken off here
  // because x and y count from the field's edge.
  const int32_t textX = x + scrollX - inset - alignmentOffset() + kLeftOffset;
  const int32_t textY = y - inset + kTopOffset;
  // Kept so that the redraw at the end can cover both the paragraph left and the one reached.
  Paragraph* before = caretParagraph;
  const int32_t beforeY = caretParagraphY;
  int direction = 0;
  // trackPointer answers 0 when the point is settled, a negative number to go to the previous
  // paragraph and a positive one to go to the next. The walk stops at the first and last
  // paragraphs, since following the ring further would jump to the other end of the text.
  for (;;) {
    Paragraph* p = caretParagraph;
    const bool atFirst = p == paragraphs, atLast = isLastParagraph(p);
    const int answer =
        p->trackPointer(textX, textY - caretParagraphY, alignment, fixedLineHeight, gExtendMode, gWordMode,
                        gParagraphMode, direction, atFirst, atLast, gReplaceHilite, font);
    if (answer == 0 || (answer < 0 && atFirst) || (answer > 0 && atLast)) break;
    if (answer < 0) {
      Paragraph* previous = p->prevAs<Paragraph>();
      // caretParagraphY must move with caretParagraph, because the next trackPointer call
      // subtracts it from textY. Going up takes off the height of the paragraph entered, going
      // down adds that of the paragraph left.
      caretParagraphY -= previous->getHeight(fixedLineHeight);
      if (gExtendMode) {
        // The end being dragged follows the caret up: the first paragraph grows, the last shrinks.
        if (p == selectionFirst) {
          selectionFirst = previous;
          selectionFirstY = caretParagraphY;
        } else {
          selectionLast = previous;
        }
      }
      caretParagraph = previous;
    } else {
      Paragraph* next = p->nextAs<Paragraph>();
      caretParagraphY += p->getHeight(fixedLineHeight);
      if (gExtendMode) {
        // Going down mirrors this: the last paragraph grows, or else the first shrinks. When both
        // ends are one paragraph, going up moves the first end and going down the last, so the
        // range opens either way.
        if (p == selectionLast) {
          selectionLast = next;
        } else {
          selectionFirst = next;
          selectionFirstY = caretParagraphY;
        }
      }
      caretParagraph = next;
    }
    // Tells the next paragraph from which side the caret enters it; 0 marks the first one asked.
    direction = answer;
  }
  if (!openCount) return;
  // The band from the paragraph the caret left to the one it reached.
  const Rect text = getTextRect();
  // A caret going from a paragraph at 40 to one at 100, both 20 high, gives a band from 40 to 120,
  // whichever way it moved.
  const int32_t top = std::min(beforeY, caretParagraphY);
  const int32_t bottom = std::max(beforeY + before->getHeight(fixedLineHeight),
                                  caretParagraphY + caretParagraph->getHeight(fixedLineHeight));
  redrawRect(rectFromEdges(text.x, text.y + top - kTopOffset, rectRight(text), text.y + bottom - kTopOffset),
             false);
  for (Paragraph* p = paragraphs;; p = p->nextAs<Paragraph>()) {
    p->clearRedraw();
    if (isLastParagraph(p)) break;
  }
}

// Starts a selection at a field-relative point. Without Shift, or in a list that hilites only one
// line, the click begins afresh; with Shift it extends what is there. The release, through
// endDragSelection, completes what is set up here.
void Field::beginSelectionAt(int32_t x, int32_t y, bool byWord) {
  if ((flags & kFieldPointerDoesNotSelect) || !openCount || !caretParagraph) return;
  stateFlags &= ~kFieldDragSelection;
  gWordMode = byWord;
  gParagraphMode = gPlatform && gPlatform->isTripleClick();
  // The other field gives up its focus while gFocusedField still names it; this field takes its
  // place further down.
  if (gFocusedField && gFocusedField != this) gFocusedField->removeFocus(true, true);
  const bool list = isListMode();
  const int32_t inset = int32_t{lineWidth} + getFocusBorderWidth();
  // Whether the field-relative height lies below the paragraph.
  auto below = [&](Paragraph* p) {
    return y - inset + kTopOffset - paragraphTop(p) >= p->getHeight(fixedLineHeight);
  };
  if (!(gModifierKeys & kShiftKeyBit) || (list && !(flags & kFieldMultiLineHilite))) {
    gExtendMode = false;
    if (list) {
      // Control with disjointHilite, or toggleHilite, makes the click toggle its line.
      if (((gModifierKeys & kControlKeyBit) && (flags & kFieldDisjointHilite)) ||
          (flags & kFieldToggleHilite))
        gReplaceHilite = false;
      else if (unhiliteAll() > 1) redrawRect(getTextRect(), false);
    } else if (!gParagraphMode && gFocusedField == this && !(flags & kFieldReadOnly) &&
               pointIsInSelection(rect.x + x, rect.y + y)) {
      // A drag from here moves the text; a release without one places the caret.
      stateFlags |= kFieldDragSelection;
      // Neither caret nor selection is touched yet, so the selected text is still there for a
      // drag. releaseInBrowseTool does the postponed caret placing.
      return;
    }
    // A list has its hilites cleared or kept by the branch above, so only text drops its selection
    // here.
    if (!list) removeTextSelection();
    stateFlags |= kFieldDraggingSelection;
    setCaretAtPoint(x, y);
    if ((stateFlags & kFieldDraggingSelection) && !list) {
      // The paragraph the press reached becomes both ends, and the drag then opens the range from
      // it.
      selectionFirst = selectionLast = caretParagraph;
      selectionFirstY = caretParagraphY;
    }
  } else {
    gExtendMode = true;
    if (list) {
      // A shift-click extends the hilite from the anchor line, or from the current line.
      if (!selectionFirst) {
        selectionFirst = selectionLast = caretParagraph;
        selectionFirstY = caretParagraphY;
      }
    } else if (hasTextSelection() && selectionFirst) {
      // The press moves the end nearer to it: the caret goes to that end of the selection.
      if (caretParagraph != selectionLast && caretParagraph == selectionFirst && below(selectionFirst)) {
        // With paragraphs 2 to 5 selected, the caret in 2 and a Shift-click in 7, the caret is
        // first moved to 5. The walk then grows the selection from 5 to 7 and leaves 2 as the
        // fixed end; starting from 2 it would pull the first end down instead.
        swapSelectionAnchor();
        caretParagraph = selectionLast;
        caretParagraphY = paragraphTop(selectionLast);
      } else if (caretParagraph == selectionLast && selectionFirst != selectionLast &&
                 y - inset + kTopOffset - paragraphTop(selectionLast) < 0) {
        // The mirror case: the caret is in the last paragraph and the press lies above it, so the
        // first end becomes the moving one.
        swapSelectionAnchor();
        caretParagraph = selectionFirst;
        caretParagraphY = selectionFirstY = paragraphTop(selectionFirst);
      }
    } else {
      // With nothing selected, the selection extends from the caret's present paragraph.
      selectionFirst = selectionLast = caretParagraph;
      selectionFirstY = caretParagraphY;
    }
    stateFlags |= kFieldDraggingSelection;
    setCaretAtPoint(x, y);
  }
  gFocusedField = this;
  // A list or an editable field shows the caret and scrolls while the drag goes beyond its text.
  if (!list && (flags & kFieldReadOnly)) return;
  placeCaret(true, !list);
  // Starts the repeat tick, which deliverTimedMessage renews for as long as the drag lasts.
  if (gPlatform) gPlatform->scheduleMessage(this, engineMessageText(kMessageRepeatTick), gDragScrollInterval);
}

// Takes window coordinates and tests the character under the point: with 4 to 9 selected,
// character 8 is inside and 9 is not. A point below the text never counts, and a text field must
// have the focus.
bool Field::pointIsInSelection(int32_t x, int32_t y) {
  uint32_t start = 0, end = 0, at = 0, atEnd = 0;
  return hasTextSelection() && getSelectionRange(false, start, end, false, false) &&
         offsetsAtWindowPoint(x, y, false, false, true, at, atEnd) && at >= start && at < end;
}

void Field::swapSelectionAnchor() {
  if (selectionFirst) selectionFirst->swapAnchor();
  // A selection within one paragraph is swapped only once, since a second swap would undo the
  // first.
  if (selectionLast && selectionLast != selectionFirst) selectionLast->swapAnchor();
}

void Field::extendSelectionTo(int32_t x, int32_t y) {
  // In a list that hilites a single line the drag moves the hilite instead of extending it.
  if (!isListMode() || (flags & kFieldMultiLineHilite)) gExtendMode = true;
  setCaretAtPoint(x, y);
  // Beyond the text the field scrolls towards the pointer.
  placeCaret(true, true);
}

void Field::endDragSelection() {
  if ((flags & kFieldPointerDoesNotSelect) || !openCount) return;
  stateFlags &= ~kFieldDraggingSelection;
  // Read before the reset on the next line, because the paragraph case further down still depends
  // on it.
  const bool paragraphMode = gParagraphMode;
  gExtendMode = gWordMode = gParagraphMode = false;
  gReplaceHilite = true;
  if (isListMode()) {
    uint32_t start = 0, end = 0;
    if (!getSelectionRange(false, start, end, true, false)) selectionFirst = selectionLast = nullptr;
    else offerSelectionAsPrimary();
    return;
  }
  if (!hasTextSelection()) {
    selectionFirst = selectionLast = nullptr;
    // With nothing left selected this field also gives up the primary selection, but only if it
    // was the one that took it.
    if (gPrimaryOwner == this) {
      gPrimaryOwner = nullptr;
      if (gPlatform) gPlatform->clearSelectionOwner(0);
    }
    return;
  }
  Paragraph* last = selectionLast ? selectionLast : caretParagraph;
  if (paragraphMode && !isListMode() && !isLastParagraph(last)) {
    // Whole paragraphs take their break: the selection goes on to the next one's start.
    if (!selectionFirst) {
      selectionFirst = last;
      selectionFirstY = caretParagraphY;
    }
    // The next paragraph gets an empty selection at its start, which makes the range include the
    // separator. A triple click on a first paragraph of length 12 puts the end at the next one's
    // offset 13 plus 0, so 13 characters are selected.
    uint16_t from = 0, to = 0;
    last->getSelectionRange(from, to);
    const bool fromPrevious = (last->state & kSelectionFromPrevious) != 0;
    last->setSelection(from, last->getLength(), fromPrevious, true);
    Paragraph* next = last->nextAs<Paragraph>();
    next->setSelection(0, 0, true, false);
    selectionLast = next;
    redrawRect(getTextRect(), false);
  }
  offerSelectionAsPrimary();
  // Text that is now selected calls for a different cursor, so the shape is worked out again once
  // the range is final.
  if (rectContains(rect, gMouseX, gMouseY)) updateCursorShape();
}

// --- Pressed links --------------------------------------------------------------------------

namespace {

// The linked word under the press (as offsets of the shown text, so that a handler that changes
// the text cannot leave it pointing at freed runs) and its window rectangle.
struct PressedLink {
  // Null while no link is pressed.
  Field* field = nullptr;
  uint32_t start = 0, end = 0;
  Rect area;
};
PressedLink gPressedLink;

SendStatus sendNumbered(Field* field, EngineMessage message, uint16_t number) {
  // Five digits at most, as in 65535, and the closing zero fit in the 8 bytes.
  char text[8];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(number));
  return field->sendMessageWithText(engineMessageText(message), StringRef::fromCString(text));
}

void resetClickModes() {
  gExtendMode = gWordMode = gParagraphMode = false;
  gReplaceHilite = true;
}

}  // namespace

// Succeeds only when the character at start has the link style, either its own or the field's. It
// then gives the paragraph, the positions within it and a window rectangle to redraw or test the
// pointer against.
bool Field::findLinkAt(uint32_t start, uint32_t end, Rect& area, Paragraph*& paragraph, uint16_t& from,
                       uint16_t& to) {
  paragraph = nullptr;
  if (!paragraphs || end <= start) return false;
  uint32_t s = start, e = end;
  // Turns s and e from offsets of the whole text into positions in the paragraph found.
  Paragraph* p = locateParagraph(paragraphs, s, e);
  const char* name = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  (void)getEffectiveTextStyle(name, size, style, font);
  TextRun* run = s < p->getLength() ? p->runAt(static_cast<uint16_t>(s), false) : nullptr;
  if (!run || !(run->styleOr(style) & kStyleLink)) return false;
  paragraph = p;
  from = static_cast<uint16_t>(s);
  // The range may run past the paragraph, so it is cut at the paragraph's end.
  to = static_cast<uint16_t>(std::min<uint32_t>(e, p->getLength()));
  // The word's box on its line, or the paragraph's band when it wraps onto the next.
  const Rect text = getTextRect();
  const uint16_t alignment = static_cast<uint16_t>(flags & kAlignmentMask);
  int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
  p->pointOfPosition(from, alignment, fixedLineHeight, fromX, fromY, font);
  p->pointOfPosition(to, alignment, fixedLineHeight, toX, toY, font);
  const int32_t top = text.y + paragraphTop(p) - kTopOffset;
  const int32_t left = text.x + alignmentOffset() - scrollX - kLeftOffset;
  TextLine* line = p->lineAt(from);
  // Equal heights mean that both ends are on one wrapped line, so a tight box will do.
  if (fromY == toY && line) {
    const int32_t height = fixedLineHeight ? int32_t{fixedLineHeight} : line->getHeight();
    area = rectFromEdges(left + fromX, top + fromY - 1, left + toX, top + fromY - 1 + height);
  } else {
    area = rectFromEdges(text.x, top, rectRight(text), top + p->getHeight(fixedLineHeight));
  }
  return true;
}

// Finds the runs again from the stored offsets and returns whether the link was shown as pressed
// before. releaseInBrowseTool relies on that answer to tell a release on the link from one after
// the pointer had left it.
bool Field::markPressedLink(bool pressed) {
  if (gPressedLink.field != this) return false;
  Rect area;
  Paragraph* p = nullptr;
  uint16_t from = 0, to = 0;
  if (!findLinkAt(gPressedLink.start, gPressedLink.end, area, p, from, to)) return false;
  TextRun* first = p->runAt(from, false);
  const bool was = (first->flags & kRunLinkPressed) != 0;
  for (TextRun* run = first;;) {
    run->setLinkPressed(pressed);
    // Goes on until a run reaches the end of the word, since one word can span several runs; the
    // ring test stops it after the last.
    if (run->end() >= to || run->next == p->runs) break;
    run = run->nextAs<TextRun>();
  }
  if (was != pressed) redrawRect(area, false);
  return was;
}

void Field::forgetPressedLink() {
  // Leaves the record alone when it belongs to another field.
  if (gPressedLink.field == this) gPressedLink = PressedLink{};
}

// --- Pointer entry points -------------------------------------------------------------------

bool Field::pointerInTextRect(int16_t x, int16_t y) const { return rectContains(getTextRect(), x, y); }

// A field with one empty paragraph always counts as pressed below its text. Otherwise only lists
// do: with a margin of 5, a text height of 120 and no scrolling, a press 150 down is below because
// 150 > 125. In other text such a press still places the caret.
bool Field::pressIsBelowText() const {
  if (!paragraphs) return true;
  const bool oneEmpty = paragraphs->next == paragraphs && paragraphs->length == 0;
  return oneEmpty || (isListMode() && gClickPointY - rect.y > int32_t{topMargin} + textHeight - scrollY);
}

bool Field::mouseMove(int16_t x, int16_t y) {
  // These other kinds of dragging belong to Control and must not select text along the way.
  if (stateFlags & (kTrackingMenu | kMovingWithSelection | kResizingMask | kNewControl | kDraggedByScript))
    return Control::handleMouseMove(x, y);
  const int tool = toolInForce(this);
  if ((!(flags & kVisible) && !gShowInvisibleObjects) || ((flags & kDisabled) && tool == kToolBrowse) ||
      (stateFlags & kFieldIgnoresKeys))
    return false;
  const bool readOnly = (flags & kFieldReadOnly) != 0;
  if (tool == kToolBrowse && forwardMouseMoveToScrollbars(x, y, horizontalBar, verticalBar)) {
    showTextCursor(false);
    return true;
  }
  // Compared before the last pointer position is updated, so that a repeated event at the same
  // place does no work.
  const bool moved = x != lastPointerX || y != lastPointerY;
  if (readOnly && isListMode() && hilitesFollowPointer() && moved && pointerInTextRect(x, y)) hiliteLineAt(y);
  if (!(stateFlags & kFieldDraggingSelection)) {
    const bool wanted = Control::handleMouseMove(x, y);
    if (tool == kToolBrowse) {
      updateCursorShape();
      if (stateFlags & kFieldShowsDropCaret) moveCaretToMouse();
      // The link looks pressed only while the pointer is over it: sliding off releases it, and
      // sliding back presses it again.
      if (readOnly && gPressedLink.field == this)
        (void)markPressedLink(rectContains(gPressedLink.area, x, y));
    }
    return wanted;
  }
  if (moved) extendSelectionTo(x - rect.x, y - rect.y);
  if (readOnly) (void)Control::handleMouseMove(x, y);
  // The repeat tick scrolls towards this stored point while the pointer is still.
  lastPointerX = x;
  lastPointerY = y;
  return true;
}

void Field::mouseLeave() {
  showTextCursor(false);
  // Dropping the drag flag also makes the repeat tick stop renewing itself.
  stateFlags &= ~(kFieldDraggingSelection | kScrollbarCapturedMask);
  gWordMode = gExtendMode = false;
  forgetPressedLink();
  Control::handleMouseLeave();
}

// The text cursor is hidden over selected text, which a press can drag away, and read-only fields
// are left out altogether.
void Field::updateCursorShape() {
  if ((flags & kFieldReadOnly) || toolInForce(this) != kToolBrowse) return;
  const bool overText = pointerInTextRect(gMouseX, gMouseY);
  const bool overSelection = overText && gFocusedField == this && !(stateFlags & kFieldShowsDropCaret) &&
                             pointIsInSelection(gMouseX, gMouseY);
  showTextCursor(overText && !overSelection);
}

void Field::showTextCursor(bool on) {
  // The flag records that this field has pushed a cursor, so pushes and pops stay paired however
  // often this is called.
  if (on == ((stateFlags & kFieldChangedCursor) != 0)) return;
  Stack* stack = getStack();
  if (!stack) return;
  if (on) stack->pushTextCursor();
  else stack->popTextCursor();
  // The flag is known to differ from the wanted state here, so flipping it makes them agree.
  // Without a stack it stays unchanged and a later call tries again.
  stateFlags ^= kFieldChangedCursor;
}

bool Field::mouseDown(uint16_t button) {
  // A second button pressed while one is already down is refused.
  if (stateFlags & kPressed) return false;
  if (stateFlags & kTrackingMenu) return BaseObject::mouseDown(button);
  stateFlags |= kPressed;
  stateFlags &= ~kFieldDragSelection;
  const int tool = toolInForce(this);
  if (tool == kToolBrowse && forwardMouseDownToScrollbar(button, horizontalBar, verticalBar)) return true;
  const bool editable = !(flags & kFieldReadOnly);
  if (button == 1) {
    if (tool == kToolBrowse) {
      pressInBrowseTool();
      return true;
    }
    if (tool == kToolPointer || isCreationTool(tool)) {
      // Before the object is handled as a whole, the field stops being edited, or an unfocused
      // list loses its hilites.
      if (gFocusedField == this) removeFocus(true, true);
      else if (isListMode() && unhiliteAll()) redrawRect(getTextRect(), false);
      return handleMouseDown(true);
    }
    stateFlags &= ~uint32_t{kPressed};
    return tool == kToolHelp;
  }
  if (button == 2 || button == 3) {
    if (button == 2 && tool == kToolBrowse && editable) return true;  // the release pastes
    gPressedField = this;
    gClickPointX = gMouseX;
    gClickPointY = gMouseY;
    (void)sendNumbered(this, kMessagePointerPressed, button);  // a notice
  }
  return true;
}

// Tries in order a link, the focus, the space below the text and at last a selection. Each of the
// first three can end the press early.
void Field::pressInBrowseTool() {
  gPressedField = this;
  gClickPointX = gMouseX;
  gClickPointY = gMouseY;
  const bool readOnly = (flags & kFieldReadOnly) != 0, control = (gModifierKeys & kControlKeyBit) != 0;
  forgetPressedLink();
  // An editable field follows links only with Control held, so that a plain click can place the
  // caret in them.
  if (readOnly || control) {
    uint32_t start = 0, end = 0;
    Rect area;
    Paragraph* p = nullptr;
    uint16_t from = 0, to = 0;
    if (findOffsetsAtPoint(false, true, true, true, start, end) &&
        findLinkAt(start, end, area, p, from, to)) {
      // Stored first because markPressedLink works from this record.
      gPressedLink = PressedLink{this, start, end, area};
      (void)markPressedLink(true);
      (void)sendNumbered(this, kMessagePointerPressed, 1);  // a notice
      return;
    }
  }
  const bool focusable = (flags & kTakesFocus) != 0;
  if (!focusable && !(isListMode() && (readOnly || control))) {
    (void)sendNumbered(this, kMessagePointerPressed, 1);  // a notice
    return;
  }
  if (focusable && !(stateFlags & kHasFocus) && !(flags & kFieldPointerDoesNotSelect)) {
    if (Stack* stack = getStack()) stack->bringToFront(this);
    // Asked again after bringToFront. If the focus still did not come, the press is dropped, and
    // mouseUp then ignores its release unless a drop caret is shown.
    if (!(stateFlags & kHasFocus)) {
      stateFlags &= ~uint32_t{kPressed};
      return;
    }
  }
  if (pressIsBelowText()) {
    if (readOnly || control) (void)sendNumbered(this, kMessagePointerPressed, 1);  // a notice
    return;
  }
  beginSelectionAt(gMouseX - rect.x, gMouseY - rect.y, false);
  // Sent after the selection is set up, so a handler sees the new state. Editable text gets no
  // such notice.
  if (readOnly || isListMode()) (void)sendNumbered(this, kMessagePointerPressed, 1);  // a notice
}

bool Field::mouseUp(uint16_t button) {
  // A field showing the drop caret accepts a release although it saw no press.
  if (!(stateFlags & (kPressed | kFieldShowsDropCaret))) return false;
  if (stateFlags & kTrackingMenu) return BaseObject::mouseUp(button);
  stateFlags &= ~uint32_t{kPressed};
  if (stateFlags & kDraggedByScript) {
    (void)handleMouseUp(button);  // a notice
    return true;
  }
  const int tool = toolInForce(this);
  if (tool == kToolBrowse && forwardMouseUpToScrollbars(button, horizontalBar, verticalBar)) {
    // The bar scrolled a list whose hilite follows the pointer: the current line, from which the
    // hover hilite walks, goes to the line after the first shown one.
    if ((flags & kFieldReadOnly) && isListMode() && hilitesFollowPointer() && topParagraph &&
        !isLastParagraph(topParagraph)) {
      caretParagraph = topParagraph->nextAs<Paragraph>();
      caretParagraphY = paragraphTop(caretParagraph);
    }
    return true;
  }
  const bool inside = rectContains(rect, gMouseX, gMouseY);
  if (button == 1) {
    if (tool == kToolBrowse) {
      releaseInBrowseTool(inside);
      return true;
    }
    if (tool == kToolPointer || isCreationTool(tool)) return finishPointerRelease();
    if (tool == kToolHelp) {
      (void)sendHelpMessage();  // a notice
      return true;
    }
    return false;
  }
  std::string text;
  if (button == 2 && tool == kToolBrowse && !(flags & kFieldReadOnly) && gPlatform &&
      gPlatform->hasFeature(kFeatureMiddleButtonPaste) && gSelectionTransfer &&
      gSelectionTransfer->getText(text) && !text.empty()) {
    // With the modes reset and the old selection gone, the call below places a plain caret at the
    // release point instead of extending a range, and the text goes in there.
    resetClickModes();
    removeTextSelection();
    setCaretAtPoint(gMouseX - rect.x, gMouseY - rect.y);
    insertTransferText(StringRef(text.data(), static_cast<uint32_t>(text.size())));
    return true;
  }
  (void)sendNumbered(this, inside ? kMessagePointerReleased : kMessagePointerReleasedOutside,
                     button);  // a notice
  return true;
}

void Field::releaseInBrowseTool(bool inside) {
  if (stateFlags & kFieldDragSelection) {
    // A press in the selection that did not drag places the caret at the press point.
    stateFlags &= ~kFieldDragSelection;
    removeTextSelection();
    // Set so that the click is finished like any other, through finishSelectionDrag below.
    stateFlags |= kFieldDraggingSelection;
    setCaretAtPoint(gClickPointX - rect.x, gClickPointY - rect.y);
  }
  if (stateFlags & kFieldDraggingSelection) finishSelectionDrag();
  const bool control = (gModifierKeys & kControlKeyBit) != 0;
  // Plain clicks in editable text send no release message; the ones below are for read-only fields
  // and Control-clicks.
  if ((stateFlags & kFieldShowsDropCaret) || (!(flags & kFieldReadOnly) && !control)) {
    forgetPressedLink();
    return;
  }
  if (!inside) {
    (void)sendNumbered(this, kMessagePointerReleasedOutside, 1);  // a notice
  } else if (isListMode() && pressIsBelowText()) {
    (void)sendNumbered(this, kMessagePointerReleasedOutside, 1);  // a notice
  } else if (gPressedLink.field == this && markPressedLink(false)) {
    // markPressedLink returned true, so the pointer was still on the link when the button came up.
    const PressedLink link = gPressedLink;
    Rect area;
    Paragraph* p = nullptr;
    uint16_t from = 0, to = 0;
    std::string text;
    if (findLinkAt(link.start, link.end, area, p, from, to)) {
      p->setVisited(from, to, true);
      redrawRect(area, false);
      // A run's own link text goes before the visible word. Either is copied into text, so it
      // stays valid if the handler changes the field.
      const char* linkText = p->linkTextAt(from);
      if (linkText && *linkText) text = linkText;
      else text.assign(p->getText() + from, to - from);
    }
    // A handler that takes the link message replaces the ordinary release message.
    if (sendMessageWithText(engineMessageText(kMessageTextRunClicked),
                            StringRef(text.data(), static_cast<uint32_t>(text.size()))) != kSendHandled)
      (void)sendNumbered(this, kMessagePointerReleased, 1);  // a notice
  } else {
    (void)sendNumbered(this, kMessagePointerReleased, 1);  // a notice
  }
  forgetPressedLink();
}

void Field::finishSelectionDrag() {
  // The selection must be final before the change message goes out, as handlers may read it.
  endDragSelection();
  if (gUndoRecorder) gUndoRecorder->clear();
  (void)sendMessage(engineMessageText(kMessageTextSelectionChanged), nullptr, kSendSetsTarget);  // a notice
}

bool Field::mouseDoubleDown(uint16_t button) {
  if (button == 1 && toolInForce(this) == kToolBrowse) {
    if (forwardDoubleDownToScrollbar(button, horizontalBar, verticalBar)) return true;
    // In a toggling list the second click of a pair counts as a press of its own, so quick clicks
    // toggle every time. mouseDoubleUp matches this by calling mouseUp.
    if (isListMode() && (flags & kFieldToggleHilite)) return mouseDown(button);
    if (!(flags & kFieldReadOnly) && !(gModifierKeys & kControlKeyBit)) {
      // Set by hand because this path does not go through mouseDown.
      stateFlags |= kPressed;
      beginSelectionAt(gMouseX - rect.x, gMouseY - rect.y, true);
      return true;
    }
  }
  return Control::mouseDoubleDown(button);
}

bool Field::mouseDoubleUp(uint16_t button) {
  if (button == 1 && toolInForce(this) == kToolBrowse) {
    // This clears the drag flag, so a mouseUp called further down does not end the selection
    // twice.
    if (stateFlags & kFieldDraggingSelection) finishSelectionDrag();
    if (stateFlags & kFieldShowsDropCaret) {
      stateFlags &= ~uint32_t{kPressed};
      endDropTarget();
    }
    if (forwardDoubleUpToScrollbars(button, horizontalBar, verticalBar)) return true;
    if (isListMode() && (flags & kFieldToggleHilite)) return mouseUp(button);
    stateFlags &= ~uint32_t{kPressed};
  }
  return Control::handleMouseDoubleUp(button);
}

void Field::deliverTimedMessage(StringRef name, Parameter* parameters) {
  if (namesEngineMessage(name, kMessageTimerTick)) return blinkCaret(parameters);
  const bool repeat = namesEngineMessage(name, kMessageRepeatTick);
  if (!repeat && !namesEngineMessage(name, kMessageFieldDragTick)) {
    Control::deliverTimedMessage(name, parameters);
    return;
  }
  // The other branches pass the parameter list on; the ticks handled here have no use for it and
  // free it.
  deleteParameterList(parameters);
  // The field may have closed while the tick was waiting, in which case the ticks end.
  if (!openCount) return;
  bool again = false;
  if (repeat && (stateFlags & kFieldDraggingSelection)) {
    // Dragging beyond the text scrolls towards the pointer.
    if (!pointerInTextRect(lastPointerX, lastPointerY))
      extendSelectionTo(lastPointerX - rect.x, lastPointerY - rect.y);
    again = true;
  }
  if (stateFlags & kFieldShowsDropCaret) {
    if (!pointerInTextRect(gMouseX, gMouseY)) moveCaretToMouse();
    again = true;
  }
  // Renewed under the same name, and only while a drag or a drop caret lasts, so the ticks stop by
  // themselves.
  if (again && gPlatform) gPlatform->scheduleMessage(this, name, gDragScrollInterval);
}

// --- The middle-button paste and the primary selection --------------------------------------

void Field::insertTransferText(StringRef text) {
  if (text.isEmpty() || !caretParagraph) return;
  std::string rest;
  if (text.length < kTypedTransferLength) {
    // A short text goes in as typed: each character a handler takes is dropped.
    for (uint32_t i = 0; i < text.length; ++i) {
      const StringRef typed(text.pointer + i, 1);
      if (sendMessageWithText(engineMessageText(kMessageKeyTyped), typed) != kSendHandled)
        rest.push_back(static_cast<char>(text.pointer[i]));
      (void)sendMessageWithText(engineMessageText(kMessageKeyReleased), typed);  // a notice
      // A handler may have closed the field or left it without a caret paragraph, so both are
      // checked after each character.
      if (!openCount || !caretParagraph) return;
    }
  } else {
    rest.assign(reinterpret_cast<const char*>(text.pointer), text.length);
  }
  if (rest.empty()) {
    relayoutCaretParagraph(true, false, true);
    return;
  }
  // Worked out as a text offset before the insertion, because breaks in the text can move the
  // caret to another paragraph. Offset 10, cursor 4 and 6 new characters give 20.
  const uint32_t end = offsetOfParagraph(caretParagraph) + caretParagraph->cursor + rest.size();
  (void)caretParagraph->insertText(rest.data(), static_cast<uint32_t>(rest.size()), false);
  stateFlags |= kFieldTextChanged;
  afterEdits();
  uint32_t s = end, e = end;
  // Finds the paragraph that now holds the end and turns s into the position within it.
  caretParagraph = locateParagraph(paragraphs, s, e);
  caretParagraph->cursor = static_cast<uint16_t>(s);
  caretParagraphY = paragraphTop(caretParagraph);
  redrawRect(rect, false);
}

void Field::offerSelectionAsPrimary() {
  if (!gPlatform || !gPlatform->hasFeature(kFeatureMiddleButtonPaste) || !gSelectionTransfer) return;
  uint32_t start = 0, end = 0;
  ScriptValue text;
  // An empty range is not offered, so a bare caret leaves the current primary selection in place.
  if (!getSelectionRange(false, start, end, true, false) || start == end ||
      !getTextRange(0, start, end, text))
    return;
  gSelectionTransfer->clear();
  (void)gSelectionTransfer->setData(kTransferText, text.getText());
  // The ownership is recorded only after the commit succeeds; endDragSelection uses it to decide
  // whether there is a selection to give up.
  if (!gSelectionTransfer->commit()) return;
  gFocusedField = this;
  gPrimaryOwner = this;
}
