// Rectangles and points in window coordinates.
#pragma once
#include <algorithm>
#include <cstdint>

// An object's rectangle: signed 16-bit origin, unsigned 16-bit size; empty when either size is 0.
struct Rect {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  bool isEmpty() const { return width == 0 || height == 0; }
};

// A point; in point lists an x of -32768 separates sub-paths.
struct Point {
  int16_t x = 0;
  int16_t y = 0;
};

// A rectangle from 32-bit edges, clamped to the 16-bit ranges of Rect; empty when inverted.
inline Rect rectFromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  left = std::clamp<int32_t>(left, INT16_MIN, INT16_MAX);
  top = std::clamp<int32_t>(top, INT16_MIN, INT16_MAX);
  const int32_t width = std::clamp<int32_t>(right - left, 0, UINT16_MAX);
  const int32_t height = std::clamp<int32_t>(bottom - top, 0, UINT16_MAX);
  return Rect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<uint16_t>(width),
              static_cast<uint16_t>(height)};
}

inline int32_t rectRight(const Rect& r) { return r.x + int32_t{r.width}; }
inline int32_t rectBottom(const Rect& r) { return r.y + int32_t{r.height}; }

// Equal origin and size.
inline bool sameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Whether the point lies inside (the right and bottom edges are outside).
inline bool rectContains(const Rect& r, int32_t x, int32_t y) {
  return x >= r.x && y >= r.y && x < rectRight(r) && y < rectBottom(r);
}

// Whether the two rectangles share at least one pixel.
inline bool rectsMeet(const Rect& a, const Rect& b) {
  return !a.isEmpty() && !b.isEmpty() && a.x < rectRight(b) && b.x < rectRight(a) && a.y < rectBottom(b) &&
         b.y < rectBottom(a);
}

// The common part; empty (size 0) when they do not meet.
inline Rect intersectRect(const Rect& a, const Rect& b) {
  return rectFromEdges(std::max<int32_t>(a.x, b.x), std::max<int32_t>(a.y, b.y),
                       std::min(rectRight(a), rectRight(b)), std::min(rectBottom(a), rectBottom(b)));
}

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect unionRect(const Rect& a, const Rect& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return rectFromEdges(std::min<int32_t>(a.x, b.x), std::min<int32_t>(a.y, b.y),
                       std::max(rectRight(a), rectRight(b)), std::max(rectBottom(a), rectBottom(b)));
}

// Moved in by the amount on every side (out for a negative amount); empty when too small.
inline Rect insetRect(const Rect& r, int32_t by) {
  return rectFromEdges(r.x + by, r.y + by, rectRight(r) - by, rectBottom(r) - by);
}

// The inner rectangle moved so that it is centred in the outer one.
inline Rect centreRectIn(const Rect& outer, const Rect& inner) {
  Rect r = inner;
  r.x = static_cast<int16_t>(outer.x + (int32_t{outer.width} - int32_t{inner.width}) / 2);
  r.y = static_cast<int16_t>(outer.y + (int32_t{outer.height} - int32_t{inner.height}) / 2);
  return r;
}
