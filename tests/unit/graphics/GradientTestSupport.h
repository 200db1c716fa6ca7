// Helpers of the gradient tests: building gradients and filling small pixel buffers with them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "graphics/Gradient.h"
#include "graphics/GradientFill.h"
#include "graphics/Rasterizer.h"
#include "shell/Allocator.h"

inline bool operator==(const GradientStop& a, const GradientStop& b) {
  return a.offset == b.offset && a.colour == b.colour && a.reciprocal == b.reciprocal;
}
inline void PrintTo(const GradientStop& s, std::ostream* out) {
  *out << "{" << s.offset << ", 0x" << std::hex << s.colour << ", 0x" << s.reciprocal << std::dec << "}";
}

struct GradientDeleter {
  void operator()(Gradient* g) const { freeGradient(g); }
};
using GradientPtr = std::unique_ptr<Gradient, GradientDeleter>;

struct StopSpec {
  uint32_t offset;
  uint32_t colour;
};

// A gradient of a kind over the three points with the given stops (reciprocals computed).
inline GradientPtr makeGradient(uint32_t kind, Point origin, Point primary, Point secondary,
                                std::vector<StopSpec> stops, uint32_t quality = 0, uint8_t repeat = 1,
                                bool mirror = false, bool wrap = false) {
  Gradient* g = nullptr;
  createDefaultGradient(&g, Rect{0, 0, 100, 100});
  g->flags = kind | quality << kGradientQualityShift | (mirror ? kGradientMirrorFlag : 0) |
             (wrap ? kGradientWrapFlag : 0);
  g->repeat = repeat;
  g->origin = origin;
  g->primary = primary;
  g->secondary = secondary;
  freeMemory(g->stops);
  g->stops = stops.empty() ? nullptr
                           : static_cast<GradientStop*>(
                                 allocateMemory(static_cast<uint32_t>(stops.size() * sizeof(GradientStop))));
  for (size_t i = 0; i < stops.size(); ++i) g->stops[i] = GradientStop{stops[i].offset, stops[i].colour, 0};
  g->stopCount = static_cast<uint8_t>(stops.size());
  computeGradientReciprocals(g->stops, g->stopCount);
  return GradientPtr(g);
}

// A width x height buffer of premultiplied pixels, all starting as `background`.
struct PixelCanvas {
  PixelCanvas(int w, int h, uint32_t background = 0)
      : width(w), height(h), pixels(static_cast<size_t>(w * h), background) {}
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  Rect bounds() const { return Rect{0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height)}; }

  int width, height;
  std::vector<uint32_t> pixels;
};

// A closed polygon in 1/256 pixel.
using TestPolygon = std::vector<int32_t>;

inline TestPolygon rectPolygon(const Rect& r) {
  const int32_t x0 = r.x * 256, y0 = r.y * 256;
  const int32_t x1 = (r.x + r.width) * 256, y1 = (r.y + r.height) * 256;
  return {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0};
}

// Sets up the gradient's filler for box within clip and rasterizes the polygon through it,
// within rasterClip (the area, box within clip, when left empty). The polygon defaults to the
// whole raster clip. Answers whether a filler was set up.
inline bool fillGradient(const Gradient& g, Rect box, Rect clip, PixelCanvas& canvas,
                         Rect rasterClip = Rect{}, TestPolygon polygon = {}) {
  GradientCombiner* combiner = setupGradientCombiner(&g, &box, &clip);
  if (combiner == nullptr) return false;
  combiner->destination = canvas.pixels.data();
  combiner->stride = canvas.width;
  if (rasterClip.isEmpty()) {
    const int32_t left = std::max<int32_t>(box.x, clip.x), top = std::max<int32_t>(box.y, clip.y);
    const int32_t right = std::min<int32_t>(box.x + box.width, clip.x + clip.width);
    const int32_t bottom = std::min<int32_t>(box.y + box.height, clip.y + clip.height);
    rasterClip = Rect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                      static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top)};
  }
  if (polygon.empty()) polygon = rectPolygon(rasterClip);
  int32_t count = static_cast<int32_t>(polygon.size() / 2);
  PolygonSet set;
  set.polygonCount = 1;
  set.pointCounts = &count;
  set.points = polygon.data();
  rasterizePolygons(combiner, PathRect{rasterClip.x, rasterClip.y, rasterClip.width, rasterClip.height}, set,
                    0);
  return true;
}
