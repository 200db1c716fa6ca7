// Caps, joins, curve vertices and the solid outline of a stroked path.
#include "graphics/PathStroker.h"

#include <cmath>

#include "graphics/DashStroker.h"
#include "graphics/Path.h"
#include "graphics/StrokeWalk.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Angular step of round caps and joins times the width in 1/256 pixel: 1.5 radians at one pixel.
constexpr double kRoundStepTimesWidth = 384.0;

int32_t truncated(double v) { return static_cast<int32_t>(v); }

// Plus-side normal offset h·(-sin d, cos d), each coordinate truncated toward zero.
struct Offset {
  int32_t x, y;
};
Offset normalOffset(double h, double cosine, double sine) {
  return Offset{truncated(-h * sine), truncated(h * cosine)};
}

// The two sides of a stroke: the plus side lies at the normal offset, the minus side opposite.
enum Side : int { kPlusSide = 1, kMinusSide = -1 };

double signOf(Side side) { return side == kPlusSide ? 1.0 : -1.0; }

void pushOffset(PointList& list, PathVertex p, Offset o, Side side) {
  list.pushPoint(p.x + side * o.x, p.y + side * o.y);
}
void pushPlus(PointList& list, PathVertex p, Offset o) { pushOffset(list, p, o, kPlusSide); }
void pushMinus(PointList& list, PathVertex p, Offset o) { pushOffset(list, p, o, kMinusSide); }

// Turns the unit vector (c, s) by one arc step: towards smaller angles for the plus side,
// towards larger ones for the minus side.
void stepAround(const StrokeGeometry& g, double& c, double& s, Side side) {
  const double sine = -signOf(side) * g.sinStep;
  const double nc = c * g.cosStep - s * sine;
  s = s * g.cosStep + c * sine;
  c = nc;
}

bool knownJoin(uint16_t join) { return join == kJoinRound || join == kJoinBevel || join == kJoinMiter; }

}  // namespace

Direction directionOf(PathVertex a, PathVertex b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double length = std::hypot(dx, dy);
  if (length == 0) return Direction{};
  return Direction{std::atan2(dy, dx), dx / length, dy / length, true};
}

Direction reversed(const Direction& d) {
  return Direction{d.angle > 0 ? d.angle - kPi : d.angle + kPi, -d.cos, -d.sin, d.valid};
}

StrokeGeometry::StrokeGeometry(const StrokeStyle& s)
    : style(s),
      halfWidth(s.width / 2.0),
      step(s.width == 0 ? kPi : kRoundStepTimesWidth / s.width),
      cosStep(std::cos(step)),
      sinStep(std::sin(step)),
      miterCut(s.miterLimit >= 1 ? 2 * std::asin(1 / s.miterLimit) : 0),
      maxArcEntries(2 * (static_cast<uint32_t>(2 * kPi / step) + 6)) {}

int addCap(const StrokeGeometry& g, PointList& plus, PathVertex p, const Direction& d) {
  const double h = g.halfWidth;
  const Offset n = normalOffset(h, d.cos, d.sin);
  switch (g.style.cap) {
    case kCapButt:
      if (plus.reserve(4) != 0) return 1;
      pushPlus(plus, p, n);
      pushMinus(plus, p, n);
      return 0;
    case kCapSquare: {
      if (plus.reserve(4) != 0) return 1;
      const PathVertex ahead{p.x + truncated(h * d.cos), p.y + truncated(h * d.sin)};
      pushPlus(plus, ahead, n);
      pushMinus(plus, ahead, n);
      return 0;
    }
    case kCapRound: {
      if (plus.reserve(g.maxArcEntries) != 0) return 1;
      pushPlus(plus, p, n);
      // Points at d + m for m = pi/2 - s, pi/2 - 2s, ... while m > -pi/2, by rotation.
      double c = std::cos(d.angle + kPi / 2 - g.step);
      double s = std::sin(d.angle + kPi / 2 - g.step);
      for (double m = kPi / 2 - g.step; m > -kPi / 2; m -= g.step) {
        plus.pushPoint(p.x + truncated(h * c), p.y + truncated(h * s));
        stepAround(g, c, s, kPlusSide);
      }
      pushMinus(plus, p, n);
      return 0;
    }
    default: return 1;
  }
}

namespace {

// The miter of a join that turns by `turn` (below pi) towards the outer side: its tip on the
// outer side's list, both normals on the inner one.
void pushMiter(const StrokeGeometry& g, PointList& outer, PointList& inner, PathVertex p,
               const Direction& previous, Offset np, Offset nn, double turn, Side side) {
  const double h = g.halfWidth;
  const double t = h * std::tan(turn / 2);
  const double sideH = signOf(side) * h;
  outer.pushPoint(truncated(p.x - sideH * previous.sin + t * previous.cos),
                  truncated(p.y + sideH * previous.cos + t * previous.sin));
  const Side innerSide = side == kPlusSide ? kMinusSide : kPlusSide;
  pushOffset(inner, p, np, innerSide);
  pushOffset(inner, p, nn, innerSide);
}

// The outer arc of a round join on one side: from the previous direction's normal, one point
// per arc step while less than `sweep` is covered, the angle falling on the plus side and rising
// on the minus side.
void pushRoundArc(const StrokeGeometry& g, PointList& list, PathVertex p, double previousAngle, double sweep,
                  Side side) {
  const double h = g.halfWidth;
  const double a = previousAngle - signOf(side) * g.step;
  double c = std::cos(a), s = std::sin(a);
  for (double k = g.step; k < sweep; k += g.step) {
    pushOffset(list, p, Offset{truncated(-h * s), truncated(h * c)}, side);
    stepAround(g, c, s, side);
  }
}

}  // namespace

int addJoin(const StrokeGeometry& g, const Direction& next, const Direction& previous, PointList& plus,
            PointList& minus, PathVertex p) {
  if (!knownJoin(g.style.join)) return 1;
  if (plus.reserve(g.maxArcEntries) != 0 || minus.reserve(g.maxArcEntries) != 0) return 1;
  const double h = g.halfWidth;
  const Offset np = normalOffset(h, previous.cos, previous.sin);
  const Offset nn = normalOffset(h, next.cos, next.sin);
  double turn = previous.angle - next.angle;
  if (turn < 0) turn += 2 * kPi;

  if (g.style.join == kJoinMiter) {
    if (turn > 0 && turn < kPi - g.miterCut) {
      pushMiter(g, plus, minus, p, previous, np, nn, turn, kPlusSide);
    } else if (turn > kPi && turn - kPi > g.miterCut) {
      pushMiter(g, minus, plus, p, previous, np, nn, 2 * kPi - turn, kMinusSide);
    } else {
      pushPlus(plus, p, np);
      pushMinus(minus, p, np);
      pushPlus(plus, p, nn);
      pushMinus(minus, p, nn);
    }
    return 0;
  }

  pushPlus(plus, p, np);
  pushMinus(minus, p, np);
  if (turn < kPi) {
    if (g.style.join == kJoinRound) {
      pushRoundArc(g, plus, p, previous.angle, turn, kPlusSide);
    }
    minus.pushPoint(p.x, p.y);
  } else {
    if (g.style.join == kJoinRound) {
      pushRoundArc(g, minus, p, previous.angle, 2 * kPi - turn, kMinusSide);
    }
    plus.pushPoint(p.x, p.y);
  }
  pushPlus(plus, p, nn);
  pushMinus(minus, p, nn);
  return 0;
}

int addCurveVertex(const StrokeGeometry& g, PathVertex p, double previousAngle, double nextAngle,
                   PointList& plus, PointList& minus) {
  if (plus.reserve(2) != 0 || minus.reserve(2) != 0) return 1;
  double m = (previousAngle + nextAngle) / 2;
  if (std::fabs(m - previousAngle) > kPi / 2) m += kPi;
  const Offset n = normalOffset(g.halfWidth, std::cos(m), std::sin(m));
  pushPlus(plus, p, n);
  pushMinus(minus, p, n);
  return 0;
}

namespace {

// Builds the outline of one solid stroke.
class SolidStroker {
 public:
  explicit SolidStroker(const StrokeStyle& style) : g_(style) {}

  int run(const uint8_t* commands, const int32_t* points, PolygonSet& set) {
    if (plus_.reset(1024) != 0 || minus_.reset(1024) != 0 || counts_.reset(256) != 0) {
      return 1;
    }
    return walkStrokeCommands(*this, commands, points, set);
  }

 private:
  template <typename Stroker>
  friend int ::walkStrokeCommands(Stroker&, const uint8_t*, const int32_t*, PolygonSet&);

  // The steps of the shared command walk.
  void finish(PolygonSet& set) {
    set.polygonCount = counts_.count();
    set.pointCounts = counts_.release();
    set.points = plus_.release();
  }
  void beginCurve() { chordAngle_ = previous_.angle; }
  PathVertex current() const { return current_; }

  void startSubPath(PathVertex p) {
    current_ = start_ = p;
    polygonStart_ = plus_.count();
    hasFirst_ = false;
  }

  // Records a direction: the sub-path's first, or the one after a vertex.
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
    if (hasFirst_ && addJoin(g_, d, previous_, plus_, minus_, current_) != 0) return 1;
    noteDirection(d);
    current_ = p;
    return 0;
  }

  int chordTo(PathVertex p) {
    if (p == current_) return 0;
    const Direction d = directionOf(current_, p);
    if (hasFirst_ && addCurveVertex(g_, current_, chordAngle_, d.angle, plus_, minus_) != 0) {
      return 1;
    }
    noteDirection(d);
    chordAngle_ = d.angle;
    current_ = p;
    return 0;
  }

  // Closes the sub-path into two rings: the plus side, and the minus side the other way round.
  // Drawing after it starts a new sub-path at the start point.
  int close() {
    if (!(current_ == start_)) {
      const Direction d = directionOf(current_, start_);
      if (hasFirst_ && addJoin(g_, d, previous_, plus_, minus_, current_) != 0) return 1;
      noteDirection(d);
    }
    if (hasFirst_) {
      if (addJoin(g_, first_, previous_, plus_, minus_, start_) != 0) return 1;
      const uint32_t plusPoints = (plus_.count() - polygonStart_) / 2;
      const uint32_t minusPoints = minus_.count() / 2;
      if (counts_.append(static_cast<int32_t>(plusPoints + 1)) != 0 ||
          counts_.append(static_cast<int32_t>(minusPoints + 1)) != 0 ||
          plus_.appendCopyOf(polygonStart_) != 0 || plus_.appendReversed(minus_) != 0 ||
          plus_.appendCopyOf(plus_.count() - minus_.count()) != 0) {
        return 1;
      }
      minus_.clear();
    }
    startSubPath(start_);
    return 0;
  }

  // Ends an open sub-path with its caps: plus side forward, end cap, minus side backward,
  // start cap, back to the first point.
  int finishOpen() {
    if (!hasFirst_) return 0;
    if (addCap(g_, plus_, current_, previous_) != 0 || plus_.appendReversed(minus_) != 0) {
      return 1;
    }
    minus_.clear();
    if (addCap(g_, plus_, start_, reversed(first_)) != 0 || plus_.appendCopyOf(polygonStart_) != 0 ||
        counts_.append(static_cast<int32_t>((plus_.count() - polygonStart_) / 2)) != 0) {
      return 1;
    }
    hasFirst_ = false;
    polygonStart_ = plus_.count();
    return 0;
  }

  StrokeGeometry g_;
  PointList plus_;
  PointList minus_;
  PointList counts_;
  PathVertex current_{0, 0};
  PathVertex start_{0, 0};
  uint32_t polygonStart_ = 0;
  Direction first_;
  Direction previous_;
  double chordAngle_ = 0;
  bool hasFirst_ = false;
};

}  // namespace

bool hasPositiveDash(const StrokeStyle& style) {
  if (style.dashLengths == nullptr) return false;
  for (uint16_t i = 0; i < style.dashCount; ++i) {
    if (style.dashLengths[i] > 0) return true;
  }
  return false;
}

int strokeOutline(const uint8_t* commands, const int32_t* points, const StrokeStyle& style, PolygonSet& set) {
  set = PolygonSet{};
  if (style.width == 0) return 0;
  if (style.kind == kDashedStrokeKind && hasPositiveDash(style)) {
    return strokeDashedOutline(commands, points, style, set);
  }
  SolidStroker stroker(style);
  return stroker.run(commands, points, set);
}
