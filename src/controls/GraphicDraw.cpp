// Drawing a graphic: its fill, stroke, dashes, arrow heads, markers, label and border.
#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/FramePicture.h"
#include "controls/Graphic.h"
#include "controls/GraphicEditor.h"
#include "graphics/DrawContext.h"
#include "graphics/Path.h"
#include "platform/FontService.h"
#include "platform/ThemeRenderer.h"
#include "shell/ShellGlobals.h"
#include "text/TextRun.h"

namespace {

// The angle between an arrow head's tip direction and each of its back corners: past a right
// angle, so that the back corners lie behind the line's end.
constexpr double kArrowBackAngle = 2.5;

// The dotted frame around a focused label.
constexpr uint8_t kDottedDashes[] = {1, 1};

// Narrows computed 32-bit coordinates to a Point by clamping, so that a value out of range stops
// at the edge instead of wrapping to the other side. The lower limits differ: -40000 becomes
// -32767 as an x but -32768 as a y. Only x is ever compared with kSubpathSeparator in these loops.
Point pointAt(int32_t x, int32_t y) {
  return Point{static_cast<int16_t>(std::clamp<int32_t>(x, INT16_MIN + 1, INT16_MAX)),
               static_cast<int16_t>(std::clamp<int32_t>(y, INT16_MIN, INT16_MAX))};
}

// The end of the run of points that starts at `start`: the next separator or the count.
uint32_t runEnd(const Point* points, uint32_t count, uint32_t start) {
  // When `start` is itself a separator the loop stops at once and the run is empty, so callers
  // check the length before drawing. They resume at the result plus one, which steps over the
  // separator; 32-bit indices let that sum pass 65535 without wrapping.
  uint32_t end = start;
  while (end < count && points[end].x != kSubpathSeparator) ++end;
  return end;
}

}  // namespace

// Paints from back to front: fill, stroke with arrow heads, markers, label, border, then selection
// grabbers and edit handles. With `nested` set, a shape opens no layer, leaves opacity and ink as
// it finds them, and draws neither grabbers nor handles.
void Graphic::draw(DrawContext* context, const Rect& clip, bool nested) {
  (void)clip;
  // The picture style leaves early: it draws the current frame at the rect's corner in the frame's
  // own size, and none of the fill, stroke, label or border code below runs for it.
  if (getStyle() == kGraphicPicture) {
    // prepare() is called only when the picture is not ready yet; if it fails, or there is no
    // current frame, nothing is painted but the grabbers still are.
    if (picture && (picture->isReady() || picture->prepare())) {
      if (Pixmap frame = picture->getCurrentFrame()) {
        // Maps a percentage to the 0 to 255 range, rounding down: a blendLevel of 50 gives 127 and
        // 100 gives 255.
        context->setOpacity(static_cast<uint8_t>(blendLevel * 255 / 100));
        context->setInk(ink);
        context->drawPixmap(frame, rect.x, rect.y, 0, 0, frame->bits.width, frame->bits.height);
      }
    }
    if (!nested && (stateFlags & kSelected)) drawGrabbers(context);
    return;
  }
  const bool antialiased = (flags & kGraphicAntialiased) != 0;
  context->setAntialiased(antialiased);
  if (!nested) {
    context->setOpacity(static_cast<uint8_t>(blendLevel * 255 / 100));
    context->setInk(ink);
    const bool force = strokeGradient || (fillGradient && context->getKind() == kRecordingContextKind);
    // Opened and closed under the same `!nested` test, so each beginLayer here meets its endLayer
    // at the bottom. The argument is 1 for any stroke gradient, but for a fill gradient only on a
    // recording context.
    context->beginLayer(force ? 1 : 0);
  }
  // The shape's rect: inside the focus border, the border and half the stroke.
  if ((stateFlags & kHasFocus) && gLookCode == kLookPlain && showsFocusBorder())
    drawFocusBorder(context, rect, gFocusBorderWidth);
  // Shapes are drawn in this reduced rect, while gradients, label and border below still take the
  // full `rect`.
  const Rect d = getDrawingRect();
  const uint32_t style = getStyle();
  // Fill and stroke share this cache, so it is built before either; both test it for null and then
  // leave the polygon out.
  if (style == kGraphicRegular) buildPolygonCache();
  const bool filled = (flags & kGraphicFilled) != 0;

  if (filled) {
    setDrawColor(context, kFillSlot, kColorPlain);
    if (fillGradient) context->setGradient(fillGradient, &rect);
    switch (style) {
      case kGraphicRectangle: context->fillRect(&d); break;
      case kGraphicRoundRect: context->fillRoundRect(&d, cornerRadius); break;
      case kGraphicOval: context->fillArc(&d, arcStart, arcSweep); break;
      case kGraphicRegular:
        if (polygonCache) context->fillPolygon(polygonCache, polygonCacheCount);
        break;
      default: fillSubpaths(context, points, pointCount); break;
    }
    // The gradient has to go before the stroke, which would otherwise be painted with it too.
    if (fillGradient) context->setGradient(nullptr, nullptr);
  }

  // A lineSize of 0 drops the arrow heads along with the outline, since they are drawn inside this
  // block.
  if (lineSize > 0) {
    setDrawColor(context, kStrokeSlot, kColorPlain);
    if (strokeGradient) context->setGradient(strokeGradient, &rect);
    LineStyle line = kLineSolid;
    // Dashes need the flag, an array and a count above zero; if one is lacking the line stays
    // solid.
    if ((flags & kGraphicHasDashes) && dashes && dashCount) {
      context->setDashes(0, dashes, dashCount);
      line = kLineDashed;
    }
    switch (style) {
      case kGraphicRectangle:
        context->setLineStyle(lineSize, line, kCapButt, kJoinMiter);
        context->setMiterLimit(0);
        context->strokeRect(&d);
        break;
      case kGraphicRoundRect:
        context->setLineStyle(lineSize, line, kCapButt, kJoinBevel);
        context->strokeRoundRect(&d, cornerRadius);
        break;
      case kGraphicOval:
        context->setLineStyle(lineSize, line, kCapButt, kJoinBevel);
        // A filled oval with a sweep of 90 is outlined as a sector; an unfilled one, or a full
        // sweep of 360, as an arc.
        if (filled && arcSweep != 360) context->strokeSector(&d, arcStart, arcSweep);
        else context->strokeArc(&d, arcStart, arcSweep);
        break;
      case kGraphicRegular:
        context->setLineStyle(lineSize, line, kCapButt, kJoinRound);
        if (polygonCache) context->strokePolyline(polygonCache, polygonCacheCount, true);
        break;
      default: {
        const bool arrows = (flags & (kGraphicStartArrow | kGraphicEndArrow)) != 0;
        // An arrow at either end forces butt caps on the whole line, whatever getLineCap() says,
        // so that no cap sticks out past the line's end beside the head.
        const auto cap = static_cast<LineCap>(arrows ? uint16_t{kCapButt} : getLineCap());
        const auto join = static_cast<LineJoin>(getLineJoin());
        context->setLineStyle(lineSize, line, cap, join);
        if (join == kJoinMiter) context->setMiterLimit(miterLimit);
        strokeSubpaths(context, points, pointCount);
        // Each head takes its direction from the end point and its neighbour, hence the minimum of
        // two points. Colour and stroke gradient are still set here, so the heads match the line.
        if (pointCount >= 2 && points) {
          if (flags & kGraphicStartArrow) drawArrowHead(context, points[0], points[1]);
          if (flags & kGraphicEndArrow)
            drawArrowHead(context, points[pointCount - 1], points[pointCount - 2]);
        }
        break;
      }
    }
    if (strokeGradient) context->setGradient(nullptr, nullptr);
  }

  if ((flags & kGraphicMarkersShown) && style == kGraphicPolygon && points && pointCount && markers &&
      markerCount && markerLineSize > 0)
    drawMarkers(context);
  if ((flags & kGraphicShowLabel) && !getLabel().isEmpty()) drawLabel(context);

  // Puts back a plain solid line without smoothing, so that dashes, caps and joins from the shape
  // do not carry over into the border or into whatever is drawn next.
  context->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
  context->setAntialiased(false);
  if (flags & kDrawsBorder) {
    if (flags & kBevelled) draw3dBorder(context, rect, kBevelSunken, lineWidth);
    else drawPlainBorder(context, rect, lineWidth);
  }
  if (!nested) {
    // The layer is closed first, then opacity and ink are reset, so grabbers and edit handles
    // appear solid even on a graphic that is nearly transparent.
    context->endLayer();
    context->setOpacity(255);
    context->setInk(kInkCopy);
    if (stateFlags & kSelected) drawGrabbers(context);
    if (editor) editor->draw(context);
  }
}

// Strokes each run by itself. For A, B, separator, C, D, E the runs are 0 to 2 and 3 to 6, and no
// line joins B to C. The graphic's filled flag decides whether runs are closed, and a run of one
// point is skipped.
void Graphic::strokeSubpaths(DrawContext* context, const Point* array, uint16_t count) {
  if (!array) return;
  const bool closed = (flags & kGraphicFilled) != 0;
  for (uint32_t start = 0; start < count;) {
    const uint32_t end = runEnd(array, count, start);
    if (end - start > 1) context->strokePolyline(array + start, static_cast<uint16_t>(end - start), closed);
    start = end + 1;
  }
}

void Graphic::fillSubpaths(DrawContext* context, const Point* array, uint16_t count) {
  if (!array || count == 0) return;
  const uint16_t rule = getFillRule();
  // Without smoothing, or with rule 0, each run is filled as a polygon of its own, so overlapping
  // runs do not affect each other.
  if (rule != 0 && (flags & kGraphicAntialiased)) {
    // One path of every run, so that overlapping runs follow the rule.
    std::vector<PathPoint> list(count);
    // Separators are copied along with the points, because the path is built from the entire array
    // in one call.
    for (uint16_t i = 0; i < count; ++i) list[i] = PathPoint{array[i].x, array[i].y};
    Path* path = makePolylinesPath(list.data(), count, true);
    if (path) context->fillPath(path, rule == 2);
    releasePath(path);
    return;
  }
  for (uint32_t start = 0; start < count;) {
    const uint32_t end = runEnd(array, count, start);
    bool spreadX = false, spreadY = false;
    for (uint32_t i = start + 1; i < end; ++i) {
      spreadX |= array[i].x != array[start].x;
      spreadY |= array[i].y != array[start].y;
    }
    // Runs of two points, or on one row or column, enclose nothing.
    if (end - start > 2 && spreadX && spreadY)
      context->fillPolygon(array + start, static_cast<uint16_t>(end - start));
    start = end + 1;
  }
}

// The triangle straddles the end of the line. For a line running right with a length of 10, the
// front corner lies 10 beyond `tip` and the back corners 8 behind it, 5 above and 5 below.
// Coinciding points give no direction, so nothing is drawn.
void Graphic::drawArrowHead(DrawContext* context, Point tip, Point from) {
  if (arrowSize == 0 || (tip.x == from.x && tip.y == from.y)) return;
  const double theta = std::atan2(tip.y - from.y, tip.x - from.x);
  const double length = getArrowExtent();
  auto corner = [&](double angle) {
    return pointAt(tip.x + static_cast<int32_t>(std::cos(angle) * length),
                   tip.y + static_cast<int32_t>(std::sin(angle) * length));
  };
  const Point triangle[3] = {corner(theta), corner(theta + kArrowBackAngle), corner(theta - kArrowBackAngle)};
  context->fillPolygon(triangle, 3);
}

// Treats `markers` as one shape given in offsets, and draws a copy of it around each vertex of the
// polygon. The caller has checked that both arrays exist and are not empty.
void Graphic::drawMarkers(DrawContext* context) {
  setDrawColor(context, kHighlightSlot, kColorPlain);
  context->setLineStyle(markerLineSize, kLineSolid, kCapRound, kJoinRound);
  // Starting from a copy puts the separators in place once; the loop below overwrites only the
  // real points.
  std::vector<Point> placed(markers, markers + markerCount);
  for (uint16_t v = 0; v < pointCount; ++v) {
    if (points[v].x == kSubpathSeparator) continue;
    for (uint16_t i = 0; i < markerCount; ++i)
      if (markers[i].x != kSubpathSeparator)
        placed[i] = pointAt(int32_t{markers[i].x} + points[v].x, int32_t{markers[i].y} + points[v].y);
    if (flags & kGraphicMarkersFilled) {
      // The fill uses another colour slot, so the highlight colour must be set again before the
      // outline. Both helpers still go by the graphic's own fill rule and filled flag.
      setDrawColor(context, kFrameSlot, kColorPlain);
      fillSubpaths(context, placed.data(), markerCount);
      setDrawColor(context, kHighlightSlot, kColorPlain);
    }
    strokeSubpaths(context, placed.data(), markerCount);
  }
}

void Graphic::drawLabel(DrawContext* context) {
  const StringRef text = getLabel();
  const char* fontName = nullptr;
  uint16_t size = 0, textStyle = 0;
  PlatformFont* font = nullptr;
  const int32_t lineHeight = getEffectiveTextStyle(fontName, size, textStyle, font);
  context->setFont(fontName, size, textStyle, font);
  // Without a font the metrics are 0 and the layout goes on with them.
  const int32_t ascent = font ? font->ascent : 0, descent = font ? font->descent : 0;
  // The lines of the label, split at line feeds.
  std::vector<StringRef> lines;
  // The `<=` keeps an empty last line: "a" followed by a line feed gives two lines, and an empty
  // text would give one.
  for (uint32_t start = 0; start <= text.length;) {
    uint32_t end = start;
    while (end < text.length && text.pointer[end] != '\n') ++end;
    // Capped because the drawing calls below take a 16-bit length.
    lines.emplace_back(text.pointer + start, std::min<uint32_t>(end - start, UINT16_MAX));
    start = end + 1;
  }
  const int32_t centreX = rect.x + leftMargin + ((int32_t{rect.width} - leftMargin - rightMargin) >> 1);
  const int32_t middleY = rect.y + topMargin + ((int32_t{rect.height} - bottomMargin - topMargin) >> 1);
  // A single line is centred by its ascent alone, several by their full line heights. With an
  // ascent of 12, one line has its baseline at middleY + 6; three lines of height 16 start at
  // middleY - 12.
  const int32_t blockHeight = lines.size() == 1 ? ascent : static_cast<int32_t>(lines.size()) * lineHeight;
  int32_t baseline = middleY + ascent - (blockHeight >> 1);
  const int32_t border = (flags & kDrawsBorder) ? lineWidth : 0;
  const bool dimmed = (flags & kDisabled) && gLookCode != kLookPlain;
  const bool focused = (stateFlags & kHasFocus) != 0;
  int32_t firstX = 0, firstWidth = 0;
  setDrawColor(context, kStrokeSlot, kColorPlain);
  for (const StringRef& line : lines) {
    const auto length = static_cast<uint16_t>(line.length);
    const char* bytes = reinterpret_cast<const char*>(line.pointer);
    const int32_t width = context->measureText(font, bytes, length, false);
    // Left alignment is the default, and the centred flag wins when the right flag is set as well.
    int32_t x = rect.x + leftMargin + border - 2;
    if (flags & kGraphicLabelCentred) x = centreX - width / 2;
    else if (flags & kGraphicLabelRight) x = rect.x + rect.width - border - width - rightMargin + 2;
    // Kept for the focus frame, which hugs the text when there is just one line.
    if (&line == &lines.front()) firstX = x, firstWidth = width;
    auto drawLine = [&](int32_t at, int32_t base) {
      const Point start = pointAt(at, base), end = pointAt(at + width, base);
      context->drawText(start.x, start.y, bytes, length, font, false, false);
      if (textStyle & kStyleUnderline) {
        const int16_t y = pointAt(0, base + 1).y;
        context->drawLine(start.x, y, end.x, y);
      }
      if (textStyle & kStyleStrikeout) {
        const int16_t y = pointAt(0, base - ascent / 2).y;
        context->drawLine(start.x, y, end.x, y);
      }
    };
    // A dimmed line is drawn twice: first one pixel right and down in the stroke colour, then in
    // place in the bevel colour on top. The stroke colour is set again for the next line.
    if (dimmed) {
      drawLine(x + 1, baseline + 1);
      setDrawColor(context, kBevelBSlot, kColorPlain);
      drawLine(x, baseline);
      setDrawColor(context, kStrokeSlot, kColorPlain);
    } else {
      drawLine(x, baseline);
    }
    baseline += lineHeight;
  }
  if (focused) {
    // The thinnest line, unsmoothed, so that the dots stay whole pixels.
    context->setAntialiased(false);
    context->setLineStyle(0, kLineDashed, kCapButt, kJoinBevel);
    context->setDashes(0, kDottedDashes, 2);
    // The top of the first line, worked out afresh because `baseline` has moved on past the last
    // line by now.
    const int32_t top = middleY + ascent - (blockHeight >> 1) - ascent;
    const Rect frame = lines.size() == 1
                           ? Rect{pointAt(firstX - 1, 0).x, pointAt(0, top).y,
                                  static_cast<uint16_t>(std::clamp<int32_t>(firstWidth + 2, 0, UINT16_MAX)),
                                  static_cast<uint16_t>(std::clamp<int32_t>(ascent + descent, 0, UINT16_MAX))}
                           : insetRect(rect, 3);
    context->strokeRect(&frame);
    // Returns to the solid line and the smoothing that draw() had chosen, as the caller goes on
    // using the context.
    context->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
    context->setAntialiased((flags & kGraphicAntialiased) != 0);
  }
}
