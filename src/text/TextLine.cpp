// Text lines: filling a line from the runs, and positions and x coordinates within it.
#include "text/TextLine.h"

#include <algorithm>

#include "text/Paragraph.h"
#include "text/TextRun.h"

// Places a paragraph's runs on a line and converts between byte positions and x. fill or spanAll
// sets firstRun and lastRun and then measures; measuring, drawing and the x lookups walk from one
// to the other, telling each run the x it starts at. lastRun must be reachable from firstRun, or
// these walks do not end. A line without runs measures zero and draws nothing.
void TextLine::measureRuns(PlatformFont* defaultFont) {
  width = ascent = descent = 0;
  if (!firstRun) return;
  for (TextRun* run = firstRun;; run = run->nextAs<TextRun>()) {
    width += run->getWidth(nullptr, width, defaultFont);
    ascent = std::max(ascent, run->getAscent(defaultFont));
    descent = std::max(descent, run->getDescent(defaultFont));
    if (run == lastRun) break;
  }
}

// The break candidate is the last place in the line where it may end; a run that does not fit
// ends the line there, or at its own break when no earlier word fitted.
TextRun* TextLine::fill(TextRun* first, TextRun* endRun, int32_t available, PlatformFont* defaultFont) {
  int32_t x = 0;
  TextRun* candidate = nullptr;
  uint16_t candidatePosition = 0;
  TextRun* run = first;
  for (;;) {
    run->invalidateWidth();
    uint16_t p = 0;
    bool fitted = false;
    // x can pass available once a run with no place to break has been let through, so the
    // remaining room is held at 0.
    bool fits = run->findBreak(x, std::max(available - x, 0), defaultFont, p, fitted);
    if (!fits) {
      if (p > run->start) {
        if (!fitted && candidate) break;
        candidate = run;
        candidatePosition = p;
        break;
      }
      if (candidate) break;
    } else if (p > run->start || (!run->length && fitted)) {
      candidate = run;
      candidatePosition = p;
    }
    x += run->getWidth(nullptr, x, defaultFont);
    run = run->nextAs<TextRun>();
    if (run == endRun) break;
  }
  // No run offered a place to end, so the line takes all runs before endRun, even if they are too
  // wide. This keeps a line from coming out empty.
  if (!candidate) {
    candidate = endRun->prevAs<TextRun>();
    candidatePosition = candidate->end();
  }
  // With runs 0 to 10 and 10 to 25 and the candidate at 6, the first run becomes 0 to 6 and 6 to
  // 10, and the second piece opens the next line. A candidate at a run's edge needs no split.
  if (candidatePosition > candidate->start && candidatePosition < candidate->end())
    candidate->splitAt(candidatePosition);
  firstRun = first;
  lastRun = candidate;
  measureRuns(defaultFont);
  redrawWidth = width;
  return lastRun->nextAs<TextRun>();
}

void TextLine::spanAll(TextRun* first, PlatformFont* defaultFont) {
  int32_t oldWidth = width;
  firstRun = first;
  lastRun = paragraph->runs->prevAs<TextRun>();
  measureRuns(defaultFont);
  // The wider of the two widths, so that the tail of a longer old line is painted over.
  redrawWidth = std::max(oldWidth, width);
}

void TextLine::adoptFrom(TextLine& other) {
  // A change of ascent or descent alone does not mark the line, and an earlier mark stays.
  if (firstRun != other.firstRun || lastRun != other.lastRun || width != other.width) {
    redrawWidth = std::max(width, other.width);
    firstRun = other.firstRun;
    lastRun = other.lastRun;
    width = other.width;
  }
  ascent = other.ascent;
  descent = other.descent;
  other.firstRun = other.lastRun = nullptr;
  other.width = other.ascent = other.descent = other.redrawWidth = 0;
}

void TextLine::getRange(uint16_t& start, uint16_t& count) const {
  start = startPosition();
  count = static_cast<uint16_t>(endPosition() - start);
}

uint16_t TextLine::startPosition() const { return firstRun ? firstRun->start : 0; }

uint16_t TextLine::endPosition() const { return lastRun ? lastRun->end() : 0; }

int32_t TextLine::xOfPosition(uint16_t position, PlatformFont* defaultFont) {
  if (!firstRun) return 0;
  int32_t x = 0;
  TextRun* run = firstRun;
  // A position on the boundary of two runs belongs to the earlier one: with runs 0 to 4 and 4 to
  // 9, position 4 is measured at the end of the first.
  while (run->end() < position && run != lastRun) {
    x += run->getWidth(nullptr, x, defaultFont);
    run = run->nextAs<TextRun>();
  }
  return x + run->widthUpTo(x, position, defaultFont);
}

uint16_t TextLine::positionAtX(int32_t x, bool roundDown, PlatformFont* defaultFont) {
  if (!firstRun) return 0;
  int32_t runX = 0;
  TextRun* run = firstRun;
  for (;;) {
    int32_t w = run->getWidth(nullptr, runX, defaultFont);
    if (w >= x - runX || run == lastRun) break;
    runX += w;
    run = run->nextAs<TextRun>();
  }
  return run->positionAtX(runX, x - runX, roundDown, run == lastRun, defaultFont);
}

void TextLine::draw(DrawContext* context, int32_t x, int32_t baseline, uint16_t selectionStart,
                    uint16_t selectionEnd, const char* text, const char* defaultName, uint16_t defaultSize,
                    uint16_t defaultStyle, PlatformFont* defaultFont) {
  if (!firstRun) return;
  int32_t xInLine = 0;
  for (TextRun* run = firstRun;; run = run->nextAs<TextRun>()) {
    run->draw(context, x + xInLine, xInLine, baseline, selectionStart, selectionEnd, text, defaultName,
              defaultSize, defaultStyle, defaultFont);
    xInLine += run->getWidth(context, xInLine, defaultFont);
    if (run == lastRun) break;
  }
}
