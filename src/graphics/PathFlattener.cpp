// Flatness test and the flattening of paths into closed polygons.
#include "graphics/PathFlattener.h"

#include "graphics/Path.h"
#include "graphics/PointList.h"

// Turns path commands into lists of closed polygons, replacing curves by points until they are
// flat enough. The flattener walks the commands once, with a cursor into the coordinates that
// advances by what each command uses, and collects points for the open sub-path. MoveTo, Close and
// End finish that sub-path, which becomes a polygon with its own point count or is dropped. The
// result is filled in only at End, so after a failure it stays as empty as flattenPath made it.
double squaredDistance(PathVertex a, PathVertex b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// Measures the distance to the segment, not to the endless line, by clamping the projection t to
// the range 0 to 1.
bool isFlatEnough(PathVertex control, PathVertex start, PathVertex end) {
  PathVertex nearest = start;
  // Equal ends would make the division 0 / 0, so the start itself serves as the nearest point.
  if (!(start == end)) {
    const double ex = static_cast<double>(end.x) - start.x;
    const double ey = static_cast<double>(end.y) - start.y;
    const double t =
        ((static_cast<double>(control.x) - start.x) * ex + (static_cast<double>(control.y) - start.y) * ey) /
        (ex * ex + ey * ey);
    if (t >= 1) {
      nearest = end;
    } else if (t > 0) {
      nearest = PathVertex{static_cast<int32_t>(start.x + t * ex), static_cast<int32_t>(start.y + t * ey)};
    }
  }
  // The limit is a squared distance: under 16 units, or 1/16 pixel in 24.8 coordinates.
  return squaredDistance(control, nearest) < 256;
}

namespace {

// Collects the polygons of one flattening.
class Flattener {
 public:
  int run(const uint8_t* commands, const int32_t* points, PolygonSet& set) {
    if (points_.reset(1024) != 0 || counts_.reset(256) != 0) return 1;
    for (const uint8_t* c = commands;; ++c) {
      if (points_.reserve(2) != 0) return 1;
      switch (*c) {
        case PathCommand::End:
          if (finishSubPath() != 0) return 1;
          set.polygonCount = counts_.count();
          set.pointCounts = counts_.release();
          set.points = points_.release();
          return 0;
        case PathCommand::MoveTo:
          if (finishSubPath() != 0) return 1;
          startSubPath(PathVertex{points[0], points[1]});
          points += 2;
          break;
        case PathCommand::LineTo:
          if (addPoint(PathVertex{points[0], points[1]}) != 0) return 1;
          points += 2;
          break;
        case PathCommand::QuadTo:
          if (continueSubPath() != 0) return 1;
          if (subdivideQuad(current_, PathVertex{points[0], points[1]}, PathVertex{points[2], points[3]},
                            [this](PathVertex p) { return addPoint(p); }) != 0) {
            return 1;
          }
          points += 4;
          break;
        case PathCommand::CubicTo:
          if (continueSubPath() != 0) return 1;
          if (subdivideCubic(current_, PathVertex{points[0], points[1]}, PathVertex{points[2], points[3]},
                             PathVertex{points[4], points[5]},
                             [this](PathVertex p) { return addPoint(p); }) != 0) {
            return 1;
          }
          points += 6;
          break;
        case PathCommand::Close:
          if (finishSubPath() != 0) return 1;
          // The current point returns to the start, so a drawing command right after Close opens
          // its sub-path there.
          current_ = start_;
          break;
        default: break;
      }
    }
  }

 private:
  void startSubPath(PathVertex p) {
    points_.pushPoint(p.x, p.y);
    start_ = current_ = p;
    subPathPoints_ = 1;
  }

  // A drawing command with no open sub-path (at the start, or after a Close) opens one at the
  // current point.
  int continueSubPath() {
    if (subPathPoints_ != 0) return 0;
    if (points_.reserve(2) != 0) return 1;
    startSubPath(current_);
    return 0;
  }

  int addPoint(PathVertex p) {
    if (continueSubPath() != 0) return 1;
    // Repeated points are skipped so that they do not count towards the three a polygon needs.
    if (p == current_) return 0;
    if (points_.appendPoint(p.x, p.y) != 0) return 1;
    current_ = p;
    ++subPathPoints_;
    return 0;
  }

  // Closes the open sub-path into a polygon, or drops it when it has fewer than 3 points.
  int finishSubPath() {
    if (subPathPoints_ > 2) {
      // Polygons repeat their first point at the end, and the count includes it: a triangle given
      // by 3 points is stored with 4.
      if (!(current_ == start_)) {
        if (points_.appendPoint(start_.x, start_.y) != 0) return 1;
        ++subPathPoints_;
      }
      if (counts_.append(static_cast<int32_t>(subPathPoints_)) != 0) return 1;
    } else {
      // The list holds x and y as separate values, so each point takes two away.
      points_.drop(2 * subPathPoints_);
    }
    subPathPoints_ = 0;
    return 0;
  }

  PointList points_;
  PointList counts_;
  PathVertex start_{0, 0};
  PathVertex current_{0, 0};
  uint32_t subPathPoints_ = 0;
};

}  // namespace

int flattenPath(const uint8_t* commands, const int32_t* points, PolygonSet& set) {
  set = PolygonSet{};
  Flattener flattener;
  return flattener.run(commands, points, set);
}
