// Tests of flattening, the solid stroker and its caps and joins.
#include "graphics/PathStroker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestPaths.h"
#include "graphics/PathFlattener.h"

namespace {

using Polygon = std::vector<std::pair<int32_t, int32_t>>;

Polygon pixels(std::initializer_list<std::pair<int32_t, int32_t>> points) {
  Polygon out;
  for (auto [x, y] : points) out.emplace_back(x * 256, y * 256);
  return out;
}

std::vector<Polygon> flatten(TestPath& path) {
  PolygonSet set;
  EXPECT_EQ(flattenPath(path.commands(), path.points(), set), 0);
  auto polygons = polygonsOf(set);
  freePolygonSet(set);
  return polygons;
}

StrokeStyle style(uint32_t widthPixels, uint16_t cap, uint16_t join) {
  StrokeStyle s;
  s.width = widthPixels * 256;
  s.cap = cap;
  s.join = join;
  return s;
}

std::vector<Polygon> stroke(TestPath& path, const StrokeStyle& s, int expectedResult = 0) {
  PolygonSet set;
  EXPECT_EQ(strokeOutline(path.commands(), path.points(), s, set), expectedResult);
  auto polygons = polygonsOf(set);
  freePolygonSet(set);
  return polygons;
}

TEST(PathFlattenerTest, ClosesPolygonsAndDropsShortSubPaths) {
  // A lone segment leaves nothing behind; the triangle after it is unchanged and gets its start
  // appended. A triangle that returns to its start gets no duplicate.
  TestPath path;
  path.moveTo(0, 0).lineTo(5, 5);
  path.moveTo(0, 0).lineTo(10, 0).lineTo(10, 10);
  path.moveTo(20, 0).lineTo(30, 0).lineTo(30, 10).lineTo(20, 0).close();
  const auto polygons = flatten(path);
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[0], pixels({{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
  EXPECT_EQ(polygons[1], pixels({{20, 0}, {30, 0}, {30, 10}, {20, 0}}));
}

TEST(PathFlattenerTest, CurvesBecomeChords) {
  // A quadratic whose control point lies on the chord is one chord.
  TestPath straight;
  straight.moveTo(0, 0).quadTo(5, 0, 10, 0).lineTo(10, 10).close();
  EXPECT_EQ(flatten(straight), std::vector<Polygon>{pixels({{0, 0}, {10, 0}, {10, 10}, {0, 0}})});

  // A quarter circle of radius 100 stays within 1/16 pixel of the true arc at every chord end.
  TestPath arc;
  const double k = 100 * 0.5522847498;
  arc.moveTo(100, 0).cubicTo(100, k, k, 100, 0, 100).lineTo(0, 0).close();
  const auto polygons = flatten(arc);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_GT(polygons[0].size(), 10u);
  for (size_t i = 0; i + 2 < polygons[0].size(); ++i) {
    const double r = std::hypot(polygons[0][i].first / 256.0, polygons[0][i].second / 256.0);
    EXPECT_NEAR(r, 100, 0.05) << i;
  }
}

TEST(PathFlattenerTest, DrawingAfterCloseStartsAtTheClosedStart) {
  TestPath path;
  path.moveTo(0, 0).lineTo(10, 0).lineTo(10, 10).close().lineTo(0, 10).lineTo(-10, 10);
  const auto polygons = flatten(path);
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[1], pixels({{0, 0}, {0, 10}, {-10, 10}, {0, 0}}));
}

TEST(PathStrokerTest, ButtAndSquareCapsOfAHorizontalSegment) {
  TestPath path;
  path.moveTo(0, 0).lineTo(10, 0);
  EXPECT_EQ(stroke(path, style(2, kCapButt, kJoinMiter)),
            std::vector<Polygon>{pixels({{10, 1}, {10, -1}, {0, -1}, {0, 1}, {10, 1}})});
  EXPECT_EQ(stroke(path, style(2, kCapSquare, kJoinMiter)),
            std::vector<Polygon>{pixels({{11, 1}, {11, -1}, {-1, -1}, {-1, 1}, {11, 1}})});
}

TEST(PathStrokerTest, RoundCapsAreHalfCircles) {
  TestPath path;
  path.moveTo(0, 0).lineTo(10, 0);
  const auto polygons = stroke(path, style(4, kCapRound, kJoinMiter));
  ASSERT_EQ(polygons.size(), 1u);
  int32_t minX = 0, maxX = 0;
  for (auto [x, y] : polygons[0]) {
    const double cx = x < 5 * 256 ? 0 : 10 * 256;
    const double r = std::hypot(x - cx, static_cast<double>(y));
    EXPECT_LE(r, 512.0);
    EXPECT_GE(r, 510.0);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  EXPECT_GT(polygons[0].size(), 12u);
  EXPECT_NEAR(minX, -512, 2);
  EXPECT_NEAR(maxX, 12 * 256, 2);
}

TEST(PathStrokerTest, MitredClosedSquareGivesTwoOppositeRings) {
  TestPath path;
  path.moveTo(0, 0).lineTo(10, 0).lineTo(10, 10).lineTo(0, 10).close();
  const auto rings = stroke(path, style(2, kCapButt, kJoinMiter));
  ASSERT_EQ(rings.size(), 2u);
  // The plus side (inside of this clockwise square) has two offsets per corner; the minus side
  // the four miter points, run the other way.
  EXPECT_EQ(rings[0].size(), 9u);
  ASSERT_EQ(rings[1].size(), 5u);
  EXPECT_EQ(rings[0].front(), rings[0].back());
  EXPECT_EQ(rings[1].front(), rings[1].back());
  const Polygon corners = pixels({{11, -1}, {-1, -1}, {-1, 11}, {11, 11}});
  for (const auto& corner : corners) {
    const bool found = std::any_of(rings[1].begin(), rings[1].end(), [&](auto p) {
      return std::abs(p.first - corner.first) <= 1 && std::abs(p.second - corner.second) <= 1;
    });
    EXPECT_TRUE(found) << corner.first << "," << corner.second;
  }
  EXPECT_GT(signedArea2(rings[0]), 0);
  EXPECT_LT(signedArea2(rings[1]), 0);
}

TEST(PathStrokerTest, JoinsAtATurnBeyondTheMiterLimit) {
  // From heading east to heading almost west: far sharper than a limit of 10 allows.
  const PathVertex vertex{2560, 2560};
  const Direction east = directionOf({0, 2560}, vertex);
  const Direction back = directionOf(vertex, {0, 2560 - 256});
  struct Case {
    uint16_t join;
    Polygon plus, minus;
  };
  const StrokeStyle miter = style(2, kCapButt, kJoinMiter);
  const StrokeStyle bevel = style(2, kCapButt, kJoinBevel);
  for (const StrokeStyle* s : {&miter, &bevel}) {
    StrokeGeometry g(*s);
    PointList plus, minus;
    ASSERT_EQ(plus.reset(16), 0);
    ASSERT_EQ(minus.reset(16), 0);
    ASSERT_EQ(addJoin(g, back, east, plus, minus, vertex), 0);
    // Both put the offsets of the two directions on each side; only the bevel adds the
    // vertex, on the inner (minus) side.
    EXPECT_EQ(plus.count(), 4u);
    EXPECT_EQ(plus[0], 2560);
    EXPECT_EQ(plus[1], 2560 + 256);
    const uint32_t minusPoints = s->join == kJoinBevel ? 3 : 2;
    ASSERT_EQ(minus.count(), 2 * minusPoints);
    EXPECT_EQ(minus[0], 2560);
    EXPECT_EQ(minus[1], 2560 - 256);
    bool hasVertex = false;
    for (uint32_t i = 0; i < minus.count(); i += 2) {
      hasVertex |= minus[i] == vertex.x && minus[i + 1] == vertex.y;
    }
    EXPECT_EQ(hasVertex, s->join == kJoinBevel);
  }
}

TEST(PathStrokerTest, RoundJoinFillsTheOuterArc) {
  TestPath path;
  path.moveTo(0, 0).lineTo(10, 0).lineTo(10, 10);
  const auto polygons = stroke(path, style(4, kCapButt, kJoinRound));
  ASSERT_EQ(polygons.size(), 1u);
  // The outer side (minus, here left of travel) swings round the corner at radius 2.
  int arcPoints = 0;
  for (auto [x, y] : polygons[0]) {
    const double r = std::hypot(x - 2560.0, y - 0.0);
    if (x > 2560 && y < 0) {
      ++arcPoints;
      EXPECT_NEAR(r, 512, 2);
    }
  }
  EXPECT_GE(arcPoints, 3);
}

TEST(PathStrokerTest, DegenerateAndInvalidStrokes) {
  TestPath dot;
  dot.moveTo(3, 3).lineTo(3, 3).moveTo(5, 5);
  EXPECT_TRUE(stroke(dot, style(4, kCapRound, kJoinRound)).empty());

  TestPath segment;
  segment.moveTo(0, 0).lineTo(10, 0);
  EXPECT_TRUE(stroke(segment, style(0, kCapSquare, kJoinMiter)).empty());

  // An unknown join fails only where a join is needed; an unknown cap wherever a cap is.
  EXPECT_EQ(stroke(segment, style(2, kCapButt, 77)).size(), 1u);
  TestPath corner;
  corner.moveTo(0, 0).lineTo(10, 0).lineTo(10, 10);
  EXPECT_TRUE(stroke(corner, style(2, kCapButt, 77), 1).empty());
  EXPECT_TRUE(stroke(segment, style(2, 3, kJoinMiter), 1).empty());
}

TEST(PathStrokerTest, DrawingAfterCloseStartsAtTheClosedStart) {
  TestPath path;
  path.moveTo(0, 0).lineTo(10, 0).lineTo(10, 10).close().lineTo(0, 10);
  const auto polygons = stroke(path, style(2, kCapButt, kJoinMiter));
  ASSERT_EQ(polygons.size(), 3u);
  for (auto [x, y] : polygons[2]) EXPECT_LE(std::abs(x), 256) << x << "," << y;
}

TEST(PathStrokerTest, CurvesGetOneOffsetPerChordOnEachSide) {
  TestPath path;
  path.moveTo(0, 0).quadTo(50, 0, 50, 50);
  const auto polygons = stroke(path, style(2, kCapButt, kJoinMiter));
  ASSERT_EQ(polygons.size(), 1u);
  // Every point of the outline lies about half the width from the curve's flattened chords;
  // checking the distance to the nearest curve sample is enough here.
  for (auto [x, y] : polygons[0]) {
    double best = 1e18;
    for (int i = 0; i <= 2000; ++i) {
      const double t = i / 2000.0;
      const double cx = 2 * (1 - t) * t * 50 + t * t * 50;
      const double cy = t * t * 50;
      best = std::min(best, std::hypot(x / 256.0 - cx, y / 256.0 - cy));
    }
    EXPECT_NEAR(best, 1.0, 0.1) << x << "," << y;
  }
}

}  // namespace
