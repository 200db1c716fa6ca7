// Rectangle arithmetic of object geometry: meeting, intersection, union, insetting, centring.
#pragma once
#include <algorithm>
#include <cstdint>

#include "platform/Geometry.h"

// A rectangle from 32-bit edges, clamped to the 16-bit ranges of Rect; empty when inverted.
inline Rect rectFromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  left = std::clamp<int32_t>(left, INT16_MIN, INT16_MAX);
  top = std::clamp<int32_t>(top, INT16_MIN, INT16_MAX);
  int32_t width = std::clamp<int32_t>(right - left, 0, UINT16_MAX);
  int32_t height = std::clamp<int32_t>(bottom - top, 0, UINT16_MAX);
  return Rect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<uint16_t>(width),
              static_cast<uint16_t>(height)};
}

inline int32_t rectRight(const Rect& r) { return r.x + int32_t{r.width}; }
inline int32_t rectBottom(const Rect& r) { return r.y + int32_t{r.height}; }

// Whether the two rectangles share at least one pixel.
inline bool rectsMeet(const Rect& a, const Rect& b) {
  return !a.isEmpty() && !b.isEmpty() && a.x < rectRight(b) && b.x < rectRight(a) && a.y < rectBottom(b) &&
         b.y < rectBottom(a);
}

inline Rect intersectRects(const Rect& a, const Rect& b) {
  return rectFromEdges(std::max<int32_t>(a.x, b.x), std::max<int32_t>(a.y, b.y),
                       std::min(rectRight(a), rectRight(b)), std::min(rectBottom(a), rectBottom(b)));
}

inline Rect uniteRects(const Rect& a, const Rect& b) {
  return rectFromEdges(std::min<int32_t>(a.x, b.x), std::min<int32_t>(a.y, b.y),
                       std::max(rectRight(a), rectRight(b)), std::max(rectBottom(a), rectBottom(b)));
}

// The rectangle moved in by d on every side (out for a negative d); empty when too small.
inline Rect insetRect(const Rect& r, int32_t d) {
  return rectFromEdges(r.x + d, r.y + d, rectRight(r) - d, rectBottom(r) - d);
}

inline bool rectContainsPoint(const Rect& r, int32_t x, int32_t y) {
  return x >= r.x && x < rectRight(r) && y >= r.y && y < rectBottom(r);
}

inline bool rectsEqual(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The inner rectangle moved so that it is centred in the outer one.
inline Rect centreRectIn(const Rect& outer, const Rect& inner) {
  Rect r = inner;
  r.x = static_cast<int16_t>(outer.x + (int32_t{outer.width} - int32_t{inner.width}) / 2);
  r.y = static_cast<int16_t>(outer.y + (int32_t{outer.height} - int32_t{inner.height}) / 2);
  return r;
}
