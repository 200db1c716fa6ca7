// Fields and the pointer: the characters under a point, placing the caret and selecting by
// clicks, shift-clicks, words and paragraphs, and the selection as offsets of the text.
#include <algorithm>

#include "platform/Platform.h"
#include "shell/Application.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"

int16_t gClickPointX = 0, gClickPointY = 0;
bool gExtendMode = false, gWordMode = false, gParagraphMode = false, gReplaceHilite = true;

namespace {

constexpr int32_t kLeftOffset = kFieldTextLeftOffset;
constexpr int32_t kTopOffset = kFieldTextTopOffset;

// The line holding the last character of a range ending at the position (its first line when
// the range is empty at its start).
TextLine* lineEndingRange(Paragraph* paragraph, uint16_t start, uint16_t end) {
  return paragraph->lineAt(end > start ? static_cast<uint16_t>(end - 1) : end);
}

}  // namespace

// --- Characters at a point ------------------------------------------------------------------

bool Field::findOffsetsAtPoint(bool byLine, bool byWord, bool usePressPoint, bool mustBeInsideText,
                               uint32_t& start, uint32_t& end) {
  return offsetsAtWindowPoint(usePressPoint ? gClickPointX : gMouseX, usePressPoint ? gClickPointY : gMouseY,
                              byLine, byWord, mustBeInsideText, start, end);
}

bool Field::offsetsAtWindowPoint(int32_t pointX, int32_t pointY, bool byLine, bool byWord,
                                 bool mustBeInsideText, uint32_t& start, uint32_t& end) {
  start = end = 0;
  Paragraph* p = topParagraph ? topParagraph : paragraphs;
  if (!p || !openCount) return false;
  const Rect text = getTextRect();
  const int32_t x = scrollX + pointX - text.x - alignmentOffset() + kLeftOffset;
  int32_t y = pointY - text.y + kTopOffset - topParagraphY;
  uint32_t offset = offsetOfParagraph(p);
  for (;;) {
    const int32_t height = p->getHeight(fixedLineHeight);
    if (y < height || isLastParagraph(p)) break;
    y -= height;
    offset += uint32_t{p->getLength()} + 1;
    p = p->nextAs<Paragraph>();
  }
  if (mustBeInsideText && y >= p->getHeight(fixedLineHeight)) return false;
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
  if (selectionFirst && selectionFirst != selectionLast) return true;
  return caretParagraph && caretParagraph->hasSelection();
}

void Field::removeTextSelection() {
  Paragraph* first = selectionFirst ? selectionFirst : caretParagraph;
  Paragraph* last = selectionLast ? selectionLast : caretParagraph;
  if (first) {
    for (Paragraph* p = first;; p = p->nextAs<Paragraph>()) {
      p->selectWhole(false);
      p->anchor = kNoPosition;
      if (p == last || isLastParagraph(p)) break;
    }
  }
  selectionFirst = selectionLast = nullptr;
}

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
      end = offset + p->getLength();
      if (isLastParagraph(p)) break;
      offset = end + 1;
      p = p->nextAs<Paragraph>();
      if (!p->hasSelection()) break;
    }
    return true;
  }
  if (gFocusedField != this && !evenWhenNotEditing) return false;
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
    start = end = caret + caretParagraph->cursor;
    if (wholeLines) {
      start = caret;
      end = caret + caretParagraph->getLength() + (isLastParagraph(caretParagraph) ? 0 : 1);
    }
    return true;
  }
  uint16_t from = 0, to = 0;
  selectionFirst->getSelectionRange(from, to);
  if (wholeLines) from = selectionFirst->lineAt(from)->startPosition();
  start = offsetOfParagraph(selectionFirst) + from;
  uint16_t lastFrom = 0, lastTo = 0;
  last->getSelectionRange(lastFrom, lastTo);
  end = lastOffset + lastTo;
  if (wholeLines) {
    TextLine* line = lineEndingRange(last, lastFrom, lastTo);
    end = lastOffset + line->endPosition();
    if (line->next == last->lines) end += separator;
  } else if (includeBreak && lastTo == last->getLength()) {
    end += separator;
  }
  return true;
}

// --- Clicks and drags -----------------------------------------------------------------------

void Field::setCaretAtPoint(int32_t x, int32_t y) {
  if (!caretParagraph) return;
  PlatformFont* font = getEffectiveFont();
  const uint16_t alignment = static_cast<uint16_t>(flags & kAlignmentMask);
  const int32_t inset = int32_t{lineWidth} + getFocusBorderWidth();
  const int32_t textX = x + scrollX - inset - alignmentOffset() + kLeftOffset;
  const int32_t textY = y - inset + kTopOffset;
  Paragraph* before = caretParagraph;
  const int32_t beforeY = caretParagraphY;
  int direction = 0;
  for (;;) {
    Paragraph* p = caretParagraph;
    const bool atFirst = p == paragraphs, atLast = isLastParagraph(p);
    const int answer =
        p->trackPointer(textX, textY - caretParagraphY, alignment, fixedLineHeight, gExtendMode, gWordMode,
                        gParagraphMode, direction, atFirst, atLast, gReplaceHilite, font);
    if (answer == 0 || (answer < 0 && atFirst) || (answer > 0 && atLast)) break;
    if (answer < 0) {
      Paragraph* previous = p->prevAs<Paragraph>();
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
        if (p == selectionLast) {
          selectionLast = next;
        } else {
          selectionFirst = next;
          selectionFirstY = caretParagraphY;
        }
      }
      caretParagraph = next;
    }
    direction = answer;
  }
  if (!openCount) return;
  // The band from the paragraph the caret left to the one it reached.
  const Rect text = getTextRect();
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

void Field::beginSelectionAt(int32_t x, int32_t y, bool byWord) {
  if ((flags & kFieldPointerDoesNotSelect) || !openCount || !caretParagraph) return;
  // Waiting: presses in lists hilite lines, which comes with list hiliting.
  if (isListMode()) return;
  stateFlags &= ~kFieldDragSelection;
  gWordMode = byWord;
  gParagraphMode = gPlatform && gPlatform->isTripleClick();
  if (gFocusedField && gFocusedField != this) giveUpSelection(gFocusedField);
  const int32_t inset = int32_t{lineWidth} + getFocusBorderWidth();
  // Whether the field-relative height lies below the paragraph.
  auto below = [&](Paragraph* p) {
    return y - inset + kTopOffset - paragraphTop(p) >= p->getHeight(fixedLineHeight);
  };
  if (!(gModifierKeys & 1)) {
    gExtendMode = false;
    if (!gParagraphMode && gFocusedField == this && !(flags & kFieldReadOnly) && hasTextSelection()) {
      uint32_t start = 0, end = 0, at = 0, atEnd = 0;
      if (getSelectionRange(false, start, end, false, false) &&
          offsetsAtWindowPoint(rect.x + x, rect.y + y, false, false, true, at, atEnd) && at >= start &&
          at < end) {
        // Waiting: a drag from here moves the text (drag and drop); a release places the caret.
        stateFlags |= kFieldDragSelection;
        return;
      }
    }
    removeTextSelection();
    stateFlags |= kFieldDraggingSelection;
    setCaretAtPoint(x, y);
    if (stateFlags & kFieldDraggingSelection) {
      selectionFirst = selectionLast = caretParagraph;
      selectionFirstY = caretParagraphY;
    }
  } else {
    gExtendMode = true;
    if (hasTextSelection() && selectionFirst) {
      // The press moves the end nearer to it: the caret goes to that end of the selection.
      if (caretParagraph != selectionLast && caretParagraph == selectionFirst && below(selectionFirst)) {
        swapSelectionAnchor();
        caretParagraph = selectionLast;
        caretParagraphY = paragraphTop(selectionLast);
      } else if (caretParagraph == selectionLast && selectionFirst != selectionLast &&
                 y - inset + kTopOffset - paragraphTop(selectionLast) < 0) {
        swapSelectionAnchor();
        caretParagraph = selectionFirst;
        caretParagraphY = selectionFirstY = paragraphTop(selectionFirst);
      }
    } else {
      selectionFirst = selectionLast = caretParagraph;
      selectionFirstY = caretParagraphY;
    }
    stateFlags |= kFieldDraggingSelection;
    setCaretAtPoint(x, y);
  }
  gFocusedField = this;
  // Waiting: scrolling the caret into view and the drag's repeatTick come with the caret.
}

void Field::giveUpSelection(Field* other) {
  // Waiting: the other field's editing ends with focus handling (its caret and focus messages);
  // until then its selection goes.
  other->removeTextSelection();
  other->redrawRect(other->getTextRect(), false);
  if (gFocusedField == other) gFocusedField = nullptr;
}

void Field::swapSelectionAnchor() {
  if (selectionFirst) selectionFirst->swapAnchor();
  if (selectionLast && selectionLast != selectionFirst) selectionLast->swapAnchor();
}

void Field::extendSelectionTo(int32_t x, int32_t y) {
  gExtendMode = true;
  setCaretAtPoint(x, y);
  // Waiting: scrolling the caret into view comes with the caret.
}

void Field::endDragSelection() {
  if ((flags & kFieldPointerDoesNotSelect) || !openCount) return;
  stateFlags &= ~kFieldDraggingSelection;
  const bool paragraphMode = gParagraphMode;
  gExtendMode = gWordMode = gParagraphMode = false;
  gReplaceHilite = true;
  if (!hasTextSelection()) {
    selectionFirst = selectionLast = nullptr;
    return;
  }
  Paragraph* last = selectionLast ? selectionLast : caretParagraph;
  if (paragraphMode && !isListMode() && !isLastParagraph(last)) {
    // Whole paragraphs take their break: the selection goes on to the next one's start.
    if (!selectionFirst) {
      selectionFirst = last;
      selectionFirstY = caretParagraphY;
    }
    uint16_t from = 0, to = 0;
    last->getSelectionRange(from, to);
    const bool fromPrevious = (last->state & kSelectionFromPrevious) != 0;
    last->setSelection(from, last->getLength(), fromPrevious, true);
    Paragraph* next = last->nextAs<Paragraph>();
    next->setSelection(0, 0, true, false);
    selectionLast = next;
    redrawRect(getTextRect(), false);
  }
  // Waiting: the selection is offered as the primary selection with the clipboard.
}
