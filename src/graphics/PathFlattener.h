// Curve subdivision into chords and the flattening of paths into polygons for filling.
#pragma once

#include <cstdint>

#include "graphics/PolygonSet.h"

// A point of a path or polygon in 1/256 pixel.
struct PathVertex {
  int32_t x;
  int32_t y;
  bool operator==(const PathVertex&) const = default;
};

// Squared distance of two points, in floating point.
double squaredDistance(PathVertex a, PathVertex b);

// True when the control point lies within 1/16 pixel of the segment from start to end (squared
// distance below 256), measuring to the nearer end when its projection falls outside.
bool isFlatEnough(PathVertex control, PathVertex start, PathVertex end);

namespace curve_detail {

constexpr int kMaxPendingPieces = 16;

inline int32_t midpoint(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
}
inline PathVertex midpoint(PathVertex a, PathVertex b) {
  return PathVertex{midpoint(a.x, b.x), midpoint(a.y, b.y)};
}

}  // namespace curve_detail

// Cuts a quadratic Bezier from start into chords, calling emit(chordEnd) for each in order along
// the curve. A piece is cut in half (integer midpoints) until its control point is flat enough or
// 16 pieces are pending. emit returns 0 to go on; a non-zero result stops and is returned.
template <typename Emit>
int subdivideQuad(PathVertex start, PathVertex control, PathVertex end, Emit&& emit) {
  using curve_detail::midpoint;
  struct Piece {
    PathVertex control, end;
  };
  Piece stack[curve_detail::kMaxPendingPieces];
  int top = 0;
  stack[0] = Piece{control, end};
  for (;;) {
    Piece& piece = stack[top];
    if (top + 1 == curve_detail::kMaxPendingPieces || isFlatEnough(piece.control, start, piece.end)) {
      start = piece.end;
      if (int failed = emit(piece.end)) return failed;
      if (top-- == 0) return 0;
      continue;
    }
    const PathVertex a = midpoint(start, piece.control);
    const PathVertex b = midpoint(piece.control, piece.end);
    const PathVertex m = midpoint(a, b);
    piece.control = b;  // second half stays below
    stack[++top] = Piece{a, m};
  }
}

// Cuts a cubic Bezier from start into chords as subdivideQuad does; both control points must be
// flat enough for a piece to be accepted.
template <typename Emit>
int subdivideCubic(PathVertex start, PathVertex control1, PathVertex control2, PathVertex end, Emit&& emit) {
  using curve_detail::midpoint;
  struct Piece {
    PathVertex control1, control2, end;
  };
  Piece stack[curve_detail::kMaxPendingPieces];
  int top = 0;
  stack[0] = Piece{control1, control2, end};
  for (;;) {
    Piece& piece = stack[top];
    if (top + 1 == curve_detail::kMaxPendingPieces ||
        (isFlatEnough(piece.control1, start, piece.end) && isFlatEnough(piece.control2, start, piece.end))) {
      start = piece.end;
      if (int failed = emit(piece.end)) return failed;
      if (top-- == 0) return 0;
      continue;
    }
    const PathVertex ab = midpoint(start, piece.control1);
    const PathVertex bc = midpoint(piece.control1, piece.control2);
    const PathVertex cd = midpoint(piece.control2, piece.end);
    const PathVertex abc = midpoint(ab, bc);
    const PathVertex bcd = midpoint(bc, cd);
    const PathVertex m = midpoint(abc, bcd);
    piece.control1 = bcd;  // second half stays below
    piece.control2 = cd;
    stack[++top] = Piece{ab, abc, m};
  }
}

// Replaces every curve of the path by chords and closes every sub-path into one polygon each;
// sub-paths of fewer than 3 points are dropped. Drawing commands after a Close continue as a new
// sub-path from the closed one's start point. Returns 0 on success, non-zero when memory ran out
// (set is then left empty).
int flattenPath(const uint8_t* commands, const int32_t* points, PolygonSet& set);
