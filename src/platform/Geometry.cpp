// Rectangle arithmetic.
#include "platform/Geometry.h"

#include <algorithm>

namespace {
// Computes unions, intersections and insets on 32-bit edges, right being x plus width, and narrows
// to 16-bit origin and size only at the end. Inverted edges give a size of 0 instead of a wrapped
// unsigned value.
Rect fromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return Rect{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<uint16_t>(std::max(0, right - left)),
              static_cast<uint16_t>(std::max(0, bottom - top))};
}
}  // namespace

Rect unionRect(const Rect& a, const Rect& b) {
  // An empty operand is dropped first, or its origin would stretch the result.
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return fromEdges(std::min<int32_t>(a.x, b.x), std::min<int32_t>(a.y, b.y),
                   std::max<int32_t>(a.x + a.width, b.x + b.width), std::max<int32_t>(a.y + a.height, b.y + b.height));
}

Rect intersectRect(const Rect& a, const Rect& b) {
  const int32_t left = std::max<int32_t>(a.x, b.x), top = std::max<int32_t>(a.y, b.y);
  const int32_t right = std::min<int32_t>(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::min<int32_t>(a.y + a.height, b.y + b.height);
  // Rectangles that only touch share nothing: a right edge of 10 against a left edge of 10 ends
  // here.
  if (right <= left || bottom <= top) return Rect{static_cast<int16_t>(left), static_cast<int16_t>(top), 0, 0};
  return fromEdges(left, top, right, bottom);
}

Rect insetRect(const Rect& r, int32_t by) {
  return Rect{static_cast<int16_t>(r.x + by), static_cast<int16_t>(r.y + by),
              static_cast<uint16_t>(std::max<int32_t>(0, r.width - 2 * by)),
              static_cast<uint16_t>(std::max<int32_t>(0, r.height - 2 * by))};
}
