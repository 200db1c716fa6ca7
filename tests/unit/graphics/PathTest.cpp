// Tests of path blocks, reference counting, the caches and the shape builders.
#include "graphics/Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Command bytes of a path as letters: M L C Q Z, up to End.
std::string commandsOf(const Path* path) {
  std::string out;
  for (const uint8_t* c = path->commands; *c != PathCommand::End; ++c) out += "?MLCQZ"[*c];
  return out;
}

std::vector<int32_t> pointsOf(const Path* path) {
  const PathElementCounts counts = countPathElements(path);
  return std::vector<int32_t>(path->points, path->points + 2 * counts.points);
}

// Half-pixel coordinates as stored (·128).
std::vector<int32_t> halfPixels(std::initializer_list<int32_t> values) {
  std::vector<int32_t> out;
  for (int32_t v : values) out.push_back(v * 128);
  return out;
}

TEST(PathTest, ArcPiecesEndOnQuadrants) {
  struct Case {
    uint16_t start, extent;
    std::string commands;
  };
  const Case cases[] = {
      {45, 360, "MCCCCCZ"},                                        // 45-90, 90-180, 180-270, 270-360, 360-405
      {45, 400, "MCCCCCZ"}, {0, 360, "MCCCCZ"}, {370, 90, "MCC"},  // 10-90, 90-100
      {30, 45, "MC"},
  };
  const PathRect rect{0, 0, 100, 50};
  for (const Case& c : cases) {
    Path* path = makeArcPath(rect, c.start, c.extent, false);
    EXPECT_EQ(commandsOf(path), c.commands) << c.start << " " << c.extent;
    releasePath(path);
  }
  // Starting at 10 degrees: (cx + rx cos 10, cy - ry sin 10) truncated to half pixels.
  Path* path = makeArcPath(rect, 370, 90, false);
  EXPECT_EQ(path->points[0], 198 * 128);
  EXPECT_EQ(path->points[1], 41 * 128);
  releasePath(path);
}

TEST(PathTest, QuarterArcUsesIntegerFactorAndExactAxisPoints) {
  // Oval in (0,0)-(100,50): centre (100, 50), radii (100, 50) half pixels; a quarter's
  // control distances are 100·36195/65536 = 55 and 50·36195/65536 = 27.
  Path* path = makeArcPath(PathRect{0, 0, 100, 50}, 0, 360, false);
  ASSERT_EQ(commandsOf(path), "MCCCCZ");
  EXPECT_EQ(pointsOf(path), halfPixels({200, 50,                       // 0 degrees
                                        200, 23,  155, 0,   100, 0,    // to 90
                                        45,  0,   0,   23,  0,   50,   // to 180
                                        0,   77,  45,  100, 100, 100,  // to 270
                                        155, 100, 200, 77,  200, 50}));
  releasePath(path);

  // A piece of another extent uses (4/3)·tan(extent/4): 45 degrees of radius 100 gives 26.
  path = makeArcPath(PathRect{0, 0, 100, 100}, 0, 45, false);
  const int32_t k = static_cast<int32_t>(100 * 4.0 / 3.0 * 0.198912367379658);  // tan(11.25°)
  EXPECT_EQ(k, 26);
  EXPECT_EQ(path->points[2], 200 * 128);  // first control: S + (0, -k)
  EXPECT_EQ(path->points[3], (100 - k) * 128);
  releasePath(path);
}

TEST(PathTest, SectorReturnsToCentre) {
  Path* path = makeSectorPath(PathRect{10, 10, 20, 20}, 0, 90, true);
  EXPECT_EQ(commandsOf(path), "MCLZ");
  const std::vector<int32_t> points = pointsOf(path);
  ASSERT_EQ(points.size(), 10u);
  EXPECT_EQ(points[8], 40 * 128);  // centre 2x + width, without the pixel-centre offset
  EXPECT_EQ(points[9], 40 * 128);
  releasePath(path);
}

TEST(PathTest, RoundRectCommandsAndPoints) {
  Path* path = makeRoundRectPath(PathRect{10, 20, 40, 30}, 8, false);
  EXPECT_EQ(commandsOf(path), "MCLCLCLCZ");
  // L 20, R 100, T 40, B 100, radii 8, control offsets 8·36195/65536 = 4 (half pixels).
  EXPECT_EQ(pointsOf(path),
            halfPixels({92, 40,  96, 40,  100, 44, 100, 48, 100, 92, 100, 96, 96, 100, 92, 100,
                        28, 100, 24, 100, 20,  96, 20,  92, 20,  48, 20,  44, 24, 40,  28, 40}));
  releasePath(path);
}

TEST(PathTest, RoundRectCornerClampsAndDegenerates) {
  // A corner larger than the width is held to width - c half pixels.
  Path* path = makeRoundRectPath(PathRect{0, 0, 10, 40}, 30, false);
  EXPECT_EQ(pointsOf(path)[0], (20 - 10) * 128);  // MoveTo (R - rx, T)
  EXPECT_EQ(pointsOf(path)[7], (0 + 30) * 128);   // (R, T + ry)
  releasePath(path);

  // Corner size 1 gives control offsets of 0 and so a plain rectangle; 0 as well.
  for (uint16_t corner : {0, 1}) {
    path = makeRoundRectPath(PathRect{0, 0, 10, 10}, corner, false);
    EXPECT_EQ(commandsOf(path), "MLLLZ") << corner;
    releasePath(path);
  }
}

TEST(PathTest, RectPathRunsClockwiseAndCentres) {
  Path* path = makeRectPath(PathRect{1, 2, 3, 4}, false);
  EXPECT_EQ(commandsOf(path), "MLLLZ");
  EXPECT_EQ(pointsOf(path), halfPixels({2, 4, 8, 4, 8, 12, 2, 12}));
  releasePath(path);

  // A 1x1 rectangle on pixel centres collapses to the pixel's centre.
  path = makeRectPath(PathRect{5, 6, 1, 1}, true);
  const std::vector<int32_t> points = pointsOf(path);
  for (size_t i = 0; i < points.size(); i += 2) {
    EXPECT_EQ(points[i], 5 * 256 + 128);
    EXPECT_EQ(points[i + 1], 6 * 256 + 128);
  }
  releasePath(path);
}

TEST(PathTest, DegenerateShapesGiveTheSharedEmptyPath) {
  Path* empty = emptyPath();
  const int32_t references = empty->referenceCount;
  Path* paths[] = {makeRectPath(PathRect{0, 0, 0, 5}, false),
                   makeRoundRectPath(PathRect{0, 0, 5, 0}, 3, false),
                   makeArcPath(PathRect{0, 0, 5, 5}, 0, 0, false),
                   makeSectorPath(PathRect{0, 0, 0, 0}, 0, 90, false),
                   makePolylinePath(nullptr, 0, false),
                   makePolygonPath(nullptr, 0, false)};
  for (Path* p : paths) {
    EXPECT_EQ(p, empty);
    releasePath(p);
  }
  EXPECT_EQ(commandsOf(empty), "");
  // Releasing every caller reference leaves the cache's own.
  releasePath(empty);
  EXPECT_EQ(empty->referenceCount, references - 1);
  EXPECT_GE(empty->referenceCount, 1);
}

TEST(PathTest, CachedBuilderReusesItsBlockOnlyWhenReleased) {
  Path* first = makeLinePath(0, 0, 10, 0, false);
  releasePath(first);
  Path* second = makeLinePath(1, 2, 3, 4, false);
  EXPECT_EQ(second, first);  // reused in place
  Path* third = makeLinePath(5, 6, 7, 8, true);
  EXPECT_NE(third, second);  // second is still held
  EXPECT_EQ(pointsOf(second), (std::vector<int32_t>{256, 512, 768, 1024}));
  EXPECT_EQ(pointsOf(third),
            (std::vector<int32_t>{5 * 256 + 128, 6 * 256 + 128, 7 * 256 + 128, 8 * 256 + 128}));
  releasePath(second);
  releasePath(third);
}

TEST(PathTest, PointArrayBuilders) {
  const PathPoint points[] = {{0, 0}, {10, 0}, {10, 10}};
  Path* path = makePolylinePath(points, 3, false);
  EXPECT_EQ(commandsOf(path), "MLL");
  releasePath(path);
  path = makePolygonPath(points, 3, false);
  EXPECT_EQ(commandsOf(path), "MLLZ");
  releasePath(path);

  const Segment segments[] = {{0, 0, 1, 1}, {2, 2, 3, 3}};
  path = makeSegmentsPath(segments, 2, false);
  EXPECT_EQ(commandsOf(path), "MLML");
  EXPECT_EQ(pointsOf(path).back(), 3 * 256);
  releasePath(path);
}

TEST(PathTest, PolylinesSplitAtSeparators) {
  const int16_t s = kPolylineSeparator;
  const PathPoint points[] = {{0, 0}, {10, 0}, {s, 0}, {s, 0}, {20, 20}, {30, 20}};
  Path* path = makePolylinesPath(points, 6, false);
  EXPECT_EQ(commandsOf(path), "MLMLZ");
  EXPECT_EQ(countPathElements(path).points, 4u);
  EXPECT_EQ(pointsOf(path)[4], 20 * 256);
  releasePath(path);

  // A leading separator starts nothing: the first real entry is the first MoveTo.
  const PathPoint leading[] = {{s, 0}, {5, 5}, {6, 6}};
  path = makePolylinesPath(leading, 3, false);
  EXPECT_EQ(commandsOf(path), "MLZ");
  EXPECT_EQ(pointsOf(path)[0], 5 * 256);
  releasePath(path);
}

TEST(PathTest, ScaleKeepsCommandsAndMultipliesCoordinates) {
  const PathPoint points[] = {{1, 2}, {3, 4}, {-5, 6}};
  Path* path = makePolygonPath(points, 3, true);
  Path* scaled = scalePath(path, 3);
  EXPECT_EQ(scaled->referenceCount, 1);
  EXPECT_EQ(commandsOf(scaled), "MLLZ");
  const std::vector<int32_t> original = pointsOf(path);
  const std::vector<int32_t> tripled = pointsOf(scaled);
  ASSERT_EQ(tripled.size(), original.size());
  for (size_t i = 0; i < original.size(); ++i) EXPECT_EQ(tripled[i], 3 * original[i]);
  EXPECT_EQ(tripled[4], 3 * (-5 * 256 + 128));
  releasePath(scaled);
  releasePath(path);
}

TEST(PathTest, CountsCommandsAndPoints) {
  Path* path = allocatePath(5, 7);
  const uint8_t commands[] = {
      PathCommand::MoveTo, PathCommand::QuadTo, PathCommand::CubicTo, PathCommand::LineTo, 9,
      PathCommand::End};
  std::copy(std::begin(commands), std::end(commands), path->commands);
  const PathElementCounts counts = countPathElements(path);
  EXPECT_EQ(counts.commandBytes, 6u);
  EXPECT_EQ(counts.points, 7u);
  // The point area follows the command area on a 4-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(path->points) % 4, 0u);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(path->points) - path->commands, 8);
  releasePath(path);
}

}  // namespace
