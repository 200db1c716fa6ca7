// Paragraph line layout: wrapping, redraw areas, and conversions between positions and points.
#include <algorithm>
#include <new>

#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"
#include "text/TextRun.h"

// Breaks a paragraph's runs into a ring of lines and answers geometry questions by walking that
// ring. Layout comes first: either layout method fills the lines and clears kLayoutOutOfDate, and
// the redraw, height, caret and hit-test methods then read them. Positions are byte offsets into
// the text, and a line covers its start up to but not including its end. Vertical sums use a fixed
// line height when a nonzero one is given.
uint16_t gCaretWidth = 1;

namespace {

int32_t contentWidthOf(const Field* field) { return field ? field->getAvailableTextWidth() : 0; }

int32_t lineHeight(const TextLine* line, uint16_t fixedLineHeight) {
  return fixedLineHeight ? fixedLineHeight : line->getHeight();
}

}  // namespace

int32_t Paragraph::alignmentOffset(const TextLine* line, uint16_t alignment) const {
  int32_t content = contentWidthOf(field);
  switch (alignment) {
    case kAlignCentre: return (content - line->getWidth()) / 2;
    case kAlignRight: return content - line->getWidth();
    default: return line == lines && field ? field->getWrapIndent() : 0;
  }
}

// --- Building lines ---------------------------------------------------------------------------

void Paragraph::layoutWrapped(PlatformFont* defaultFont) {
  ensureRuns();
  if (!runs) return;
  mergeRunsKeepingLines();
  // With 200 available, margins of 10 and an indent of 20, lines get 190 and the first one 170.
  // The floor of 1 keeps a narrow field from asking for a zero or negative width.
  int32_t width =
      field ? std::max(field->getAvailableTextWidth() - field->getHorizontalMargins(), 1) : INT32_MAX;
  int32_t firstWidth = field ? std::max(width - field->getWrapIndent(), 1) : INT32_MAX;
  TextLine* old = lines;
  bool oldLeft = old != nullptr;
  TextLine* scratch = new (std::nothrow) TextLine(this);
  if (!scratch) return;
  TextRun* run = runs;
  bool firstLine = true;
  for (;;) {
    TextRun* nextRun = scratch->fill(run, runs, firstLine ? firstWidth : width, defaultFont);
    firstLine = false;
    // fill hands back the run where the next line begins; coming round to the first run means all
    // runs are placed.
    bool last = nextRun == runs;
    if (oldLeft) {
      old->adoptFrom(*scratch);
      if (last) {
        // The old records after this one go.
        while (old->next != lines) delete old->nextAs<TextLine>();
        delete scratch;
        break;
      }
      old = old->nextAs<TextLine>();
      oldLeft = old != lines;
    } else {
      // The ring takes over the scratch line here, so this branch must not delete it and allocates
      // another for the next line.
      scratch->appendTo(lines);
      if (last) {
        scratch->markRedraw();
        break;
      }
      scratch = new (std::nothrow) TextLine(this);
      if (!scratch) break;
    }
    run = nextRun;
  }
  state &= ~kLayoutOutOfDate;
}

// Puts all runs on one line whatever the field's width. The first line record is reused and the
// others are deleted, and each run's old width is invalidated before spanAll.
void Paragraph::layoutSingleLine(PlatformFont* defaultFont) {
  ensureRuns();
  if (!runs) return;
  mergeRunsKeepingLines();
  if (!lines) {
    lines = new (std::nothrow) TextLine(this);
    if (!lines) return;
  }
  while (!lines->isAlone()) delete lines->nextAs<TextLine>();
  TextRun* run = runs;
  do {
    run->invalidateWidth();
    run = run->nextAs<TextRun>();
  } while (run != runs);
  lines->spanAll(runs, defaultFont);
  state &= ~kLayoutOutOfDate;
}

// --- Lines and redraw -------------------------------------------------------------------------

TextLine* Paragraph::lineAt(uint16_t position) const {
  if (!lines) return nullptr;
  TextLine* line = lines;
  do {
    if (position >= line->startPosition() && position < line->endPosition()) return line;
    line = line->nextAs<TextLine>();
  } while (line != lines);
  return lines->prevAs<TextLine>();
}

Rect Paragraph::getRedrawArea(uint16_t alignment, uint16_t fixedLineHeight) const {
  if (!lines) return Rect{};
  int32_t y = 0, top = -1, bottom = 0, widest = 0;
  TextLine* line = lines;
  do {
    int32_t h = lineHeight(line, fixedLineHeight);
    if (line->getRedrawWidth()) {
      if (top < 0) top = y;
      bottom = y + h;
      int32_t w = line->getRedrawWidth() + (line == lines && field ? field->getWrapIndent() : 0);
      widest = std::max(widest, w);
    }
    y += h;
    line = line->nextAs<TextLine>();
  } while (line != lines);
  if (top < 0) return Rect{};
  int32_t x = 0, content = contentWidthOf(field);
  if (alignment == kAlignCentre) x = (content - widest) / 2;
  else if (alignment == kAlignRight) x = content - widest;
  return rectFromEdges(x, top, x + widest, bottom);
}

void Paragraph::clearRedraw() {
  if (TextLine* line = lines) {
    do {
      line->clearRedraw();
      line = line->nextAs<TextLine>();
    } while (line != lines);
  }
}

void Paragraph::markRangeForRedraw(uint16_t from, uint16_t to) {
  if (!lines || from == kNoPosition || to == kNoPosition || (state & kLayoutOutOfDate)) return;
  if (from > to) std::swap(from, to);
  TextLine* line = lineAt(from);
  TextLine* last = lineAt(to);
  for (;;) {
    line->markRedraw();
    if (line == last) break;
    line = line->nextAs<TextLine>();
    if (line == lines) break;
  }
}

// --- Metrics ----------------------------------------------------------------------------------

void Paragraph::getMaxMetrics(int32_t& maxWidth, int32_t& maxAscent, int32_t& maxDescent) const {
  maxWidth = maxAscent = maxDescent = 0;
  if (TextLine* line = lines) {
    do {
      maxWidth = std::max(maxWidth, line->getWidth());
      maxAscent = std::max(maxAscent, line->getAscent());
      maxDescent = std::max(maxDescent, line->getDescent());
      line = line->nextAs<TextLine>();
    } while (line != lines);
  }
}

int32_t Paragraph::getMaxLineWidth() const {
  int32_t w = 0, a = 0, d = 0;
  getMaxMetrics(w, a, d);
  return w;
}

int32_t Paragraph::getHeight(uint16_t fixedLineHeight) const {
  int32_t height = 0;
  if (TextLine* line = lines) {
    do {
      height += lineHeight(line, fixedLineHeight);
      line = line->nextAs<TextLine>();
    } while (line != lines);
  }
  return height;
}

int32_t Paragraph::bottomOfLineAt(uint16_t position, uint16_t fixedLineHeight) const {
  int32_t y = 1;
  if (TextLine* line = lines) {
    do {
      y += lineHeight(line, fixedLineHeight);
      if (line->endPosition() >= position) break;
      line = line->nextAs<TextLine>();
    } while (line != lines);
  }
  return y;
}

int Paragraph::lineAtHeight(uint16_t fixedLineHeight, int32_t& y, TextLine*& line) const {
  if (!line) line = lines;
  if (!line) return 1;
  while (y >= lineHeight(line, fixedLineHeight)) {
    y -= lineHeight(line, fixedLineHeight);
    line = line->nextAs<TextLine>();
    if (line == lines) {
      line = nullptr;
      return 1;
    }
  }
  return 0;
}

// --- Positions and points ---------------------------------------------------------------------

int32_t Paragraph::xInLine(uint16_t position, TextLine* line, int32_t, PlatformFont* defaultFont,
                           uint16_t alignment) {
  return line->xOfPosition(position, defaultFont) + alignmentOffset(line, alignment);
}

void Paragraph::pointOfPosition(uint16_t position, uint16_t alignment, uint16_t fixedLineHeight, int32_t& x,
                                int32_t& y, PlatformFont* defaultFont) {
  x = 0;
  y = 1;
  if (!lines) return;
  TextLine* holder = lineAt(position);
  for (TextLine* line = lines; line != holder; line = line->nextAs<TextLine>())
    y += lineHeight(line, fixedLineHeight);
  x = xInLine(position, holder, contentWidthOf(field), defaultFont, alignment);
}

Rect Paragraph::getCaretRect(int32_t position, uint16_t alignment, uint16_t fixedLineHeight,
                             PlatformFont* defaultFont) {
  if (!lines) layoutSingleLine(defaultFont);
  if (!lines) return Rect{};
  uint16_t p = position < 0 ? cursor : static_cast<uint16_t>(position);
  // The line whose end is beyond the position holds it, else the last.
  TextLine* holder = lines;
  int32_t y = 1;
  while (holder->endPosition() <= p && holder->next != lines) {
    y += lineHeight(holder, fixedLineHeight);
    holder = holder->nextAs<TextLine>();
  }
  int32_t x = holder->xOfPosition(p, defaultFont) + alignmentOffset(holder, alignment);
  return rectFromEdges(x, y, x + gCaretWidth, y + lineHeight(holder, fixedLineHeight) - 2);
}

// A range over several paragraphs is measured by calling this for each in order with the same
// variables. left and right carry over, while from and to are rebased at the end: with length 10,
// 4 to 15 becomes -7 to 4, the extra 1 counting the break between paragraphs.
void Paragraph::rangeExtent(int32_t& from, int32_t& to, int32_t& left, int32_t& right,
                            PlatformFont* defaultFont, uint16_t alignment) {
  if (TextLine* line = lines) {
    int32_t previousEnd = -1;
    do {
      if (to <= previousEnd) break;
      int32_t lineStart = line->startPosition(), lineEnd = line->endPosition();
      if (from < lineEnd) {
        uint16_t at = static_cast<uint16_t>(std::max<int32_t>(from, lineStart));
        int32_t edge = line->xOfPosition(at, defaultFont) + alignmentOffset(line, alignment);
        // The range begins on this line, so earlier values of left and right are dropped; later
        // lines only widen them.
        if (from >= lineStart) left = right = edge;
        else left = std::min(left, edge);
        int32_t rightEdge;
        if (to < lineEnd) {
          rightEdge = line->xOfPosition(static_cast<uint16_t>(to), defaultFont);
        } else {
          // The x after the last character that is not white space.
          uint16_t last = static_cast<uint16_t>(lineEnd);
          while (last > lineStart) {
            TextRun* holder = runAt(static_cast<uint16_t>(last - 1), false);
            uint16_t before = static_cast<uint16_t>(last - holder->charSize());
            if (!holder->isSpaceAt(text + before)) break;
            last = before;
          }
          rightEdge = line->xOfPosition(last, defaultFont);
        }
        right = std::max(right, rightEdge + alignmentOffset(line, alignment));
      }
      previousEnd = lineEnd;
      line = line->nextAs<TextLine>();
    } while (line != lines);
  }
  from -= length + 1;
  to -= length + 1;
}

// Returns 0 with the range hit, or the line's width with an empty range when the point is left of
// the line, or right of it with roundDown. Right of it without roundDown, the range goes from the
// found position to the line's end. A point below the text counts for the last line.
int32_t Paragraph::hitTest(int32_t x, int32_t y, uint16_t alignment, uint16_t fixedLineHeight,
                           uint16_t& outStart, uint16_t& outEnd, bool wordMode, bool roundDown,
                           PlatformFont* defaultFont) {
  outStart = outEnd = 0;
  if (!lines) return 0;
  TextLine* line = lines;
  while (y >= lineHeight(line, fixedLineHeight) && line->next != lines) {
    y -= lineHeight(line, fixedLineHeight);
    line = line->nextAs<TextLine>();
  }
  x -= alignmentOffset(line, alignment);
  uint16_t p = line->positionAtX(x, roundDown, defaultFont);
  if (x < 0 || x >= line->getWidth()) {
    if (roundDown || x < 0) {
      outStart = outEnd = 0;
      return line->getWidth();
    }
    outStart = p;
    outEnd = line->endPosition();
    return 0;
  }
  // Rounding to the nearest boundary may land after the last character: the point is over it.
  if (p >= length && length) runAt(static_cast<uint16_t>(length - 1), false)->previousPosition(p);
  TextRun* run = runAt(p, false);
  if (!wordMode) {
    outStart = p;
    outEnd = static_cast<uint16_t>(p + run->charSize());
    return 0;
  }
  // linkStart writes outStart even when it returns false, so both cases below have to set it
  // again.
  if (linkStart(run, outStart)) {
    linkEnd(run, outEnd);
    return 0;
  }
  if (!run->isSpaceAt(text + p)) {
    outStart = wordStart(run, p);
    uint16_t end = wordEnd(run, p);
    TextRun* holder = runAt(end, false);
    holder->nextPosition(end);
    outEnd = end;
    return 0;
  }
  outStart = outEnd = p;
  return 0;
}
