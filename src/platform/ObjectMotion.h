// Objects moving along paths over a time: the motions of the move command, stepped by the event
// pump.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

class BaseObject;

// The objects under way and their paths. The layer knows objects only by pointer: a placer that
// the object model installs puts an object's centre at a point. An object has at most one motion.
class ObjectMotion {
 public:
  using Placer = void (*)(BaseObject* object, int16_t x, int16_t y);

  void setPlacer(Placer placer) { placer_ = placer; }
  // Moves the object along the points (its centre at the first now) at an even speed, to arrive
  // at the last one `seconds` after `now`; a motion it had ends where it was. False, nothing
  // moved, without points or without a placer.
  bool start(BaseObject* object, const Point* points, uint16_t count, double seconds, double now);
  // Ends the object's motion; with finish the object is placed at its path's end first. Nothing
  // for an object that is not moving.
  void stop(BaseObject* object, bool finish);
  // Places every moving object where its path puts it at `now`; a motion whose time is up ends
  // at its last point.
  void step(double now);
  bool isMoving(const BaseObject* object) const;
  bool empty() const { return motions_.empty(); }

 private:
  struct Motion {
    BaseObject* object;
    std::vector<Point> points;
    double start;
    double seconds;
    Point placed;  // where the object was put last
  };
  // The point of the path at the fraction (0 to 1) of its length.
  static Point pointAt(const Motion& motion, double fraction);

  std::vector<Motion> motions_;
  Placer placer_ = nullptr;
};
