// Path blocks, their reference counting, the shared empty path and the shape builders.
#include "graphics/Path.h"
#include "shell/Allocator.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Builds vector paths as single memory blocks of command bytes followed by fixed-point
// coordinates, and manages their lifetime by a plain reference count. A shape builder obtains a
// block, from a per-shape cache or freshly allocated, fills it through write cursors and ends it
// with End, which every later walk over the commands relies on. The cursors check no bounds, so
// the sizes requested must cover the largest output of the builder. Caches and the shared empty
// path hold a reference of their own, and callers release theirs with releasePath.
constexpr double kPi = 3.14159265358979323846;
// Cubic control distance of a quarter ellipse, as a fraction of the radius over 65536.
constexpr int64_t kQuarterArcFactor = 36195;

// Adds one byte for End and rounds up to a multiple of 4, so that the 32-bit coordinates behind
// the commands stay aligned. For 5 commands this is (5 + 1 + 3) & ~3 = 8 bytes, for 3 commands
// exactly 4.
size_t commandAreaBytes(uint32_t commandCount) {
  return (static_cast<size_t>(commandCount) + 1 + 3) & ~static_cast<size_t>(3);
}

// One process-wide path kept by a cached builder, released at process exit.
class CachedPath {
 public:
  CachedPath(uint32_t commands, uint32_t points) : commandCount_(commands), pointCount_(points) {}
  ~CachedPath() { releasePath(path_); }
  CachedPath(const CachedPath&) = delete;
  CachedPath& operator=(const CachedPath&) = delete;

  // The block to build into, with one reference added for the caller; a fresh block when the
  // caller of the previous build still holds it. Null when memory ran out.
  Path* reuse() {
    // The cache itself accounts for one reference, so a count above 1 means a caller still uses
    // the block. Giving up the cache's reference leaves that path unchanged, and the caller's
    // release will free it.
    if (path_ != nullptr && path_->referenceCount > 1) {
      releasePath(path_);
      path_ = nullptr;
    }
    if (path_ == nullptr) {
      path_ = allocatePath(commandCount_, pointCount_);
      if (path_ == nullptr) return nullptr;
    }
    // The block leaves with a count of at least 2, so the caller's release brings it back to 1 and
    // the next build can overwrite it.
    retainPath(path_);
    return path_;
  }

 private:
  uint32_t commandCount_;
  uint32_t pointCount_;
  Path* path_ = nullptr;
};

CachedPath& lineCache() {
  // Capacities count commands without End, for which allocatePath adds the room itself.
  static CachedPath cache(2, 2);
  return cache;
}
CachedPath& rectCache() {
  // MoveTo, three LineTo and Close make 5 commands, with 4 points between them.
  static CachedPath cache(5, 4);
  return cache;
}
CachedPath& roundRectCache() {
  // MoveTo, four CubicTo, three LineTo and Close make 9 commands; their points are 1 + 12 + 3 =
  // 16.
  static CachedPath cache(9, 16);
  return cache;
}
CachedPath& arcCache() {
  // A full turn that starts off an axis needs five pieces, hence MoveTo, five CubicTo and Close,
  // with 1 + 15 = 16 points.
  static CachedPath cache(7, 16);
  return cache;
}
CachedPath& sectorCache() {
  // The arc's worst case plus the LineTo to the centre, which adds one command and one point.
  static CachedPath cache(8, 17);
  return cache;
}

PathWriter writerFor(Path* path, int32_t centre) { return PathWriter{path->commands, path->points, centre}; }

bool isEmpty(const PathRect& rect) { return rect.width == 0 || rect.height == 0; }

// Geometry of an ellipse inscribed in a rectangle, in half pixels.
struct ArcFrame {
  int32_t cx, cy, rx, ry;
};

ArcFrame arcFrameOf(const PathRect& rect, int32_t c) {
  // Centring on pixels shrinks the radii but leaves the middle where it is. With x = 10, width = 5
  // and c = 1, cx is 25 and rx is 4 half pixels, so the ellipse spans 10.5 to 14.5 pixels. The
  // offset is thus already included, and the writer's centre must be 0.
  return ArcFrame{2 * rect.x + rect.width, 2 * rect.y + rect.height, rect.width - c, rect.height - c};
}

// Appends the pieces of an arc of extent degrees (1 to 360) from startAngle (0 to 359).
void appendArc(PathWriter& writer, const ArcFrame& f, int32_t startAngle, int32_t extent) {
  int32_t a = startAngle;
  bool first = true;
  while (extent > 0) {
    // Each piece ends at the next multiple of 90, so a piece never crosses an axis. From 30 with
    // extent 360 the pieces are 60, 90, 90, 90 and 30 degrees.
    int32_t piece = 90 - a % 90;
    if (piece > extent) piece = extent;
    appendArcPiece(writer, f.cx, f.cy, f.rx, f.ry, a, a + piece, first);
    first = false;
    a += piece;
    extent -= piece;
  }
}

int32_t fixedOf(int16_t v, int32_t c) { return 256 * static_cast<int32_t>(v) + 128 * c; }

// Cosine and sine of a whole number of degrees, exact on multiples of 90 so that the points of
// an oval on its axes do not truncate to the neighbouring half pixel.
void cosSinDegrees(int32_t degrees, double& cosine, double& sine) {
  if (degrees % 90 == 0) {
    static constexpr double kCos[4] = {1, 0, -1, 0};
    static constexpr double kSin[4] = {0, 1, 0, -1};
    // The end angle of an arc can run past 360, up to 719, so the quadrant is wrapped: 450 degrees
    // gives 5 % 4 = 1, straight up.
    const int32_t quadrant = (degrees / 90) % 4;
    cosine = kCos[quadrant];
    sine = kSin[quadrant];
    return;
  }
  const double radians = degrees * kPi / 180.0;
  cosine = std::cos(radians);
  sine = std::sin(radians);
}

}  // namespace

Path* allocatePath(uint32_t commandCount, uint32_t pointCount) {
  const size_t commandBytes = commandAreaBytes(commandCount);
  const size_t pointBytes = static_cast<size_t>(pointCount) * 2 * sizeof(int32_t);
  auto* path =
      static_cast<Path*>(allocateMemory(static_cast<uint32_t>(sizeof(Path) + commandBytes + pointBytes)));
  if (path == nullptr) return nullptr;
  // Commands and points are addresses inside this same block, so freeing the header frees them
  // too, and neither may be freed alone.
  auto* base = reinterpret_cast<unsigned char*>(path) + sizeof(Path);
  path->referenceCount = 1;
  path->commands = base;
  path->points = reinterpret_cast<int32_t*>(base + commandBytes);
  return path;
}

void retainPath(Path* path) {
  if (path != nullptr) ++path->referenceCount;
}

void releasePath(Path* path) {
  if (path == nullptr) return;
  if (--path->referenceCount == 0) std::free(path);
}

PathElementCounts countPathElements(const Path* path) {
  PathElementCounts counts{0, 0};
  // End is the only thing that stops the walk, so the commands must be complete before a path is
  // counted or scaled.
  for (const uint8_t* c = path->commands;; ++c) {
    ++counts.commandBytes;
    switch (*c) {
      case PathCommand::End: return counts;
      case PathCommand::MoveTo:
      case PathCommand::LineTo: counts.points += 1; break;
      case PathCommand::CubicTo: counts.points += 3; break;
      case PathCommand::QuadTo: counts.points += 2; break;
      default: break;
    }
  }
}

Path* scalePath(const Path* path, int32_t factor) {
  if (path == nullptr) return nullptr;
  const PathElementCounts counts = countPathElements(path);
  // The counted bytes include End, while allocatePath adds End on its own, hence the 1 taken off.
  Path* copy = allocatePath(counts.commandBytes - 1, counts.points);
  if (copy == nullptr) return nullptr;
  std::memcpy(copy->commands, path->commands, counts.commandBytes);
  for (uint32_t i = 0; i < 2 * counts.points; ++i) {
    // Multiplying as unsigned makes an overflow wrap, where a signed product would be undefined.
    // Negative coordinates still come out right: -256 times 2 gives -512.
    copy->points[i] =
        static_cast<int32_t>(static_cast<uint32_t>(path->points[i]) * static_cast<uint32_t>(factor));
  }
  return copy;
}

Path* emptyPath() {
  struct EmptyPath {
    Path* path = allocatePath(0, 0);
    EmptyPath() {
      if (path != nullptr) path->commands[0] = PathCommand::End;
    }
    ~EmptyPath() { releasePath(path); }
  };
  static EmptyPath empty;
  // The static object keeps its own reference, so callers' releases cannot free the block before
  // exit. It is shared by all callers and must not be written to.
  retainPath(empty.path);
  return empty.path;
}

void appendPathCommand(PathWriter& writer, uint8_t command) { *writer.command++ = command; }

// A half pixel is 128 units of 1/256 pixel. Pixel 10 arrives as 20; with centre 1 it is stored as
// 21 * 128 = 2688, which is 10.5 pixels.
void appendPathPoint(PathWriter& writer, int32_t halfX, int32_t halfY) {
  *writer.point++ = (halfX + writer.centre) * 128;
  *writer.point++ = (halfY + writer.centre) * 128;
}

void appendArcPiece(PathWriter& writer, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t startAngle,
                    int32_t endAngle, bool withMoveTo) {
  double kx, ky;
  if (endAngle - startAngle == 90) {
    // Quarter arcs take their control distance from integer arithmetic, the same formula as the
    // rounded rectangle's corners. The 64-bit factor keeps the product from overflowing; a radius
    // of 100 gives 3619500 / 65536 = 55.
    kx = static_cast<double>(rx * kQuarterArcFactor / 65536);
    ky = static_cast<double>(ry * kQuarterArcFactor / 65536);
  } else {
    // The usual cubic approximation of an arc, 4/3 times the tangent of a quarter of its angle.
    // Truncation matches the integer division of the other branch.
    const double k = 4.0 / 3.0 * std::tan((endAngle - startAngle) * kPi / 180.0 / 4.0);
    kx = std::trunc(rx * k);
    ky = std::trunc(ry * k);
  }
  double cosE, sinE, cosF, sinF;
  cosSinDegrees(startAngle, cosE, sinE);
  cosSinDegrees(endAngle, cosF, sinF);
  // The sine is subtracted because y grows downwards, which makes growing angles run
  // counter-clockwise on the screen.
  const double sx = cx + rx * cosE, sy = cy - ry * sinE;
  const double ex = cx + rx * cosF, ey = cy - ry * sinF;
  auto point = [&writer](double x, double y) {
    appendPathPoint(writer, static_cast<int32_t>(x), static_cast<int32_t>(y));
  };
  // Only the first piece of an arc moves; a later one continues from the end point the previous
  // piece wrote.
  if (withMoveTo) {
    appendPathCommand(writer, PathCommand::MoveTo);
    point(sx, sy);
  }
  appendPathCommand(writer, PathCommand::CubicTo);
  // The controls lie on the tangents, one ahead of the start and one behind the end. At a start
  // angle of 0 the first control is (sx, sy - ky), directly above the right-most point.
  point(sx - kx * sinE, sy - ky * cosE);
  point(ex + kx * sinF, ey + ky * cosF);
  point(ex, ey);
}

Path* makeLinePath(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool centreOnPixels) {
  Path* path = lineCache().reuse();
  if (path == nullptr) return nullptr;
  const int32_t c = centreOnPixels ? 1 : 0;
  PathWriter w = writerFor(path, c);
  appendPathCommand(w, PathCommand::MoveTo);
  appendPathPoint(w, 2 * x1, 2 * y1);
  appendPathCommand(w, PathCommand::LineTo);
  appendPathPoint(w, 2 * x2, 2 * y2);
  appendPathCommand(w, PathCommand::End);
  return path;
}

Path* makeRectPath(const PathRect& rect, bool centreOnPixels) {
  if (isEmpty(rect)) return emptyPath();
  Path* path = rectCache().reuse();
  if (path == nullptr) return nullptr;
  const int32_t c = centreOnPixels ? 1 : 0;
  const int32_t left = 2 * rect.x, top = 2 * rect.y;
  // With centring, the far edge moves in by a whole pixel because it runs through the last pixel's
  // centre: x = 10 and width = 5 give 20 and 28, stored with the centre as 10.5 and 14.5 pixels.
  const int32_t right = left + 2 * (rect.width - c), bottom = top + 2 * (rect.height - c);
  PathWriter w = writerFor(path, c);
  appendPathCommand(w, PathCommand::MoveTo);
  appendPathPoint(w, left, top);
  appendPathCommand(w, PathCommand::LineTo);
  appendPathPoint(w, right, top);
  appendPathCommand(w, PathCommand::LineTo);
  appendPathPoint(w, right, bottom);
  appendPathCommand(w, PathCommand::LineTo);
  appendPathPoint(w, left, bottom);
  appendPathCommand(w, PathCommand::Close);
  appendPathCommand(w, PathCommand::End);
  return path;
}

Path* makeRoundRectPath(const PathRect& rect, uint16_t cornerSize, bool centreOnPixels) {
  if (isEmpty(rect)) return emptyPath();
  if (cornerSize == 0) return makeRectPath(rect, centreOnPixels);
  const int32_t c = centreOnPixels ? 1 : 0;
  const int32_t L = 2 * rect.x + c, R = 2 * rect.x + 2 * (rect.width - c) + c;
  const int32_t T = 2 * rect.y + c, B = 2 * rect.y + 2 * (rect.height - c) + c;
  // The full side is 2 * (width - c) half pixels, so this limit is half of it. A width of 10
  // without centring caps a cornerSize of 30 at 10, or 5 pixels.
  const int32_t rx = cornerSize < rect.width - c ? cornerSize : rect.width - c;
  const int32_t ry = cornerSize < rect.height - c ? cornerSize : rect.height - c;
  const auto u = static_cast<int32_t>(rx * kQuarterArcFactor / 65536);
  const auto v = static_cast<int32_t>(ry * kQuarterArcFactor / 65536);
  // Radii of at most one half pixel truncate to a control distance of 0 on both axes, leaving no
  // curve to draw.
  if (u == 0 && v == 0) return makeRectPath(rect, centreOnPixels);
  Path* path = roundRectCache().reuse();
  if (path == nullptr) return nullptr;
  PathWriter w = writerFor(path, 0);  // the half-pixel edges above already hold the centre
  auto cubic = [&w](int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    appendPathCommand(w, PathCommand::CubicTo);
    appendPathPoint(w, x1, y1);
    appendPathPoint(w, x2, y2);
    appendPathPoint(w, x3, y3);
  };
  auto line = [&w](int32_t x, int32_t y) {
    appendPathCommand(w, PathCommand::LineTo);
    appendPathPoint(w, x, y);
  };
  // The outline starts at the right end of the top edge and runs clockwise; the final Close draws
  // the top edge.
  appendPathCommand(w, PathCommand::MoveTo);
  appendPathPoint(w, R - rx, T);
  cubic(R - rx + u, T, R, T + ry - v, R, T + ry);
  line(R, B - ry);
  cubic(R, B - ry + v, R - rx + u, B, R - rx, B);
  line(L + rx, B);
  cubic(L + rx - u, B, L, B - ry + v, L, B - ry);
  line(L, T + ry);
  cubic(L, T + ry - v, L + rx - u, T, L + rx, T);
  appendPathCommand(w, PathCommand::Close);
  appendPathCommand(w, PathCommand::End);
  return path;
}

Path* makeArcPath(const PathRect& rect, uint16_t startAngle, uint16_t extent, bool centreOnPixels) {
  if (isEmpty(rect) || extent == 0) return emptyPath();
  Path* path = arcCache().reuse();
  if (path == nullptr) return nullptr;
  const bool closed = extent >= 360;
  PathWriter w = writerFor(path, 0);
  // Both angles are brought into the ranges appendArc expects, which also bounds the pieces to
  // what the cached block holds.
  appendArc(w, arcFrameOf(rect, centreOnPixels ? 1 : 0), startAngle % 360, closed ? 360 : extent);
  if (closed) appendPathCommand(w, PathCommand::Close);
  appendPathCommand(w, PathCommand::End);
  return path;
}

Path* makeSectorPath(const PathRect& rect, uint16_t startAngle, uint16_t extent, bool centreOnPixels) {
  if (isEmpty(rect) || extent == 0) return emptyPath();
  Path* path = sectorCache().reuse();
  if (path == nullptr) return nullptr;
  const ArcFrame frame = arcFrameOf(rect, centreOnPixels ? 1 : 0);
  PathWriter w = writerFor(path, 0);
  appendArc(w, frame, startAngle % 360, extent >= 360 ? 360 : extent);
  // The line runs from the arc's end to the centre, and Close then supplies the other radius back
  // to the arc's start. Even a full turn keeps both.
  appendPathCommand(w, PathCommand::LineTo);
  appendPathPoint(w, frame.cx, frame.cy);
  appendPathCommand(w, PathCommand::Close);
  appendPathCommand(w, PathCommand::End);
  return path;
}

Path* makePolylinePath(const PathPoint* points, uint16_t count, bool centreOnPixels) {
  if (count == 0) return emptyPath();
  Path* path = allocatePath(count, count);
  if (path == nullptr) return nullptr;
  const int32_t c = centreOnPixels ? 1 : 0;
  int32_t* p = path->points;
  for (uint16_t i = 0; i < count; ++i) {
    path->commands[i] = i == 0 ? PathCommand::MoveTo : PathCommand::LineTo;
    *p++ = fixedOf(points[i].x, c);
    *p++ = fixedOf(points[i].y, c);
  }
  path->commands[count] = PathCommand::End;
  return path;
}

Path* makeSegmentsPath(const Segment* segments, uint16_t count, bool centreOnPixels) {
  if (count == 0) return emptyPath();
  Path* path = allocatePath(2u * count, 2u * count);
  if (path == nullptr) return nullptr;
  const int32_t c = centreOnPixels ? 1 : 0;
  uint8_t* cmd = path->commands;
  int32_t* p = path->points;
  for (uint16_t i = 0; i < count; ++i) {
    *cmd++ = PathCommand::MoveTo;
    *p++ = fixedOf(segments[i].x1, c);
    *p++ = fixedOf(segments[i].y1, c);
    *cmd++ = PathCommand::LineTo;
    *p++ = fixedOf(segments[i].x2, c);
    *p++ = fixedOf(segments[i].y2, c);
  }
  *cmd = PathCommand::End;
  return path;
}

Path* makePolygonPath(const PathPoint* points, uint16_t count, bool centreOnPixels) {
  if (count == 0) return emptyPath();
  // The extra command is Close, which takes no point.
  Path* path = allocatePath(count + 1u, count);
  if (path == nullptr) return nullptr;
  const int32_t c = centreOnPixels ? 1 : 0;
  int32_t* p = path->points;
  for (uint16_t i = 0; i < count; ++i) {
    path->commands[i] = i == 0 ? PathCommand::MoveTo : PathCommand::LineTo;
    *p++ = fixedOf(points[i].x, c);
    *p++ = fixedOf(points[i].y, c);
  }
  path->commands[count] = PathCommand::Close;
  path->commands[count + 1] = PathCommand::End;
  return path;
}

Path* makePolylinesPath(const PathPoint* points, uint16_t count, bool centreOnPixels) {
  // A list of separators only holds no polyline.
  uint16_t realCount = 0;
  // Counting first gives the exact block size, since separators produce neither a command nor a
  // point.
  for (uint16_t i = 0; i < count; ++i) realCount += points[i].x != kPolylineSeparator;
  if (realCount == 0) return emptyPath();
  Path* path = allocatePath(realCount + 1u, realCount);
  if (path == nullptr) return nullptr;
  const int32_t c = centreOnPixels ? 1 : 0;
  uint8_t* cmd = path->commands;
  int32_t* p = path->points;
  // Leading separators are skipped like any other run of separators: the first real entry
  // starts the first polyline.
  bool startsPolyline = true;
  for (uint16_t i = 0; i < count; ++i) {
    if (points[i].x == kPolylineSeparator) {
      // A run of separators only sets the flag again, so it creates no empty polyline. Two points,
      // a separator and two more points give MoveTo, LineTo, MoveTo, LineTo, then Close and End.
      startsPolyline = true;
      continue;
    }
    *cmd++ = startsPolyline ? PathCommand::MoveTo : PathCommand::LineTo;
    startsPolyline = false;
    *p++ = fixedOf(points[i].x, c);
    *p++ = fixedOf(points[i].y, c);
  }
  *cmd++ = PathCommand::Close;
  *cmd = PathCommand::End;
  return path;
}
