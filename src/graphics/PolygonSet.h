// Polygons in 1/256 pixel handed from the flattener and the strokers to the rasterizer.
#pragma once

#include <cstdint>
#include <cstdlib>

// The arrays come from malloc; their receiver frees them with freePolygonSet. A polygon is not
// closed implicitly: its producer repeats the first point at the end.
struct PolygonSet {
  uint32_t polygonCount = 0;
  int32_t* pointCounts = nullptr;  // points of each polygon, in polygon order
  int32_t* points = nullptr;       // (x, y) pairs, all polygons one after another
};

inline void freePolygonSet(PolygonSet& set) {
  std::free(set.pointCounts);
  std::free(set.points);
  set = PolygonSet{};
}
