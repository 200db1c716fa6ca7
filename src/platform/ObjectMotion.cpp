// Objects moving along paths over a time: the motions of the move command, stepped by the event
// pump.
#include "platform/ObjectMotion.h"

#include <cmath>

namespace {

double segmentLength(const Point& a, const Point& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

bool ObjectMotion::start(BaseObject* object, const Point* points, uint16_t count, double seconds,
                         double now) {
  // A refusal here comes before stop, so a motion already under way goes on.
  if (!object || !points || count == 0 || !placer_) return false;
  stop(object, false);
  // The motion is stored before the placer runs, and the first point is noted as placed so that
  // step does not place it there again.
  motions_.push_back(Motion{object, std::vector<Point>(points, points + count), now, seconds, points[0]});
  placer_(object, points[0].x, points[0].y);
  return true;
}

void ObjectMotion::stop(BaseObject* object, bool finish) {
  for (size_t i = 0; i < motions_.size(); ++i) {
    if (motions_[i].object != object) continue;
    // Copied out because the erase destroys the path; erasing first means the object no longer
    // counts as moving when the placer runs.
    const Point end = motions_[i].points.back();
    motions_.erase(motions_.begin() + static_cast<std::ptrdiff_t>(i));
    if (finish && placer_) placer_(object, end.x, end.y);
    return;
  }
}

bool ObjectMotion::isMoving(const BaseObject* object) const {
  for (const Motion& motion : motions_)
    if (motion.object == object) return true;
  return false;
}

// Walks the segments until the distance left falls inside one. For (0,0), (10,0), (10,30) the
// total is 40; fraction 0.625 gives 25, the first segment takes 10, and 15 of 30 gives (10,15).
Point ObjectMotion::pointAt(const Motion& motion, double fraction) {
  const std::vector<Point>& points = motion.points;
  double total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += segmentLength(points[i - 1], points[i]);
  // A path with one point, or with only equal points, has no length and answers its end at once.
  if (fraction >= 1 || total <= 0) return points.back();
  double left = total * fraction;
  for (size_t i = 1; i < points.size(); ++i) {
    const double length = segmentLength(points[i - 1], points[i]);
    // The length test keeps repeated points from causing a division by zero.
    if (left <= length && length > 0) {
      const double t = left / length;
      return Point{static_cast<int16_t>(points[i - 1].x + (points[i].x - points[i - 1].x) * t),
                   static_cast<int16_t>(points[i - 1].y + (points[i].y - points[i - 1].y) * t)};
    }
    left -= length;
  }
  return points.back();
}

void ObjectMotion::step(double now) {
  if (motions_.empty() || !placer_) return;
  // Where each object goes is settled before any is placed: placing one may run handlers that
  // start or stop motions.
  struct Placement {
    BaseObject* object;
    Point point;
  };
  std::vector<Placement> placements;
  for (size_t i = 0; i < motions_.size();) {
    Motion& motion = motions_[i];
    // A duration of zero or less counts as finished, so the first step goes to the end.
    const double fraction = motion.seconds > 0 ? (now - motion.start) / motion.seconds : 1;
    const Point point = pointAt(motion, fraction);
    if (point.x != motion.placed.x || point.y != motion.placed.y)
      placements.push_back(Placement{motion.object, point});
    motion.placed = point;
    // The index stays put after an erase, because the next motion has moved into this slot.
    if (fraction >= 1) motions_.erase(motions_.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
  for (const Placement& placement : placements)
    placer_(placement.object, placement.point.x, placement.point.y);
}
