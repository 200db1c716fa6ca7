// The walk over a path's commands that the solid and the dashed strokers share.
#pragma once
#include <cstdint>

#include "graphics/Path.h"
#include "graphics/PathFlattener.h"
#include "graphics/PolygonSet.h"

// Feeds a path's commands to a stroker: `finishOpen()` before every MoveTo and at the End,
// `startSubPath`, `lineTo`, `beginCurve()` then one `chordTo` per chord of a flattened curve,
// `close()`, and `finish(set)` at the End. The stroker's `current()` is the pen position.
// Answers 0 after `finish`, or 1 as soon as a step fails.
template <typename Stroker>
int walkStrokeCommands(Stroker& stroker, const uint8_t* commands, const int32_t* points, PolygonSet& set) {
  for (const uint8_t* c = commands;; ++c) {
    const uint8_t command = *c;
    if ((command == PathCommand::End || command == PathCommand::MoveTo) && stroker.finishOpen() != 0) {
      return 1;
    }
    switch (command) {
      case PathCommand::End: stroker.finish(set); return 0;
      case PathCommand::MoveTo:
        stroker.startSubPath(PathVertex{points[0], points[1]});
        points += 2;
        break;
      case PathCommand::LineTo:
        if (stroker.lineTo(PathVertex{points[0], points[1]}) != 0) return 1;
        points += 2;
        break;
      case PathCommand::QuadTo:
        stroker.beginCurve();
        if (subdivideQuad(stroker.current(), PathVertex{points[0], points[1]},
                          PathVertex{points[2], points[3]},
                          [&stroker](PathVertex p) { return stroker.chordTo(p); }) != 0) {
          return 1;
        }
        points += 4;
        break;
      case PathCommand::CubicTo:
        stroker.beginCurve();
        if (subdivideCubic(stroker.current(), PathVertex{points[0], points[1]},
                           PathVertex{points[2], points[3]}, PathVertex{points[4], points[5]},
                           [&stroker](PathVertex p) { return stroker.chordTo(p); }) != 0) {
          return 1;
        }
        points += 6;
        break;
      case PathCommand::Close:
        if (stroker.close() != 0) return 1;
        break;
      default: break;
    }
  }
}
