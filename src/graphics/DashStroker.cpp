// Walks path segments through a dash pattern and outlines every dash.
#include "graphics/DashStroker.h"

#include <cmath>

#include "graphics/Path.h"
#include "graphics/StrokeWalk.h"

namespace {

// Builds the dash polygons of one dashed stroke.
class DashStroker {
 public:
  explicit DashStroker(const StrokeStyle& style) : g_(style) {}

  int run(const uint8_t* commands, const int32_t* points, PolygonSet& set) {
    if (main_.reset(1024) != 0 || minus_.reset(1024) != 0 || counts_.reset(256) != 0 ||
        startCap_.reset(64) != 0 || endCap_.reset(64) != 0) {
      return 1;
    }
    return walkStrokeCommands(*this, commands, points, set);
  }

 private:
  template <typename Stroker>
  friend int ::walkStrokeCommands(Stroker&, const uint8_t*, const int32_t*, PolygonSet&);

  // The steps of the shared command walk.
  int finishOpen() { return finishOpenDash(); }
  void finish(PolygonSet& set) {
    set.polygonCount = counts_.count();
    set.pointCounts = counts_.release();
    set.points = main_.release();
  }
  void beginCurve() { chordAngle_ = previous_.angle; }
  PathVertex current() const { return current_; }

  // Walk state: the pattern restarts at every sub-path with the empty element -1, which the
  // first segment uses up at once, so the first dash starts at the sub-path's start.
  void startSubPath(PathVertex p) {
    current_ = start_ = p;
    polygonStart_ = main_.count();
    hasFirst_ = false;
    element_ = -1;
    left_ = 0;
    drawing_ = false;
  }

  void noteDirection(const Direction& d) {
    if (!hasFirst_) {
      first_ = d;
      hasFirst_ = true;
    }
    previous_ = d;
  }

  int lineTo(PathVertex p) {
    if (p == current_) return 0;
    const Direction d = directionOf(current_, p);
    if (hasFirst_ && drawing_ && addJoin(g_, d, previous_, main_, minus_, current_) != 0) {
      return 1;
    }
    noteDirection(d);
    if (dashSegment(current_, p, d) != 0) return 1;
    current_ = p;
    return 0;
  }

  int chordTo(PathVertex p) {
    if (p == current_) return 0;
    const Direction d = directionOf(current_, p);
    if (hasFirst_ && drawing_ && addCurveVertex(g_, current_, chordAngle_, d.angle, main_, minus_) != 0) {
      return 1;
    }
    noteDirection(d);
    chordAngle_ = d.angle;
    if (dashSegment(current_, p, d) != 0) return 1;
    current_ = p;
    return 0;
  }

  // The closing segment, then the last dash joined round the start point and capped along the
  // first side. Drawing after it starts a new sub-path at the start point.
  int close() {
    if (!(current_ == start_)) {
      const Direction d = directionOf(current_, start_);
      if (hasFirst_ && drawing_ && addJoin(g_, d, previous_, main_, minus_, current_) != 0) {
        return 1;
      }
      noteDirection(d);
      if (dashSegment(current_, start_, d) != 0) return 1;
    }
    if (hasFirst_ && drawing_) {
      if (addJoin(g_, first_, previous_, main_, minus_, start_) != 0 ||
          addCap(g_, main_, start_, first_) != 0 || closeDash() != 0) {
        return 1;
      }
    }
    startSubPath(start_);
    return 0;
  }

  int finishOpenDash() {
    if (!drawing_ || !hasFirst_) return 0;
    if (addCap(g_, main_, current_, previous_) != 0 || closeDash() != 0) return 1;
    drawing_ = false;
    return 0;
  }

  // Completes the open dash polygon after its end cap: minus side backward, first point again.
  int closeDash() {
    if (main_.appendReversed(minus_) != 0 || main_.appendCopyOf(polygonStart_) != 0 ||
        counts_.append(static_cast<int32_t>((main_.count() - polygonStart_) / 2)) != 0) {
      return 1;
    }
    minus_.clear();
    polygonStart_ = main_.count();
    return 0;
  }

  int64_t elementLength(int32_t index) const {
    const int32_t length = g_.style.dashLengths[index];
    return length > 0 ? static_cast<int64_t>(length) * 256 : 0;
  }

  // Walks the straight piece from s to e (direction d) through the pattern, starting and ending
  // dashes where elements are used up. The walk state carries over to the next piece.
  int dashSegment(PathVertex s, PathVertex e, const Direction& d) {
    const double dx = static_cast<double>(e.x) - s.x;
    const double dy = static_cast<double>(e.y) - s.y;
    // Rounded, not truncated: truncation would shorten every piece by half a unit on
    // average and shift the pattern further back along each piece of a long path.
    auto rest = static_cast<int64_t>(std::llround(std::sqrt(dx * dx + dy * dy)));
    if (rest == 0) return 0;
    // The caps of this piece's direction, made at their first use and laid at each dash end.
    bool haveStartCap = false, haveEndCap = false;
    auto makeCap = [this](PointList& cap, bool& made, const Direction& direction) {
      if (made) return 0;
      cap.clear();
      if (addCap(g_, cap, PathVertex{0, 0}, direction) != 0) return 1;
      made = true;
      return 0;
    };
    int64_t walked = 0;
    for (;;) {
      const bool usedUp = left_ <= rest;
      const int64_t step = usedUp ? left_ : rest;
      left_ -= step;
      rest -= step;
      walked += step;
      if (usedUp) {
        const PathVertex q{s.x + static_cast<int32_t>(walked * d.cos),
                           s.y + static_cast<int32_t>(walked * d.sin)};
        element_ = element_ + 1 >= g_.style.dashCount ? 0 : element_ + 1;
        left_ = elementLength(element_);
        drawing_ = !drawing_;
        if (drawing_) {
          if (makeCap(startCap_, haveStartCap, reversed(d)) != 0 ||
              main_.appendOffset(startCap_, q.x, q.y) != 0) {
            return 1;
          }
        } else if (makeCap(endCap_, haveEndCap, d) != 0 || main_.appendOffset(endCap_, q.x, q.y) != 0 ||
                   closeDash() != 0) {
          return 1;
        }
      }
      if (rest == 0) return 0;
    }
  }

  StrokeGeometry g_;
  PointList main_;
  PointList minus_;
  PointList counts_;
  PointList startCap_;
  PointList endCap_;
  PathVertex current_{0, 0};
  PathVertex start_{0, 0};
  uint32_t polygonStart_ = 0;
  Direction first_;
  Direction previous_;
  double chordAngle_ = 0;
  bool hasFirst_ = false;
  int32_t element_ = -1;
  int64_t left_ = 0;
  bool drawing_ = false;
};

}  // namespace

int strokeDashedOutline(const uint8_t* commands, const int32_t* points, const StrokeStyle& style,
                        PolygonSet& set) {
  set = PolygonSet{};
  if (style.width == 0) return 0;
  if (!hasPositiveDash(style)) {
    StrokeStyle solid = style;
    solid.kind = 0;
    return strokeOutline(commands, points, solid, set);
  }
  DashStroker stroker(style);
  const int failed = stroker.run(commands, points, set);
  if (failed != 0) freePolygonSet(set);
  return failed;
}
