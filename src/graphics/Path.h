// Reference-counted fixed-point vector paths (1/256 pixel) and the builders of every shape.
#pragma once

#include <cstdint>

// Integer rectangle of a builder or a clip, in pixels; empty when width or height is 0.
struct PathRect {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
};

// Integer point of a point-array builder, in pixels. In the lists of makePolylinesPath an x of
// kPolylineSeparator separates polylines.
struct PathPoint {
  int16_t x = 0;
  int16_t y = 0;
};

constexpr int16_t kPolylineSeparator = -32768;

// One straight segment of makeSegmentsPath, in pixels.
struct Segment {
  int16_t x1 = 0;
  int16_t y1 = 0;
  int16_t x2 = 0;
  int16_t y2 = 0;
};

// Command bytes of a path. Points are stored in command order: MoveTo and LineTo one each,
// CubicTo three (two controls, end), QuadTo two (control, end), End and Close none.
namespace PathCommand {
constexpr uint8_t End = 0;
constexpr uint8_t MoveTo = 1;
constexpr uint8_t LineTo = 2;
constexpr uint8_t CubicTo = 3;
constexpr uint8_t QuadTo = 4;
constexpr uint8_t Close = 5;
}  // namespace PathCommand

// One malloc'd block: this header, then the command bytes (padded to whole 4-byte words, with
// room for End), then the points as (x, y) pairs of 24.8 fixed-point values.
struct Path {
  int32_t referenceCount;
  uint8_t* commands;
  int32_t* points;
};

// Result of countPathElements.
struct PathElementCounts {
  uint32_t commandBytes;  // including End
  uint32_t points;        // (x, y) pairs used by the commands
};

// Allocates a path with room for commandCount command bytes plus End and pointCount points.
// The reference count is 1; commands and points are not written. Null when memory ran out.
Path* allocatePath(uint32_t commandCount, uint32_t pointCount);
void retainPath(Path* path);   // null ignored
void releasePath(Path* path);  // null ignored; frees the block when the last holder lets go

// Walks the commands up to End. Bytes that are no command count as commands with no points.
PathElementCounts countPathElements(const Path* path);

// A new path (reference count 1) with the same commands and every coordinate multiplied by
// factor (32-bit product, wrapping). Null when path is null or memory ran out.
Path* scalePath(const Path* path, int32_t factor);

// The shared empty path (End only), with one more reference for the caller.
Path* emptyPath();

// Shape builders. Coordinates are whole pixels, stored as 256·v, or 256·v + 128 (the pixel's
// centre) with centreOnPixels. Each returns a path holding one reference for the caller, the
// shared empty path for degenerate input, or null when memory ran out. The first five reuse one
// cached block each when the caller has released the previous result.
Path* makeLinePath(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool centreOnPixels);
Path* makeRectPath(const PathRect& rect, bool centreOnPixels);
// cornerSize is the corner radius in half pixels; it never takes more than half a side.
Path* makeRoundRectPath(const PathRect& rect, uint16_t cornerSize, bool centreOnPixels);
// Angles in degrees, counter-clockwise on the screen from the right-most point; an extent of 360
// or more gives the closed oval.
Path* makeArcPath(const PathRect& rect, uint16_t startAngle, uint16_t extent, bool centreOnPixels);
Path* makeSectorPath(const PathRect& rect, uint16_t startAngle, uint16_t extent, bool centreOnPixels);

// Point-array builders: a fresh block each; a count of 0 gives the empty path.
Path* makePolylinePath(const PathPoint* points, uint16_t count, bool centreOnPixels);
Path* makeSegmentsPath(const Segment* segments, uint16_t count, bool centreOnPixels);
Path* makePolygonPath(const PathPoint* points, uint16_t count, bool centreOnPixels);
// Polylines separated by entries whose x is kPolylineSeparator; only the last one is closed.
Path* makePolylinesPath(const PathPoint* points, uint16_t count, bool centreOnPixels);

// Write cursors of a builder filling a path block.
struct PathWriter {
  uint8_t* command;
  int32_t* point;
  int32_t centre;  // half pixels added to every stored coordinate: 1 with centreOnPixels, else 0
};

void appendPathCommand(PathWriter& writer, uint8_t command);
// Stores a point given in half pixels as (v + centre) · 128 per coordinate.
void appendPathPoint(PathWriter& writer, int32_t halfX, int32_t halfY);
// Appends one elliptic arc piece from startAngle to endAngle (degrees, at most 90 apart) around
// the centre (cx, cy) with radii (rx, ry), all in half pixels; MoveTo its start when withMoveTo.
// Its points go through appendPathPoint, so the writer's centre is normally 0 here.
void appendArcPiece(PathWriter& writer, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t startAngle,
                    int32_t endAngle, bool withMoveTo);
