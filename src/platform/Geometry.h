// Rectangles and points in window coordinates.
#pragma once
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

// Equal origin and size.
inline bool sameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Whether the point lies inside (the right and bottom edges are outside).
inline bool rectContains(const Rect& r, int32_t x, int32_t y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// The smallest rectangle holding both; an empty one adds nothing.
Rect unionRect(const Rect& a, const Rect& b);
// The common part; empty (size 0) when they do not meet.
Rect intersectRect(const Rect& a, const Rect& b);
// Moved in by the amount on every side (out for a negative amount); the size stops at 0.
Rect insetRect(const Rect& r, int32_t by);
