// Gradient fills: span sinks that paint a gradient's colours under the rasterizer's coverage.
#include "graphics/GradientFill.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "graphics/Gradient.h"
#include "graphics/PixelMath.h"
#include "shell/Allocator.h"

namespace {

// The two shared fillers; a set-up overwrites the previous one of its form.
GradientRampCombiner gRampCombiner;
GradientPositionCombiner gPositionCombiner;

// 32-bit arithmetic that wraps, as the frame coordinates do.
inline int32_t wrapAdd(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, so the sum is formed in unsigned and converted back:
  // 2147483647 + 1 gives -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t low32(int64_t v) { return static_cast<int32_t>(v); }
// Negates in unsigned because the magnitude of INT32_MIN, 2147483648, does not fit an int32_t.
inline uint32_t magnitude(int32_t x) {
  return x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
}

// Angles count 1/256 radian, so a full turn is 1608 units; 10433 / 256 scales a turn to the ramp.
constexpr int32_t kFullTurn = 1608;
// A full turn gives 1608 x 10433 >> 8 = 65532, just inside the ramp, and the product still fits 32
// bits.
constexpr int32_t kTurnToRamp = 10433;
// Beyond this squared distance the radial position is past the ramp's end whatever the root.
constexpr uint64_t kRadialBound = uint64_t{1} << 32;

// atan2 answers -pi to pi, so the result lies in -804..804; the point (0, 0) gives 0.
inline int32_t angleOf(int32_t u, int32_t v) {
  return static_cast<int32_t>(
      std::nearbyint(std::atan2(static_cast<double>(v), static_cast<double>(u)) * 256.0));
}
inline int64_t roundedRoot(uint64_t n) {
  return static_cast<int64_t>(std::nearbyint(std::sqrt(static_cast<double>(n))));
}
// Each square can reach 2^62, so the sum can reach 2^63, which fits only because the addition is
// unsigned.
inline uint64_t squaredLength(int32_t u, int32_t v) {
  return static_cast<uint64_t>(int64_t{u} * u) + static_cast<uint64_t>(int64_t{v} * v);
}

// The position of a frame point before repeat, mirror and wrap.
template <uint32_t Kind>
inline int32_t rawPosition(int32_t u, int32_t v, bool wrap) {
  if constexpr (Kind == kGradientLinear) {
    return u;
  } else if constexpr (Kind == kGradientRadial) {
    const uint64_t sq = squaredLength(u, v);
    // With wrap the low bits of the true distance matter, so the shortcut is taken only without
    // it; finishPosition treats 65536 as past the end.
    if (!wrap && sq > kRadialBound) return 65536;
    return low32(roundedRoot(sq));
  } else if constexpr (Kind == kGradientConical) {
    int32_t angle = angleOf(u, v);
    // Negative angles move up one turn, giving 0..1607. The point (0, 65535) has angle 402 and
    // position 402 x 10433 >> 8 = 16383, a quarter of the ramp.
    if (angle < 0) angle += kFullTurn;
    return (angle * kTurnToRamp) >> 8;
  } else if constexpr (Kind == kGradientSquare) {
    return static_cast<int32_t>(std::max(magnitude(u), magnitude(v)));
  } else if constexpr (Kind == kGradientSpiral) {
    const int64_t distance = roundedRoot(squaredLength(u, v));
    int32_t angle = angleOf(u, v);
    // The angle is brought to -1607..0, so subtracting it adds to the distance and the remainder
    // stays in 0..65534. For (0, 65535), angle 402 becomes -1206, which scales to -49150, and
    // (65535 + 49150) % 65535 = 49150.
    if (angle > 0) angle -= kFullTurn;
    return low32((distance - ((angle * kTurnToRamp) >> 8)) % 65535);
  } else if constexpr (Kind == kGradientXY) {
    // The product can need 63 bits, hence the 64-bit multiplication. The point (32768, 32768)
    // gives 16384 here and 32768 in the root form below.
    return static_cast<int32_t>(static_cast<uint32_t>(uint64_t{magnitude(u)} * magnitude(v) / 65535));
  } else {
    return low32(roundedRoot(uint64_t{magnitude(u)} * magnitude(v)));
  }
}

// Repeat n, mirror and wrap applied to a raw position.
inline int32_t finishPosition(int32_t v, uint32_t n, bool mirror, bool wrap) {
  if (mirror) {
    // Past the end, an odd number of mirrored runs finishes on the last colour, so v stays beyond
    // the end. An even number finishes back on the first, so v is negated to fall below the first
    // stop: with n = 2, 70000 becomes -70000.
    if (!wrap && v >= 65535) return (n & 1) ? v : -v;
    if (wrap || (n > 1 && v > 0)) {
      uint32_t w = static_cast<uint32_t>(v);
      if (n > 1) w *= n;
      // One rise and one fall take 131072 positions, so only the low 17 bits count and an overflow
      // of the multiplication is harmless. With n = 2, 40000 becomes 80000, which lies in the
      // falling half and folds to 65535 - 14464 = 51071.
      w &= 0x1FFFF;
      if (w > 65535) w = 65535 - (w & 0xFFFF);
      return static_cast<int32_t>(w);
    }
    return v;
  }
  if (wrap) v &= 0xFFFF;
  // Both ends and everything beyond them skip the multiplication, so they keep the end colours
  // instead of starting another run. With n = 3, 40000 becomes 120000 & 0xFFFF = 54464.
  if (n > 1 && v >= 1 && v <= 65534) v = static_cast<int32_t>((static_cast<uint32_t>(v) * n) & 0xFFFF);
  return v;
}

// (a x (255 - w) + b x w) / 255 per channel, rounded.
inline uint32_t mix255(uint32_t a, uint32_t b, uint32_t w) { return mixPixels(a, w, b, 255 - w); }

// The colour at a ramp position; `interval` is the stop interval of the previous call and is
// moved from there. The stops need not be ordered: the interval search still ends inside the
// array. At least one stop.
inline uint32_t colourAt(const GradientStop* stops, uint32_t count, int32_t p, uint32_t& interval) {
  // After these two tests p lies strictly between the first and last offsets, and that is what
  // ends the loops below: stop 0 halts the first, stop count - 1 the second. A single stop is
  // always answered here, so stops[i + 1] exists further down.
  if (p <= static_cast<int32_t>(stops[0].offset)) return stops[0].colour;
  if (p >= static_cast<int32_t>(stops[count - 1].offset)) return stops[count - 1].colour;
  uint32_t i = interval;
  while (p < static_cast<int32_t>(stops[i].offset)) --i;
  while (p > static_cast<int32_t>(stops[i + 1].offset)) ++i;
  interval = i;
  // The loops leave stops[i].offset at or below p, so the unsigned difference cannot go below
  // zero. Multiplying and shifting avoids a division per sample.
  const uint32_t w = ((static_cast<uint32_t>(p) - stops[i].offset) * stops[i].reciprocal) >> 24;
  return mix255(stops[i].colour, stops[i + 1].colour, w);
}

// Source-over of a colour that is not premultiplied, with a = its alpha x coverage / 255.
inline uint32_t blendColour(uint32_t destination, uint32_t colour, uint32_t coverage) {
  // Alpha 128 under coverage 128 gives 16384 / 255 = 64.
  const uint32_t a = coverage == 255 ? colour >> 24 : (colour >> 24) * coverage / 255;
  if (a == 0) return destination;
  // This needs an opaque colour under full coverage, and an opaque colour equals its premultiplied
  // form.
  if (a == 255) return colour;
  // With alpha forced to 255, one scaling by a yields both the premultiplied channels and an alpha
  // of a.
  return scalePixel(colour | 0xFF000000u, a) + scalePixel(destination, 255 - a);
}

inline uint32_t premultiply(uint32_t colour) { return scalePixel(colour | 0xFF000000u, colour >> 24); }

// The mean of four colours per channel, each rounded down.
inline uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // Each 8-bit channel sits in a 16-bit lane, so a sum of four, at most 1020, cannot carry into
  // its neighbour.
  const uint32_t blueRed = blueRedLanes(a) + blueRedLanes(b) + blueRedLanes(c) + blueRedLanes(d);
  const uint32_t greenAlpha =
      greenAlphaLanes(a) + greenAlphaLanes(b) + greenAlphaLanes(c) + greenAlphaLanes(d);
  // The masks clear the two bits that the shift pushes from an upper lane into the one below.
  return ((blueRed >> 2) & 0x00FF00FFu) | ((greenAlpha >> 2) & 0x00FF00FFu) << 8;
}

void moveRows(SpanSink* sink, int32_t rows) {
  auto& c = *static_cast<GradientCombiner*>(sink);
  c.destination += static_cast<ptrdiff_t>(rows) * c.stride;
}

// ---- Kinds 1 and 2

void advanceRampRows(SpanSink* sink, int32_t rows) {
  moveRows(sink, rows);
  // In the vertical form tableOrigin is the current row's table index, so it must move together
  // with the row pointer.
  static_cast<GradientRampCombiner*>(sink)->tableOrigin += rows;
}

inline uint32_t rampEntry(const GradientRampCombiner& c, int64_t index) {
  // Rows outside the table take an end entry. The table must hold at least one colour, which a
  // successful set-up ensures.
  return c.colours[std::clamp<int64_t>(index, 0, c.colourCount - 1)];
}

inline uint32_t rampOver(uint32_t destination, uint32_t source) {
  return source + scalePixel(destination, 255 - (source >> 24));
}

inline void rampPixel(uint32_t& pixel, uint32_t source, uint8_t coverage) {
  if (coverage != 255) source = scalePixel(source, coverage);
  pixel = (source >> 24) == 255 ? source : rampOver(pixel, source);
}

template <bool Vertical>
void rampSpan(SpanSink* sink, int32_t x0, int32_t x1, uint8_t coverage) {
  if (coverage == 0) return;
  auto& c = *static_cast<GradientRampCombiner*>(sink);
  uint32_t* row = c.destination;
  if constexpr (Vertical) {
    // A whole row shares one entry, so it is fetched and scaled by the coverage once per span.
    uint32_t source = rampEntry(c, c.tableOrigin);
    if (coverage != 255) source = scalePixel(source, coverage);
    if ((source >> 24) == 255) {
      std::fill(row + x0, row + x1, source);
    } else {
      for (int32_t x = x0; x < x1; ++x) row[x] = rampOver(row[x], source);
    }
  } else {
    // Pixels left and right of the table take its end entries.
    const int64_t first = int64_t{c.tableOrigin}, last = first + c.colourCount;
    // With 100 entries starting at x = 10, a span of 5..120 paints 5 pixels from the first entry,
    // 100 from the table and 10 from the last entry.
    int32_t x = x0;
    for (; x < x1 && x < first; ++x) rampPixel(row[x], c.colours[0], coverage);
    const int32_t inside = static_cast<int32_t>(std::min<int64_t>(x1, last));
    if (coverage == 255 && c.opaque) {
      // When the span lies wholly right of the table, inside is less than x; this test prevents a
      // negative copy length and the max below keeps x from moving back.
      if (x < inside) std::copy(c.colours + (x - first), c.colours + (inside - first), row + x);
      x = std::max(x, inside);
    }
    for (; x < inside; ++x) rampPixel(row[x], c.colours[x - first], coverage);
    for (; x < x1; ++x) rampPixel(row[x], c.colours[c.colourCount - 1], coverage);
  }
}

void endRamp(SpanSink* sink) {
  auto& c = *static_cast<GradientRampCombiner*>(sink);
  freeMemory(c.colours);
  // The next set-up frees whatever the record still holds, so a stale pointer here would be freed
  // twice.
  c.colours = nullptr;
}

// ---- Kinds 3-9

void advancePositionRows(SpanSink* sink, int32_t rows) {
  moveRows(sink, rows);
  auto& c = *static_cast<GradientPositionCombiner*>(sink);
  // The frame is linear, so a jump of several rows is one multiplication; with wrapping arithmetic
  // it equals stepping row by row.
  c.u0 = wrapAdd(c.u0, wrapMul(rows, c.dUdy));
  c.v0 = wrapAdd(c.v0, wrapMul(rows, c.dVdy));
}

// The fields that the position functions read, copied out of the combiner so that stores to
// pixels (which may alias its 32-bit fields) do not force them to be reloaded.
struct PositionSettings {
  explicit PositionSettings(const GradientPositionCombiner& c)
      : stops(c.stops), stopCount(c.stopCount), repeat(c.repeat), mirror(c.mirror != 0), wrap(c.wrap != 0) {}
  const GradientStop* stops;
  uint32_t stopCount;
  uint32_t repeat;
  bool mirror, wrap;
};

template <uint32_t Kind>
inline uint32_t colourAtPoint(const PositionSettings& s, int32_t u, int32_t v, uint32_t& interval) {
  // The frame point becomes a raw position, then a repeated or mirrored one, and last a colour.
  // gradientPosition takes the first two steps for a single point.
  const int32_t p = finishPosition(rawPosition<Kind>(u, v, s.wrap), s.repeat, s.mirror, s.wrap);
  return colourAt(s.stops, s.stopCount, p, interval);
}

// One sample at each pixel's centre.
template <uint32_t Kind>
void normalRow(SpanSink* sink, int32_t x0, int32_t x1, const uint8_t* coverage) {
  const auto& c = *static_cast<GradientPositionCombiner*>(sink);
  const PositionSettings settings(c);
  uint32_t* row = c.destination;
  const int32_t du = c.dUdx, dv = c.dVdx;
  int32_t u = wrapAdd(c.u0, wrapMul(x0, du));
  int32_t v = wrapAdd(c.v0, wrapMul(x0, dv));
  uint32_t interval = 0;
  // u and v advance over uncovered pixels as well, or the pixels after a gap would take the wrong
  // colours.
  for (int32_t x = x0; x < x1; ++x, u = wrapAdd(u, du), v = wrapAdd(v, dv)) {
    const uint32_t k = coverage[x - x0];
    if (k != 0) row[x] = blendColour(row[x], colourAtPoint<Kind>(settings, u, v, interval), k);
  }
}

// 2 x 2 samples per pixel, a quarter and three quarters of a pixel in, averaged. A span wider
// than the area (whose width the sample buffer is sized for) goes in pieces.
template <uint32_t Kind>
void highRow(SpanSink* sink, int32_t x0, int32_t x1, const uint8_t* coverage) {
  const auto& c = *static_cast<GradientPositionCombiner*>(sink);
  const PositionSettings settings(c);
  uint32_t* row = c.destination;
  uint32_t* const top = c.samples;
  const int32_t width = c.area.width;
  // Each sub-row holds two colours per pixel, so the second one starts 2 x width entries in.
  uint32_t* const bottom = top + 2 * width;
  const int32_t du = c.dUdx / 2, dv = c.dVdx / 2;
  // The set-up has already placed u0 and v0 on the first quarter, so half a row further down is
  // the three-quarter line.
  const int32_t rowU[2] = {c.u0, wrapAdd(c.u0, c.dUdy / 2)};
  const int32_t rowV[2] = {c.v0, wrapAdd(c.v0, c.dVdy / 2)};
  uint32_t interval = 0;
  for (int32_t start = x0; start < x1;) {
    const int32_t n = std::min(x1 - start, width);
    for (int32_t r = 0; r < 2; ++r) {
      uint32_t* out = r == 0 ? top : bottom;
      // du is a half-pixel step, so pixel start lies 2 x start steps from pixel 0.
      int32_t u = wrapAdd(rowU[r], wrapMul(2 * start, du));
      int32_t v = wrapAdd(rowV[r], wrapMul(2 * start, dv));
      for (int32_t k = 0; k < 2 * n; ++k, u = wrapAdd(u, du), v = wrapAdd(v, dv))
        out[k] = colourAtPoint<Kind>(settings, u, v, interval);
    }
    for (int32_t j = 0; j < n; ++j) {
      const uint32_t k = coverage[start - x0 + j];
      if (k == 0) continue;
      // The samples are averaged before premultiplication; blendColour then applies the mean's
      // alpha and the coverage together.
      const uint32_t mean = average4(top[2 * j], top[2 * j + 1], bottom[2 * j], bottom[2 * j + 1]);
      row[start + j] = blendColour(row[start + j], mean, k);
    }
    start += n;
  }
}

void endPosition(SpanSink* sink) {
  auto& c = *static_cast<GradientPositionCombiner*>(sink);
  freeMemory(c.samples);
  c.samples = nullptr;
}

using RowOperation = void (*)(SpanSink*, int32_t, int32_t, const uint8_t*);

// Indexed by quality, so only 0 and 1 are valid; setupPosition refuses higher values before it
// looks here.
template <uint32_t Kind>
constexpr RowOperation kRowOperations[2] = {normalRow<Kind>, highRow<Kind>};

RowOperation rowOperation(uint32_t kind, uint32_t quality) {
  switch (kind) {
    case kGradientLinear: return kRowOperations<kGradientLinear>[quality];
    case kGradientRadial: return kRowOperations<kGradientRadial>[quality];
    case kGradientConical: return kRowOperations<kGradientConical>[quality];
    case kGradientSquare: return kRowOperations<kGradientSquare>[quality];
    case kGradientSpiral: return kRowOperations<kGradientSpiral>[quality];
    case kGradientXY: return kRowOperations<kGradientXY>[quality];
    default: return kRowOperations<kGradientSqrtXY>[quality];
  }
}

bool intersect(const Rect& a, const Rect& b, Rect& out) {
  const int32_t left = std::max<int32_t>(a.x, b.x);
  const int32_t top = std::max<int32_t>(a.y, b.y);
  // The sums are 32-bit because a 16-bit x plus a width can pass 32767. Spans 10..30 and 25..45
  // meet in 25..30, a width of 5; edges that only touch count as empty.
  const int32_t right = std::min<int32_t>(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::min<int32_t>(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return false;
  out = Rect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<uint16_t>(right - left),
             static_cast<uint16_t>(bottom - top)};
  return true;
}

GradientCombiner* setupRamp(const Gradient& g, const Rect& box, const Rect& area, bool vertical) {
  GradientRampCombiner& c = gRampCombiner;
  // This must precede the reset, which would lose the pointer.
  freeMemory(c.colours);
  // The reset also clears destination and stride, so they have to be set after the set-up, for
  // each fill.
  c = GradientRampCombiner{};
  const uint32_t n = vertical ? area.height : area.width;
  uint32_t start, end;
  if (vertical) {
    // The table covers just the part of the ramp that the area shows, so clipping does not shift
    // colours within the box.
    rampRange(box.y, box.height, area.y, area.height, &start, &end);
  } else {
    rampRange(box.x, box.width, area.x, area.width, &start, &end);
  }
  c.colours = sampleGradientRamp(g.stops, g.stopCount, start, end, n);
  if (c.colours == nullptr) return nullptr;
  c.opaque = 1;
  for (uint32_t i = 0; i < n; ++i) {
    // Premultiplied only after sampling, because the sampler mixes plain colours. A single
    // translucent entry turns off the direct copy in rampSpan.
    c.colours[i] = premultiply(c.colours[i]);
    if ((c.colours[i] >> 24) != 255) c.opaque = 0;
  }
  c.colourCount = n;
  c.tableOrigin = vertical ? 0 : area.x;
  // The table already starts at the area's top row, so begin moves the row pointer alone and
  // leaves tableOrigin as it is.
  c.begin = moveRows;
  c.advance = vertical ? advanceRampRows : moveRows;
  c.span = vertical ? rampSpan<true> : rampSpan<false>;
  c.end = endRamp;
  return &c;
}

GradientCombiner* setupPosition(const Gradient& g, const Rect& area) {
  const uint32_t quality = g.quality();
  if (quality > 1) return nullptr;
  const int64_t x0 = g.origin.x, y0 = g.origin.y;
  const int64_t x1 = g.primary.x, y1 = g.primary.y;
  const int64_t x2 = g.secondary.x, y2 = g.secondary.y;
  // The cross product of the two axes, zero when the points are collinear or coincide. These
  // checks come before the shared record is touched.
  const int64_t det = (x2 - x0) * (y1 - y0) - (y2 - y0) * (x1 - x0);
  if (det == 0) return nullptr;

  GradientPositionCombiner& c = gPositionCombiner;
  freeMemory(c.samples);
  c = GradientPositionCombiner{};
  // Solves for the steps per pixel. With origin (0, 0), primary (100, 0) and secondary (0, 50),
  // det is -5000, dUdx is 655, dVdy is 1310 and the other two are 0.
  c.dUdx = low32(-(y2 - y0) * 65535 / det);
  c.dUdy = low32((x2 - x0) * 65535 / det);
  c.dVdx = low32((y1 - y0) * 65535 / det);
  c.dVdy = low32(-(x1 - x0) * 65535 / det);
  const int64_t ay = area.y;
  // Taken at x = 0 of the area's top row, not at the area's left edge; the row functions add the
  // distance to their first pixel.
  c.u0 = low32(((ay - y0) * (x2 - x0) + x0 * (y2 - y0)) * 65535 / det);
  c.v0 = low32(-((ay - y0) * (x1 - x0) + x0 * (y1 - y0)) * 65535 / det);
  c.stops = g.stops;
  c.stopCount = g.stopCount;
  c.origin = g.origin;
  c.mirror = g.mirror() ? 1 : 0;
  c.repeat = g.repeat;
  c.wrap = g.wrap() ? 1 : 0;
  const int shift = quality == 0 ? 1 : 2;  // to the pixel's centre, or the first quarter
  // With dUdx = 655 and dUdy = 0 this adds 327 for the centre, or 163 for the first quarter.
  c.u0 = low32(int64_t{c.u0} + ((int64_t{c.dUdx} + c.dUdy) >> shift));
  c.v0 = low32(int64_t{c.v0} + ((int64_t{c.dVdx} + c.dVdy) >> shift));
  if (quality == 1) {
    c.area = area;
    // Four samples of four bytes for each pixel of the area's width.
    c.samples = static_cast<uint32_t*>(allocateMemory(16u * area.width));
    if (c.samples == nullptr) return nullptr;
  }
  c.begin = moveRows;
  c.advance = advancePositionRows;
  c.row = rowOperation(g.kind(), quality);
  c.end = endPosition;
  return &c;
}

}  // namespace

GradientCombiner* setupGradientCombiner(const Gradient* gradient, const Rect* box, const Rect* clip) {
  // A gradient without stops must be refused here, since colourAt reads the first stop
  // unconditionally.
  if (gradient == nullptr || box == nullptr || clip == nullptr || gradient->stopCount == 0) return nullptr;
  Rect area;
  if (!intersect(*box, *clip, area)) return nullptr;
  const uint32_t kind = gradient->kind();
  if (kind == kGradientHorizontal || kind == kGradientVertical)
    return setupRamp(*gradient, *box, area, kind == kGradientVertical);
  if (kind >= kGradientLinear && kind <= kGradientSqrtXY) return setupPosition(*gradient, area);
  return nullptr;
}

// For a box of 200 from 0 and an area of 100 from 50, the range is 16383..49151. An area that ends
// with the box keeps 65535 exactly, and one that starts before the box keeps the full range.
void rampRange(int32_t boxStart, uint32_t boxLength, int32_t areaStart, uint32_t areaLength, uint32_t* start,
               uint32_t* end) {
  *start = 0;
  *end = 65535;
  if (boxLength == 0) return;
  const int64_t offset = int64_t{areaStart} - boxStart;
  if (offset > 0) {
    *start = static_cast<uint32_t>(offset * 65535 / boxLength);
    if (offset + areaLength != boxLength)
      *end = static_cast<uint32_t>((offset + areaLength) * 65535 / boxLength);
  } else if (offset == 0 && areaLength != boxLength) {
    *end = static_cast<uint32_t>(uint64_t{areaLength} * 65535 / boxLength);
  }
}

uint32_t* sampleGradientRamp(const GradientStop* stops, uint32_t count, uint32_t start, uint32_t end,
                             uint32_t n) {
  // The upper limit keeps n * 4 from overflowing 32 bits.
  if (n == 0 || n > UINT32_MAX / 4) return nullptr;
  auto* out = static_cast<uint32_t*>(allocateMemory(n * 4));
  if (out == nullptr) return nullptr;
  uint32_t k = 0;  // the first stop whose offset is not below the position
  int64_t previous = -1;
  for (uint32_t i = 0; i < n; ++i) {
    // Dividing by n - 1 makes the last colour land on end: 0..65535 in three samples gives 0,
    // 32767 and 65535. A single sample takes start, which avoids a division by zero.
    const int64_t position = n == 1 ? start : int64_t{start} + (int64_t{end} - start) * i / (n - 1);
    if (count == 0) {
      out[i] = 0;
      continue;
    }
    // When start is above end the positions fall, so the search has to begin again from the first
    // stop.
    if (position < previous) k = 0;
    previous = position;
    if (position <= stops[0].offset) {
      out[i] = stops[0].colour;
      continue;
    }
    while (k < count && stops[k].offset < position) ++k;
    if (k == count) {
      out[i] = stops[count - 1].colour;
    } else if (stops[k].offset == position || k == 0) {
      out[i] = stops[k].colour;
    } else {
      const int64_t lower = stops[k - 1].offset;
      const int64_t span = int64_t{stops[k].offset} - lower;
      // Halfway between stops at 0 and 65535, position 32767 gives a weight of 32767 x 255 / 65535
      // = 127.
      const auto w = static_cast<uint32_t>(span > 0 ? (position - lower) * 255 / span : 255);
      out[i] = mix255(stops[k - 1].colour, stops[k].colour, w);
    }
  }
  return out;
}

int32_t gradientPosition(uint32_t kind, int32_t u, int32_t v, uint32_t repeat, bool mirror, bool wrap) {
  int32_t raw;
  // Turns the run-time kind into the template argument, so single points use the same arithmetic
  // as the row functions.
  switch (kind) {
    case kGradientLinear: raw = rawPosition<kGradientLinear>(u, v, wrap); break;
    case kGradientRadial: raw = rawPosition<kGradientRadial>(u, v, wrap); break;
    case kGradientConical: raw = rawPosition<kGradientConical>(u, v, wrap); break;
    case kGradientSquare: raw = rawPosition<kGradientSquare>(u, v, wrap); break;
    case kGradientSpiral: raw = rawPosition<kGradientSpiral>(u, v, wrap); break;
    case kGradientXY: raw = rawPosition<kGradientXY>(u, v, wrap); break;
    case kGradientSqrtXY: raw = rawPosition<kGradientSqrtXY>(u, v, wrap); break;
    default: return 0;
  }
  return finishPosition(raw, repeat, mirror, wrap);
}
