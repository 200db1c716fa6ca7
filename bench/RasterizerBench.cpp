// Path fill and stroke benchmarks side by side with cairo on a 1024x1024 ARGB32 target.
//
// Each case draws one scene per iteration with xk's paths, strokers and rasterizer into a solid
// source-over sink, and the same scene with cairo into its own image surface, timing both in the
// same iteration. The reported time is xk's; the counters give cairo's time per iteration, the
// ratio xk / cairo, and the mean and maximum difference of alpha between the two renders (dA_mean
// over the pixels that either render touches, dA_mean_all over the whole target).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/Path.h"
#include "graphics/PathStroker.h"
#include "graphics/Rasterizer.h"

namespace {

// Both engines draw on a square target of this side, so each buffer holds 1,048,576 words and a
// row is 4096 bytes.
constexpr int kSize = 1024;
// The alpha of 255 makes a pixel's final alpha a measure of its coverage, which compareRenders
// relies on. The cairo source colours below repeat these channels and must change together with
// it.
constexpr uint32_t kColour = 0xFF336699;  // opaque, premultiplied 0xAARRGGBB
constexpr double kPi = 3.14159265358979323846;

// p · a / 255 per channel, with the rounding (x + 128 + ((x + 128) >> 8)) >> 8.
inline uint32_t scaleChannels(uint32_t p, uint32_t a) {
  // Red and blue are multiplied in one word, 16 bits apart. A lane reaches at most 255 * 255 + 128
  // = 65153, and the rounding term adds at most 254, so nothing carries into its neighbour. For
  // blue 0x99 and a = 128: 19584 + 128 = 19712, plus 77 is 19789, and the shift gives 77.
  uint32_t rb = (p & 0x00FF00FFu) * a + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  // Alpha and green are moved down into the same lanes. Their results are left in the high byte of
  // each lane, where they belong in the pixel, so the last shift is replaced by the mask.
  uint32_t ag = ((p >> 8) & 0x00FF00FFu) * a + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Solid colour composited source-over into a 32-bit buffer through the span form.
struct SolidOverSink : SpanSink {
  // The stride counts pixels, not bytes, because it is added to a uint32_t pointer. The pixels are
  // borrowed and must outlive the sink.
  SolidOverSink(uint32_t* pixels, int32_t stride, uint32_t colour)
      : base(pixels), stride(stride), colour(colour) {
    // The callbacks capture nothing and get their state by casting the SpanSink back to this type.
    // This one sets the current row, so it has to run before advance or span, which work from that
    // row.
    begin = [](SpanSink* s, int32_t top) {
      auto* self = static_cast<SolidOverSink*>(s);
      self->line = self->base + static_cast<ptrdiff_t>(top) * self->stride;
    };
    // The move is relative to the current row, so skipped empty rows are covered by a single call
    // with rows above 1.
    advance = [](SpanSink* s, int32_t rows) {
      auto* self = static_cast<SolidOverSink*>(s);
      self->line += static_cast<ptrdiff_t>(rows) * self->stride;
    };
    // Covers the pixels from x0 up to but not including x1 on the current row. There is no bounds
    // check here: the spans must already be clipped to the buffer.
    span = [](SpanSink* s, int32_t x0, int32_t x1, uint8_t alpha) {
      auto* self = static_cast<SolidOverSink*>(s);
      // Besides saving work, this keeps a reversed span from giving the fill below a negative
      // length, which would turn into a huge count.
      if (alpha == 0 || x1 <= x0) return;
      uint32_t* d = self->line + x0;
      uint32_t* e = self->line + x1;
      // Full coverage with an opaque colour replaces the destination, so the old pixels need not
      // be read.
      if (alpha == 255 && (self->colour >> 24) == 255) {
        // wchar_t is 32-bit here; the C library's wmemset is the fastest plain fill.
        std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(self->colour), e - d);
        return;
      }
      // Coverage scales all four channels, which keeps the colour premultiplied: alpha 128 turns
      // 0xFF336699 into 0x801A334D.
      const uint32_t src = alpha == 255 ? self->colour : scaleChannels(self->colour, alpha);
      const uint32_t inverse = 255 - (src >> 24);
      // The plain word addition cannot carry between channels: a premultiplied source channel is
      // at most its alpha, and the scaled destination is at most 255 minus that alpha.
      for (; d < e; ++d) *d = src + scaleChannels(*d, inverse);
    };
    // Spans are written as they arrive, so nothing is left to flush.
    end = [](SpanSink*) {};
  }

  uint32_t* base;
  int32_t stride;
  uint32_t colour;
  uint32_t* line = nullptr;  // the current row of pixels
};

// One scene drawn by both engines.
struct Scene {
  // Both functions share ownership of the shapes they draw, so a Scene can be moved or copied
  // without its data going away. The shapes are fixed when the scene is made, and thus are the
  // same for both engines and in each iteration.
  std::function<void(SpanSink*, const PathRect&)> drawXk;
  std::function<void(cairo_t*)> drawCairo;
};

// Differences are in alpha steps from 0 to 255.
struct AlphaDifference {
  double mean = 0;     // over the pixels that either render touches
  double meanAll = 0;  // over the whole target
  int max = 0;
};

// Both renders of a scene on cleared targets, compared by alpha.
AlphaDifference compareRenders(const Scene& scene) {
  // Cleared buffers matter here: each scene is drawn once on transparent pixels, so the alphas
  // show the coverage of that one drawing.
  std::vector<uint32_t> ours(kSize * kSize, 0), theirs(kSize * kSize, 0);
  SolidOverSink sink(ours.data(), kSize, kColour);
  scene.drawXk(&sink, PathRect{0, 0, kSize, kSize});
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(theirs.data()), CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
  cairo_t* cr = cairo_create(surface);
  // The same opaque colour as kColour, given as fractions.
  cairo_set_source_rgb(cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0);
  scene.drawCairo(cr);
  cairo_destroy(cr);
  // Drawing that cairo still holds back must reach the buffer before the pixels are compared.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  AlphaDifference diff;
  double sum = 0;
  int touched = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    const int a = static_cast<int>(ours[i] >> 24), b = static_cast<int>(theirs[i] >> 24);
    // Pixels that both renders leave empty would dilute the mean. If just two pixels are touched
    // and differ by 3 and 1, mean is 2 while meanAll is 4 / 1048576.
    if (a == 0 && b == 0) continue;
    ++touched;
    const int d = std::abs(a - b);
    sum += d;
    if (d > diff.max) diff.max = d;
  }
  diff.mean = touched == 0 ? 0 : sum / touched;
  diff.meanAll = sum / static_cast<double>(ours.size());
  return diff;
}

// The benchmark library may call this several times for one case while it settles the iteration
// count. The comparison is kept by the scene's address and made once, outside the timed loop, so a
// scene must not move after its first run.
void runCase(benchmark::State& state, const Scene& scene) {
  static std::map<const Scene*, AlphaDifference> differences;
  if (differences.find(&scene) == differences.end()) differences[&scene] = compareRenders(scene);

  // These targets are not cleared between iterations, so later ones draw over earlier results.
  // That is why the alpha differences come from separate buffers.
  std::vector<uint32_t> ours(kSize * kSize, 0), theirs(kSize * kSize, 0);
  SolidOverSink sink(ours.data(), kSize, kColour);
  const PathRect clip{0, 0, kSize, kSize};
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(theirs.data()), CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0);

  using Clock = std::chrono::steady_clock;
  double xkSeconds = 0, cairoSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    scene.drawXk(&sink, clip);
    const auto t1 = Clock::now();
    scene.drawCairo(cr);
    // The flush is inside cairo's timed part, so that deferred work is charged to cairo.
    cairo_surface_flush(surface);
    const auto t2 = Clock::now();
    const double xk = std::chrono::duration<double>(t1 - t0).count();
    xkSeconds += xk;
    cairoSeconds += std::chrono::duration<double>(t2 - t1).count();
    // Cases are registered with manual time, so this value alone sets the reported time; cairo's
    // share appears in the counters.
    state.SetIterationTime(xk);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  benchmark::DoNotOptimize(ours.data());
  benchmark::DoNotOptimize(theirs.data());

  // The sums are turned into averages per iteration, in microseconds.
  const double n = static_cast<double>(state.iterations());
  state.counters["cairo_us"] = cairoSeconds / n * 1e6;
  state.counters["xk_us"] = xkSeconds / n * 1e6;
  state.counters["xk/cairo"] = cairoSeconds > 0 ? xkSeconds / cairoSeconds : 0;
  state.counters["dA_mean"] = differences[&scene].mean;
  state.counters["dA_max"] = differences[&scene].max;
  state.counters["dA_mean_all"] = differences[&scene].meanAll;
}

// Scene data -------------------------------------------------------------------------------

std::mt19937& rng() {
  // The fixed seed repeats the same scenes on each run with the same standard library. All scenes
  // draw from this one sequence, so adding or reordering cases changes the shapes of those built
  // later.
  static std::mt19937 generator(20261221);
  return generator;
}
// Both ends are included, and lo must not exceed hi.
int randomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng()); }

// Circles are filled one by one, so overlapping edges are composited separately in both engines.
Scene circles(int radius, int count) {
  struct Circle {
    int cx, cy;
  };
  auto data = std::make_shared<std::vector<Circle>>();
  for (int i = 0; i < count; ++i) {
    // The limit is 500: from there on circles are centred, as there is hardly any room to place
    // them. Smaller ones get a centre at least one radius from each edge, so they stay inside the
    // target.
    if (radius >= kSize / 2 - 12) {
      data->push_back({kSize / 2, kSize / 2});
    } else {
      data->push_back({randomInt(radius, kSize - radius), randomInt(radius, kSize - radius)});
    }
  }
  return Scene{[data, radius](SpanSink* sink, const PathRect& clip) {
                 for (const Circle& c : *data) {
                   // The arc is described by its bounding box: radius 64 at (100, 200) gives the
                   // corner (36, 136) and sides of 128.
                   const PathRect box{static_cast<int16_t>(c.cx - radius),
                                      static_cast<int16_t>(c.cy - radius), static_cast<uint16_t>(2 * radius),
                                      static_cast<uint16_t>(2 * radius)};
                   Path* path = makeArcPath(box, 0, 360, false);
                   renderPathFill(path, sink, clip, 0);
                   // Each path is released once after its drawing, so building and freeing it are
                   // part of xk's time.
                   releasePath(path);
                 }
               },
               [data, radius](cairo_t* cr) {
                 for (const Circle& c : *data) {
                   cairo_arc(cr, c.cx, c.cy, radius, 0, 2 * kPi);
                   // Filling also clears cairo's current path, so the next arc starts without a
                   // line from this circle.
                   cairo_fill(cr);
                 }
               }};
}

// The bounds are inclusive and must fit in 16 bits, since the coordinates are narrowed.
std::vector<PathPoint> randomPoints(int count, int lo, int hi) {
  std::vector<PathPoint> points;
  for (int i = 0; i < count; ++i) {
    points.push_back({static_cast<int16_t>(randomInt(lo, hi)), static_cast<int16_t>(randomInt(lo, hi))});
  }
  return points;
}

// Adds an open run of points to the path and leaves closing, filling or stroking to the caller.
// The run needs at least one point and must lie within the vector.
void cairoPolyline(cairo_t* cr, const std::vector<PathPoint>& points, size_t first, size_t count,
                   double offset) {
  cairo_move_to(cr, points[first].x + offset, points[first].y + offset);
  for (size_t i = first + 1; i < first + count; ++i) {
    cairo_line_to(cr, points[i].x + offset, points[i].y + offset);
  }
}

// The random outline crosses itself many times, so the fill rule matters. Each call takes new
// points, so the two rules are measured on different polygons.
Scene bigPolygon(bool evenOdd) {
  auto points = std::make_shared<std::vector<PathPoint>>(randomPoints(1000, 0, kSize - 1));
  return Scene{[points, evenOdd](SpanSink* sink, const PathRect& clip) {
                 Path* path = makePolygonPath(points->data(), 1000, false);
                 // Rule 1 is even-odd and 0 is nonzero winding, matching the cairo rule set below.
                 renderPathFill(path, sink, clip, evenOdd ? 1 : 0);
                 releasePath(path);
               },
               [points, evenOdd](cairo_t* cr) {
                 cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
                 cairoPolyline(cr, *points, 0, points->size(), 0);
                 cairo_close_path(cr);
                 cairo_fill(cr);
               }};
}

Scene triangles(int count) {
  auto points = std::make_shared<std::vector<PathPoint>>();
  for (int i = 0; i < count; ++i) {
    // The corner is at most 1007 and the offsets at most 16, so the largest coordinate is 1023.
    const int x = randomInt(0, kSize - 17), y = randomInt(0, kSize - 17);
    for (int k = 0; k < 3; ++k) {
      points->push_back(
          {static_cast<int16_t>(x + randomInt(0, 16)), static_cast<int16_t>(y + randomInt(0, 16))});
    }
  }
  return Scene{[points](SpanSink* sink, const PathRect& clip) {
                 // Three consecutive points form one triangle, filled as a path of its own.
                 for (size_t i = 0; i < points->size(); i += 3) {
                   Path* path = makePolygonPath(points->data() + i, 3, false);
                   renderPathFill(path, sink, clip, 0);
                   releasePath(path);
                 }
               },
               [points](cairo_t* cr) {
                 for (size_t i = 0; i < points->size(); i += 3) {
                   cairoPolyline(cr, *points, i, 3, 0);
                   cairo_close_path(cr);
                   cairo_fill(cr);
                 }
               }};
}

Scene roundRects(int count) {
  auto rects = std::make_shared<std::vector<PathRect>>();
  for (int i = 0; i < count; ++i) {
    // The smallest side, 8, is twice the corner radius, so opposite corners always fit.
    const int w = randomInt(8, 40), h = randomInt(8, 40);
    rects->push_back({static_cast<int16_t>(randomInt(0, kSize - w)),
                      static_cast<int16_t>(randomInt(0, kSize - h)), static_cast<uint16_t>(w),
                      static_cast<uint16_t>(h)});
  }
  constexpr int kRadius = 4;  // pixels; the builder's corner size is in half pixels
  return Scene{[rects](SpanSink* sink, const PathRect& clip) {
                 for (const PathRect& r : *rects) {
                   Path* path = makeRoundRectPath(r, 2 * kRadius, false);
                   renderPathFill(path, sink, clip, 0);
                   releasePath(path);
                 }
               },
               [rects](cairo_t* cr) {
                 for (const PathRect& r : *rects) {
                   const double x = r.x, y = r.y, w = r.width, h = r.height, k = kRadius;
                   cairo_new_sub_path(cr);
                   // With y pointing down, the arcs run clockwise from the top right corner. cairo
                   // joins each arc to the one before with a straight line, which makes the sides;
                   // closing the path adds the left one.
                   cairo_arc(cr, x + w - k, y + k, k, -kPi / 2, 0);
                   cairo_arc(cr, x + w - k, y + h - k, k, 0, kPi / 2);
                   cairo_arc(cr, x + k, y + h - k, k, kPi / 2, kPi);
                   cairo_arc(cr, x + k, y + k, k, kPi, 3 * kPi / 2);
                   cairo_close_path(cr);
                   cairo_fill(cr);
                 }
               }};
}

// Values other than butt and square become round.
cairo_line_cap_t cairoCap(uint16_t cap) {
  return cap == kCapButt     ? CAIRO_LINE_CAP_BUTT
         : cap == kCapSquare ? CAIRO_LINE_CAP_SQUARE
                             : CAIRO_LINE_CAP_ROUND;
}
cairo_line_join_t cairoJoin(uint16_t join) {
  return join == kJoinMiter   ? CAIRO_LINE_JOIN_MITER
         : join == kJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                              : CAIRO_LINE_JOIN_ROUND;
}

void applyCairoStyle(cairo_t* cr, const StrokeStyle& style) {
  cairo_set_line_width(cr, style.width);
  cairo_set_line_cap(cr, cairoCap(style.cap));
  cairo_set_line_join(cr, cairoJoin(style.join));
  cairo_set_miter_limit(cr, style.miterLimit);
  // The lengths are converted to the doubles cairo takes; it copies them, so the local vector may
  // go. The other branch clears the dashes, because the context keeps its style between drawings.
  if (style.kind == kDashedStrokeKind) {
    std::vector<double> dashes(style.dashLengths, style.dashLengths + style.dashCount);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
}

// Strokes through pixel centres, as a drawing context does for lines of odd width.
Scene segments(int count, StrokeStyle style, std::shared_ptr<std::vector<int32_t>> dashes = {}) {
  auto data = std::make_shared<std::vector<Segment>>();
  for (int i = 0; i < count; ++i) {
    // The margin of 60 equals the greatest length, so the far end stays within 0 to 1023.
    const int x = randomInt(60, kSize - 61), y = randomInt(60, kSize - 61);
    const double angle = randomInt(0, 359) * kPi / 180, length = randomInt(20, 60);
    // End points are cut to whole pixels before either engine sees them, so both stroke the same
    // line.
    data->push_back({static_cast<int16_t>(x), static_cast<int16_t>(y),
                     static_cast<int16_t>(x + length * std::cos(angle)),
                     static_cast<int16_t>(y + length * std::sin(angle))});
  }
  // The style holds a bare pointer into this vector. Capturing dashes in both functions keeps the
  // lengths alive as long as the scene.
  if (dashes) style.dashLengths = dashes->data();
  return Scene{[data, style, dashes](SpanSink* sink, const PathRect& clip) {
                 for (const Segment& s : *data) {
                   Path* path = makeLinePath(s.x1, s.y1, s.x2, s.y2, true);
                   renderPathStroke(path, sink, clip, style);
                   releasePath(path);
                 }
               },
               [data, style, dashes](cairo_t* cr) {
                 applyCairoStyle(cr, style);
                 for (const Segment& s : *data) {
                   // The half pixel matches the true passed to makeLinePath.
                   cairo_move_to(cr, s.x1 + 0.5, s.y1 + 0.5);
                   cairo_line_to(cr, s.x2 + 0.5, s.y2 + 0.5);
                   // One stroke per segment starts the dash pattern afresh on each, as the
                   // separate paths do.
                   cairo_stroke(cr);
                 }
               }};
}

Scene polyline(int count, StrokeStyle style, std::shared_ptr<std::vector<int32_t>> dashes = {}) {
  auto points = std::make_shared<std::vector<PathPoint>>();
  double x = kSize / 2, y = kSize / 2;
  for (int i = 0; i < count; ++i) {
    // The walk starts at the centre (512, 512). The position itself keeps its fraction, so the
    // rounding of points does not add up.
    points->push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    const double angle = randomInt(0, 359) * kPi / 180, length = randomInt(10, 40);
    x += length * std::cos(angle);
    y += length * std::sin(angle);
    // A step into the 20 pixel margin is mirrored through the centre and then clamped: 1010
    // becomes 14, then 20. This leaves a long line across the target among the short ones.
    if (x < 20 || x > kSize - 20) x = std::clamp(2 * (kSize / 2.0) - x, 20.0, kSize - 20.0);
    if (y < 20 || y > kSize - 20) y = std::clamp(2 * (kSize / 2.0) - y, 20.0, kSize - 20.0);
  }
  if (dashes) style.dashLengths = dashes->data();
  return Scene{[points, style, dashes](SpanSink* sink, const PathRect& clip) {
                 // The count is passed in 16 bits, which limits a polyline to 65535 points.
                 Path* path = makePolylinePath(points->data(), static_cast<uint16_t>(points->size()), false);
                 renderPathStroke(path, sink, clip, style);
                 releasePath(path);
               },
               [points, style, dashes](cairo_t* cr) {
                 applyCairoStyle(cr, style);
                 cairoPolyline(cr, *points, 0, points->size(), 0);
                 cairo_stroke(cr);
               }};
}

StrokeStyle solidStyle(uint32_t width, uint16_t cap, uint16_t join) {
  StrokeStyle s;
  s.width = width;
  s.cap = cap;
  s.join = join;
  // Both engines get the same limit, so they should cut the same sharp joins.
  s.miterLimit = 10;
  return s;
}

// The style borrows the lengths, so the same dashes must also be handed to the scene that uses it.
StrokeStyle dashedStyle(uint32_t width, uint16_t cap, uint16_t join,
                        const std::shared_ptr<std::vector<int32_t>>& dashes) {
  StrokeStyle s = solidStyle(width, cap, join);
  s.kind = kDashedStrokeKind;
  s.dashCount = static_cast<uint16_t>(dashes->size());
  s.dashLengths = dashes->data();
  return s;
}

const char* capName(uint16_t cap) {
  return cap == kCapButt ? "butt" : cap == kCapSquare ? "square" : "round";
}
const char* joinName(uint16_t join) {
  return join == kJoinMiter ? "miter" : join == kJoinBevel ? "bevel" : "round";
}

// Registers every case once, with its scene kept for the life of the process.
int registerCases() {
  // Static storage keeps the scenes in place after this function returns, when the benchmarks run.
  static std::vector<std::pair<std::string, Scene>> scenes;
  const std::pair<int, int> circleCases[] = {{8, 1000}, {64, 100}, {256, 10}, {500, 1}};
  for (auto [radius, count] : circleCases) {
    scenes.emplace_back("fill/circle_r" + std::to_string(radius) + "_x" + std::to_string(count),
                        circles(radius, count));
  }
  scenes.emplace_back("fill/polygon1000_nonzero", bigPolygon(false));
  scenes.emplace_back("fill/polygon1000_evenodd", bigPolygon(true));
  scenes.emplace_back("fill/triangles_x10000", triangles(10000));
  scenes.emplace_back("fill/roundrects_x10000", roundRects(10000));
  for (uint32_t width : {1u, 3u, 10u}) {
    for (uint16_t cap : {kCapButt, kCapSquare, kCapRound}) {
      scenes.emplace_back("stroke/segments_x1000_w" + std::to_string(width) + "_" + capName(cap),
                          segments(1000, solidStyle(width, cap, kJoinMiter)));
    }
  }
  for (uint16_t join : {kJoinMiter, kJoinRound, kJoinBevel}) {
    scenes.emplace_back(std::string("stroke/polyline1000_w8_") + joinName(join),
                        polyline(1000, solidStyle(8, kCapButt, join)));
  }
  auto shortDashes = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{6, 3});
  // 12 on, 6 off, 3 on, 6 off: the pattern repeats after 27 pixels.
  auto longDashes = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{12, 6, 3, 6});
  scenes.emplace_back("dash/segments_x1000_w3_butt",
                      segments(1000, dashedStyle(3, kCapButt, kJoinMiter, shortDashes), shortDashes));
  scenes.emplace_back("dash/segments_x1000_w3_round",
                      segments(1000, dashedStyle(3, kCapRound, kJoinMiter, shortDashes), shortDashes));
  scenes.emplace_back("dash/polyline1000_w4_round",
                      polyline(1000, dashedStyle(4, kCapRound, kJoinRound, longDashes), longDashes));
  scenes.emplace_back("dash/polyline1000_w2_butt_miter",
                      polyline(1000, dashedStyle(2, kCapButt, kJoinMiter, longDashes), longDashes));
  // Addresses are taken after the last scene has been added, since growth of the vector would move
  // them.
  for (auto& [name, scene] : scenes) {
    const Scene* s = &scene;
    benchmark::RegisterBenchmark(("raster/" + name).c_str(),
                                 [s](benchmark::State& state) { runCase(state, *s); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  return 0;
}

// The initialiser registers the cases during static initialisation, before main looks for
// benchmarks to run.
const int gRegistered = registerCases();

}  // namespace
