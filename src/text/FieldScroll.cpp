// Scrolling a field: the scroll offsets clamped to the text, the embedded bars placed along the
// edges and kept in step with the text, and the scrolling edit actions.
#include <algorithm>
#include <cstdlib>

#include "controls/Scrollbar.h"
#include "platform/ThemeRenderer.h"
#include "script/EngineMessages.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"

namespace {

// The scrollbar size a kind-8 renderer reports.
constexpr int kScrollbarSizeMetric = 11;
// The scroll step of the edit actions, in per cent of the text area.
constexpr int32_t kStepPercent = 15;

// An offset moved by a delta without overflow, clamped to [0, end] (0 when end is negative).
int32_t clampedOffset(int32_t offset, int32_t delta, int64_t end) {
  // The sum is made in 64 bits so that a large delta cannot wrap round. With an end of 100, moving
  // 90 by 30 gives 100 and moving it by -120 gives 0.
  const int64_t moved = int64_t{offset} + delta;
  if (moved < 0 || end < 0) return 0;
  return static_cast<int32_t>(std::min(moved, end));
}

}  // namespace

// --- Scroll offsets -------------------------------------------------------------------------

Rect Field::getScrollRect() const {
  Rect r = getTextRect();
  int32_t left = r.x, top = r.y, width = r.width, height = r.height;
  if (lineWidth == 0) {
    --width;
    --height;
  } else if (lineWidth > 1 && !(flags & kDrawsBorder)) {
    // The area grows by 2 on each side. Where a bar stands, the far edge stays put: the extra 2
    // only makes up for the shifted left or top.
    left -= 2;
    top -= 2;
    width += verticalBar ? 2 : 4;
    height += horizontalBar ? 2 : 4;
  }
  // A very small field would otherwise give a negative size, which the scroll limits are worked
  // out from.
  return rectFromEdges(left, top, left + std::max(width, 0), top + std::max(height, 0));
}

int Field::scrollHorizontallyBy(int32_t delta, bool redraw) {
  const int32_t old = scrollX;
  // With margins of 8 and a widest line of 400 the extent is 412. In an area 200 wide the offset
  // can reach 212, so 180 moved by 50 stops there.
  const int64_t extent = int64_t{rightMargin} + widestLine + leftMargin - 4;
  const int32_t width = getScrollRect().width;
  scrollX = extent < width ? 0 : clampedOffset(scrollX, delta, extent - width);
  // A delta of 0 is a useful call: it pulls an offset back into range after the text has shrunk.
  // Nothing is drawn or sent unless the offset really changes.
  if (scrollX == old) return 1;
  if (openCount && redraw) redrawRect(rect, false);
  (void)sendMessageWithNumber(engineMessageText(kMessageScrollValueChanged), scrollX);  // a notice
  return 1;
}

int Field::scrollVerticallyBy(int32_t delta, bool redraw) {
  const int32_t old = scrollY;
  Rect area = getScrollRect();
  int32_t height = area.height;
  // The flat look's focus frame takes a pixel on each side.
  if ((stateFlags & kHasFocus) && lineWidth && !(extraFlags & kNoFocusBorder) && !gThemeRenderer &&
      gLookCode == kLookFlat)
    height = std::max(0, height - 2);
  const int64_t extent = int64_t{bottomMargin} + topMargin + textHeight - 12;
  // Text that fits goes back to offset 0, whatever delta was asked for.
  scrollY = extent < height ? 0 : clampedOffset(scrollY, delta, extent - height);
  if (scrollY == old) return 1;
  // The stored tops are measured from the view, so they move against the scroll: going from 20 to
  // 50 shifts each by -30. The top paragraph is then found again before the redraw, as another one
  // may have come into view.
  const int32_t moved = old - scrollY;
  topParagraphY += moved;
  caretParagraphY += moved;
  selectionFirstY += moved;
  keepTopParagraphVisible();
  if (openCount && redraw) redrawRect(rect, false);
  (void)sendMessageWithNumber(engineMessageText(kMessageScrollValueChanged), scrollY);  // a notice
  return 1;
}

void Field::keepTopParagraphVisible() {
  if (!paragraphs) return;
  // Without a starting point the walk begins at the first paragraph, whose top follows directly
  // from the margin and the offset. Later calls go on from the paragraph found last, so a short
  // scroll passes few of them.
  if (!topParagraph) {
    topParagraph = paragraphs;
    topParagraphY = topMargin - scrollY;
  }
  // A paragraph shows while its bottom is below the text's top (tops stand 6 above it).
  while (topParagraph->next != paragraphs) {
    const int32_t height = topParagraph->getHeight(fixedLineHeight);
    // A paragraph 20 high with its top at -14 ends at 0 after the 6 is taken off, so it is out of
    // view and the next one starts at 6. The loop stops at the last paragraph, so there is a top
    // paragraph even when the text ends above the view.
    if (topParagraphY + height - 6 > 0) break;
    topParagraphY += height;
    topParagraph = topParagraph->nextAs<Paragraph>();
  }
  // The reverse walk after scrolling back: while the top paragraph starts below the text's top,
  // the one before it shows too. It stops at the first paragraph, as the ring would otherwise lead
  // round to the last.
  while (topParagraph != paragraphs && topParagraphY - 6 > 0) {
    topParagraph = topParagraph->prevAs<Paragraph>();
    topParagraphY -= topParagraph->getHeight(fixedLineHeight);
  }
}

// --- The bars -------------------------------------------------------------------------------

void Field::updateScrollbars(bool positionOnly) {
  if (!horizontalBar && !verticalBar) return;
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  const double line = getEffectiveTextStyle(fontName, size, style, font);
  const Rect text = getTextRect();
  // Each bar: its end from the text's extent, its thumb the visible span.
  auto update = [&](Scrollbar* bar, int64_t extent, double visible, int32_t offset) {
    const double end = static_cast<double>(std::max<int64_t>(0, extent));
    double thumb = visible, position = offset, page = 0;
    // When all the text fits, the thumb fills the whole range and stands at 0.
    if (end <= thumb) {
      thumb = end;
      position = 0;
    } else {
      page = line;
    }
    if (positionOnly) bar->setThumbPosition(position);
    else bar->configure(position, thumb, page, end);
  };
  // The offset is clamped by a scroll of 0 before the bar is given it, so the thumb cannot stand
  // beyond the text.
  if (horizontalBar) {
    (void)scrollHorizontallyBy(0, true);
    update(horizontalBar, int64_t{widestLine} + rightMargin + leftMargin - 8, text.width, scrollX);
  }
  if (verticalBar) {
    (void)scrollVerticallyBy(0, true);
    update(verticalBar, int64_t{bottomMargin} + topMargin + textHeight - 12, text.height, scrollY);
  }
}

// The opposite direction to updateScrollbars: the bars lead and the text follows. The difference
// from the present offset is passed on, so the usual clamping and notice apply.
void Field::syncScrollFromBars() {
  if (horizontalBar)
    (void)scrollHorizontallyBy(static_cast<int32_t>(horizontalBar->getThumbPosition()) - scrollX, true);
  if (verticalBar)
    (void)scrollVerticallyBy(static_cast<int32_t>(verticalBar->getThumbPosition()) - scrollY, true);
}

void Field::layoutScrollbars() {
  if (!horizontalBar && !verticalBar) return;
  for (Scrollbar* bar : {horizontalBar, verticalBar}) {
    if (!bar) continue;
    bar->setBorderWidth(gLookCode == kLookClassic ? 0 : 2);
    const int32_t own = bar == verticalBar ? bar->rect.width : bar->rect.height;
    // Only the sizes 20 and 16 are exchanged for the renderer's or the bar's own; any other
    // thickness is kept as set.
    if ((barThickness == 20 || barThickness == 16) && (own == 20 || own == 16)) {
      const bool native = gThemeRenderer && gThemeRenderer->getKind() == kThemeKind8;
      barThickness = static_cast<int16_t>(native ? gThemeRenderer->getMetric(kScrollbarSizeMetric) : own);
    }
  }
  // With a line width of 3 and a focus border of 2 the bars lie 4 inside the rectangle. The last
  // pixel of the border is left out, so the bar's edge falls on it.
  const int32_t inset = (lineWidth ? lineWidth - 1 : 0) + int32_t{getFocusBorderWidth()};
  const int32_t left = rect.x + inset, top = rect.y + inset;
  const int32_t right = rectRight(rect) - inset, bottom = rectBottom(rect) - inset;
  const int32_t t = barThickness;
  // The distance is read as signed. A positive one shortens the bars at the right and bottom; a
  // negative one, say -4, moves their start 4 in from the left or top and shortens them by 4.
  const int32_t shadow = (flags & kShowsShadow) ? static_cast<int8_t>(shadowDistance) : 0;
  if (horizontalBar) {
    int32_t x = left, y = bottom - t, width = right - left;
    if (shadow > 0) y -= shadow, width -= shadow;
    else x -= shadow, width += shadow;
    // Leaves the corner to the vertical bar, except for one pixel where the two borders overlap: a
    // thickness of 16 takes off 15. The vertical bar is shortened in the same way below.
    if (verticalBar) width -= t - 1;
    horizontalBar->setRect(rectFromEdges(x, y, x + std::max(width, 0), y + t));
  }
  if (verticalBar) {
    int32_t x = right - t, y = top, height = bottom - top;
    if (shadow > 0) x -= shadow, height -= shadow;
    else y -= shadow, height += shadow;
    if (horizontalBar) height -= t - 1;
    verticalBar->setRect(rectFromEdges(x, y, x + t, y + std::max(height, 0)));
  }
  // Runs after the bars have their rectangles, and gives them range, thumb and position anew.
  updateScrollbars(false);
}

// --- Scrolling edit actions -----------------------------------------------------------------

void Field::scrollByStep(int action, bool shift) {
  const bool wantsHorizontal = action == 38 || action == 39;
  // The bar asked for is that of the action's own axis, before shift swaps the direction of the
  // scroll.
  if (wantsHorizontal ? !horizontalBar : !verticalBar) return;
  if (action < 36 || action > 39) return;
  const int32_t direction = action == 37 || action == 38 ? 1 : -1;
  const bool horizontal = wantsHorizontal != shift;
  const int32_t size = horizontal ? getAvailableTextWidth() : getAvailableTextHeight();
  // Multiplied before dividing, as 15 / 100 alone would be 0 in whole numbers. An area of 200
  // gives a step of 30, or -30 going back.
  const int32_t step = size * direction * kStepPercent / 100;
  if (horizontal) (void)scrollHorizontallyBy(step, true);
  else (void)scrollVerticallyBy(step, true);
  updateScrollbars(true);
}

// The caret's place is relative to the view, so its distance from the middle is itself the delta:
// a caret at 180 in an area of 200 scrolls by 80. Near either end of the text the clamping wins
// and the line stays off centre.
void Field::centreCaretLine() {
  if (!caretParagraph) return;
  const Rect caret = caretParagraph->getCaretRect(-1, static_cast<uint16_t>(flags & kAlignmentMask),
                                                  fixedLineHeight, getEffectiveFont());
  (void)scrollVerticallyBy(caret.y + caretParagraphY - getAvailableTextHeight() / 2, true);
  updateScrollbars(true);
}
