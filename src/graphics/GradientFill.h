// Gradient fills: span sinks that paint a gradient's colours under the rasterizer's coverage.
#pragma once

#include <cstdint>

#include "graphics/Rasterizer.h"
#include "platform/Geometry.h"

struct Gradient;
struct GradientStop;

// The part of every gradient filler that its user sets: the destination's row 0 of
// premultiplied 0xAARRGGBB pixels and its stride in pixels. begin and advance move the row
// pointer down; pixels are composited source-over.
struct GradientCombiner : SpanSink {
  uint32_t* destination = nullptr;
  int32_t stride = 0;
};

// Kinds 1 and 2: one premultiplied colour per column (kind 1) or row (kind 2) of the area,
// delivered through span.
struct GradientRampCombiner : GradientCombiner {
  uint32_t* colours = nullptr;  // from allocateMemory; freed by end
  uint32_t colourCount = 0;
  int32_t tableOrigin = 0;  // kind 1: the area's left x; kind 2: the row index from 0
  uint8_t opaque = 0;       // every entry has alpha 255
};

// Kinds 3-9: each pixel's position in the gradient's frame (U, V), turned into a ramp position,
// delivered through row. U is 65535 at the primary point and 0 on the origin-secondary line, V
// is 65535 at the secondary point and 0 on the origin-primary line; both advance linearly, in
// 32-bit arithmetic that wraps.
struct GradientPositionCombiner : GradientCombiner {
  const GradientStop* stops = nullptr;  // the gradient's own; it must outlive the fill
  uint32_t stopCount = 0;
  Point origin;
  uint8_t mirror = 0;
  uint8_t repeat = 1;
  uint8_t wrap = 0;
  int32_t dUdx = 0, dUdy = 0, u0 = 0;  // u0: at pixel 0 of the current row
  int32_t dVdx = 0, dVdy = 0, v0 = 0;
  Rect area;                    // the box within the clip
  uint32_t* samples = nullptr;  // high quality: two sub-rows of 2 x area width colours
};

// Prepares the filler of a gradient over a box, drawn within clip, and answers it; null when
// nothing can be drawn: kind 0 or 10-15, kinds 3-9 at quality 2 or 3, a gradient without stops,
// collinear points (no frame), an empty area (box within clip) or a failed allocation. The
// answer is one of two shared records (one per form), so one fill runs at a time: the caller
// sets destination and stride, hands it to the rasterizer with the area as the clip, and the
// rasterizer's end call frees what the set-up allocated (a set-up also frees what a previous
// fill of the same form left behind when its end never came). Ramp kinds hold their indexes
// to the table, so pixels outside the area take the colour of its nearest edge.
GradientCombiner* setupGradientCombiner(const Gradient* gradient, const Rect* box, const Rect* clip);

// The ramp positions (0..65535) that an area covers of a box, along one axis.
void rampRange(int32_t boxStart, uint32_t boxLength, int32_t areaStart, uint32_t areaLength, uint32_t* start,
               uint32_t* end);

// n colours (not premultiplied) sampled evenly from start to end, both included, in a new block
// from allocateMemory; null for n = 0 or when memory ran out. Without stops every colour is 0.
uint32_t* sampleGradientRamp(const GradientStop* stops, uint32_t count, uint32_t start, uint32_t end,
                             uint32_t n);

// The ramp position of a point (u, v) of the gradient's frame for kinds 3-9 after repeat,
// mirror and wrap; positions at or below the first stop's offset take its colour and those at
// or above the last stop's offset take the last colour. Other kinds answer 0.
int32_t gradientPosition(uint32_t kind, int32_t u, int32_t v, uint32_t repeat, bool mirror, bool wrap);
