// A field's geometry: the text rectangle and the room for text, the layout of its paragraphs
// and where each paragraph stands in the view.
#include <algorithm>

#include "controls/Scrollbar.h"
#include "platform/ThemeRenderer.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"

namespace {

// The room values that fall outside this count as no room at all.
int32_t roomOrZero(int32_t room) { return room >= 1 && room <= 65534 ? room : 0; }

}  // namespace

// --- The text rectangle -------------------------------------------------------------------------

int32_t Field::shadowInset() const {
  // The distance is read as a signed byte and its sign dropped, so a shadow of -4 takes as much
  // room as one of 4.
  return (flags & kShowsShadow) ? std::abs(int32_t{static_cast<int8_t>(shadowDistance)}) : 0;
}

Rect Field::getTextRect() const {
  const int32_t border = lineWidth;
  int32_t left = rect.x + border, top = rect.y + border;
  int32_t width = int32_t{rect.width} - 2 * border, height = int32_t{rect.height} - 2 * border;
  const int32_t shadow = shadowInset();
  // The shadow shortens only the right and bottom sides, and is ignored when it would use up the
  // whole width or height.
  if (shadow && shadow < width && shadow < height) {
    width -= shadow;
    height -= shadow;
  }
  // One pixel less than the bar's size is taken off: a field 100 wide with a border of 1, a
  // 16-pixel vertical bar and neither shadow nor focus border keeps 98 - 15 = 83.
  if (horizontalBar && barThickness < height) height -= int32_t{horizontalBar->rect.height} - 1;
  if (verticalBar && barThickness < width) width -= int32_t{verticalBar->rect.width} - 1;
  const int32_t focus = int32_t{getFocusBorderWidth()};
  return rectFromEdges(left + focus, top + focus, left + width - focus, top + height - focus);
}

// This is not the width of getTextRect: a border adds 4 before its two sides come off, and the bar
// counts in full. A width of 200 with a border of 2 and a 16-pixel bar gives 200 + 0 - 16 = 184.
int32_t Field::getAvailableTextWidth() const {
  int32_t room = rect.width;
  if (lineWidth) room += 4 - 2 * int32_t{lineWidth};
  room -= shadowInset();
  if (verticalBar) room -= verticalBar->rect.width;
  room -= 2 * int32_t{getFocusBorderWidth()};
  return roomOrZero(room);
}

int32_t Field::getAvailableTextHeight() const {
  int32_t room = int32_t{rect.height} - 2 * int32_t{lineWidth} - shadowInset();
  if (horizontalBar) room -= horizontalBar->rect.height;
  room -= 2 * int32_t{getFocusBorderWidth()};
  return roomOrZero(room);
}

// Left and right margins of 8 and 4 give 4 when centred, -4 when right-aligned and 8 otherwise.
int32_t Field::alignmentOffset() const {
  switch (flags & kAlignmentMask) {
    case kAlignCentre: return int32_t{leftMargin} - rightMargin;
    case kAlignRight: return -int32_t{rightMargin};
    default: return leftMargin;
  }
}

// --- Layout ---------------------------------------------------------------------------------

void Field::layoutParagraph(Paragraph* paragraph) {
  PlatformFont* font = getEffectiveFont();
  if (flags & kFieldNoWrap) paragraph->layoutSingleLine(font);
  else paragraph->layoutWrapped(font);
}

// Lays out the whole field again and rebuilds its totals from zero, so widestLine can shrink here,
// which relayoutCaretParagraph never lets it do.
void Field::afterEdits() {
  if (!openCount || !paragraphs) return;
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  const uint16_t styleHeight = getEffectiveTextStyle(fontName, size, style, font);
  int32_t ascent = 0, descent = 0, widest = 0;
  Paragraph* p = paragraphs;
  do {
    layoutParagraph(p);
    int32_t w = 0, a = 0, d = 0;
    p->getMaxMetrics(w, a, d);
    widest = std::max(widest, w);
    ascent = std::max(ascent, a);
    descent = std::max(descent, d);
    p = p->nextAs<Paragraph>();
  } while (p != paragraphs);
  widestLine = widest;
  maxDescent = static_cast<uint16_t>(descent);
  if (flags & kFieldUniformLineHeight) {
    fixedLineHeight = styleHeight;
    // With uniform lines the ascent is what the descent leaves of the style's height, not the
    // measured one: height 16 and descent 4 give 12.
    maxAscent = static_cast<uint16_t>(fixedLineHeight - maxDescent);
  } else {
    fixedLineHeight = 0;
    maxAscent = static_cast<uint16_t>(ascent);
  }
  int32_t total = 0;
  // Heights need a second pass because they depend on fixedLineHeight, which is settled only after
  // the first pass has measured each paragraph.
  p = paragraphs;
  do {
    total += p->getHeight(fixedLineHeight);
    p = p->nextAs<Paragraph>();
  } while (p != paragraphs);
  textHeight = total;
  // The scroll bars are updated last, once widestLine and textHeight are both final.
  updateScrollbars(false);
  if (gPressedField == this) gPressedField = nullptr;
}

void Field::relayoutCaretParagraph(bool layout, bool forceFullRedraw, bool redraw) {
  Paragraph* p = caretParagraph;
  if (!p || !openCount) return;
  bool full = forceFullRedraw;
  if (layout) {
    // The old height must be read before the layout replaces it, since textHeight is corrected by
    // the difference alone. Growing from 32 to 48 adds 16 and moves everything below, hence the
    // full redraw.
    const int32_t before = p->getHeight(fixedLineHeight);
    layoutParagraph(p);
    const int32_t after = p->getHeight(fixedLineHeight);
    if (after != before) {
      textHeight += after - before;
      full = true;
    }
    const int32_t width = p->getMaxLineWidth();
    // The widest line only grows here; after a shortening edit the old maximum stands until
    // afterEdits measures all paragraphs.
    if (width > widestLine) {
      widestLine = width;
      if (width > getAvailableTextWidth()) full = true;
    }
  }
  if (full) {
    updateScrollbars(false);
    if (redraw) redrawRect(rect, false);
  } else if (redraw) {
    const Rect text = getTextRect();
    const int32_t top = text.y + paragraphTop(p) - 6;
    const int32_t height = p->getHeight(fixedLineHeight);
    if (height) redrawRect(rectFromEdges(text.x, top, rectRight(text), top + height), false);
  }
  p->clearRedraw();
}

bool Field::joinCaretParagraphWithNext() {
  Paragraph* p = caretParagraph;
  // In the ring the last paragraph's next is the first one, so there is nothing to join.
  if (!p || !openCount || p->next == paragraphs) return false;
  Paragraph* next = p->nextAs<Paragraph>();
  // Both heights and the top are taken while the two paragraphs are still separate. After the
  // join, next is only compared with stored pointers, not followed.
  const int32_t height = p->getHeight(fixedLineHeight);
  const int32_t nextHeight = next->getHeight(fixedLineHeight);
  const int32_t top = paragraphTop(p);
  if (!p->joinWithNext()) return false;
  // The joined paragraph has no lines until it is laid out again.
  textHeight -= height + nextHeight;
  // A view that began at the absorbed paragraph now begins at the joined one, at the top it had
  // before, so the text does not jump.
  if (topParagraph == next) {
    topParagraph = p;
    topParagraphY = top;
  }
  if (selectionFirst == next) selectionFirst = p;
  if (selectionLast == next) selectionLast = p;
  // The relayout adds the joined height back to textHeight: heights of 16 and 32 took off 48, and
  // a joined height of 48 measured against no lines restores it.
  relayoutCaretParagraph(true, true, true);
  return true;
}

// --- Where paragraphs stand -----------------------------------------------------------------

int32_t Field::paragraphTop(Paragraph* paragraph) {
  // Positions are counted from topParagraph, whose own top is topParagraphY; without it the first
  // paragraph takes that place.
  Paragraph* top = topParagraph ? topParagraph : paragraphs;
  if (!top || !paragraph) return topParagraphY;
  // A list without wrapping steps one line per paragraph without asking the layout.
  const bool oneLineEach = (flags & kFieldNoWrap) && fixedLineHeight;
  auto heightOf = [&](Paragraph* p) {
    return oneLineEach ? int32_t{fixedLineHeight} : p->getHeight(fixedLineHeight);
  };
  int32_t y = topParagraphY;
  for (Paragraph* p = top; p != paragraph;) {
    y += heightOf(p);
    p = p->nextAs<Paragraph>();
    if (p == paragraphs) {
      // Above the top paragraph: count back from it.
      y = topParagraphY;
      // Reaching the first paragraph again means the target stands above the top one. With five
      // paragraphs of height 10, the fourth on top at 0 and the second wanted, this gives -10,
      // then -20. Stopping at the first paragraph keeps the walk finite.
      for (Paragraph* q = top; q != paragraph && q != paragraphs;) {
        q = q->prevAs<Paragraph>();
        y -= heightOf(q);
      }
      return y;
    }
  }
  return y;
}

// Here y counts from the start of the text, not the view, and the result is the offset where the
// paragraph starts. With lengths 5 and 3 and heights of 16, y 20 gives 6: five characters plus one
// for the paragraph break. A height below the text gives the last paragraph's start.
uint32_t Field::offsetAtHeight(int32_t y) {
  if (!paragraphs) return 0;
  uint32_t offset = 0;
  int32_t bottom = 0;
  Paragraph* p = paragraphs;
  for (;;) {
    bottom += p->getHeight(fixedLineHeight);
    if (y < bottom || p->next == paragraphs) return offset;
    offset += p->getLength() + 1u;
    p = p->nextAs<Paragraph>();
  }
}
