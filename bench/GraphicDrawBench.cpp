// Graphics drawing themselves, side by side with cairo drawing the same shapes.
//
// A card of 1,000 seeded graphics, 200 of each kind (fills, strokes, dashes, arrows, gradients),
// is drawn through Graphic::draw into xk's software context, and the same shapes with the same
// colours, widths, caps, joins, dashes and ramps through cairo into its own 800x600 image
// surface, both timed in the same iteration. Each kind runs alone and then the whole card. The
// reported time is xk's; the counters give both times per iteration and the ratio xk / cairo.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "controls/Graphic.h"
#include "graphics/Gradient.h"
#include "graphics/SoftwareDrawContext.h"
#include "objects/Stack.h"
#include "platform/HeadlessPlatform.h"
#include "platform/Pixmap.h"
#include "script/VocabularyCodes.h"
#include "values/ScriptValue.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kPerKind = 200;
constexpr double kPi = 3.14159265358979323846;
constexpr double kArrowBackAngle = 2.5;  // as the graphic draws its heads

// kKindCount stays last: it sizes the array of graphics and bounds the loops, and kKindNames is
// indexed by the same values, so a new kind needs its name at the same position.
enum Kind { kFills, kStrokes, kDashes, kArrows, kGradients, kKindCount };
const char* const kKindNames[] = {"fills", "strokes", "dashes", "arrows", "gradients"};

// The graphics and the window-system layer they parse their colours with.
struct Card {
  HeadlessPlatform platform;
  Stack stack;
  std::vector<std::unique_ptr<Graphic>> graphics[kKindCount];

  // Every graphic gets a random rect and two random colours; the index i then picks its style,
  // widths and ends, so each kind holds a regular mix. The seed is fixed, so two runs of one build
  // compare the same shapes.
  Card() {
    gPlatform = &platform;
    std::mt19937 rng(20261227);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto colour = [&] {
      return std::to_string(between(0, 255)) + "," + std::to_string(between(0, 255)) + "," +
             std::to_string(between(0, 255));
    };
    // Gives n lines of "x,y" inside the rect from (x, y) to (x + w, y + h), both edges included.
    auto pointList = [&](int n, int x, int y, int w, int h) {
      std::string text;
      for (int i = 0; i < n; ++i)
        text += std::to_string(x + between(0, w)) + "," + std::to_string(y + between(0, h)) + "\n";
      return text;
    };
    const char* const rectStyles[] = {"rectangle", "roundrect", "oval", "regular", "polygon"};
    const char* const caps[] = {"round", "square", "butt"};
    const char* const joins[] = {"round", "bevel", "miter"};
    for (int kind = 0; kind < kKindCount; ++kind) {
      for (int i = 0; i < kPerKind; ++i) {
        auto g = std::make_unique<Graphic>();
        g->owner = &stack;
        const int w = between(16, 110), h = between(16, 110);
        // The upper bounds keep the whole rect inside the picture: a width of 110 allows x up to
        // 689, which puts the right edge at 799 of 800.
        const int x = between(0, kWidth - w - 1), y = between(0, kHeight - h - 1);
        g->setRect(Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(w),
                        static_cast<uint16_t>(h)});
        set(*g, kPropertyForegroundColor, colour());
        set(*g, kPropertyBackgroundColor, colour());
        const char* style = rectStyles[i % 5];
        switch (kind) {
          case kFills:
            set(*g, kPropertyStyle, style);
            set(*g, kPropertyFilled, "true");
            set(*g, kPropertyLineSize, i % 2 ? "1" : "0");
            // Index 4 is the polygon, the one style of the five whose shape shapePath takes from
            // the graphic's own points.
            if (i % 5 == 4) set(*g, kPropertyPoints, pointList(6, x, y, w, h));
            break;
          // Caps go by i % 3 and joins by i / 3 % 3, so nine graphics in a row meet all nine pairs
          // of cap and join.
          case kStrokes:
            set(*g, kPropertyStyle, i % 2 ? "line" : style);
            set(*g, kPropertyLineSize, std::to_string(1 + i % 6));
            set(*g, kPropertyCapStyle, caps[i % 3]);
            set(*g, kPropertyJoinStyle, joins[(i / 3) % 3]);
            // Odd graphics are lines of 3 or 5 points, as 2 + i % 4 is taken at odd i only; even
            // ones at style index 4 are polygons of 6 points.
            if (i % 2 || i % 5 == 4) set(*g, kPropertyPoints, pointList(i % 2 ? 2 + i % 4 : 6, x, y, w, h));
            break;
          // Butt caps keep the gaps as listed. A square cap on a line of width 4 would add 2
          // pixels to both ends of a dash and close the gap of 3 in "6,3".
          case kDashes:
            set(*g, kPropertyStyle, i % 2 ? "line" : style);
            set(*g, kPropertyLineSize, std::to_string(1 + i % 4));
            set(*g, kPropertyDashes, i % 3 ? "6,3" : "10,4,2,4");
            set(*g, kPropertyCapStyle, "butt");
            if (i % 2 || i % 5 == 4) set(*g, kPropertyPoints, pointList(i % 2 ? 3 : 6, x, y, w, h));
            break;
          // Each line has 2 to 4 points, so both ends have a neighbour from which a head takes its
          // direction.
          case kArrows:
            set(*g, kPropertyStyle, "line");
            set(*g, kPropertyLineSize, std::to_string(1 + i % 4));
            set(*g, kPropertyArrowSize, std::to_string(2 + i % 5));
            set(*g, kPropertyEndArrow, "true");
            if (i % 2) set(*g, kPropertyStartArrow, "true");
            set(*g, kPropertyPoints, pointList(2 + i % 3, x, y, w, h));
            break;
          // With a line size of 0 only the ramp is measured, since drawThroughCairo returns after
          // the fill.
          case kGradients:
            set(*g, kPropertyStyle, i % 2 ? "oval" : "rectangle");
            set(*g, kPropertyFilled, "true");
            set(*g, kPropertyLineSize, "0");
            set(*g, kPropertyFillGradient, i % 3 ? "linear" : "radial", "type");
            set(*g, kPropertyFillGradient, "0," + colour() + "\n1," + colour(), "ramp");
            break;
        }
        graphics[kind].push_back(std::move(g));
      }
    }
  }
  // The graphics go while gPlatform still points at the platform. Left to the member destructors,
  // they would be destroyed after this body has set it to null.
  ~Card() {
    for (auto& kind : graphics) kind.clear();
    gPlatform = nullptr;
  }
  // The key picks an element of a property, such as the "type" or "ramp" of a gradient. The result
  // is dropped, so a refused value goes unnoticed here; the cairo side reads its shapes back from
  // the graphic and not from these texts.
  static void set(Graphic& g, int code, const std::string& text, const char* key = "") {
    ScriptValue value;
    value.setText(text.data(), static_cast<uint32_t>(text.size()));
    (void)g.setProperty(0, code, value, StringRef(), StringRef::fromCString(key), false);
  }
};

// Built at the first call, which runKinds makes ahead of its timed loop, and shared by all cases,
// so "card_x1000" draws the same graphics as the five single kinds.
Card& card() {
  static Card theCard;
  return theCard;
}

// --- The same shapes through cairo ----------------------------------------------------------

void setSource(cairo_t* cr, const Color& c) {
  cairo_set_source_rgb(cr, c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
}

// Adds an ellipse, or an arc of it, as a scaled unit circle. The angles are degrees
// counter-clockwise from the right, while cairo's grow clockwise with y pointing down, hence the
// minus signs: start 0 and sweep 90 run from the right edge to the top. An empty size must return
// early, because scaling by 0 puts the cairo context into an error state that stops all later
// drawing.
void ovalPath(cairo_t* cr, double x, double y, double w, double h, int start, int sweep) {
  if (w <= 0 || h <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, x + w / 2, y + h / 2);
  cairo_scale(cr, w / 2, h / 2);
  if (sweep >= 360) cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  else cairo_arc_negative(cr, 0, 0, 1, -start * kPi / 180, -(start + sweep) * kPi / 180);
  // The path keeps its shape when the matrix is restored, and the later stroke then uses a round
  // pen instead of one stretched like the ellipse.
  cairo_restore(cr);
}

// The corner value is a diameter. The radius is held to half the shorter side so that the arcs
// don't overlap: a corner of 30 on a rect of 20 by 60 gives 10, not 15. cairo_arc joins each arc
// to the one before with a straight line, which makes the sides.
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double corner) {
  const double r = std::min({corner / 2, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A point whose x is kSubpathSeparator ends a subpath and isn't drawn. With closed set, the list
// A, B, C, separator, D, E, F gives two closed triangles; separators in a row or at the end add
// nothing, because start is still true.
void pointsPath(cairo_t* cr, const Point* points, uint16_t count, bool closed, double offset) {
  bool start = true;
  for (uint16_t i = 0; i < count; ++i) {
    if (points[i].x == kSubpathSeparator) {
      if (closed && !start) cairo_close_path(cr);
      start = true;
      continue;
    }
    if (start) cairo_move_to(cr, points[i].x + offset, points[i].y + offset);
    else cairo_line_to(cr, points[i].x + offset, points[i].y + offset);
    start = false;
  }
  if (closed && !start) cairo_close_path(cr);
}

// The shape of a graphic on its drawing rect, centred on pixels for strokes.
void shapePath(cairo_t* cr, Graphic& g, bool stroke) {
  const Rect d = g.getDrawingRect();
  // A stroke runs through pixel centres: a rect at 0 of width 10 gives a path from 0.5 to 9.5, so
  // a line of width 1 covers pixels 0 and 9 exactly. A fill takes the full 0 to 10.
  const double o = stroke ? 0.5 : 0, shrink = stroke ? 1 : 0;
  switch (g.getStyle()) {
    case kGraphicRectangle: cairo_rectangle(cr, d.x + o, d.y + o, d.width - shrink, d.height - shrink); break;
    case kGraphicRoundRect:
      roundRectPath(cr, d.x + o, d.y + o, d.width - shrink, d.height - shrink, g.cornerRadius);
      break;
    case kGraphicOval:
      ovalPath(cr, d.x + o, d.y + o, d.width - shrink, d.height - shrink, g.arcStart, g.arcSweep);
      break;
    case kGraphicRegular:
      // Must come before the cache and its count are read. It runs inside cairo's timed part.
      g.buildPolygonCache();
      pointsPath(cr, g.polygonCache, g.polygonCacheCount, true, o);
      break;
    // The styles drawn from points are closed only when filled, so the outline of an unfilled
    // polygon has no side from its last point to its first.
    default: pointsPath(cr, g.points, g.pointCount, (g.flags & kGraphicFilled) != 0, o); break;
  }
}

// The radius of a radial ramp is the distance from origin to primary: (50, 50) and (80, 90) give
// 50. Any other kind becomes a linear ramp. The caller owns the pattern and must destroy it.
cairo_pattern_t* gradientPattern(const Gradient& gradient) {
  const double ox = gradient.origin.x, oy = gradient.origin.y;
  const double px = gradient.primary.x, py = gradient.primary.y;
  cairo_pattern_t* pattern =
      gradient.kind() == kGradientRadial
          ? cairo_pattern_create_radial(ox, oy, 0, ox, oy, std::hypot(px - ox, py - oy))
          : cairo_pattern_create_linear(ox, oy, px, py);
  for (uint8_t i = 0; i < gradient.stopCount; ++i) {
    // Stop colours hold alpha in the top byte, then red, green and blue; offsets run from 0 to
    // 65535 for cairo's 0 to 1.
    const uint32_t c = gradient.stops[i].colour;
    cairo_pattern_add_color_stop_rgba(pattern, gradient.stops[i].offset / 65535.0, ((c >> 16) & 255) / 255.0,
                                      ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, (c >> 24) / 255.0);
  }
  return pattern;
}

// A graphic's stroke and fill colours, looked up once before the timing.
struct Colours {
  Color stroke, fill;
};

Colours coloursOf(Graphic& g, DrawContext* context) {
  Colours c;
  // The lookup also hands back a pattern and its position, which are dropped: the cairo side
  // paints plain colours and ramps only.
  PatternImageHandle pattern = nullptr;
  int16_t px = 0, py = 0;
  g.findInheritedColor(kStrokeSlot, false, false, c.stroke, pattern, px, py, context, &g);
  g.findInheritedColor(kFillSlot, false, false, c.fill, pattern, px, py, context, &g);
  return c;
}

// Fills first, so that the stroke covers the edge of the fill, then adds the arrow heads in the
// stroke colour. It leaves source, line settings and dashes changed, so the caller wraps it in
// cairo_save and cairo_restore.
void drawThroughCairo(cairo_t* cr, Graphic& g, const Colours& colours) {
  const Color &stroke = colours.stroke, &fill = colours.fill;
  if (g.flags & kGraphicFilled) {
    cairo_pattern_t* ramp = g.fillGradient ? gradientPattern(*g.fillGradient) : nullptr;
    if (ramp) cairo_set_source(cr, ramp);
    else setSource(cr, fill);
    shapePath(cr, g, false);
    // Random polygons can cross themselves; under this rule the areas enclosed twice stay empty.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    if (ramp) cairo_pattern_destroy(ramp);
  }
  if (g.lineSize == 0) return;
  setSource(cr, stroke);
  cairo_set_line_width(cr, g.lineSize);
  const uint32_t style = g.getStyle();
  const bool pointStyle = style == kGraphicPolygon || style == kGraphicCurve || style == kGraphicLine;
  const bool arrows = (g.flags & (kGraphicStartArrow | kGraphicEndArrow)) != 0;
  // Code 0 is a round cap, 256 a square one and anything else butt, so 512 gives butt for shapes
  // without line ends and for lines with arrows. For joins 0 is round, 8192 miter and the rest
  // bevel: rectangles keep sharp corners, while ovals, round rects and regular polygons get 4096,
  // a bevel.
  const uint16_t cap = pointStyle && !arrows ? g.getLineCap() : 512;
  const uint16_t join = pointStyle ? g.getLineJoin() : style == kGraphicRectangle ? 8192 : 4096;
  cairo_set_line_cap(cr, cap == 0     ? CAIRO_LINE_CAP_ROUND
                         : cap == 256 ? CAIRO_LINE_CAP_SQUARE
                                      : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, join == 0      ? CAIRO_LINE_JOIN_ROUND
                          : join == 8192 ? CAIRO_LINE_JOIN_MITER
                                         : CAIRO_LINE_JOIN_BEVEL);
  cairo_set_miter_limit(cr, g.miterLimit);
  if ((g.flags & kGraphicHasDashes) && g.dashCount) {
    std::vector<double> dashes(g.dashes, g.dashes + g.dashCount);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  shapePath(cr, g, true);
  cairo_stroke(cr);
  if (!arrows || g.pointCount < 2) return;
  // The head is a triangle around the end of the line, with one corner ahead of it and two behind,
  // each offset cut to whole pixels. For a line pointing right and a length of 10 the corners lie
  // at (10, 0), (-8, 5) and (-8, -5) from the tip. The stroke or fill before has emptied the path,
  // so the first cairo_line_to acts as a move.
  auto head = [&](Point tip, Point from) {
    const double theta = std::atan2(tip.y - from.y, tip.x - from.x), length = g.getArrowExtent();
    for (double a : {theta, theta + kArrowBackAngle, theta - kArrowBackAngle})
      cairo_line_to(cr, tip.x + std::trunc(std::cos(a) * length), tip.y + std::trunc(std::sin(a) * length));
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  if (g.flags & kGraphicStartArrow) head(g.points[0], g.points[1]);
  if (g.flags & kGraphicEndArrow) head(g.points[g.pointCount - 1], g.points[g.pointCount - 2]);
}

// --- Timing -----------------------------------------------------------------------------------

void runKinds(benchmark::State& state, int first, int last) {
  Card& shapes = card();
  Pixmap ours = newPixmap(kWidth, kHeight, 32);
  SoftwareDrawContext context(&ours->bits, false, nullptr, nullptr);
  // The surface draws straight into this memory, so the vector has to outlive it.
  std::vector<uint32_t> theirs(kWidth * kHeight, 0);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(theirs.data()), CAIRO_FORMAT_ARGB32, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(surface);
  const Color white{0, 0xFFFF, 0xFFFF, 0xFFFF, 0};
  const Rect whole{0, 0, kWidth, kHeight};

  // A flat list in the order of the loops below; the cairo loop walks it with n and relies on both
  // orders being the same.
  std::vector<Colours> colours;
  for (int kind = first; kind <= last; ++kind)
    for (auto& g : shapes.graphics[kind]) colours.push_back(coloursOf(*g, &context));

  using Clock = std::chrono::steady_clock;
  double xkSeconds = 0, cairoSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    // The last graphic of the iteration before left its rect as the clip, which would confine the
    // white fill to that rect.
    context.setClip(nullptr);
    context.setForeColor(&white);
    context.fillRect(&whole);
    for (int kind = first; kind <= last; ++kind)
      for (auto& g : shapes.graphics[kind]) {
        // As a card draws each control: clipped to its rect, in the copy ink at full opacity.
        context.setOpacity(255);
        context.setInk(kInkCopy);
        context.setClip(&g->rect);
        g->draw(&context, g->rect, false);
      }
    const auto t1 = Clock::now();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    size_t n = 0;
    for (int kind = first; kind <= last; ++kind)
      for (auto& g : shapes.graphics[kind]) {
        // cairo_clip can only narrow the current clip, so each graphic's clip is undone by the
        // restore; otherwise the clips would intersect until nothing is drawn.
        cairo_save(cr);
        cairo_rectangle(cr, g->rect.x, g->rect.y, g->rect.width, g->rect.height);
        cairo_clip(cr);
        drawThroughCairo(cr, *g, colours[n++]);
        cairo_restore(cr);
      }
    // Makes cairo finish any pending drawing into the buffer before the clock is read.
    cairo_surface_flush(surface);
    const auto t2 = Clock::now();
    const double xk = std::chrono::duration<double>(t1 - t0).count();
    xkSeconds += xk;
    cairoSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(xk);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  benchmark::DoNotOptimize(ours->bits.data);
  benchmark::DoNotOptimize(theirs.data());
  deletePixmap(ours);

  const double n = static_cast<double>(state.iterations());
  state.counters["cairo_us"] = cairoSeconds / n * 1e6;
  state.counters["xk_us"] = xkSeconds / n * 1e6;
  // Above 1 means that xk took longer than cairo.
  state.counters["xk/cairo"] = cairoSeconds > 0 ? xkSeconds / cairoSeconds : 0;
}

int registerGraphicCases() {
  // The lambda holds kind by value, as it runs long after this loop has ended.
  for (int kind = 0; kind < kKindCount; ++kind)
    benchmark::RegisterBenchmark((std::string("graphics/") + kKindNames[kind] + "_x200").c_str(),
                                 [kind](benchmark::State& state) { runKinds(state, kind, kind); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("graphics/card_x1000",
                               [](benchmark::State& state) { runKinds(state, 0, kKindCount - 1); })
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  return 0;
}

// The initializer registers the cases before main starts; the card itself isn't built until a case
// runs.
const int gGraphicCasesRegistered = registerGraphicCases();

}  // namespace
