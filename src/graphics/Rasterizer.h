// Exact-area anti-aliased scan conversion of polygons into coverage delivered to a span sink.
#pragma once

#include <cstdint>

#include "graphics/Path.h"
#include "graphics/PathStroker.h"
#include "graphics/PolygonSet.h"

// Receives coverage row by row, left to right. Each operation gets the sink itself first; a
// sink type derives from this record and adds its own state. When row is set it receives whole
// rows of coverage bytes and span is not called; otherwise span is required.
struct SpanSink {
  void (*begin)(SpanSink* sink, int32_t topRow) = nullptr;  // once, first
  // Before each reported row: the rows moved down since the previous one (or the top row).
  void (*advance)(SpanSink* sink, int32_t rows) = nullptr;
  void (*span)(SpanSink* sink, int32_t x0, int32_t x1, uint8_t alpha) = nullptr;  // x0 <= x1
  void (*row)(SpanSink* sink, int32_t x0, int32_t x1, const uint8_t* coverage) = nullptr;
  void (*end)(SpanSink* sink) = nullptr;  // once, last
};

// One pixel's share of the edges crossing it. Column and row are biased by 32768; area sums
// (entry + exit fraction) x height of the edge pieces, cover their signed heights, both in
// 1/128 pixel (downwards positive).
struct Cell {
  uint16_t column;
  uint16_t row;
  int32_t area;
  int32_t cover;
};

// The cells of the rasterization under way, shared by every rasterization (they never nest).
struct CellBuffer {
  Cell* cells = nullptr;
  uint32_t used = 0;
  uint32_t capacity = 0;
};

constexpr uint32_t kCellBufferStartCapacity = 8192;
constexpr uint32_t kCellBufferMaxCapacity = 8388608;

extern CellBuffer gCellBuffer;

// Scan-converts the polygons (points in 1/256 pixel) within clip under the nonzero rule
// (evenOdd 0) or the even-odd rule, calling the sink's begin, then advance and span or row for
// each row that has cells, then end. Coordinates beyond the 16-bit pixel range are held to it
// (not wrapped). When the cell buffer cannot be allocated or grown, nothing is drawn and the sink
// is not called at all; when a row sink's coverage buffer cannot be had, begin and end are called
// with no row between.
void rasterizePolygons(SpanSink* sink, const PathRect& clip, const PolygonSet& set, int evenOdd);

// Flattens and fills a path; a null path, or one that cannot be flattened, draws nothing.
void renderPathFill(const Path* path, SpanSink* sink, const PathRect& clip, int evenOdd);
void renderFill(const uint8_t* commands, const int32_t* points, SpanSink* sink, const PathRect& clip,
                int evenOdd);

// Outlines and fills a stroke of style (width in whole pixels) under the nonzero rule; a null
// path, a width of 0, or an outline that fails (memory, unknown cap or join) draws nothing.
void renderPathStroke(const Path* path, SpanSink* sink, const PathRect& clip, const StrokeStyle& style);
// As renderPathStroke, with style's width already in 1/256 pixel.
void renderStroke(const uint8_t* commands, const int32_t* points, SpanSink* sink, const PathRect& clip,
                  const StrokeStyle& style);

// Sorts cells by row, then column (in-place quicksort; insertion sort for short ranges). The
// rasterizer sorts by row with a counting sort first and uses this within long rows, or for the
// whole buffer when the counting sort's scratch memory cannot be had.
void sortCells(Cell* cells, uint32_t count);
