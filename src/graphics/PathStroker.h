// Stroke styles, caps, joins and the solid stroker that outlines a path into polygons.
#pragma once

#include <cstdint>

#include "graphics/LineStyle.h"
#include "graphics/PathFlattener.h"
#include "graphics/PointList.h"
#include "graphics/PolygonSet.h"

constexpr int16_t kDashedStrokeKind = 2;

// How a path is stroked. The caller gives the width in whole pixels; the stroking entries below
// take it in 1/256 pixel (renderPathStroke converts).
struct StrokeStyle {
  int16_t kind = 0;    // kDashedStrokeKind with at least one positive dash length: dashed
  uint32_t width = 0;  // whole pixels for renderPathStroke (at most 65535), 1/256 pixel below
  uint16_t cap = kCapButt;
  uint16_t join = kJoinMiter;
  double miterLimit = 10.0;  // miter length over width beyond which a miter is cut
  uint16_t dashCount = 0;
  const int32_t* dashLengths = nullptr;  // whole pixels: drawn, gap, drawn, ...
};

// Direction of a segment or chord: angle from -pi to pi (y downwards), its cosine and sine.
struct Direction {
  double angle = 0;
  double cos = 1;
  double sin = 0;
  bool valid = false;
};

// Direction from a to b; invalid when they coincide.
Direction directionOf(PathVertex a, PathVertex b);
// The same direction turned around by pi.
Direction reversed(const Direction& d);

// What caps and joins of one stroke share, derived once from its style (width in 1/256 pixel).
struct StrokeGeometry {
  explicit StrokeGeometry(const StrokeStyle& style);

  const StrokeStyle& style;
  double halfWidth;
  double step;  // angle between arc points of round caps and joins
  double cosStep, sinStep;
  double miterCut;         // turns beyond pi minus this are cut instead of mitred
  uint32_t maxArcEntries;  // list entries that one cap or join may append
};

// Appends the cap at point (plus side, around the front, minus side) for direction d.
// Returns 0, or 1 when memory ran out or the style's cap is none of LineCap's.
int addCap(const StrokeGeometry& g, PointList& plus, PathVertex point, const Direction& d);

// Appends the join at vertex from direction previous to direction next: plus-side points to
// plus, minus-side points to minus. Returns 0, or 1 when memory ran out or the style's join is
// none of LineJoin's.
int addJoin(const StrokeGeometry& g, const Direction& next, const Direction& previous, PointList& plus,
            PointList& minus, PathVertex vertex);

// Appends one point to each side at a vertex between two chords of a curve, offset along the
// mean of the chord angles. Returns 0, or 1 when memory ran out.
int addCurveVertex(const StrokeGeometry& g, PathVertex vertex, double previousAngle, double nextAngle,
                   PointList& plus, PointList& minus);

// True when the style has a dash length above 0, so that a dashed kind walks a pattern.
bool hasPositiveDash(const StrokeStyle& style);

// Outlines the path as a stroke of style (width in 1/256 pixel) into polygons for a nonzero
// fill: one polygon per open sub-path (caps at both ends), two rings per closed one. Dashed
// styles go to strokeDashedOutline. A width of 0 outlines nothing. Returns 0 on success,
// non-zero when memory ran out or a needed cap or join code is unknown (set then stays empty).
int strokeOutline(const uint8_t* commands, const int32_t* points, const StrokeStyle& style, PolygonSet& set);
