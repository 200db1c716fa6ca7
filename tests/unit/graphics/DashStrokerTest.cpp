// Tests of dashed strokes: dash intervals, restarts, joins inside dashes and degenerate patterns.
#include "graphics/DashStroker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CoverageCanvas.h"
#include "TestPaths.h"
#include "graphics/Rasterizer.h"

namespace {

using Polygon = std::vector<std::pair<int32_t, int32_t>>;

StrokeStyle dashed(const std::vector<int32_t>& lengths, uint16_t cap = kCapButt, uint16_t join = kJoinMiter) {
  StrokeStyle s;
  s.kind = kDashedStrokeKind;
  s.width = 2 * 256;
  s.cap = cap;
  s.join = join;
  s.dashCount = static_cast<uint16_t>(lengths.size());
  s.dashLengths = lengths.data();
  return s;
}

std::vector<Polygon> outline(TestPath& path, const StrokeStyle& s) {
  PolygonSet set;
  EXPECT_EQ(strokeOutline(path.commands(), path.points(), s, set), 0);
  auto polygons = polygonsOf(set);
  freePolygonSet(set);
  return polygons;
}

// x extent of each polygon in whole pixels (for dashes along a horizontal line).
std::vector<std::pair<double, double>> extents(const std::vector<Polygon>& polygons) {
  std::vector<std::pair<double, double>> out;
  for (const Polygon& p : polygons) {
    auto [lo, hi] = std::minmax_element(p.begin(), p.end());
    out.emplace_back(lo->first / 256.0, hi->first / 256.0);
  }
  return out;
}

using Extents = std::vector<std::pair<double, double>>;

TEST(DashStrokerTest, DashesFollowThePatternAlongALine) {
  struct Case {
    std::vector<int32_t> pattern;
    Extents dashes;
  };
  const Case cases[] = {
      {{5, 5, 2, 3}, {{0, 5}, {10, 12}, {15, 20}}},
      // The second gap ends at the line's end: a dash of length 0 there.
      {{5, 5}, {{0, 5}, {10, 15}, {20, 20}}},
      // An odd count alternates: 4 on, 4 off, 4 on ...
      {{4}, {{0, 4}, {8, 12}, {16, 20}}},
      // A zero gap splits a dash; a negative length counts as 0.
      {{6, 0, 4, 10}, {{0, 6}, {6, 10}, {20, 20}}},
      {{6, -3, 4, 10}, {{0, 6}, {6, 10}, {20, 20}}},
  };
  for (const Case& c : cases) {
    TestPath path;
    path.moveTo(0, 0).lineTo(20, 0);
    EXPECT_EQ(extents(outline(path, dashed(c.pattern))), c.dashes) << c.pattern.size();
  }
}

TEST(DashStrokerTest, EverySubPathRestartsThePattern) {
  TestPath path;
  path.moveTo(0, 0).lineTo(7, 0).moveTo(0, 10).lineTo(7, 10);
  const std::vector<int32_t> pattern{5, 5};
  const Extents expected{{0, 5}, {0, 5}};
  EXPECT_EQ(extents(outline(path, dashed(pattern))), expected);
}

TEST(DashStrokerTest, DashAcrossAVertexGetsTheJoin) {
  TestPath path;
  path.moveTo(0, 0).lineTo(10, 0).lineTo(10, 10);
  const std::vector<int32_t> acrossPattern{15, 10};
  const auto across = outline(path, dashed(acrossPattern));
  ASSERT_EQ(across.size(), 1u);
  // The miter point of the outer corner is in the dash's polygon.
  EXPECT_TRUE(std::any_of(across[0].begin(), across[0].end(), [](auto p) {
    return std::abs(p.first - 11 * 256) <= 1 && std::abs(p.second + 256) <= 1;
  }));

  // A gap across the vertex adds nothing there: both dashes are plain rectangles.
  const std::vector<int32_t> gapPattern{8, 4};
  const auto gap = outline(path, dashed(gapPattern));
  ASSERT_EQ(gap.size(), 2u);
  EXPECT_EQ(gap[0].size(), 5u);
  EXPECT_EQ(gap[1].size(), 5u);
}

TEST(DashStrokerTest, PatternsWithoutLengthStrokeSolidly) {
  TestPath path;
  path.moveTo(0, 0).lineTo(20, 0).lineTo(20, 20);
  StrokeStyle solid = dashed({});
  solid.kind = 0;
  solid.dashLengths = nullptr;
  const auto expected = outline(path, solid);
  for (const std::vector<int32_t>& pattern : {std::vector<int32_t>{}, {0}, {0, 0, 0}, {-4, 0}}) {
    EXPECT_EQ(outline(path, dashed(pattern)), expected) << pattern.size();
  }
}

TEST(DashStrokerTest, RenderedDashesCoverExactlyTheirIntervals) {
  // A 20-pixel line two pixels wide along y = 5, from x = 2.
  TestPath path;
  path.moveTo(2, 5).lineTo(22, 5);
  const std::vector<int32_t> pattern{5, 5, 2, 3};
  CoverageCanvas canvas(30, 10);
  renderStroke(path.commands(), path.points(), &canvas, canvas.clip(), dashed(pattern));
  for (int x = 0; x < 30; ++x) {
    const bool inDash = (x >= 2 && x < 7) || (x >= 12 && x < 14) || (x >= 17 && x < 22);
    for (int y = 0; y < 10; ++y) {
      const int expected = inDash && (y == 4 || y == 5) ? 255 : 0;
      EXPECT_EQ(canvas.at(x, y), expected) << x << "," << y;
    }
  }
}

TEST(DashStrokerTest, ClosedShapeEndsWithoutAStrayCap) {
  // Square (5,5)-(15,15), pattern 3 on 5 off: the walk draws as it returns to the start, and
  // the last corner (5,15) lies in a gap. Nothing may be drawn next to that corner.
  const PathRect rect{5, 5, 10, 10};
  Path* square = makeRectPath(rect, false);
  const std::vector<int32_t> pattern{3, 5};
  StrokeStyle s = dashed(pattern, kCapRound, kJoinRound);
  s.width = 2;
  CoverageCanvas canvas(20, 20);
  renderPathStroke(square, &canvas, canvas.clip(), s);
  releasePath(square);
  EXPECT_EQ(canvas.at(4, 14), 0);
  EXPECT_EQ(canvas.at(5, 14), 0);
  EXPECT_EQ(canvas.at(6, 4), 255);  // inside the first dash
  EXPECT_EQ(canvas.at(6, 8), 0);    // inside the square
}

}  // namespace
