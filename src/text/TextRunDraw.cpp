// Text run drawing: font and colours, the selected part, tabs, and the run's decorations.
#include <algorithm>
#include <cstring>

#include "graphics/DrawContext.h"
#include "objects/Stack.h"
#include "platform/FontService.h"
#include "platform/Platform.h"
#include "platform/ThemeRenderer.h"
#include "shell/ShellGlobals.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextRun.h"

namespace {

// Link colours of a stack without its own: links, pressed links, visited links.
const Color kDefaultLinkColors[3] = {
    {0x0000FF, 0, 0, 0xFFFF, 0},
    {0xFF0000, 0xFFFF, 0, 0, 0},
    {0x800080, 0x8080, 0, 0x8080, 0},
};

// Coordinates are held at the 16-bit limits instead of wrapping: 40000 becomes 32767, where a
// plain cast would give -25536 and put the text left of the view.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Two-byte text is compared by whole units, since a byte of value 9 may be half of another
// character (U+0109 holds one). The copy into unit avoids a misaligned read, as a run can start at
// an odd offset.
bool hasTabIn(const char* bytes, uint32_t count, bool twoByte) {
  if (!twoByte) return std::memchr(bytes, 9, count) != nullptr;
  for (uint32_t i = 0; i + 1 < count; i += 2) {
    uint16_t unit;
    std::memcpy(&unit, bytes + i, 2);
    if (unit == 9) return true;
  }
  return false;
}

// Selected text takes the field's fill colour, except under look 4, where it does so only when
// the highlight follows the pointer or the text and highlight colours are the same.
bool selectedInFillColour(Field* owner, DrawContext* context) {
  // Look 4 counts whether it comes from the global look code or from the theme renderer in use.
  bool look4 = gLookCode == 4 || (gThemeRenderer && gThemeRenderer->getKind() == 4);
  if (!look4 || owner->hilitesFollowPointer()) return true;
  Color text, highlight;
  PatternImageHandle pattern = nullptr;
  int16_t px = 0, py = 0;
  // Both lookups write to the same pattern and offsets, which are not used afterwards; just the
  // two colours are compared, and both must have been found.
  bool textIsColour =
      owner->findInheritedColor(kStrokeSlot, false, false, text, pattern, px, py, context, owner);
  bool highlightIsColour =
      owner->findInheritedColor(kHighlightSlot, false, false, highlight, pattern, px, py, context, owner);
  return textIsColour && highlightIsColour && text.pixel == highlight.pixel;
}

}  // namespace

// Text up to each tab is drawn, then x moves on to the tab's stop; in table mode each piece is
// clipped to its cell, which ends at the stop less the left margin plus 2.
void TextRun::drawSegment(DrawContext* context, int32_t x, int32_t xInLine, int32_t y, const char* text,
                          uint16_t count, uint16_t from, PlatformFont* runFont, bool opaque) {
  bool twoByte = (flags & kRunTwoByte) != 0;
  const char* bytes = text + from;
  // Without a tab there is one plain draw, and the clip stays as it is even in table mode.
  if (!hasTabIn(bytes, count, twoByte)) {
    context->drawText(clamp16(x), clamp16(y), bytes, count, runFont, opaque, twoByte);
    return;
  }
  const uint16_t* stops = nullptr;
  uint16_t stopCount = 0;
  Field* owner = paragraph ? paragraph->field : nullptr;
  bool tableMode = owner && owner->getTabStops(stops, stopCount);
  // The clip is copied by value because the pieces below replace it; a null clip is remembered
  // separately so that it can be put back as null.
  const Rect* current = context->getClip();
  Rect saved = current ? *current : Rect{};
  bool hadClip = current != nullptr;
  uint16_t step = charSize();
  int32_t offset = 0;  // from the segment's start
  uint32_t pieceStart = 0;
  // Draws the bytes from pieceStart to pieceEnd at the current offset. A cellRight not beyond the
  // piece's left edge sets no new clip. The cell's height, -16384 to 16383, stands for no vertical
  // limit while its extent of 32767 still fits 16 bits.
  auto drawPiece = [&](uint32_t pieceEnd, int32_t cellRight) {
    if (tableMode && cellRight > x + offset) {
      Rect cell = rectFromEdges(x + offset, INT16_MIN / 2, cellRight, INT16_MAX / 2);
      // Each cell is cut against the saved clip, not the current one, which is still the previous
      // cell's and would leave nothing of this one.
      Rect clip = hadClip
                      ? rectFromEdges(std::max<int32_t>(cell.x, saved.x), std::max<int32_t>(cell.y, saved.y),
                                      std::min(rectRight(cell), rectRight(saved)),
                                      std::min(rectBottom(cell), rectBottom(saved)))
                      : cell;
      context->setClip(&clip);
    }
    if (pieceEnd > pieceStart)
      context->drawText(clamp16(x + offset), clamp16(y), bytes + pieceStart,
                        static_cast<uint16_t>(pieceEnd - pieceStart), runFont, opaque, twoByte);
  };
  // The counter is 32 bits wide so that p + step cannot wrap for a segment near 65535 bytes.
  for (uint32_t p = 0; p + step <= count; p += step) {
    uint16_t unit = static_cast<uint8_t>(bytes[p]);
    if (twoByte) std::memcpy(&unit, bytes + p, 2);
    if (unit != 9) continue;
    int32_t pieceWidth = measure(nullptr, xInLine + offset, static_cast<uint16_t>(from + pieceStart),
                                 static_cast<uint16_t>(p - pieceStart), runFont);
    // The tab gets its position in the paragraph's text, not in the segment, because table mode
    // counts the tabs before it.
    int32_t tab = tabWidth(xInLine + offset + pieceWidth, text, static_cast<uint16_t>(from + p));
    int32_t stopX = xInLine + offset + pieceWidth + tab;
    int32_t margin = owner ? owner->leftMargin : 0;
    // x - xInLine is the line's left edge in drawing coordinates. With x 110, xInLine 100, a piece
    // of 30, a tab of 20 and a margin of 4, the stop is at 150 in the line and the cell ends at 10
    // + 150 - 4 + 2 = 158.
    drawPiece(p, x - xInLine + stopX - margin + 2);
    offset += pieceWidth + tab;
    pieceStart = p + step;
  }
  // The text after the last tab is drawn within the clip in force before.
  if (tableMode) context->setClip(hadClip ? &saved : nullptr);
  // INT32_MIN lies left of any x, so this last piece sets no cell clip.
  drawPiece(count, INT32_MIN);
}

// Sets font and colours, draws up to three pieces around the selection, adds the boxes and then
// puts the context back to the defaults for the next run.
void TextRun::draw(DrawContext* context, int32_t x, int32_t xInLine, int32_t y, uint16_t selectionStart,
                   uint16_t selectionEnd, const char* text, const char* defaultName, uint16_t defaultSize,
                   uint16_t defaultStyle, PlatformFont* defaultFont) {
  if (!context || !text) return;
  if (flags & kRunShift) y += attributes ? attributes->shift : 0;
  Field* owner = paragraph ? paragraph->field : nullptr;
  bool ownFont = (flags & kRunOwnFont) && attributes && font;
  PlatformFont* runFont = defaultFont;
  if (ownFont) {
    runFont = font;
    context->setFont(attributes->fontName, attributes->fontSize, attributes->fontStyle, font);
  } else {
    // The run takes over the default font and its character size, because measure and charSize
    // read them from the run. This must come before any piece is measured.
    font = defaultFont;
    if (font) {
      if (font->twoByte) flags |= kRunTwoByte;
      else flags &= ~kRunTwoByte;
    }
    context->setFont(defaultName, defaultSize, defaultStyle, defaultFont);
  }
  uint16_t style = styleOr(defaultStyle);
  uint16_t size = runFont ? runFont->size : defaultSize;
  int32_t descent = runFont ? runFont->descent : 0;

  // Colours: a link's by its state, an own text colour over it.
  const Color* textColor = nullptr;
  bool underline = (style & kStyleUnderline) != 0;
  // A pressed link's colour goes before a visited one's. Links are underlined unless the stack has
  // its own link colours with underlining off; the style's underline bit still counts then.
  if (style & kStyleLink) {
    Stack* stack = paragraph ? paragraph->getStack() : nullptr;
    const Color* colors = stack && stack->linkColors ? stack->linkColors->colors : kDefaultLinkColors;
    int which = (flags & kRunLinkPressed) ? 1 : (flags & kRunVisited) ? 2 : 0;
    textColor = &colors[which];
    if (!stack || !stack->linkColors || stack->linkColors->underline) underline = true;
  }
  if ((flags & kRunTextColor) && attributes && attributes->textColor.pixel != kUnallocatedPixel)
    textColor = &attributes->textColor;
  bool opaque = (flags & kRunBackColor) && attributes && attributes->backColor.pixel != kUnallocatedPixel;
  if (opaque) context->setBackColor(&attributes->backColor);
  // Returns to the run's colour after something was drawn in another one; without a link or own
  // colour that is the field's stroke colour.
  auto setTextColour = [&]() {
    if (textColor) context->setForeColor(textColor);
    else if (owner) owner->setDrawColor(context, kStrokeSlot, kColorPlain);
  };
  if (textColor) context->setForeColor(textColor);

  // Lines follow the shifted baseline: with y 100 and size 12 the underline is at 101 and the
  // strikeout at 94.
  auto decorate = [&](int32_t px, int32_t w) {
    if (underline) context->drawLine(clamp16(px), clamp16(y + 1), clamp16(px + w), clamp16(y + 1));
    if (style & kStyleStrikeout)
      context->drawLine(clamp16(px), clamp16(y - (size >> 1)), clamp16(px + w), clamp16(y - (size >> 1)));
  };
  // Draws one piece and returns its width, which places the next. The piece's x in the line goes
  // along because tab widths depend on it. Decorations come before the colour is reset, so they
  // match the selected text; a run with an own text colour keeps it when selected.
  auto piece = [&](uint16_t from, uint16_t count, int32_t px, bool selected) {
    if (!count) return int32_t{0};
    int32_t w = measure(nullptr, xInLine + (px - x), from, count, runFont);
    if (selected && !(flags & kRunTextColor) && owner && selectedInFillColour(owner, context))
      owner->setDrawColor(context, kFillSlot, kColorPlain);
    drawSegment(context, px, xInLine + (px - x), y, text, count, from, runFont, opaque);
    decorate(px, w);
    if (selected) setTextColour();
    return w;
  };
  bool selectionInside = selectionStart != selectionEnd && selectionEnd > start && selectionStart < end();
  int32_t total = 0;
  if (!selectionInside) {
    total = piece(start, length, x, false);
  } else {
    // For a run [10, 20) and a selection [15, 30), a is 15 and b is 20: five bytes plain, five
    // selected, and an empty last piece that draws nothing.
    uint16_t a = std::max(selectionStart, start), b = std::min(selectionEnd, end());
    total += piece(start, static_cast<uint16_t>(a - start), x, false);
    total += piece(a, static_cast<uint16_t>(b - a), x + total, true);
    total += piece(b, static_cast<uint16_t>(end() - b), x + total, false);
  }
  // Boxes need the total width, so they follow the text. With x 50 and a total of 40 this one
  // spans 49 to 92, the 3D box 49 to 91.
  if (owner && (style & kStyleBox)) {
    owner->setDrawColor(context, kFrameSlot, kColorPlain);
    Rect box = rectFromEdges(x - 1, y - size, x - 1 + total + 3, y - size + size + descent);
    context->strokeRect(&box);
    setTextColour();
  }
  if (owner && (style & kStyle3dBox)) {
    owner->draw3dBorder(context, rectFromEdges(x - 1, y - size, x - 1 + total + 2, y + descent), 0, 1);
    setTextColour();
  }
  // What the run changed goes back.
  if (opaque) context->setBackColor(context->getBackColor());
  // Later drawing relies on the default font, so an own font must not stay set in the context.
  if (ownFont) context->setFont(defaultName, defaultSize, defaultStyle, defaultFont);
  if (textColor && owner) owner->setDrawColor(context, kStrokeSlot, kColorPlain);
}
