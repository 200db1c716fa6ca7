// Render tests of the rasterizer: coverage values, fill rules, clipping, sink protocol, buffer.
#include "graphics/Rasterizer.h"

#include <gtest/gtest.h>

#include <vector>

#include "CoverageCanvas.h"
#include "TestPaths.h"

namespace {

// Fills polygons given in 1/256 pixel.
void fillPolygons(CoverageCanvas& canvas, std::vector<std::vector<int32_t>> polygons, int evenOdd = 0,
                  PathRect clip = PathRect{0, 0, 0, 0}) {
  std::vector<int32_t> counts, points;
  for (const auto& p : polygons) {
    counts.push_back(static_cast<int32_t>(p.size() / 2));
    points.insert(points.end(), p.begin(), p.end());
  }
  PolygonSet set;
  set.polygonCount = static_cast<uint32_t>(counts.size());
  set.pointCounts = counts.data();
  set.points = points.data();
  if (clip.width == 0) clip = canvas.clip();
  rasterizePolygons(&canvas, clip, set, evenOdd);
}

// A closed axis-aligned rectangle in 1/256 pixel, clockwise or counter-clockwise.
std::vector<int32_t> box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool clockwise = true) {
  if (clockwise) return {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
  return {x0, y0, x0, y1, x1, y1, x1, y0, x0, y0};
}

TEST(RasterizerTest, PartialAndPixelAlignedColumns) {
  for (bool clockwise : {true, false}) {
    // x = 10.5 to 20 over whole rows: half a pixel, then full ones, then nothing.
    CoverageCanvas half(32, 8);
    fillPolygons(half, {box(2688, 512, 5120, 1536, clockwise)});
    // x = 10 to 20: columns 10 to 19 fully, including the column of the left edge.
    CoverageCanvas aligned(32, 8);
    fillPolygons(aligned, {box(2560, 512, 5120, 1536, clockwise)});
    for (int y = 2; y < 6; ++y) {
      EXPECT_EQ(half.at(9, y), 0);
      EXPECT_EQ(half.at(10, y), 128);
      EXPECT_EQ(aligned.at(10, y), 255);
      for (int x = 11; x < 20; ++x) {
        EXPECT_EQ(half.at(x, y), 255) << x;
        EXPECT_EQ(aligned.at(x, y), 255) << x;
      }
      for (int x = 20; x < 32; ++x) {
        EXPECT_EQ(half.at(x, y), 0) << x;
        EXPECT_EQ(aligned.at(x, y), 0) << x;
      }
    }
    EXPECT_EQ(half.at(15, 1), 0);
    EXPECT_EQ(half.at(15, 6), 0);
  }
}

TEST(RasterizerTest, FractionalCoverageIsExactArea) {
  // A square from (2.25, 2.25) to (4.75, 4.75): corners cover 9/16, edges 3/4.
  CoverageCanvas canvas(8, 8);
  fillPolygons(canvas, {box(576, 576, 1216, 1216)});
  EXPECT_EQ(canvas.at(2, 2), 144);
  EXPECT_EQ(canvas.at(3, 2), 192);
  EXPECT_EQ(canvas.at(3, 3), 255);
  EXPECT_EQ(canvas.at(4, 4), 144);
  // A triangle over half of one pixel.
  CoverageCanvas triangle(4, 4);
  fillPolygons(triangle, {{256, 256, 512, 256, 512, 512, 256, 256}});
  EXPECT_EQ(triangle.at(1, 1), 128);
}

TEST(RasterizerTest, OverlapUnderBothRules) {
  struct Case {
    bool secondClockwise;
    int evenOdd;
    int overlap;
  };
  const Case cases[] = {{true, 0, 255}, {true, 1, 0}, {false, 0, 0}, {false, 1, 0}};
  for (const Case& c : cases) {
    CoverageCanvas canvas(16, 16);
    fillPolygons(canvas, {box(256, 256, 2048, 2048), box(1280, 1280, 3072, 3072, c.secondClockwise)},
                 c.evenOdd);
    EXPECT_EQ(canvas.at(6, 6), c.overlap) << c.secondClockwise << c.evenOdd;
    EXPECT_EQ(canvas.at(2, 2), 255);
    EXPECT_EQ(canvas.at(10, 10), 255);
    EXPECT_EQ(canvas.at(12, 12), 0);
  }
}

TEST(RasterizerTest, FillsPathsWithTheirRule) {
  // A five-pointed star drawn in one stroke: its centre winds twice.
  TestPath star;
  star.moveTo(10, 0).lineTo(16, 19).lineTo(0, 7).lineTo(20, 7).lineTo(4, 19).close();
  CoverageCanvas nonzero(24, 24), evenOdd(24, 24);
  renderFill(star.commands(), star.points(), &nonzero, nonzero.clip(), 0);
  renderFill(star.commands(), star.points(), &evenOdd, evenOdd.clip(), 1);
  EXPECT_EQ(nonzero.at(10, 11), 255);
  EXPECT_EQ(evenOdd.at(10, 11), 0);
  EXPECT_EQ(nonzero.at(10, 3), 255);
  EXPECT_EQ(evenOdd.at(10, 3), 255);
}

TEST(RasterizerTest, ClipLimitsRowsAndColumns) {
  // A shape that begins left of the clip is filled from the clip's left edge on.
  CoverageCanvas canvas(16, 16);
  fillPolygons(canvas, {box(-10 * 256, 256, 6 * 256 + 128, 15 * 256)}, 0, PathRect{4, 4, 8, 8});
  EXPECT_EQ(canvas.outside, 0);
  EXPECT_EQ(canvas.at(3, 5), 0);
  EXPECT_EQ(canvas.at(4, 5), 255);
  EXPECT_EQ(canvas.at(5, 5), 255);
  EXPECT_EQ(canvas.at(6, 5), 128);
  EXPECT_EQ(canvas.at(5, 3), 0);
  EXPECT_EQ(canvas.at(5, 12), 0);
  for (const CoverageCanvas::Call& call : canvas.spans) {
    EXPECT_GE(call.y, 4);
    EXPECT_LT(call.y, 12);
    EXPECT_GE(call.x0, 4);
    EXPECT_LE(call.x1, 12);
  }
}

TEST(RasterizerTest, SpanFormDeliversRunsButNotEmptyCellPixels) {
  // One row: a triangle sliver whose cell pixels have alpha, then a run to the clip's edge.
  CoverageCanvas canvas(10, 4);
  fillPolygons(canvas, {box(512, 256, 1024 + 64, 512)});
  // Row 1: pixel 2 full run [2,4), pixel 4 partial (1/4), run [5,10) of alpha 0.
  std::vector<CoverageCanvas::Call> row1;
  for (const auto& call : canvas.spans) {
    if (call.y == 1) row1.push_back(call);
  }
  ASSERT_EQ(row1.size(), 3u);
  EXPECT_EQ(row1[0].x0, 2);
  EXPECT_EQ(row1[0].x1, 4);
  EXPECT_EQ(row1[0].alpha, 255);
  EXPECT_EQ(row1[1].x0, 4);
  EXPECT_EQ(row1[1].x1, 5);
  EXPECT_EQ(row1[1].alpha, 64);
  EXPECT_EQ(row1[2].x0, 5);
  EXPECT_EQ(row1[2].x1, 10);
  EXPECT_EQ(row1[2].alpha, 0);
  EXPECT_EQ(canvas.log, (std::vector<std::string>{"begin 0", "end"}));
}

TEST(RasterizerTest, RowFormReportsWholeRows) {
  CoverageCanvas spans(12, 6), rows(12, 6, true);
  const std::vector<int32_t> shape = box(2688, 256, 5120 - 64, 1024);
  fillPolygons(spans, {shape});
  fillPolygons(rows, {shape});
  EXPECT_EQ(rows.alpha, spans.alpha);
  ASSERT_EQ(rows.spans.size(), 3u);  // rows 1, 2 and 3
  for (const auto& call : rows.spans) {
    EXPECT_EQ(call.x0, 10);  // the row's first cell
    EXPECT_EQ(call.x1, 12);  // to the clip's right edge
    EXPECT_EQ(call.alpha, -1);
  }
}

TEST(RasterizerTest, UnclosedPolygonFillsToTheRightEdge) {
  CoverageCanvas canvas(10, 4);
  fillPolygons(canvas, {{512, 0, 512, 1024}});  // a single downward edge
  for (int x = 2; x < 10; ++x) EXPECT_EQ(canvas.at(x, 1), 255);
  EXPECT_EQ(canvas.at(1, 1), 0);
}

TEST(RasterizerTest, LargeShapeGrowsTheBufferAndGivesItBack) {
  // Many thin slivers across the whole height need far more than 8,192 cells.
  std::vector<std::vector<int32_t>> slivers;
  for (int i = 0; i < 400; ++i) {
    const int32_t x = 256 * i + 37;
    slivers.push_back({x, 0, x + 40000, 400 * 256, x + 100, 400 * 256, x, 0});
  }
  CoverageCanvas canvas(600, 400);
  fillPolygons(canvas, slivers);
  EXPECT_EQ(gCellBuffer.capacity, kCellBufferStartCapacity);
  int covered = 0;
  for (uint8_t a : canvas.alpha) covered += a != 0;
  EXPECT_GT(covered, 10000);
  EXPECT_EQ(canvas.log, (std::vector<std::string>{"begin 0", "end"}));
}

TEST(RasterizerTest, ExtremeCoordinatesStayInsideTheClip) {
  // Coordinates far outside the 16-bit pixel range are held to it rather than wrapped.
  CoverageCanvas canvas(16, 16);
  const int32_t big = 2000000000;
  fillPolygons(canvas, {{-big, -big, big, -big, big, big, -big, big, -big, -big}});
  EXPECT_EQ(canvas.outside, 0);
  for (uint8_t a : canvas.alpha) EXPECT_EQ(a, 255);
}

TEST(RasterizerTest, EntriesDrawNothingForNullOrFailedOutlines) {
  CoverageCanvas canvas(8, 8);
  renderPathFill(nullptr, &canvas, canvas.clip(), 0);
  StrokeStyle style;
  style.width = 2;
  renderPathStroke(nullptr, &canvas, canvas.clip(), style);
  EXPECT_TRUE(canvas.log.empty());

  // An unknown cap: the outline fails and the sink is never called.
  Path* line = makeLinePath(1, 1, 6, 1, false);
  style.cap = 1234;
  renderPathStroke(line, &canvas, canvas.clip(), style);
  EXPECT_TRUE(canvas.log.empty());
  // A width-2 butt stroke of the same line: two full rows under it.
  style.cap = kCapButt;
  renderPathStroke(line, &canvas, canvas.clip(), style);
  releasePath(line);
  for (int x = 0; x < 8; ++x) {
    const int expected = x >= 1 && x < 6 ? 255 : 0;
    EXPECT_EQ(canvas.at(x, 0), expected) << x;
    EXPECT_EQ(canvas.at(x, 1), expected) << x;
    EXPECT_EQ(canvas.at(x, 2), 0) << x;
  }
}

TEST(RasterizerTest, ManyWindingsInOnePixelDoNotOverflowTheCell) {
  // A triangle of 0.3175 square pixels inside pixel (5, 5), traced n times in one polygon:
  // its pieces all add up in one cell. At 301 turns the area sum is far past 16 bits, which
  // would wrap to an alpha of 110.
  for (int turns : {1, 301}) {
    std::vector<int32_t> loops;
    for (int i = 0; i < turns; ++i) loops.insert(loops.end(), {1306, 1306, 1510, 1306, 1408, 1510});
    loops.insert(loops.end(), {1306, 1306});
    CoverageCanvas canvas(8, 8);
    fillPolygons(canvas, {loops});
    EXPECT_EQ(canvas.at(5, 5), turns == 1 ? 82 : 255) << turns;
    EXPECT_EQ(canvas.at(4, 5), 0);
  }
}

TEST(RasterizerTest, SortOrdersByRowThenColumn) {
  std::vector<Cell> cells;
  uint32_t seed = 12345;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1103515245 + 12345;
    cells.push_back(Cell{static_cast<uint16_t>(seed >> 20), static_cast<uint16_t>((seed >> 8) & 63), i, 0});
  }
  sortCells(cells.data(), static_cast<uint32_t>(cells.size()));
  for (size_t i = 1; i < cells.size(); ++i) {
    const bool ordered = cells[i - 1].row < cells[i].row ||
                         (cells[i - 1].row == cells[i].row && cells[i - 1].column <= cells[i].column);
    ASSERT_TRUE(ordered) << i;
  }
}

}  // namespace
