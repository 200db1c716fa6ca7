// Test helpers: paths written command by command in whole pixels, and polygon-set readers.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "graphics/Path.h"
#include "graphics/PolygonSet.h"

// Collects commands and points (pixels, stored ·256) and hands them to the path functions.
class TestPath {
 public:
  TestPath& moveTo(double x, double y) { return add(PathCommand::MoveTo, {x, y}); }
  TestPath& lineTo(double x, double y) { return add(PathCommand::LineTo, {x, y}); }
  TestPath& quadTo(double cx, double cy, double x, double y) {
    return add(PathCommand::QuadTo, {cx, cy, x, y});
  }
  TestPath& cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
    return add(PathCommand::CubicTo, {x1, y1, x2, y2, x, y});
  }
  TestPath& close() { return add(PathCommand::Close, {}); }

  const uint8_t* commands() {
    terminated_ = commands_;
    terminated_.push_back(PathCommand::End);
    return terminated_.data();
  }
  const int32_t* points() const { return points_.data(); }

 private:
  TestPath& add(uint8_t command, std::initializer_list<double> values) {
    commands_.push_back(command);
    for (double v : values) points_.push_back(static_cast<int32_t>(v * 256));
    return *this;
  }
  std::vector<uint8_t> commands_;
  std::vector<uint8_t> terminated_;
  std::vector<int32_t> points_;
};

// The polygons of a set as lists of (x, y) pairs in 1/256 pixel.
inline std::vector<std::vector<std::pair<int32_t, int32_t>>> polygonsOf(const PolygonSet& set) {
  std::vector<std::vector<std::pair<int32_t, int32_t>>> out;
  const int32_t* p = set.points;
  for (uint32_t k = 0; k < set.polygonCount; ++k) {
    out.emplace_back();
    for (int32_t i = 0; i < set.pointCounts[k]; ++i, p += 2) out.back().emplace_back(p[0], p[1]);
  }
  return out;
}

// Twice the signed area of a closed polygon (positive when clockwise on the screen).
inline double signedArea2(const std::vector<std::pair<int32_t, int32_t>>& polygon) {
  double sum = 0;
  for (size_t i = 1; i < polygon.size(); ++i) {
    sum += static_cast<double>(polygon[i - 1].first) * polygon[i].second -
           static_cast<double>(polygon[i].first) * polygon[i - 1].second;
  }
  return sum;
}
