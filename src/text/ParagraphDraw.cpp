// Paragraph drawing and selection: lines with their highlight, found box and composition
// underline, the selection fields, word boundaries and pointer tracking.
#include <algorithm>

#include "graphics/DrawContext.h"
#include "platform/ThemeRenderer.h"
#include "shell/Application.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"
#include "text/TextRun.h"
#include "values/CharacterClasses.h"

namespace {

// Draws a laid-out paragraph line by line, finds word edges and turns pointer positions into a
// cursor and a selection. Drawing and tracking meet in shared fields: trackPointer() writes
// selectionStart, selectionEnd, anchor, cursor and the two continuation bits in state, and draw()
// reads them back through getSelectionRange() and hasSelection(). The bits say that a selection
// runs on through the paragraph's top or bottom, so one drag can span several paragraphs. draw()
// needs lines to exist and does nothing without them, while trackPointer() lays them out itself
// when there are none. Coordinates are 32-bit until a line is stroked, where they are clamped to
// 16 bits instead of wrapping.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

// --- Selection fields -------------------------------------------------------------------------

bool Paragraph::hasSelection() const {
  // Equal ends are a bare cursor and a start of kNoPosition is no selection; either still counts
  // when isSelectionContinuing() says so.
  return (selectionStart != selectionEnd && selectionStart != kNoPosition) || isSelectionContinuing();
}

// With both bits set the stored positions are ignored, which matters because selectWhole() leaves
// them at kNoPosition. With one bit or two differing ends they are handed out as stored, not cut
// to the length. Otherwise both results are the cursor, an empty range.
void Paragraph::getSelectionRange(uint16_t& outStart, uint16_t& outEnd) {
  uint16_t bits = state & (kSelectionFromPrevious | kSelectionToNext);
  if (bits == (kSelectionFromPrevious | kSelectionToNext)) {
    outStart = 0;
    outEnd = getLength();
  } else if (bits || (selectionStart != selectionEnd)) {
    outStart = selectionStart;
    outEnd = selectionEnd;
  } else {
    outStart = outEnd = cursor;
  }
}

// The range is marked for redraw twice, once with the old ends and once with the new, so that
// lines losing the highlight are repainted too. The anchor goes to the start and the cursor to the
// end, except that an end of kNoPosition leaves the cursor where it was.
void Paragraph::setSelection(uint16_t newStart, uint16_t newEnd, bool fromPrevious, bool toNext) {
  markRangeForRedraw(selectionStart, selectionEnd);
  selectionStart = anchor = newStart;
  selectionEnd = newEnd;
  if (newEnd != kNoPosition) cursor = newEnd;
  state &= ~(kSelectionFromPrevious | kSelectionToNext);
  if (fromPrevious) state |= kSelectionFromPrevious;
  if (toNext) state |= kSelectionToNext;
  markRangeForRedraw(selectionStart, selectionEnd);
}

// With a selection of 3 to 8 and the anchor at 3, the anchor becomes 8, and a second call brings
// back 3. An anchor on neither end goes to the start.
void Paragraph::swapAnchor() { anchor = anchor == selectionStart ? selectionEnd : selectionStart; }

void Paragraph::selectWhole(bool on) {
  uint16_t before = state;
  if (on) state |= kSelectionFromPrevious | kSelectionToNext;
  else state &= ~(kSelectionFromPrevious | kSelectionToNext);
  // The two bits alone describe a whole selection, so no positions are kept; with the bits off the
  // same values mean that nothing is selected.
  selectionStart = selectionEnd = kNoPosition;
  if (before != state && lines) lines->markRedraw();
}

// --- Word boundaries --------------------------------------------------------------------------

uint16_t Paragraph::wordStart(TextRun* run, uint16_t position) {
  ensureRuns();
  if (!run) run = runAt(position, false);
  // Positions outside the text give -1, so the boundary test can be asked about the first and last
  // characters without reading past the buffer.
  auto code = [&](int32_t p) -> int32_t {
    return p < 0 || p >= length ? -1 : run->charAt(static_cast<uint16_t>(p));
  };
  uint16_t p = position;
  while (p > 0) {
    uint16_t q = p;
    // previousPosition() moves q back in place and answers the run that holds it, which may be an
    // earlier one than run.
    TextRun* holder = run->previousPosition(q);
    if (!holder) break;
    uint16_t q2 = q;
    int32_t beforePrevious = -1;
    if (q2 > 0) {
      TextRun* h2 = holder->previousPosition(q2);
      beforePrevious = h2 ? code(q2) : -1;
    }
    int32_t current = code(p);
    uint16_t n = p;
    TextRun* nh = runAt(p, false);
    int32_t nextCode = nh && nh->nextPosition(n) ? code(n) : -1;
    // The four codes surround the gap between q and p, two on each side. A boundary in that gap
    // makes p the start of the word; otherwise the walk goes on from q, down to 0 at the latest.
    if (isWordBoundary(beforePrevious, code(q), current, nextCode)) break;
    p = q;
    run = holder;
  }
  return p;
}

// Answers the position of the word's last character, not the one after it: the gap tested lies
// between p and n, and p is returned. In "ab cd", with a boundary after b, position 0 gives 1.
// pastWordEnd() makes the extra step.
uint16_t Paragraph::wordEnd(TextRun* run, uint16_t position) {
  ensureRuns();
  if (!run) run = runAt(position, false);
  auto code = [&](int32_t p) -> int32_t {
    return p < 0 || p >= length ? -1 : run->charAt(static_cast<uint16_t>(p));
  };
  uint16_t p = position;
  for (;;) {
    uint16_t q = p;
    TextRun* holder = run->previousPosition(q);
    int32_t previous = p > 0 && holder ? code(q) : -1;
    uint16_t n = p;
    TextRun* nh = runAt(p, false)->nextPosition(n);
    // The last character has no successor inside the text, so it ends the word without a boundary
    // test.
    if (!nh || n >= length) break;
    uint16_t n2 = n;
    TextRun* nh2 = nh->nextPosition(n2);
    int32_t afterNext = nh2 ? code(n2) : -1;
    if (isWordBoundary(previous, code(p), code(n), afterNext)) break;
    p = n;
    run = nh;
  }
  return p;
}

// --- Drawing ----------------------------------------------------------------------------------

void Paragraph::draw(DrawContext* context, int32_t x, int32_t y, uint16_t alignment, uint16_t fixedAscent,
                     uint16_t fixedDescent, uint16_t foundStart, uint16_t foundEnd, uint16_t compositionStart,
                     uint16_t compositionEnd, uint16_t clauseStart, uint16_t clauseEnd, int32_t areaLeft,
                     int32_t areaWidth, const char* fontName, uint16_t fontSize, uint16_t fontStyle,
                     PlatformFont* defaultFont) {
  if (!lines || !context) return;
  uint16_t selStart = 0, selEnd = 0;
  getSelectionRange(selStart, selEnd);
  bool selected = hasSelection();
  bool listMode = field && field->isListMode();
  // Waiting: the field control knows which of its paragraphs come first and last; until then a
  // selection coming in or going on reaches the area's edges.
  const bool firstParagraph = false, lastParagraph = false;
  int32_t top = y;
  TextLine* line = lines;
  do {
    int32_t lineX = x + alignmentOffset(line, alignment);
    int32_t ascent = fixedAscent ? fixedAscent : line->getAscent();
    // A non-zero fixedAscent replaces the line's own measures altogether; fixedDescent counts only
    // together with it.
    int32_t height = fixedAscent ? fixedAscent + fixedDescent : line->getHeight();
    // The baseline is the last pixel row of the ascent: a top of 10 and an ascent of 12 give 21.
    int32_t baseline = top + ascent - 1;
    uint16_t lineStart = line->startPosition(), lineEnd = line->endPosition();
    bool isFirstLine = line == lines, isLastLine = line->next == lines;
    if (selected) {
      bool reaches = (selEnd >= lineStart && selStart < lineEnd) ||
                     ((state & kSelectionFromPrevious) && isFirstLine) ||
                     ((state & kSelectionToNext) && isLastLine);
      if (reaches) {
        // A selection that comes from an earlier line or goes on to a later one reaches the area's
        // edge instead of the text's. For a line holding 10 to 20 and no bits set, a selection of
        // 5 to 15 runs from areaLeft to the x of 15, and one of 12 to 30 from the x of 12 to the
        // area's right edge.
        int32_t left, right;
        if ((state & kSelectionFromPrevious) && (listMode || !firstParagraph || !isFirstLine))
          left = areaLeft;
        else if (selStart < lineStart) left = areaLeft;
        else if (selStart == lineStart) left = lineX;
        else left = lineX + line->xOfPosition(std::min(selStart, length), defaultFont);
        if ((state & kSelectionToNext) && (listMode || !lastParagraph || !isLastLine))
          right = areaLeft + areaWidth;
        else if (selEnd > lineEnd) right = areaLeft + areaWidth;
        else right = lineX + line->xOfPosition(std::min(selEnd, length), defaultFont);
        if (right > left) {
          Rect area = rectFromEdges(left, top, right, top + height);
          // The highlight is filled before line->draw() so that the text lands on top of it.
          // Without a field no colour is set and the context's current one is used.
          if (field) field->setDrawColor(context, kHighlightSlot, kColorPlain);
          context->fillRect(&area);
          if (field) {
            field->setDrawColor(context, kStrokeSlot, kColorPlain);
            field->drawHiliteFrame(context, area);
          }
        }
      }
    }
    // Without a selection the line gets 0 and 0, because getSelectionRange() may have answered the
    // cursor position.
    line->draw(context, lineX, baseline, selected ? selStart : 0, selected ? selEnd : 0, text, fontName,
               fontSize, fontStyle, defaultFont);
    if (foundStart != foundEnd && foundEnd > lineStart && foundStart < lineEnd) {
      bool startsHere = foundStart >= lineStart, endsHere = foundEnd <= lineEnd;
      int32_t left = startsHere ? lineX + line->xOfPosition(foundStart, defaultFont) : lineX;
      int32_t right = endsHere ? lineX + line->xOfPosition(foundEnd, defaultFont) : lineX + line->getWidth();
      if (field) field->setDrawColor(context, kStrokeSlot, kColorPlain);
      int32_t bottom = top + height - 1;
      if (startsHere && endsHere) {
        Rect box = rectFromEdges(left, top, right, top + height);
        context->strokeRect(&box);
      } else {
        // Open where the found text continues on the next or the previous line.
        context->drawLine(clamp16(left), clamp16(top), clamp16(right - 1), clamp16(top));
        context->drawLine(clamp16(left), clamp16(bottom), clamp16(right - 1), clamp16(bottom));
        if (startsHere) context->drawLine(clamp16(left), clamp16(top), clamp16(left), clamp16(bottom));
        if (endsHere)
          context->drawLine(clamp16(right - 1), clamp16(top), clamp16(right - 1), clamp16(bottom));
      }
    }
    if (compositionStart != compositionEnd && (compositionStart > lineStart || compositionEnd > lineStart) &&
        compositionStart < lineEnd) {
      int32_t underlineY = top + height - 1;
      // Positions outside this line are pulled to its edges, so a composition spread over several
      // lines is underlined in full on each line between its ends.
      auto xAt = [&](uint16_t p) {
        if (p <= lineStart) return lineX;
        if (p >= lineEnd) return lineX + line->getWidth();
        return lineX + line->xOfPosition(p, defaultFont);
      };
      if (field) field->setDrawColor(context, kStrokeSlot, kColorPlain);
      context->drawLine(clamp16(xAt(compositionStart)), clamp16(underlineY), clamp16(xAt(compositionEnd)),
                        clamp16(underlineY));
      context->setLineStyle(2, kLineSolid, kCapButt, kJoinBevel);
      if (clauseStart == clauseEnd) {
        if (gThemeRenderer && gThemeRenderer->getKind() == 7)
          context->drawLine(clamp16(xAt(compositionStart)), clamp16(underlineY), clamp16(xAt(compositionEnd)),
                            clamp16(underlineY));
      } else {
        // The clause positions count from the start of the composition: a composition at 40 with a
        // clause of 2 to 5 marks 42 to 45.
        uint16_t a = static_cast<uint16_t>(compositionStart + clauseStart);
        uint16_t b = static_cast<uint16_t>(compositionStart + clauseEnd);
        if (b > lineStart && a < lineEnd)
          context->drawLine(clamp16(xAt(a)), clamp16(underlineY), clamp16(xAt(b)), clamp16(underlineY));
      }
      // The style must be set again before the loop goes on, or the next line's found box and
      // first underline would be stroked with the one chosen above.
      context->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
    }
    top += height;
    line = line->nextAs<TextLine>();
  } while (line != lines);
}

// --- Pointer tracking -------------------------------------------------------------------------

bool Paragraph::isSpaceAtPosition(uint16_t position) {
  // A position at or past the length answers false before any run is looked up.
  return position < length && runAt(position, false)->isSpaceAt(text + position);
}

// Turns the last character found by wordEnd() into the position after it, unless that character is
// a space, which stays outside the word. The final limit catches a step beyond the text.
uint16_t Paragraph::pastWordEnd(uint16_t position) {
  if (position >= length) return length;
  uint16_t end = wordEnd(runAt(position, false), position);
  if (!isSpaceAtPosition(end)) runAt(end, false)->nextPosition(end);
  return std::min(end, length);
}

// Answers -1 when the pointer is above the paragraph, 1 when it is below, and 0 when the position
// was settled here or there is no further paragraph that way. With extend, the anchor stays as the
// fixed end and the cursor follows the pointer; without it, a hit on a line starts a new
// selection.
int Paragraph::trackPointer(int32_t x, int32_t y, uint16_t alignment, uint16_t fixedLineHeight, bool extend,
                            bool wordMode, bool paragraphMode, int direction, bool atFirst, bool atLast,
                            bool clear, PlatformFont* defaultFont) {
  getLength();
  if (!runs) return 0;
  if (!lines) layoutWrapped(defaultFont);
  const uint16_t both = kSelectionFromPrevious | kSelectionToNext;
  // An unset end stands for the paragraph's own edge here, so the marked range is too wide rather
  // than too narrow.
  auto markSelection = [&]() {
    if ((state & both) == both) {
      if (lines) lines->markRedraw();
    } else {
      markRangeForRedraw(selectionStart == kNoPosition ? 0 : selectionStart,
                         selectionEnd == kNoPosition ? length : selectionEnd);
    }
  };
  // Marking comes first because the range to repaint is read from the fields that are about to be
  // cleared. The cursor is left alone.
  auto deselect = [&]() {
    markSelection();
    state &= ~both;
    selectionStart = selectionEnd = anchor = kNoPosition;
  };
  bool shift = (gModifierKeys & 1) != 0;
  // Above the paragraph.
  if (y < 0) {
    if (!extend) {
      if (clear) deselect();
      if (!atFirst) return -1;
      cursor = 0;
      return 0;
    }
    // The selection already passes through the top edge, so a drag above it takes this paragraph
    // out of the selection altogether, unless it is the first.
    if (state & kSelectionFromPrevious) {
      if (atFirst) return 0;
      deselect();
      return -1;
    }
    // No anchor means that the drag began in another paragraph, a later one as it is now moving
    // up. This paragraph is then selected from its end to its start and joined to the next.
    if (anchor == kNoPosition) {
      state |= kSelectionToNext;
      anchor = length;
    } else if (anchor != length) {
      state &= ~kSelectionToNext;
      // The drag began in here and now goes backwards, so the anchor moves to the far side of its
      // paragraph or word to keep that selected. The cursor test must come before the cursor is
      // set to 0 below.
      if (paragraphMode) anchor = length;
      else if (wordMode && cursor >= anchor && !isSpaceAtPosition(anchor)) anchor = pastWordEnd(anchor);
    }
    state |= kSelectionFromPrevious;
    selectionStart = cursor = 0;
    selectionEnd = anchor;
    markSelection();
    return -1;
  }
  // Below it.
  if (y >= getHeight(fixedLineHeight)) {
    if (extend) {
      if (state & kSelectionToNext) {
        if (atLast) return 0;
        deselect();
        return 1;
      }
      // The mirror of the case above: a drag without an anchor here came from an earlier
      // paragraph, so the start becomes the fixed end.
      if (anchor == kNoPosition) {
        state |= kSelectionFromPrevious;
        anchor = 0;
      } else if (anchor != 0) {
        state &= ~kSelectionFromPrevious;
        if (paragraphMode) anchor = 0;
        else if (wordMode && cursor < anchor) anchor = wordStart(runAt(anchor, false), anchor);
      }
      state |= kSelectionToNext;
      selectionStart = anchor;
      selectionEnd = cursor = length;
      markSelection();
      return 1;
    }
    // Without clear, a plain click below changes nothing, not even the cursor.
    if (!clear) return atLast ? 0 : 1;
    deselect();
    if (!atLast) return 1;
    cursor = selectionStart = selectionEnd = anchor = length;
    return 0;
  }
  // On one of its lines.
  int32_t lineY = y;
  TextLine* line = nullptr;
  lineAtHeight(fixedLineHeight, lineY, line);
  // The lines form a ring, so the one before the first is the last; it takes positions that match
  // no line.
  if (!line) line = lines->prevAs<TextLine>();
  cursor = line->positionAtX(x - alignmentOffset(line, alignment), false, defaultFont);
  // The drag has just entered from a neighbour. Moving up it came in through the end, moving down
  // through the start, and that edge becomes the anchor.
  if (extend && anchor == kNoPosition && direction != 0) {
    if (direction < 0) {
      state |= kSelectionToNext;
      selectionStart = cursor;
      selectionEnd = anchor = length;
    } else {
      state |= kSelectionFromPrevious;
      selectionStart = anchor = 0;
      selectionEnd = cursor;
    }
    markSelection();
    return 0;
  }
  if (extend && anchor != kNoPosition) {
    markSelection();
    if (paragraphMode) {
      selectionStart = cursor = 0;
      selectionEnd = length;
      // The cursor is already 0 here, so the test asks whether the anchor is past the start; if so
      // it goes to the end.
      if (cursor < anchor) anchor = length;
    } else if (cursor < anchor) {
      if (wordMode) {
        anchor = pastWordEnd(anchor);
        cursor = wordStart(runAt(cursor, false), cursor);
      }
      if (direction > 0 || atFirst) state &= ~kSelectionFromPrevious;
      uint16_t end = anchor;
      // Shift keeps selected text beyond the anchor: with 4 to 12 selected, the anchor at 8 and
      // the cursor at 6, the result is 6 to 12, and without Shift 6 to 8.
      if (shift && selectionEnd != kNoPosition && selectionEnd > anchor) end = selectionEnd;
      selectionStart = cursor;
      selectionEnd = end;
      if (end != length || direction < 0) state &= ~kSelectionToNext;
    } else {
      uint16_t oldEnd = selectionEnd;
      if (wordMode) {
        cursor = pastWordEnd(cursor);
        // An anchor away from the selection's start may stand just behind its word after a
        // backward drag. In "ab cd ef" an anchor of 5 steps back to 4, from where wordStart()
        // finds 3.
        uint16_t from = anchor;
        if (from != selectionStart && from > 0)
          runAt(static_cast<uint16_t>(from - 1), false)->previousPosition(from);
        anchor = wordStart(runAt(from, false), from);
      }
      if (direction < 0 || atLast) state &= ~kSelectionToNext;
      uint16_t start = selectionStart;
      // Shift keeps an earlier start: with 2 to 9 selected, the anchor at 5 and the cursor at 7,
      // the result is 2 to 7 instead of 5 to 7.
      if (anchor < selectionStart || !shift || selectionStart == kNoPosition) {
        start = anchor;
        if (wordMode && (state & kSelectionToNext) && oldEnd != kNoPosition) anchor = oldEnd;
      }
      selectionStart = std::min(start, cursor);
      selectionEnd = cursor;
      if (selectionStart != 0 || direction > 0) state &= ~kSelectionFromPrevious;
    }
    markSelection();
    return 0;
  }
  // A new click.
  markSelection();
  state &= ~both;
  selectionStart = selectionEnd = anchor = cursor;
  if (paragraphMode) {
    selectionStart = anchor = 0;
    selectionEnd = length;
  } else if (wordMode) {
    uint16_t p = cursor;
    // A click on a space or past the text takes the character before it, so in "ab cd" a click at
    // 2 selects "ab", 0 to 2.
    if (p > 0 && (p >= length || isSpaceAtPosition(p)))
      runAt(static_cast<uint16_t>(p - 1), false)->previousPosition(p);
    uint16_t start = wordStart(runAt(p, false), p);
    // The walk back can stop on a space; the selection then starts after it.
    if (isSpaceAtPosition(start) && start < p) runAt(start, false)->nextPosition(start);
    uint16_t end = pastWordEnd(p);
    selectionStart = anchor = std::min(start, end);
    selectionEnd = end;
  }
  markSelection();
  return 0;
}
