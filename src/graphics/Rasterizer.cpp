// Cell generation along polygon edges, cell sorting and the coverage sweep.
#include "graphics/Rasterizer.h"
#include "shell/Allocator.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/PathFlattener.h"

// Turns polygons into anti-aliased coverage: edges leave signed areas and heights in pixel cells,
// the cells are sorted by row and column, and a sweep sums them from left to right into alpha
// values for a span sink. The fill and stroke entry points build a polygon set, pass it to
// rasterizePolygons and free it whether or not building it succeeded. The cell buffer, sorted
// cells and row counters are globals reused from call to call, so one rasterization has to end
// before the next begins. The edge walker holds the cell buffer while it works and gives it back
// when destroyed, which must come before sorting.
CellBuffer gCellBuffer;

namespace {

// Added to signed pixel positions so that they fit 16 unsigned bits and still compare in order:
// pixel -1 is stored as 32767, pixel 0 as 32768.
constexpr int32_t kBias = 32768;
constexpr int32_t kMaxBiased = 65535;
// Rasterizer coordinates (1/128 pixel) are held to the 16-bit pixel range of the cells.
constexpr int32_t kMinCoordinate = -32768 * 128;
// The last 1/128 step of pixel 32767, which is 4194303. An edge therefore spans at most 8388607
// units, and 128 times that, 1073741696, still fits the 32-bit products in renderLine.
constexpr int32_t kMaxCoordinate = 32767 * 128 + 127;

// Halves a 1/256 coordinate, rounding halves up: 3 becomes 2 and -3 becomes -1. The sum is made in
// 64 bits because adding 1 to the largest 32-bit value would overflow.
int32_t rasterCoordinate(int32_t v) {
  const int64_t r = (static_cast<int64_t>(v) + 1) >> 1;
  if (r < kMinCoordinate) return kMinCoordinate;
  if (r > kMaxCoordinate) return kMaxCoordinate;
  return static_cast<int32_t>(r);
}

// Quotient rounded toward minus infinity and non-negative remainder; divisor > 0.
inline void floorDivide(int32_t p, int32_t d, int32_t& quotient, int32_t& remainder) {
  quotient = p / d;
  remainder = p % d;
  // Division truncates toward zero, so a negative remainder means the quotient is one too high.
  // For -7 / 3, the pair -2 and -1 becomes -3 and 2.
  if (remainder < 0) {
    --quotient;
    remainder += d;
  }
}

// Row in the high half and column in the low half, so that one unsigned comparison orders by row
// and then by column.
inline uint32_t cellKey(const Cell& c) { return (static_cast<uint32_t>(c.row) << 16) | c.column; }
inline bool cellLess(const Cell& a, const Cell& b) { return cellKey(a) < cellKey(b); }
inline void swapCells(Cell& a, Cell& b) { std::swap(a, b); }

void insertionSortCells(Cell* cells, uint32_t count) {
  for (uint32_t i = 1; i < count; ++i) {
    const Cell c = cells[i];
    const uint32_t key = cellKey(c);
    uint32_t j = i;
    while (j > 0 && key < cellKey(cells[j - 1])) {
      cells[j] = cells[j - 1];
      --j;
    }
    cells[j] = c;
  }
}

void freeCellBuffer() {
  std::free(gCellBuffer.cells);
  // Clearing pointer and capacity makes a later ensureCellBuffer allocate anew instead of using
  // the freed block.
  gCellBuffer = CellBuffer{};
}

bool ensureCellBuffer() {
  if (gCellBuffer.cells != nullptr) return true;
  // The block is later passed to std::realloc and std::free, so allocateMemory has to hand out
  // memory that those accept.
  gCellBuffer.cells =
      static_cast<Cell*>(allocateMemory(static_cast<uint32_t>(kCellBufferStartCapacity * sizeof(Cell))));
  if (gCellBuffer.cells == nullptr) return false;
  gCellBuffer.capacity = kCellBufferStartCapacity;
  static const bool registered = std::atexit(freeCellBuffer) == 0;
  (void)registered;
  return true;
}

// Gives back the memory taken for a large drawing. A failed shrink leaves block and capacity as
// they were, still matching each other.
void shrinkCellBuffer() {
  if (gCellBuffer.capacity <= kCellBufferStartCapacity) return;
  void* shrunk = std::realloc(gCellBuffer.cells, kCellBufferStartCapacity * sizeof(Cell));
  if (shrunk != nullptr) {
    gCellBuffer.cells = static_cast<Cell*>(shrunk);
    gCellBuffer.capacity = kCellBufferStartCapacity;
  }
}

// Scratch of the row sort: the cells of the clip's rows in sweep order, and a counter per row.
// Both follow gCellBuffer's size policy.
CellBuffer gSortedCells;
uint32_t* gRowCounts = nullptr;
uint32_t gRowCountsCapacity = 0;
constexpr uint32_t kRowCountsKeptCapacity = 4096;

void freeSortScratch() {
  std::free(gSortedCells.cells);
  gSortedCells = CellBuffer{};
  std::free(gRowCounts);
  gRowCounts = nullptr;
  gRowCountsCapacity = 0;
}

// The sorted cells are cut back to the start capacity, while the counters are freed outright:
// ensureCapacity allocates them again at the size next needed.
void shrinkSortScratch() {
  if (gSortedCells.capacity > kCellBufferStartCapacity) {
    void* shrunk = std::realloc(gSortedCells.cells, kCellBufferStartCapacity * sizeof(Cell));
    if (shrunk != nullptr) {
      gSortedCells.cells = static_cast<Cell*>(shrunk);
      gSortedCells.capacity = kCellBufferStartCapacity;
    }
  }
  if (gRowCountsCapacity > kRowCountsKeptCapacity) {
    std::free(gRowCounts);
    gRowCounts = nullptr;
    gRowCountsCapacity = 0;
  }
}

template <typename T>
bool ensureCapacity(T*& data, uint32_t& capacity, uint32_t wanted) {
  if (capacity >= wanted) return true;
  // This static belongs to one instantiation, so freeSortScratch can be registered once for cells
  // and once for counters. It clears the pointers it frees, so a second run finds null.
  static const bool registered = std::atexit(freeSortScratch) == 0;
  (void)registered;
  void* grown = std::realloc(data, static_cast<size_t>(wanted) * sizeof(T));
  if (grown == nullptr) return false;
  data = static_cast<T*>(grown);
  capacity = wanted;
  return true;
}

// Puts the cells of rows top to bottom - 1 (biased) into gSortedCells ordered by row, by a
// counting sort, then each row by column; the cells of other rows can never be drawn and are
// left out. Returns false when the scratch memory could not be had.
bool sortCellRows(const Cell* cells, uint32_t count, int32_t top, int32_t bottom) {
  // Both start outside the clip's rows, so the first kept row replaces them.
  int32_t lowest = bottom, highest = top - 1;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t row = cells[i].row;
    if (row < top || row >= bottom) continue;
    ++kept;
    if (row < lowest) lowest = row;
    if (row > highest) highest = row;
  }
  gSortedCells.used = 0;
  if (kept == 0) return true;
  const auto rows = static_cast<uint32_t>(highest - lowest + 1);
  // A failure leaves the input cells untouched, so the caller can still sort them in place.
  if (!ensureCapacity(gSortedCells.cells, gSortedCells.capacity, kept) ||
      !ensureCapacity(gRowCounts, gRowCountsCapacity, rows + 1)) {
    return false;
  }
  uint32_t* counts = gRowCounts;
  std::memset(counts, 0, (rows + 1) * sizeof(uint32_t));
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t row = cells[i].row;
    // Counted one place up, so that the sums below turn counts[r] into the start of row r. Rows 5,
    // 7, 5 give 0, 2, 0, 1 and then 0, 2, 2, 3: row 5 starts at 0 and row 7 at 2.
    if (row >= top && row < bottom) ++counts[row - lowest + 1];
  }
  for (uint32_t r = 1; r <= rows; ++r) counts[r] += counts[r - 1];
  Cell* sorted = gSortedCells.cells;
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t row = cells[i].row;
    if (row >= top && row < bottom) sorted[counts[row - lowest]++] = cells[i];
  }
  // counts[r] is now the end of row r and so the start of row r + 1.
  uint32_t start = 0;
  for (uint32_t r = 0; r < rows; ++r) {
    const uint32_t end = counts[r];
    if (end - start <= 16) {
      insertionSortCells(sorted + start, end - start);
    } else {
      sortCells(sorted + start, end - start);
    }
    start = end;
  }
  gSortedCells.used = kept;
  return true;
}

// Turns polygon edges into cells in gCellBuffer. The current cell collects the pieces of
// consecutive edges within one pixel until the walk leaves it; empty cells are not stored.
class CellRenderer {
 public:
  // Takes over the shared block and capacity and starts with no cells. ensureCellBuffer has to
  // have succeeded before, since reserveFor grows by doubling the capacity and could not get
  // beyond 0.
  CellRenderer() : cells_(gCellBuffer.cells), capacity_(gCellBuffer.capacity) {}
  // Writes back the block, which realloc may have moved, with its count and capacity. This also
  // happens after a failed addPolygons, so the buffer can still be shrunk or freed.
  ~CellRenderer() {
    gCellBuffer.cells = cells_;
    gCellBuffer.used = used_;
    gCellBuffer.capacity = capacity_;
  }

  // Adds the edges of every polygon. False when the buffer could not grow.
  bool addPolygons(const PolygonSet& set) {
    const int32_t* p = set.points;
    for (uint32_t k = 0; k < set.polygonCount; ++k) {
      const int32_t count = set.pointCounts[k];
      if (count <= 0) continue;
      area_ = cover_ = 0;
      int32_t x0 = rasterCoordinate(p[0]), y0 = rasterCoordinate(p[1]);
      // No closing edge is added: the last point has to repeat the first, or the covers of a row
      // may not sum to 0 and would run on to the right side of the clip.
      for (int32_t i = 1; i < count; ++i) {
        const int32_t x1 = rasterCoordinate(p[2 * i]);
        const int32_t y1 = rasterCoordinate(p[2 * i + 1]);
        if (!reserveFor(x0, y0, x1, y1)) return false;
        renderLine(x0, y0, x1, y1);
        x0 = x1;
        y0 = y1;
      }
      // Stores what the last edge left. Room for it is part of each edge's reservation; a polygon
      // of one point reserves nothing, but its cell is empty and is not stored.
      appendCurrent();
      p += 2 * static_cast<size_t>(count);
    }
    return true;
  }

 private:
  bool reserveFor(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Pixel boundaries crossed in each direction. An edge from pixel (0, 0) to (3, 2) reserves 3 +
    // 2 + 2 = 7 cells.
    const uint32_t dc = static_cast<uint32_t>(std::abs((x2 >> 7) - (x1 >> 7)));
    const uint32_t dr = static_cast<uint32_t>(std::abs((y2 >> 7) - (y1 >> 7)));
    const uint32_t needed = dc + dr + 2;  // the cells of the edge and the polygon's last
    if (capacity_ - used_ >= needed) return true;
    const uint64_t wanted = static_cast<uint64_t>(used_) + needed;
    uint64_t capacity = capacity_;
    while (capacity <= wanted) capacity *= 2;
    // The last doubling may pass the limit although the wanted cells still fit under it, so the
    // limit itself is tried before giving up.
    if (capacity > kCellBufferMaxCapacity) {
      if (wanted > kCellBufferMaxCapacity) return false;
      capacity = kCellBufferMaxCapacity;
    }
    void* grown = std::realloc(cells_, static_cast<size_t>(capacity) * sizeof(Cell));
    if (grown == nullptr) return false;
    cells_ = static_cast<Cell*>(grown);
    capacity_ = static_cast<uint32_t>(capacity);
    return true;
  }

  // Contributions wrap rather than overflow: a pixel would need tens of thousands of
  // consecutive edge pieces winding the same way to leave the 32-bit range.
  void accumulate(int32_t area, int32_t cover) {
    area_ = static_cast<int32_t>(static_cast<uint32_t>(area_) + static_cast<uint32_t>(area));
    cover_ = static_cast<int32_t>(static_cast<uint32_t>(cover_) + static_cast<uint32_t>(cover));
  }

  // Does not check the capacity: reserveFor has to have made room for the edge first.
  void pushCell(int32_t column, int32_t row, int32_t area, int32_t cover) {
    if ((area | cover) == 0) return;
    cells_[used_++] =
        Cell{static_cast<uint16_t>(column + kBias), static_cast<uint16_t>(row + kBias), area, cover};
  }

  void appendCurrent() {
    pushCell(column_, row_, area_, cover_);
    area_ = cover_ = 0;
  }

  void setCurrent(int32_t column, int32_t row, int32_t area, int32_t cover) {
    column_ = column;
    row_ = row;
    area_ = area;
    cover_ = cover;
  }

  // A piece of an edge within pixel row ey, from (x1, fy1) to (x2, fy2); fy in 1/128 of the row.
  void renderScanline(int32_t ey, int32_t x1, int32_t fy1, int32_t x2, int32_t fy2) {
    // The shift rounds down, so x = -1 lies in pixel -1 at fraction 127.
    const int32_t ex1 = x1 >> 7, ex2 = x2 >> 7;
    // A horizontal piece has no height and so adds no coverage; it just moves the current cell to
    // another column.
    if (fy1 == fy2) {
      if (ex1 != ex2) {
        appendCurrent();
        column_ = ex2;
      }
      return;
    }
    const int32_t fx1 = x1 & 127, fx2 = x2 & 127;
    if (ex1 == ex2) {
      column_ = ex1;
      row_ = ey;
      // The sum of the two x fractions times the height. From fraction 32 to 96 over a height of
      // 10, this adds area 1280 and cover 10.
      accumulate((fx1 + fx2) * (fy2 - fy1), fy2 - fy1);
      return;
    }
    int32_t dx = x2 - x1;
    const int32_t h = fy2 - fy1;
    int32_t first, step, p;
    if (dx > 0) {
      first = 128;
      step = 1;
      p = (128 - fx1) * h;
    } else {
      first = 0;
      step = -1;
      p = fx1 * h;
      dx = -dx;
    }
    int32_t delta, mod;
    floorDivide(p, dx, delta, mod);
    column_ = ex1;
    row_ = ey;
    accumulate((fx1 + first) * delta, delta);
    appendCurrent();
    int32_t y = fy1 + delta;
    int32_t ex = ex1 + step;
    if (ex != ex2) {
      int32_t lift, rem;
      floorDivide(128 * h, dx, lift, rem);
      // mod stays below zero from here on, and whenever it reaches zero the column gets one unit
      // more. From x 100 to 300 over a height of 90, the first column gets 12, the middle one 57 +
      // 1 and the last the remaining 20.
      mod -= dx;
      do {
        delta = lift;
        mod += rem;
        if (mod >= 0) {
          mod -= dx;
          ++delta;
        }
        pushCell(ex, ey, 128 * delta, delta);
        y += delta;
        ex += step;
      } while (ex != ex2);
    }
    // The last column takes whatever height is left, so the pieces add up to h exactly. It stays
    // current because the next edge may go on in the same pixel.
    setCurrent(ex2, ey, (fx2 + 128 - first) * (fy2 - y), fy2 - y);
  }

  // An edge from (x1, y1) to (x2, y2) in 1/128 pixel.
  void renderLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t ey1 = y1 >> 7;
    const int32_t ey2 = y2 >> 7;
    const int32_t fy1 = y1 & 127, fy2 = y2 & 127;
    if (ey1 == ey2) {
      renderScanline(ey1, x1, fy1, x2, fy2);
      return;
    }
    int32_t dx = x2 - x1, dy = y2 - y1;
    // A vertical edge keeps one column and one fraction, so its full rows share one area. At
    // fraction 64 from y 64 to 288 the covers are 64, 128 and 32, the areas 8192, 16384 and 4096.
    if (dx == 0) {
      const int32_t ex = x1 >> 7;
      const int32_t twoFx = 2 * (x1 & 127);
      const int32_t first = dy > 0 ? 128 : 0, step = dy > 0 ? 1 : -1;
      int32_t delta = first - fy1;
      column_ = ex;
      row_ = ey1;
      accumulate(twoFx * delta, delta);
      ey1 += step;
      delta = 2 * first - 128;
      const int32_t fullArea = twoFx * delta;
      while (ey1 != ey2) {
        appendCurrent();
        setCurrent(ex, ey1, fullArea, delta);
        ey1 += step;
      }
      delta = fy2 + first - 128;
      appendCurrent();
      setCurrent(ex, ey2, twoFx * delta, delta);
      return;
    }
    int32_t first, step, p;
    if (dy < 0) {
      first = 0;
      step = -1;
      p = fy1 * dx;
      dy = -dy;
    } else {
      first = 128;
      step = 1;
      p = (128 - fy1) * dx;
    }
    int32_t delta, rem;
    // Finds where the edge leaves its first row; later rows add a fixed step and carry the
    // remainder. From (0, 0) to (100, 300), row 0 ends at x 42 with remainder 200, row 1 adds 42 +
    // 1 to reach 85, and row 2 runs on to 100.
    floorDivide(p, dy, delta, rem);
    int32_t x = x1 + delta;
    renderScanline(ey1, x1, fy1, x, first);
    ey1 += step;
    if (ey1 != ey2) {
      int32_t lift, r;
      floorDivide(128 * dx, dy, lift, r);
      rem -= dy;
      do {
        appendCurrent();
        delta = lift;
        rem += r;
        if (rem >= 0) {
          rem -= dy;
          ++delta;
        }
        // A row is entered on the side opposite to the one it is left by: 0 to 128 going down, 128
        // to 0 going up.
        renderScanline(ey1, x, 128 - first, x + delta, first);
        x += delta;
        ey1 += step;
      } while (ey1 != ey2);
    }
    appendCurrent();
    // Names the last row before the final piece, which may be horizontal and then sets no row
    // itself.
    setCurrent(x >> 7, ey2, 0, 0);
    renderScanline(ey2, x, 128 - first, x2, fy2);
  }

  Cell* cells_;
  uint32_t used_ = 0;
  uint32_t capacity_;
  int32_t column_ = 0, row_ = 0, area_ = 0, cover_ = 0;
};

// Alpha of an accumulated coverage (256 per full pixel after the shift).
template <bool EvenOdd>
inline uint8_t alphaOf(int64_t v) {
  // A full pixel has cover 128, and 128 * 256 >> 7 is 256, delivered as 255. The sign gives the
  // winding direction and is dropped.
  int64_t a = v >> 7;
  if (a < 0) a = -a;
  if constexpr (!EvenOdd) {
    return static_cast<uint8_t>(a > 255 ? 255 : a);
  } else {
    // Folds the winding into a cycle of two: 256 is full, 512 is empty again, and 384 gives 128.
    a &= 511;
    if (a > 256) a = 512 - a;
    return static_cast<uint8_t>(a == 256 ? 255 : a);
  }
}

// Biased clip bounds of a sweep.
struct SweepClip {
  // right and bottom are exclusive.
  int32_t left, right, top, bottom;
};

// Walks the sorted cells row by row, delivering spans (or rows of coverage when rowBuffer is
// set). A cell whose area sum is 0 adds only to the running cover: its pixel is covered by the
// run that starts at it.
template <bool EvenOdd>
void sweep(SpanSink* sink, const SweepClip& clip, const Cell* cell, const Cell* endCell, uint8_t* rowBuffer) {
  int32_t previousRow = clip.top;
  while (cell < endCell && cell->row < clip.bottom) {
    const uint16_t row = cell->row;
    sink->advance(sink, row - previousRow);
    previousRow = row;
    auto inRow = [&] { return cell < endCell && cell->row == row; };
    int64_t cover = 0;
    int32_t x = cell->column < clip.left ? clip.left : cell->column;
    const int32_t x0 = x;
    for (;;) {
      if (cell->column >= clip.right) break;
      if (cell->column < clip.left) {
        while (inRow() && cell->column < clip.left) {
          // Cells left of the clip still count toward the cover carried into it; their area
          // concerns their own pixel alone.
          cover += cell->cover;
          ++cell;
        }
        x = clip.left;
      } else {
        x = cell->column;
      }
      int64_t area = 0;
      while (inRow() && cell->column == x) {
        area += cell->area;
        cover += cell->cover;
        ++cell;
      }
      if (area != 0) {
        // cover * 256 fills everything right of the edges, and area takes away the part of this
        // pixel to their left. A full-height edge at fraction 64 gives 32768 - 16384 and so alpha
        // 128.
        const uint8_t alpha = alphaOf<EvenOdd>(cover * 256 - area);
        if (rowBuffer != nullptr) {
          rowBuffer[x - clip.left] = alpha;
        } else if (alpha != 0) {
          sink->span(sink, x - kBias, x + 1 - kBias, alpha);
        }
        ++x;
      }
      if (inRow() && cell->column == x) continue;
      const int32_t end = inRow() && cell->column < clip.right ? cell->column : clip.right;
      const uint8_t alpha = alphaOf<EvenOdd>(cover * 256);
      if (rowBuffer != nullptr) {
        if (end > x) std::memset(rowBuffer + (x - clip.left), alpha, end - x);
      } else {
        // Called even for an empty run or an alpha of 0, so span has to cope with both.
        sink->span(sink, x - kBias, (end > x ? end : x) - kBias, alpha);
      }
      if (end > x) x = end;
      // Going round again means that end came from a cell of this row, so cell can be read at the
      // top of the loop.
      if (x >= clip.right) break;
    }
    if (rowBuffer != nullptr) {
      const int32_t offset =
          x0 - clip.left < clip.right - clip.left ? x0 - clip.left : clip.right - clip.left;
      sink->row(sink, x0 - kBias, x - kBias, rowBuffer + offset);
    }
    while (inRow()) ++cell;
  }
}

}  // namespace

void sortCells(Cell* cells, uint32_t count) {
  constexpr uint32_t kInsertionThreshold = 9;
  struct Range {
    Cell* base;
    Cell* limit;
  };
  Range stack[64];
  int depth = 0;
  Cell* base = cells;
  Cell* limit = cells + count;
  for (;;) {
    const auto length = static_cast<uint32_t>(limit - base);
    if (length > kInsertionThreshold) {
      swapCells(base[0], base[length / 2]);
      Cell* i = base + 1;
      Cell* j = limit - 1;
      // Put the first, second and last in order, so that *i <= *base <= *j.
      if (cellLess(*j, *i)) swapCells(*i, *j);
      if (cellLess(*base, *i)) swapCells(*base, *i);
      if (cellLess(*j, *base)) swapCells(*base, *j);
      const uint32_t pivot = cellKey(*base);
      for (;;) {
        // The scans need no bounds checks: the cell at limit - 1 is not below the pivot and the
        // one at base + 1 is not above it. Equal keys stop both scans too.
        do ++i;
        while (cellKey(*i) < pivot);
        do --j;
        while (pivot < cellKey(*j));
        if (i > j) break;
        swapCells(*i, *j);
      }
      swapCells(*base, *j);
      // The larger side waits on the stack; the smaller is sorted first.
      if (j - base > limit - i) {
        // The range worked on next is at most half of the current one, so a 32-bit count leaves
        // about 32 ranges waiting at most, below the 64 entries.
        stack[depth++] = Range{base, j};
        base = i;
      } else {
        stack[depth++] = Range{i, limit};
        limit = j;
      }
    } else {
      insertionSortCells(base, length);
      if (depth == 0) return;
      --depth;
      base = stack[depth].base;
      limit = stack[depth].limit;
    }
  }
}

void rasterizePolygons(SpanSink* sink, const PathRect& clip, const PolygonSet& set, int evenOdd) {
  if (!ensureCellBuffer()) return;
  gCellBuffer.used = 0;
  bool complete;
  {
    // The renderer's scope ends before gCellBuffer is read below, as its destructor is what hands
    // the cells back.
    CellRenderer renderer;
    complete = renderer.addPolygons(set);
  }
  if (!complete) {
    shrinkCellBuffer();
    return;
  }
  auto clamp = [](int32_t v) { return v < 0 ? 0 : v > kMaxBiased ? kMaxBiased : v; };
  SweepClip bounds;
  bounds.left = clamp(clip.x + kBias);
  bounds.right = clamp(clip.x + kBias + clip.width);
  bounds.top = clamp(clip.y + kBias);
  bounds.bottom = clamp(clip.y + kBias + clip.height);

  const Cell* cell;
  const Cell* endCell;
  // The fallback sorts the whole buffer without extra memory. Rows above the clip are then still
  // present and are skipped below.
  if (sortCellRows(gCellBuffer.cells, gCellBuffer.used, bounds.top, bounds.bottom)) {
    cell = gSortedCells.cells;
    endCell = cell + gSortedCells.used;
  } else {
    sortCells(gCellBuffer.cells, gCellBuffer.used);
    cell = gCellBuffer.cells;
    endCell = cell + gCellBuffer.used;
  }
  while (cell < endCell && cell->row < bounds.top) ++cell;
  sink->begin(sink, bounds.top - kBias);
  uint8_t* rowBuffer = nullptr;
  bool rowsWanted = true;
  if (sink->row != nullptr) {
    // One spare byte keeps the buffer valid for an empty clip.
    rowBuffer = static_cast<uint8_t*>(allocateMemory(static_cast<uint32_t>(bounds.right - bounds.left + 1)));
    rowsWanted = rowBuffer != nullptr;
  }
  if (rowsWanted) {
    if (evenOdd != 0) {
      sweep<true>(sink, bounds, cell, endCell, rowBuffer);
    } else {
      sweep<false>(sink, bounds, cell, endCell, rowBuffer);
    }
  }
  std::free(rowBuffer);
  sink->end(sink);
  shrinkCellBuffer();
  shrinkSortScratch();
}

void renderFill(const uint8_t* commands, const int32_t* points, SpanSink* sink, const PathRect& clip,
                int evenOdd) {
  PolygonSet set;
  if (flattenPath(commands, points, set) == 0) rasterizePolygons(sink, clip, set, evenOdd);
  freePolygonSet(set);
}

void renderPathFill(const Path* path, SpanSink* sink, const PathRect& clip, int evenOdd) {
  if (path == nullptr) return;
  renderFill(path->commands, path->points, sink, clip, evenOdd);
}

void renderStroke(const uint8_t* commands, const int32_t* points, SpanSink* sink, const PathRect& clip,
                  const StrokeStyle& style) {
  PolygonSet set;
  if (strokeOutline(commands, points, style, set) == 0) rasterizePolygons(sink, clip, set, 0);
  freePolygonSet(set);
}

void renderPathStroke(const Path* path, SpanSink* sink, const PathRect& clip, const StrokeStyle& style) {
  if (path == nullptr) return;
  StrokeStyle fixed = style;
  // Converts whole pixels to 1/256 pixel. Holding the width at 65535 first keeps the product at
  // 16776960 or less.
  fixed.width = (style.width < 65535 ? style.width : 65535) * 256;
  renderStroke(path->commands, path->points, sink, clip, fixed);
}
