// Graphics: construction, ownership, the flag encodings, the point-list text form and the
// geometry that ties the rect to the points.
#include "controls/Graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "controls/FramePicture.h"
#include "controls/GraphicEditor.h"
#include "graphics/Gradient.h"
#include "platform/ThemeRenderer.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "values/NumberText.h"
#include "values/ScriptValue.h"

namespace {

// Square caps reach past the corners of a stroke by up to half its width times the root of 2.
constexpr float kSquareCapFactor = 1.4142136f;

// Clamping in 64 bits before narrowing holds a far coordinate at the edge instead of letting it
// wrap: 40000 becomes 32767.
int16_t saturate16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// The copy comes from allocateMemory and must go back through freeMemory. Null stands for an empty
// source as well as for failed memory, so callers set their count only when they get a pointer.
template <typename T>
T* copyArray(const T* source, uint32_t count) {
  if (!source || count == 0) return nullptr;
  T* copy = static_cast<T*>(allocateMemory(count * sizeof(T)));
  if (copy) std::memcpy(copy, source, count * sizeof(T));
  return copy;
}

// Rect from 64-bit edges, saturated to the 16-bit ranges.
Rect saturatedRect(int64_t left, int64_t top, int64_t width, int64_t height) {
  const int64_t x = std::clamp<int64_t>(left, INT16_MIN, INT16_MAX);
  const int64_t y = std::clamp<int64_t>(top, INT16_MIN, INT16_MAX);
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y),
              static_cast<uint16_t>(std::clamp<int64_t>(width, 0, UINT16_MAX)),
              static_cast<uint16_t>(std::clamp<int64_t>(height, 0, UINT16_MAX))};
}

// Even-odd inside test of the point against the closed polygon of each run between separators.
bool isInsidePolygon(const Point* points, uint16_t count, int32_t px, int32_t py) {
  // Counts the polygon edges that a horizontal ray from the point crosses. The result is carried
  // from run to run, so a point inside two nested runs toggles twice and ends outside, which makes
  // the inner run a hole.
  bool inside = false;
  for (uint32_t start = 0; start < count;) {
    uint32_t end = start;
    while (end < count && points[end].x != kSubpathSeparator) ++end;
    // Starting j at the last point adds the closing edge without needing a repeated first point.
    // The check of end > start skips an empty run, for which end - 1 is no index into it.
    for (uint32_t i = start, j = end - 1; end > start && i < end; j = i++) {
      const int64_t xi = points[i].x, yi = points[i].y, xj = points[j].x, yj = points[j].y;
      // The first test takes edges with one end below py and the other not, so a vertex exactly at
      // py is not counted twice. The second compares crossing positions without dividing; the sign
      // factor keeps the inequality valid for either edge direction. In the square (0,0), (10,0),
      // (10,10), (0,10) with point (5,5), the right side gives -50 < 0 and toggles, while the left
      // gives 50 < 0 and does not.
      if ((yi > py) != (yj > py) &&
          (px - xi) * (yj - yi) * (yj > yi ? 1 : -1) < (py - yi) * (xj - xi) * (yj > yi ? 1 : -1))
        inside = !inside;
    }
    start = end + 1;
  }
  return inside;
}

// Whether the point lies within `distance` of a segment of the runs between separators.
bool isNearPolyline(const Point* points, uint16_t count, int32_t px, int32_t py, double distance) {
  const double limit = distance * distance;
  for (uint32_t i = 0; i < count; ++i) {
    if (points[i].x == kSubpathSeparator) continue;
    // The last point of a run is treated as a segment of no length, so a run of one point can
    // still be hit. No segment joins the last point to the first; a closed outline has to repeat
    // its first point.
    const bool single = i + 1 >= count || points[i + 1].x == kSubpathSeparator;
    const double ax = points[i].x, ay = points[i].y;
    const double bx = single ? ax : points[i + 1].x, by = single ? ay : points[i + 1].y;
    const double lx = bx - ax, ly = by - ay, length = lx * lx + ly * ly;
    // t is the place of the nearest point along the segment, held to its ends. For (0,0) to (10,0)
    // and the point (13,4), 1.3 becomes 1, leaving offsets 3 and 4: a squared distance of 25, a
    // hit from distance 5 up.
    const double t = length > 0 ? std::clamp(((px - ax) * lx + (py - ay) * ly) / length, 0.0, 1.0) : 0.0;
    const double dx = px - (ax + t * lx), dy = py - (ay + t * ly);
    if (dx * dx + dy * dy <= limit) return true;
  }
  return false;
}

// A negative amount shrinks the rect, and a side that would fall below 0 stays at 0.
Rect growRect(const Rect& r, int64_t by) {
  return saturatedRect(r.x - by, r.y - by, int64_t{r.width} + 2 * by, int64_t{r.height} + 2 * by);
}

}  // namespace

Graphic::Graphic() {
  // These edits work on the flags the base constructor left. Clearing the style bits selects style
  // 0, the rectangle, and clearing kGraphicFilled makes it start unfilled. The rule 1 bit must go
  // as well as the rule 0 bit being set, since both together read as rule 2.
  flags &= ~uint32_t{kGraphicFilled | kDrawsBorder | kTakesFocus | kGraphicFillRule1 | kStyleMask};
  flags |= kGraphicCapRound | kGraphicAntialiased | kGraphicFillRule0 | kGraphicLabelCentred;
}

Graphic::Graphic(const Graphic& other)
    : Control(other),
      lineSize(other.lineSize),
      rotation(other.rotation),
      arcStart(other.arcStart),
      arcSweep(other.arcSweep),
      cornerRadius(other.cornerRadius),
      arrowSize(other.arrowSize),
      sideCount(other.sideCount),
      markerLineSize(other.markerLineSize),
      miterLimit(other.miterLimit) {
  // A failed allocation leaves the copy without that array (its count 0, its flag off).
  if ((dashes = copyArray(other.dashes, other.dashCount))) dashCount = other.dashCount;
  if ((points = copyArray(other.points, other.pointCount))) pointCount = other.pointCount;
  if ((markers = copyArray(other.markers, other.markerCount))) markerCount = other.markerCount;
  if ((label = copyArray(other.label, other.labelLength))) labelLength = other.labelLength;
  // The flag and its array must agree, as getLabel trusts the flag before it uses the pointer. An
  // empty source array also ends here with its flag off, because copyArray gives null for count 0.
  if (!dashes) flags &= ~uint32_t{kGraphicHasDashes};
  if (!label) flags &= ~uint32_t{kGraphicHasLabel};
  fillGradient = cloneGradient(other.fillGradient);
  strokeGradient = cloneGradient(other.strokeGradient);
  // A picture cannot be copied, so a second one is built from the same bytes. The nothrow form
  // leaves null when memory runs out.
  if (other.picture) picture = new (std::nothrow) FramePicture(other.picture->getData());
}

// The editor and picture are released with delete, while the arrays belong to freeMemory and the
// gradients to freeGradient; the two kinds must not be mixed.
Graphic::~Graphic() {
  delete editor;
  delete picture;
  freeOwnedData();
}

// Leaves null pointers and zero counts behind, so the arrays can be filled anew or this can run
// again. The flags, editor and picture are untouched: a caller that keeps the object must bring
// kGraphicHasDashes and kGraphicHasLabel into line itself.
void Graphic::freeOwnedData() {
  freeMemory(dashes);
  freeMemory(polygonCache);
  freeMemory(points);
  freeMemory(markers);
  freeMemory(scaleSource);
  freeMemory(label);
  freeGradient(fillGradient);
  freeGradient(strokeGradient);
  dashes = nullptr;
  polygonCache = nullptr;
  points = markers = scaleSource = nullptr;
  label = nullptr;
  fillGradient = strokeGradient = nullptr;
  dashCount = polygonCacheCount = pointCount = markerCount = labelLength = 0;
}

// Needed whenever the points change other than by a plain shift of the whole graphic: setRect
// indexes this array with pointCount and would otherwise scale from outdated positions. The next
// resize takes a new source from the current points.
void Graphic::dropScaleSource() {
  freeMemory(scaleSource);
  scaleSource = nullptr;
}

// buildPolygonCache returns an existing cache unexamined, so this must follow a change to anything
// it is computed from: the rect, side count, rotation, stroke width or border.
void Graphic::dropPolygonCache() {
  freeMemory(polygonCache);
  polygonCache = nullptr;
  polygonCacheCount = 0;
}

// --- Flag encodings ----------------------------------------------------------------------------

uint16_t Graphic::getLineCap() const {
  // Round is tested first and wins if both bits are set; neither bit means butt.
  if (flags & kGraphicCapRound) return 0;
  return (flags & kGraphicCapSquare) ? 256 : 512;
}

// Each accepted value leaves at most one of the two cap bits set.
void Graphic::setLineCap(uint16_t cap) {
  if (cap == 0) flags = (flags | kGraphicCapRound) & ~uint32_t{kGraphicCapSquare};
  else if (cap == 256) flags = (flags | kGraphicCapSquare) & ~uint32_t{kGraphicCapRound};
  else if (cap == 512) flags &= ~uint32_t{kGraphicCapRound | kGraphicCapSquare};
}

// Only bit B gives 8192, both bits give 4096, and bit A alone or no bit gives 0.
uint16_t Graphic::getLineJoin() const {
  const uint32_t bits = flags & kGraphicJoinMask;
  if (bits == kGraphicJoinB) return 8192;
  return bits == kGraphicJoinMask ? 4096 : 0;
}

// A value other than these three leaves the join as it was.
void Graphic::setLineJoin(uint16_t join) {
  if (join == 0) flags = (flags | kGraphicJoinA) & ~uint32_t{kGraphicJoinB};
  else if (join == 4096) flags |= kGraphicJoinMask;
  else if (join == 8192) flags = (flags | kGraphicJoinB) & ~uint32_t{kGraphicJoinA};
}

// The two bits hold the rule plus one, and a word with neither bit reads as rule 0.
uint16_t Graphic::getFillRule() const {
  const uint32_t bits = flags & kGraphicFillRuleMask;
  if (bits == kGraphicFillRule1) return 1;
  return bits == kGraphicFillRule2 ? 2 : 0;
}

// The old bits must be cleared first: going from rule 1 to rule 0 by setting a bit alone would
// leave both on, which is rule 2. A rule above 2 is ignored.
void Graphic::setFillRule(uint16_t rule) {
  static constexpr uint32_t kBits[] = {kGraphicFillRule0, kGraphicFillRule1, kGraphicFillRule2};
  if (rule <= 2) flags = (flags & ~uint32_t{kGraphicFillRuleMask}) | kBits[rule];
}

// The stored label is counted text without a promised terminating zero, so its length has to
// travel with it. The result refers to this object's own text and does not outlive a change to it.
StringRef Graphic::getLabel() const {
  if (flags & kGraphicHasLabel) return StringRef(label, labelLength);
  return StringRef::fromCString(name);
}

// --- Point lists -------------------------------------------------------------------------------

void formatPointList(const Point* points, uint16_t count, ScriptValue& value) {
  std::string text;
  // The longest line, "-32768,-32768" in form, takes 13 characters and a zero.
  char line[24];
  for (uint16_t i = 0; i < count; ++i) {
    // The line break goes before every entry but the first, so a separator, which adds nothing
    // else, leaves an empty line: (1,2), separator, (3,4) becomes "1,2", an empty line and "3,4".
    if (i) text += '\n';
    if (points[i].x == kSubpathSeparator) continue;
    const int n = std::snprintf(line, sizeof line, "%d,%d", points[i].x, points[i].y);
    text.append(line, static_cast<size_t>(n));
  }
  value.setText(text.data(), static_cast<uint32_t>(text.size()));
}

bool parsePointList(StringRef text, Point*& out, uint16_t& count) {
  out = nullptr;
  count = 0;
  // No points is a success with a null array, so callers must judge failure by the result and not
  // by the pointer.
  if (text.isEmpty()) return true;
  uint32_t lines = 1;
  for (uint32_t i = 0; i < text.length; ++i) lines += text.pointer[i] == '\n';
  // The count has 16 bits; lines beyond 65,535 are dropped by the loop below.
  lines = std::min<uint32_t>(lines, UINT16_MAX);
  Point* array = static_cast<Point*>(allocateMemory(lines * sizeof(Point)));
  if (!array) return false;
  uint32_t start = 0, n = 0;
  // The <= lets a final line break yield one last empty line, matching the count above: "1,2"
  // followed by a break gives a point and then a separator.
  while (start <= text.length && n < lines) {
    uint32_t end = start;
    while (end < text.length && text.pointer[end] != '\n') ++end;
    const StringRef line(text.pointer + start, end - start);
    double x = 0, y = 0;
    const uint8_t* comma = static_cast<const uint8_t*>(std::memchr(line.pointer, ',', line.length));
    // The entry stays a separator unless there is a comma and both sides of it parse as numbers.
    Point p{kSubpathSeparator, 0};
    if (comma &&
        parseNumberText(StringRef(line.pointer, static_cast<uint32_t>(comma - line.pointer)), x, 0) &&
        parseNumberText(StringRef(comma + 1, static_cast<uint32_t>(line.pointer + line.length - comma - 1)),
                        y, 0)) {
      // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3. An x of -40000
      // stops at -32767, whereas y may reach -32768 because only x marks a separator.
      p.x = static_cast<int16_t>(std::clamp(std::lround(std::clamp(x, -4e9, 4e9)), -32767L, 32767L));
      p.y = static_cast<int16_t>(std::clamp(std::lround(std::clamp(y, -4e9, 4e9)), -32768L, 32767L));
    }
    array[n++] = p;
    start = end + 1;
  }
  // The caller now owns the array.
  out = array;
  count = static_cast<uint16_t>(n);
  return true;
}

bool Graphic::getPointBounds(const Point* array, uint16_t count, int32_t& minX, int32_t& minY, int32_t& maxX,
                             int32_t& maxY) {
  // The limits start inside out, so if no point is met maxX stays below minX and the result is
  // false; the four outputs then hold no bounds. A single point gives equal limits and counts as
  // true.
  minX = minY = INT32_MAX;
  maxX = maxY = INT32_MIN;
  for (uint16_t i = 0; i < count; ++i) {
    if (array[i].x == kSubpathSeparator) continue;
    minX = std::min<int32_t>(minX, array[i].x);
    minY = std::min<int32_t>(minY, array[i].y);
    maxX = std::max<int32_t>(maxX, array[i].x);
    maxY = std::max<int32_t>(maxY, array[i].y);
  }
  return maxX >= minX;
}

bool Graphic::closeSubpaths(Point*& array, uint16_t& count) {
  // Having nothing to close is a success, so true does not tell whether the array was replaced.
  if (getStyle() != kGraphicPolygon || count <= 1 || !array) return true;
  // Each run from a first point to the next separator (or the end) that ends elsewhere.
  uint32_t open = 0;
  for (uint32_t i = 0; i < count;) {
    uint32_t end = i;
    while (end < count && array[end].x != kSubpathSeparator) ++end;
    // A run of one point has the same first and last point and so counts as closed.
    if (end > i && (array[end - 1].x != array[i].x || array[end - 1].y != array[i].y)) ++open;
    i = end + 1;
  }
  if (open == 0) return true;
  // The total is held to what the 16-bit count can store. The n < total checks below keep the
  // writes inside the array when that limit cuts the list short.
  const uint32_t total = std::min<uint32_t>(count + open, UINT16_MAX);
  Point* closed = static_cast<Point*>(allocateMemory(total * sizeof(Point)));
  if (!closed) return false;
  uint32_t n = 0;
  for (uint32_t i = 0; i < count;) {
    uint32_t end = i;
    while (end < count && array[end].x != kSubpathSeparator) ++end;
    for (uint32_t k = i; k < end && n < total; ++k) closed[n++] = array[k];
    if (end > i && (array[end - 1].x != array[i].x || array[end - 1].y != array[i].y) && n < total)
      closed[n++] = array[i];
    // The separator is copied after the closing point, so that point still belongs to its own run.
    if (end < count && n < total) closed[n++] = array[end];
    i = end + 1;
  }
  // The old array is released only once the new one is complete, which is why a failed allocation
  // leaves the caller's data intact. Pointers taken earlier to the old array are void from here
  // on.
  freeMemory(array);
  array = closed;
  count = static_cast<uint16_t>(n);
  // The scale source has one entry per old point and no longer matches the new count.
  dropScaleSource();
  return true;
}

// --- Geometry ----------------------------------------------------------------------------------

int32_t Graphic::getArrowExtent() const {
  // The stroke width grows by an eighth for each unit of arrow size, plus the arrow size and 2
  // pixels. Width 4 and size 3 give 44 >> 3 = 5, then 5 + 3 + 2 = 10.
  return ((int32_t{lineSize} * (int32_t{arrowSize} + 8)) >> 3) + arrowSize + 2;
}

int32_t Graphic::getStrokeOutset() const {
  if (lineSize == 0) return 0;
  const uint32_t style = getStyle();
  const bool pointStyle = style == kGraphicPolygon || style == kGraphicCurve || style == kGraphicLine;
  int64_t w = lineSize;
  // A sharp mitred corner can reach the miter limit times the stroke width: width 4 and limit 10
  // count as 40, giving an outset of 21.
  if ((style == kGraphicPolygon || style == kGraphicCurve) && getLineJoin() == 8192 && miterLimit > 1)
    w = static_cast<int64_t>(std::ceil(static_cast<float>(w) * miterLimit));
  if (pointStyle && getLineCap() == 256)
    w = std::max<int64_t>(w, static_cast<int64_t>(std::ceil(static_cast<float>(w) * kSquareCapFactor)));
  // With an arrow head at either end its extent replaces the stroke's outset instead of adding to
  // it.
  if ((pointStyle || style == kGraphicRegular) && (flags & (kGraphicStartArrow | kGraphicEndArrow)))
    return getArrowExtent();
  // Half the stroke lies outside the shape, and one pixel more covers rounding.
  return static_cast<int32_t>(std::min<int64_t>((w >> 1) + 1, INT16_MAX));
}

Rect Graphic::getDrawRect(const Rect& shape) const {
  if (flags & kGraphicRectLocked) return shape;
  // The rect grows in steps: stroke, then markers or a minimum size, then handles. getShapeRect
  // takes off the stroke, marker and handle amounts, so a change to one of them here must be made
  // there too.
  Rect r = growRect(shape, getStrokeOutset());
  if (getStyle() == kGraphicPolygon) {
    int32_t minX, minY, maxX, maxY;
    if (flags & kGraphicMarkersShown) {
      if (getPointBounds(markers, markerCount, minX, minY, maxX, maxY)) {
        int64_t x = r.x, y = r.y, w = r.width, h = r.height;
        // Marker points are offsets from a vertex. Markers spanning -3 to 3 on both axes move the
        // corner by -3 and add 6 to each side; a marker line of 1 then adds 1 all round.
        if (minX < 0) x += minX, w -= minX;
        if (minY < 0) y += minY, h -= minY;
        if (maxX > 0) w += maxX;
        if (maxY > 0) h += maxY;
        r = growRect(saturatedRect(x, y, w, h), (markerLineSize >> 1) + 1);
      }
    } else {
      // A polygon without markers covers at least 8 by 8 pixels, widened about its middle: a width
      // of 3 moves x left by 2.
      if (r.width < 8) r = saturatedRect(r.x - (8 - r.width) / 2, r.y, 8, r.height);
      if (r.height < 8) r = saturatedRect(r.x, r.y - (8 - r.height) / 2, r.width, 8);
    }
  }
  // Leaves room for the part of an editor's handles that sticks out beyond the shape.
  if (editor) r = growRect(r, (gGrabberSize >> 1) - 1);
  return r;
}

Rect Graphic::getShapeRect(const Rect& drawn) const {
  if (flags & kGraphicRectLocked) return drawn;
  // Signed 64-bit values let a side go below 0 while the margins come off; saturatedRect brings it
  // back to 0 at the end.
  int64_t x = drawn.x, y = drawn.y, w = drawn.width, h = drawn.height;
  const int64_t outset = getStrokeOutset();
  x += outset, y += outset, w -= 2 * outset, h -= 2 * outset;
  if (editor) {
    const int64_t handles = (gGrabberSize >> 1) - 1;
    x += handles, y += handles, w -= 2 * handles, h -= 2 * handles;
  }
  int32_t minX, minY, maxX, maxY;
  if (getStyle() == kGraphicPolygon && (flags & kGraphicMarkersShown) &&
      getPointBounds(markers, markerCount, minX, minY, maxX, maxY)) {
    const int64_t by = (markerLineSize >> 1) + 1;
    x += by, y += by, w -= 2 * by, h -= 2 * by;
    if (minX < 0) x -= minX, w += minX;
    if (minY < 0) y -= minY, h += minY;
    if (maxX > 0) w -= maxX;
    if (maxY > 0) h -= maxY;
    // Markers larger than the given rect would use it up; a side of at least 1 keeps the points
    // from collapsing onto one line when scaled into it.
    w = std::max<int64_t>(w, 1);
    h = std::max<int64_t>(h, 1);
  }
  return saturatedRect(x, y, w, h);
}

void Graphic::recomputeRect() {
  const uint32_t style = getStyle();
  if ((style != kGraphicPolygon && style != kGraphicCurve && style != kGraphicLine) ||
      (flags & kGraphicRectLocked))
    return;
  int32_t minX, minY, maxX, maxY;
  // Without a point there are no bounds, and the old rect stays.
  if (!getPointBounds(points, pointCount, minX, minY, maxX, maxY)) return;
  Rect shape = saturatedRect(minX, minY, int64_t{maxX} - minX, int64_t{maxY} - minY);
  Rect added;
  // An editor may have bounds of its own to add, so the rect becomes the union of both.
  if (editor && editor->getShapeBounds(added))
    shape = rectFromEdges(std::min<int32_t>(shape.x, added.x), std::min<int32_t>(shape.y, added.y),
                          std::max(rectRight(shape), rectRight(added)),
                          std::max(rectBottom(shape), rectBottom(added)));
  // The rect is assigned directly because setRect would move or scale the points that it was just
  // measured from.
  rect = getDrawRect(shape);
}

void Graphic::setRect(const Rect& newRect) {
  if (pointCount && points) {
    // The same size means a plain move. The scale source is relative to the shape's corner and
    // stays valid, so it is kept.
    if (newRect.width == rect.width && newRect.height == rect.height) {
      const int32_t dx = newRect.x - rect.x, dy = newRect.y - rect.y;
      for (uint16_t i = 0; i < pointCount; ++i) {
        if (points[i].x == kSubpathSeparator) continue;
        points[i].x = saturate16(int64_t{points[i].x} + dx);
        points[i].y = saturate16(int64_t{points[i].y} + dy);
      }
    } else {
      const Rect s = getShapeRect(newRect);
      // The source is taken once and reused for later resizes, so rounding does not build up and a
      // shape squeezed flat can open out again.
      if (!scaleSource) {
        const Rect r = getShapeRect(rect);
        scaleSource = static_cast<Point*>(allocateMemory(pointCount * sizeof(Point)));
        if (scaleSource) {
          scaleReference = r;
          for (uint16_t i = 0; i < pointCount; ++i) {
            scaleSource[i] = points[i];
            if (points[i].x == kSubpathSeparator) continue;
            scaleSource[i].x = saturate16(int64_t{points[i].x} - r.x);
            scaleSource[i].y = saturate16(int64_t{points[i].y} - r.y);
          }
          // Two points on one vertical (or horizontal) spread apart when the rect widens.
          if (pointCount == 2 && scaleSource[0].x != kSubpathSeparator &&
              scaleSource[1].x != kSubpathSeparator) {
            // For a vertical line of shape width 0, the relative x values 0 and 0 become 0 and 1
            // in a reference 1 wide. A new shape width of 50 then puts the ends at 0 and 50.
            if (scaleSource[0].x == scaleSource[1].x && scaleSource[1].x < INT16_MAX) {
              ++scaleSource[1].x;
              if (scaleReference.width < UINT16_MAX) ++scaleReference.width;
            }
            if (scaleSource[0].y == scaleSource[1].y && scaleSource[1].y < INT16_MAX) {
              ++scaleSource[1].y;
              if (scaleReference.height < UINT16_MAX) ++scaleReference.height;
            }
          }
        }
      }
      // If memory for the source ran out, the points stay put while the rect still changes.
      if (scaleSource) {
        for (uint16_t i = 0; i < pointCount; ++i) {
          if (scaleSource[i].x == kSubpathSeparator) {
            points[i] = scaleSource[i];
            continue;
          }
          // A relative x of 20 in a reference 100 wide, scaled to width 150 at x 10, gives 150 *
          // 20 / 100 + 10 = 40. An axis with reference size 0 cannot be divided by and keeps its
          // coordinates.
          if (scaleReference.width)
            points[i].x = saturate16(int64_t{s.width} * scaleSource[i].x / scaleReference.width + s.x);
          if (scaleReference.height)
            points[i].y = saturate16(int64_t{s.height} * scaleSource[i].y / scaleReference.height + s.y);
        }
      }
    }
  }
  // The gradients must be handled before rect is assigned, as rescaleGradient compares the new
  // rect with the old one.
  rescaleGradient(fillGradient, newRect);
  rescaleGradient(strokeGradient, newRect);
  rect = newRect;
  dropPolygonCache();
}

void Graphic::rescaleGradient(Gradient* gradient, const Rect& newRect) {
  if (!gradient) return;
  Point* const absolute[3] = {&gradient->origin, &gradient->primary, &gradient->secondary};
  if (newRect.width == rect.width && newRect.height == rect.height) {
    const int32_t dx = newRect.x - rect.x, dy = newRect.y - rect.y;
    for (Point* p : absolute) *p = Point{saturate16(int64_t{p->x} + dx), saturate16(int64_t{p->y} + dy)};
    return;
  }
  const Rect s = getShapeRect(newRect);
  // As with the points, the reference is taken once, relative to the shape's corner, and later
  // resizes scale from it. The first two cache entries hold the origin.
  if (!gradient->hasReference()) {
    const Rect r = getShapeRect(rect);
    gradient->cache[0] = saturate16(int64_t{gradient->origin.x} - r.x);
    gradient->cache[1] = saturate16(int64_t{gradient->origin.y} - r.y);
    gradient->relativePrimary =
        Point{saturate16(int64_t{gradient->primary.x} - r.x), saturate16(int64_t{gradient->primary.y} - r.y)};
    gradient->relativeSecondary = Point{saturate16(int64_t{gradient->secondary.x} - r.x),
                                        saturate16(int64_t{gradient->secondary.y} - r.y)};
    gradient->referenceBox = r;
  }
  const Point relative[3] = {Point{gradient->cache[0], gradient->cache[1]}, gradient->relativePrimary,
                             gradient->relativeSecondary};
  const Rect& reference = gradient->referenceBox;
  for (int i = 0; i < 3; ++i) {
    if (reference.width)
      absolute[i]->x = saturate16(int64_t{s.width} * relative[i].x / reference.width + s.x);
    if (reference.height)
      absolute[i]->y = saturate16(int64_t{s.height} * relative[i].y / reference.height + s.y);
  }
}

// Each relative x becomes the width minus x: 30 in a reference 100 wide becomes 70. The points
// themselves change only at a setRect with another size, since the same-size path never reads the
// scale source.
void Graphic::flipHorizontal() {
  if (scaleSource)
    for (uint16_t i = 0; i < pointCount; ++i)
      if (scaleSource[i].x != kSubpathSeparator)
        scaleSource[i].x = saturate16(int64_t{scaleReference.width} - scaleSource[i].x);
  for (Gradient* g : {fillGradient, strokeGradient}) {
    if (!g || !g->hasReference()) continue;
    const int64_t w = g->referenceBox.width;
    g->cache[0] = saturate16(w - g->cache[0]);
    g->relativePrimary.x = saturate16(w - g->relativePrimary.x);
    g->relativeSecondary.x = saturate16(w - g->relativeSecondary.x);
  }
}

void Graphic::flipVertical() {
  if (scaleSource)
    for (uint16_t i = 0; i < pointCount; ++i)
      if (scaleSource[i].x != kSubpathSeparator)
        scaleSource[i].y = saturate16(int64_t{scaleReference.height} - scaleSource[i].y);
  for (Gradient* g : {fillGradient, strokeGradient}) {
    if (!g || !g->hasReference()) continue;
    const int64_t h = g->referenceBox.height;
    g->cache[1] = saturate16(h - g->cache[1]);
    g->relativePrimary.y = saturate16(h - g->relativePrimary.y);
    g->relativeSecondary.y = saturate16(h - g->relativeSecondary.y);
  }
}

bool Graphic::hitTest(const Rect& area) {
  if (!(flags & kVisible) && !gShowInvisibleObjects) return false;
  const Rect meet = intersectRect(area, rect);
  if (meet.width == 0 || meet.height == 0) return false;
  // The overlap is measured here, not the test area itself. A selected graphic is hit anywhere in
  // its rect.
  if ((stateFlags & kSelected) || meet.width > 2 || meet.height > 2) return true;
  const int32_t px = area.x, py = area.y;
  // Handles come before the outline tests, since they can lie off the stroke.
  if (editor && editor->hitHandle(area.x, area.y) >= 0) return true;
  const bool filled = (flags & kGraphicFilled) != 0;
  switch (getStyle()) {
    case kGraphicRectangle:
    case kGraphicRoundRect: {
      if (filled) return true;
      const int32_t inset =
          int32_t{getFocusBorderWidth()} + lineSize + ((flags & kDrawsBorder) ? lineWidth : 0);
      // A hit on an unfilled rectangle is any point not within the rect left after taking off
      // focus border, stroke and border.
      return !rectContains(insetRect(rect, inset), px, py);
    }
    case kGraphicPolygon:
    case kGraphicCurve:
      // With fewer than two points there is no outline to aim at, so the whole rect answers.
      if (pointCount < 2) return true;
      if (filled && isInsidePolygon(points, pointCount, px, py)) return true;
      // The full stroke width is allowed on either side of the line, about twice what is painted,
      // which makes thin lines easier to hit.
      return isNearPolyline(points, pointCount, px, py, lineSize);
    case kGraphicOval: {
      // The added 1 keeps both radii above 0 for the divisions below.
      const int32_t rx = (rect.width >> 1) + 1, ry = (rect.height >> 1) + 1;
      const double dx = std::abs(px - (rect.x + rx)), dy = std::abs(py - (rect.y + ry));
      if ((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) > 1) return false;
      if (filled) return true;
      // For a 100 by 60 oval at (0,0) with stroke 1, the outer radii are 51 and 31 and the inner
      // ones 48 and 28. Straight above the centre (51,31), y 2 is 29 away and hits the band, while
      // y 3 is 28 away and misses.
      const int32_t ix = static_cast<int16_t>(rx - lineSize - 2),
                    iy = static_cast<int16_t>(ry - lineSize - 2);
      // A band as wide as the oval leaves no inside: the whole oval is its outline.
      if (ix <= 0 || iy <= 0) return true;
      return (dx / ix) * (dx / ix) + (dy / iy) * (dy / iy) > 1;
    }
    case kGraphicRegular:
      // If the vertices cannot be built, the whole rect counts as a hit.
      if (!buildPolygonCache()) return true;
      if (isNearPolyline(polygonCache, polygonCacheCount, px, py, lineSize)) return true;
      return filled && isInsidePolygon(polygonCache, polygonCacheCount, px, py);
    case kGraphicLine: return isNearPolyline(points, pointCount, px, py, lineSize);
    default: return true;
  }
}

Rect Graphic::getDrawingRect() const {
  Rect d = rect;
  if ((stateFlags & kHasFocus) && gLookCode == kLookPlain && showsFocusBorder())
    d = insetRect(d, gFocusBorderWidth);
  if (flags & kDrawsBorder) d = insetRect(d, lineWidth);
  // Half the stroke is taken off so that its outer half stays within the rect.
  if (lineSize > 0) d = insetRect(d, lineSize >> 1);
  return d;
}

bool Graphic::buildPolygonCache() {
  if (polygonCache) return true;
  // Fewer than 3 sides enclose nothing, and the upper limit lets the count with its repeated point
  // fit 16 bits.
  const uint32_t n = std::clamp<uint32_t>(sideCount, 3, kMaximumSideCount);
  Point* cache = static_cast<Point*>(allocateMemory((n + 1) * sizeof(Point)));
  if (!cache) return false;
  const Rect d = getDrawingRect();
  const int32_t cx = d.x + (d.width >> 1), cy = d.y + (d.height >> 1);
  const int32_t rx = (d.width >> 1) - 1, ry = (d.height >> 1) - 1;
  const double a0 = rotation * M_PI / 180.0, step = 2 * M_PI / n;
  for (uint32_t i = 0; i < n; ++i) {
    // With 4 sides, rotation 0 and a drawing rect of 100 by 60 at (0,0), the centre is (50,30) and
    // the radii 49 and 29, so the vertices are (99,30), (50,59), (1,30) and (50,1).
    cache[i].x = saturate16(cx + static_cast<int64_t>(std::cos(a0 + i * step) * rx));
    cache[i].y = saturate16(cy + static_cast<int64_t>(std::sin(a0 + i * step) * ry));
  }
  // The repeated first vertex gives isNearPolyline the last side, which it would not close by
  // itself.
  cache[n] = cache[0];
  polygonCache = cache;
  polygonCacheCount = static_cast<uint16_t>(n + 1);
  return true;
}
