// Drawing a field: its frame, background, ruled and grid lines, the paragraphs with the found
// text, the shadow and focus border, and the embedded bars.
#include <algorithm>
#include <cstdlib>

#include "controls/Scrollbar.h"
#include "graphics/DrawContext.h"
#include "graphics/InkTable.h"
#include "graphics/LineStyle.h"
#include "platform/ThemeRenderer.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"

namespace {

constexpr int32_t kTopOffset = kFieldTextTopOffset;
constexpr int32_t kLeftOffset = kFieldTextLeftOffset;
// The dotted lines of ruled lines: one pixel on, one off.
constexpr uint8_t kDots[2] = {1, 1};

// Scrolled positions can exceed 16 bits; pinning them keeps a far coordinate on its own side, so
// 40000 becomes 32767 where a plain cast would wrap to a negative value.
int16_t clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// A horizontal line of one-pixel dots in the current colour.
void drawDottedLine(DrawContext* context, int16_t left, int16_t y, int16_t right) {
  context->setAntialiased(false);
  context->setLineStyle(0, kLineDashed, kCapButt, kJoinBevel);
  context->setDashes(0, kDots, 2);
  context->drawLine(left, y, right, y);
  // The context is shared with later drawing, so the dashes must not stay on.
  context->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
}

// The first k for which origin + k * step is at least `at` (step > 0).
int64_t firstStepAtOrAfter(int64_t origin, int64_t step, int64_t at) {
  // Division rounds toward zero, so each sign needs its own form to round up. With step 10, a
  // distance of 25 gives 3 (30 is past 25), and -25 gives -2 (-20 is past -25).
  const int64_t distance = at - origin;
  return distance <= 0 ? -((-distance) / step) : (distance + step - 1) / step;
}

}  // namespace

// --- The field ------------------------------------------------------------------------------

void Field::draw(DrawContext* context, const Rect& clip, bool inLayer) {
  // Within a layer the caller has charge of opacity and ink; otherwise the field opens its own,
  // and a blendLevel of 50 becomes an opacity of 127.
  if (!inLayer) {
    context->setOpacity(static_cast<uint8_t>(blendLevel * 255 / 100));
    context->setInk(ink);
    context->beginLayer(ink != kInkCopy);
  }
  // The bars are placed before anything is drawn, since they must follow a field that is being
  // moved or resized.
  if ((stateFlags & (kMovingWithSelection | kResizingMask)) && (horizontalBar || verticalBar))
    layoutScrollbars();
  if (stateFlags & kResizingMask) {
    resetView();
    afterEdits();
  }
  context->setClip(&clip);
  if (flags & kDrawsBorder) {
    // The frame encloses the text and the bars beside it.
    const Rect text = getTextRect();
    int32_t left = text.x - lineWidth, top = text.y - lineWidth;
    int32_t right = rectRight(text) + lineWidth, bottom = rectBottom(text) + lineWidth;
    // Outside the plain look, a bar overlaps the frame by one pixel: a bar 16 thick moves the edge
    // out by 15. A frame no larger than the bar's thickness is not extended.
    const int32_t grow = gLookCode == kLookPlain ? 0 : 1;
    if (horizontalBar && barThickness < bottom - top) bottom += barThickness - grow;
    if (verticalBar && barThickness < right - left) right += barThickness - grow;
    const Rect frame = rectFromEdges(left, top, right, bottom);
    if (flags & kBevelled) draw3dBorder(context, frame, kBevelSunken, lineWidth);
    else drawPlainBorder(context, frame, lineWidth);
  }
  context->resetClip();
  drawContent(context, clip);
  context->setClip(&clip);
  const int32_t focus = int32_t{getFocusBorderWidth()};
  const int32_t shadow = (flags & kShowsShadow) ? static_cast<int8_t>(shadowDistance) : 0;
  if (shadow) drawShadow(context, insetRect(rect, focus), static_cast<int16_t>(shadow));
  if ((stateFlags & kHasFocus) && lineWidth && showsFocusBorder()) {
    // The shadow distance is signed, so its size is what shortens the focus border at the right
    // and bottom.
    const int32_t d = std::abs(shadow);
    drawFocusBorder(context, rectFromEdges(rect.x, rect.y, rectRight(rect) - d, rectBottom(rect) - d),
                    gFocusBorderWidth);
  }
  // The layer is closed while its opacity and ink still hold; only then are they reset, so the
  // grabbers are drawn solid and outside the blend.
  if (!inLayer) {
    context->endLayer();
    context->setOpacity(255);
    context->setInk(kInkCopy);
    if (stateFlags & kSelected) drawGrabbers(context);
  }
}

void Field::drawContent(DrawContext* context, const Rect& requested) {
  const Rect text = getTextRect();
  // Without a border the clip reaches 2 pixels beyond the text rectangle, which leaves room for
  // lines that start left of the margin. The background below is still cut to the text rectangle
  // itself.
  const Rect clip = intersectRect((flags & kDrawsBorder) ? text : insetRect(text, -2), requested);
  if (!clip.isEmpty()) {
    context->setClip(&clip);
    if (flags & kFillsBackground) {
      setDrawColor(context, kFillSlot, kColorPlain);
      // A pattern moves with the text.
      FillKind kind = kFillSolid;
      Pixmap pattern = nullptr;
      int16_t px = 0, py = 0;
      context->getFillStyle(&kind, &pattern, &px, &py);
      // Only the low 15 bits of the scroll count, so a scroll of 32770 shifts the pattern by 2.
      if (kind == kFillPattern)
        context->setFillStyle(kind, pattern, clamp16(px - (scrollX & 0x7FFF)),
                              clamp16(py - (scrollY & 0x7FFF)));
      const Rect area = intersectRect(text, clip);
      context->fillRect(&area);
      context->setFillStyle(kFillSolid, nullptr, 0, 0);
    }
    if (paragraphs) drawParagraphs(context, text, clip);
    drawCaret(context, clip);
  }
  context->resetClip();
  // The bars lie beside the text, outside the clip used above, so each is clipped against the
  // requested area instead.
  for (Scrollbar* bar : {horizontalBar, verticalBar}) {
    if (!bar) continue;
    const Rect area = intersectRect(bar->rect, requested);
    if (area.isEmpty()) continue;
    context->setClip(&area);
    bar->draw(context, area, false);
  }
  context->setClip(&requested);
}

// Paints back to front: ruled lines, then the paragraphs from the top one down to the clip's
// bottom, then the grid lines over them.
void Field::drawParagraphs(DrawContext* context, const Rect& text, const Rect& outer) {
  // The margin band. Lines start 2 pixels left of it and wrap 2 pixels past its right edge (the
  // room for text counts them), so text is clipped to the band widened by those 2 pixels.
  const int32_t bandLeft = text.x + leftMargin;
  // Margins wider than the field would make the width negative, so it stops at zero.
  const int32_t bandWidth = std::max<int32_t>(0, int32_t{text.width} - leftMargin - rightMargin);
  const Rect clip = intersectRect(outer, rectFromEdges(bandLeft - kLeftOffset, text.y,
                                                       bandLeft + bandWidth + kLeftOffset, rectBottom(text)));
  const bool wholeWidth = flags & (kFieldListMode | kFieldNoWrap);
  const int32_t hiliteLeft = wholeWidth ? text.x : bandLeft - kLeftOffset;
  const int32_t hiliteWidth = wholeWidth ? text.width : std::max<int32_t>(widestLine, bandWidth + 4);
  const bool uniform = flags & kFieldUniformLineHeight;
  // The ruled lines are spaced by one fixed step, so they need uniform line heights and a step
  // above zero; a zero step would also divide by zero in firstStepAtOrAfter.
  if (uniform && fixedLineHeight && ((flags & kFieldRuledLines) || (stateFlags & kResizingMask))) {
    context->setClip(&clip);
    const int64_t x = int64_t{bandLeft} - scrollX - kLeftOffset;
    const int64_t length = std::max<int64_t>(widestLine, bandWidth + 4);
    // The first rule lies on the baseline of the top paragraph's first line, one ascent below the
    // line's top.
    const int64_t origin = int64_t{text.y} + topParagraphY + maxAscent - kTopOffset;
    for (int64_t k = firstStepAtOrAfter(origin, fixedLineHeight, clip.y);; ++k) {
      const int64_t y = origin + k * fixedLineHeight;
      if (y >= rectBottom(clip)) break;
      // A dotted line: on a recording context dashes in the stroke colour, elsewhere the stroke
      // colour with every other pixel in the fill colour.
      const bool recording = context->getKind() == kRecordingContextKind;
      setDrawColor(context, recording ? kStrokeSlot : kFillSlot, kColorPlain);
      if (!recording) context->drawLine(clamp16(x), clamp16(y), clamp16(x + length - 1), clamp16(y));
      setDrawColor(context, kStrokeSlot, kColorPlain);
      drawDottedLine(context, clamp16(x), clamp16(y), clamp16(x + length - 1));
    }
  }
  const char* fontName = nullptr;
  uint16_t size = 0, style = 0;
  PlatformFont* font = nullptr;
  getEffectiveTextStyle(fontName, size, style, font);
  context->setFont(fontName, size, style, font);
  setDrawColor(context, kStrokeSlot, kColorPlain);
  context->setClip(&clip);
  const uint16_t alignment = static_cast<uint16_t>(flags & kAlignmentMask);
  const uint16_t fixedAscent = uniform ? maxAscent : 0, fixedDescent = uniform ? maxDescent : 0;
  Paragraph* first = topParagraph ? topParagraph : paragraphs;
  // The found text's start relative to the top paragraph's first character.
  int64_t foundFrom = -1, foundTo = -1;
  if (foundLength) {
    uint32_t base = 0;
    // Each paragraph counts one more than its length for the break after it. Past paragraphs of 4
    // and 6 characters the base is 5 + 7 = 12, so text found at 14 starts at 2.
    for (Paragraph* p = paragraphs; p != first; p = p->nextAs<Paragraph>()) base += p->getLength() + 1u;
    foundFrom = int64_t{foundStart} - base;
    foundTo = foundFrom + foundLength;
  }
  const int32_t left = text.x + alignmentOffset() - scrollX - kLeftOffset;
  int64_t top = int64_t{text.y} + topParagraphY - kTopOffset;
  Paragraph* p = first;
  do {
    if (top >= rectBottom(clip)) break;
    const int32_t height = p->getHeight(fixedLineHeight);
    const int32_t length = p->getLength();
    // A paragraph wholly above the clip is not drawn, but its height and length still count below,
    // or the ones after it would be misplaced.
    if (top + height > clip.y) {
      uint16_t from = 0, to = 0;
      if (foundTo > 0 && foundFrom <= length) {
        from = static_cast<uint16_t>(std::max<int64_t>(foundFrom, 0));
        to = static_cast<uint16_t>(std::min<int64_t>(foundTo, length));
      }
      uint16_t composedFrom = 0, composedTo = 0;
      // Text being composed is marked only in the focused field's caret paragraph; elsewhere both
      // ends stay 0.
      if (gCompositionActive && gFocusedField == this && p == caretParagraph) {
        uint32_t s = gCompositionStart, e = s;
        if (locateParagraph(paragraphs, s, e) == p) {
          composedFrom = static_cast<uint16_t>(s);
          composedTo = static_cast<uint16_t>(std::min<uint32_t>(s + gCompositionLength, p->getLength()));
        }
      }
      p->draw(context, left, static_cast<int32_t>(top), alignment, fixedAscent, fixedDescent, from, to,
              composedFrom, composedTo, gCompositionClauseStart, gCompositionClauseEnd, hiliteLeft,
              hiliteWidth, fontName, size, style, font);
    }
    // Moves the found range into the next paragraph's offsets. A range of 8 to 14 in a paragraph
    // of 10 marks 8 to 10 here, then becomes -3 to 3 and marks 0 to 3 in the next.
    foundFrom -= length + 1;
    foundTo -= length + 1;
    top += height;
    p = p->nextAs<Paragraph>();
  } while (p != paragraphs);
  drawGridLines(context, text, clip);
}

void Field::drawGridLines(DrawContext* context, const Rect& text, const Rect& clip) {
  // Row lines are a fixed step apart, so without uniform line heights they would cut through the
  // text.
  const bool rows = (flags & kFieldRowLines) && (flags & kFieldUniformLineHeight) && fixedLineHeight;
  if (!(flags & kFieldColumnLines) && !rows) return;
  context->setClip(&clip);
  setDrawColor(context, kFrameSlot, kColorPlain);
  if (flags & kFieldColumnLines) {
    const uint16_t* stops = nullptr;
    uint16_t count = 0;
    getTabStops(stops, count);
    int64_t stop = 0, interval = 0;
    if (!count) {
      // One stop every eight spaces of the field's font.
      PlatformFont* font = getEffectiveFont();
      int32_t space = font ? context->measureText(font, " ", 1, false) : 0;
      interval = 8 * (space ? space : 1);
    } else {
      // The last gap repeats beyond the given stops: 50 and 120 go on at 190 and 260, while a
      // single stop at 40 goes on at 80 and 120.
      interval = count == 1 ? stops[0] : stops[count - 1] - stops[count - 2];
    }
    // Equal or falling last stops would give a step that never passes the right edge, and the loop
    // below would not end.
    if (interval <= 0) interval = 1;
    for (uint32_t i = 0;; ++i) {
      stop = i < count ? int64_t{stops[i]} : (count ? stops[count - 1] : 0) + (i - count + 1) * interval;
      const int64_t x = int64_t{text.x} + stop - scrollX;
      if (x > rectRight(text)) break;
      // Stops scrolled off to the left are skipped, not a reason to stop, since later ones may be
      // in view.
      if (x < text.x) continue;
      context->drawLine(clamp16(x), text.y, clamp16(x), clamp16(rectBottom(text) - 1));
    }
  }
  if (rows) {
    // Unlike the ruled lines, these lie a full ascent and descent below a line's top, at the foot
    // of the row.
    const int64_t origin = int64_t{text.y} + topParagraphY + maxAscent + maxDescent - kTopOffset;
    for (int64_t k = firstStepAtOrAfter(origin, fixedLineHeight, clip.y);; ++k) {
      const int64_t y = origin + k * fixedLineHeight;
      if (y >= rectBottom(clip)) break;
      context->drawLine(text.x, clamp16(y), clamp16(rectRight(text) - 1), clamp16(y));
    }
  }
}

void Field::drawHiliteFrame(DrawContext* context, const Rect& area) {
  if (!(flags & kFieldBevelledHilite)) return;
  draw3dBorder(context, area, kBevelSunken, lineWidth);
  // Sets the stroke colour again, so that drawing after the border does not depend on the colours
  // the border used.
  setDrawColor(context, kStrokeSlot, kColorPlain);
}
