// Software drawing context benchmarks side by side with cairo on a 512x512 ARGB32 target.
//
// Each case draws one scene per iteration through xk's software context and the same scene
// with cairo into its own image surface, both timed in the same iteration. The reported time is
// xk's; the counters give both times per iteration and the ratio xk / cairo.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "graphics/SoftwareDrawContext.h"
#include "platform/FontService.h"
#include "platform/Pixmap.h"

namespace {

// Side in pixels of both targets; the random shapes are placed within it.
constexpr int kSize = 512;
constexpr double kPi = 3.14159265358979323846;

// Widens 8-bit channels to 16 bits: multiplying by 257 repeats the byte, so 0x33 becomes 0x3333
// and 255 becomes 65535, the full range.
Color colour(uint8_t r, uint8_t g, uint8_t b) {
  Color c;
  c.red = static_cast<uint16_t>(r * 257);
  c.green = static_cast<uint16_t>(g * 257);
  c.blue = static_cast<uint16_t>(b * 257);
  return c;
}

// One scene drawn in two ways; the two functions must paint the same shapes for the ratio to mean
// anything. runCase puts a cairo save and restore around drawCairo but nothing around drawXk, so
// settings made there last into the next iteration of that case.
struct Case {
  std::string name;
  std::function<void(DrawContext*)> drawXk;
  std::function<void(cairo_t*)> drawCairo;
};

// One generator with a fixed seed serves all the scenes, so they are the same in every run with
// the same standard library. Each draw moves it on: adding or reordering random shapes in cases()
// changes all the scenes built after that point.
std::mt19937& rng() {
  static std::mt19937 generator(20261222);
  return generator;
}
// Both ends are included, and they must fit in 16 bits.
int16_t randomInt(int lo, int hi) {
  return static_cast<int16_t>(std::uniform_int_distribution<int>(lo, hi)(rng()));
}

struct Box {
  int16_t x, y;
  uint16_t w, h;
};
std::vector<Box> randomBoxes(int count, int minSide, int maxSide) {
  std::vector<Box> boxes;
  for (int i = 0; i < count; ++i) {
    const auto w = static_cast<uint16_t>(randomInt(minSide, maxSide)),
               h = static_cast<uint16_t>(randomInt(minSide, maxSide));
    // The position is limited by the size, so a box never leaves the target: a width of 120 allows
    // x from 0 to 392. The braces also fix the order of evaluation, x before y, which keeps the
    // random sequence repeatable.
    boxes.push_back({randomInt(0, kSize - w), randomInt(0, kSize - h), w, h});
  }
  return boxes;
}

// Shared by all the contexts, and static so that the font kept by the text case does not outlive
// its service during the run.
FontService& fonts() {
  static FontService service;
  return service;
}

// Built on first use and then kept, because the cairo side wraps its pixels without copying them.
Pixmap& sourceImage() {
  static Pixmap image = [] {
    Pixmap p = newPixmap(256, 256, 32);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        // Alpha falls from 255 in the top row to 128 in the bottom one. The colours are multiplied
        // by it, as cairo's ARGB32 format requires: at x = 255, y = 255 alpha is 128, red 128,
        // green 64 and blue 0.
        const uint32_t a = 255 - y / 2;
        writeBitmapPixel(p->bits, x, y,
                         a << 24 | (x * a / 255) << 16 | (128 * a / 255) << 8 | ((255 - x) * a / 255));
      }
    return p;
  }();
  return image;
}

// Builds the scenes once, at registration. Shapes are made here, outside the timed code, and the
// lambdas share them through shared pointers, so they remain after this function returns.
std::vector<Case> cases() {
  std::vector<Case> list;
  auto rects = std::make_shared<std::vector<Box>>(randomBoxes(200, 10, 120));
  list.push_back({"fillRect_x200_opaque",
                  [rects](DrawContext* c) {
                    for (const Box& b : *rects) {
                      Rect r{b.x, b.y, b.w, b.h};
                      c->fillRect(&r);
                    }
                  },
                  [rects](cairo_t* cr) {
                    // The comma makes the fill part of the loop, so each box is filled by itself,
                    // like the separate fillRect calls. One fill after the loop would paint all
                    // the boxes as a single path.
                    for (const Box& b : *rects) cairo_rectangle(cr, b.x, b.y, b.w, b.h), cairo_fill(cr);
                  }});
  list.push_back({"fillRect_x200_opacity128",
                  [rects](DrawContext* c) {
                    c->setOpacity(128);
                    for (const Box& b : *rects) {
                      Rect r{b.x, b.y, b.w, b.h};
                      c->fillRect(&r);
                    }
                    c->setOpacity(255);
                  },
                  [rects](cairo_t* cr) {
                    // The same colour as the fill set in runCase (0x33 / 255 is 0.2, 0x66 / 255 is
                    // 0.4, 0x99 / 255 is 0.6), given again because cairo takes the alpha together
                    // with the source.
                    cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 128 / 255.0);
                    for (const Box& b : *rects) cairo_rectangle(cr, b.x, b.y, b.w, b.h), cairo_fill(cr);
                  }});
  auto ovals = std::make_shared<std::vector<Box>>(randomBoxes(200, 10, 80));
  list.push_back({"fillArc_x200_smooth",
                  [ovals](DrawContext* c) {
                    c->setAntialiased(true);
                    for (const Box& b : *ovals) {
                      Rect r{b.x, b.y, b.w, b.h};
                      c->fillArc(&r, 0, 360);
                    }
                  },
                  [ovals](cairo_t* cr) {
                    for (const Box& b : *ovals) {
                      // Draws a unit circle through a scaled matrix to get an ellipse: a 40x20 box
                      // at (10, 10) gives the centre (30, 20) and radii 20 and 10. The path is not
                      // part of cairo's saved state, so it is still there to be filled after the
                      // restore.
                      cairo_save(cr);
                      cairo_translate(cr, b.x + b.w / 2.0, b.y + b.h / 2.0);
                      cairo_scale(cr, b.w / 2.0, b.h / 2.0);
                      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
                      cairo_restore(cr);
                      cairo_fill(cr);
                    }
                  }});
  // Used by both the polyline and the hairline case. The margin of 10 pixels keeps the round joins
  // of the 5-pixel line, which reach 2.5 pixels from a point, inside the target.
  auto points = std::make_shared<std::vector<Point>>();
  for (int i = 0; i < 300; ++i)
    points->push_back(Point{randomInt(10, kSize - 10), randomInt(10, kSize - 10)});
  list.push_back({"strokePolyline300_w5_round",
                  [points](DrawContext* c) {
                    c->setAntialiased(true);
                    c->setLineStyle(5, kLineSolid, kCapRound, kJoinRound);
                    c->strokePolyline(points->data(), static_cast<uint16_t>(points->size()), false);
                  },
                  [points](cairo_t* cr) {
                    cairo_set_line_width(cr, 5);
                    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                    // Whole coordinates lie on pixel corners in cairo, so 0.5 moves the points to
                    // pixel centres. The loop below begins at the first point again, which adds
                    // only a segment of no length.
                    cairo_move_to(cr, (*points)[0].x + 0.5, (*points)[0].y + 0.5);
                    for (const Point& p : *points) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
                    cairo_stroke(cr);
                  }});
  list.push_back({"hairlines_x300",
                  [points](DrawContext* c) {
                    c->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
                    for (size_t i = 1; i < points->size(); ++i)
                      c->drawLine((*points)[i - 1].x, (*points)[i - 1].y, (*points)[i].x, (*points)[i].y);
                  },
                  [points](cairo_t* cr) {
                    // Antialiasing is off and the width is 1 to give plain one-pixel lines as the
                    // counterpart of width 0 above. The restore in runCase undoes both settings.
                    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
                    cairo_set_line_width(cr, 1);
                    // Each of the 299 segments is stroked alone, to match the separate drawLine
                    // calls.
                    for (size_t i = 1; i < points->size(); ++i) {
                      cairo_move_to(cr, (*points)[i - 1].x + 0.5, (*points)[i - 1].y + 0.5);
                      cairo_line_to(cr, (*points)[i].x + 0.5, (*points)[i].y + 0.5);
                      cairo_stroke(cr);
                    }
                  }});
  list.push_back({"drawImage256_opacity200_x4",
                  [](DrawContext* c) {
                    c->setOpacity(200);
                    // The last copy lies at (240, 180) and ends at (496, 436), so nothing is
                    // clipped by the edge of the target.
                    for (int i = 0; i < 4; ++i)
                      c->drawImage(nullptr, nullptr, nullptr, sourceImage(), 0, 0, 256, 256,
                                   static_cast<int16_t>(i * 80), static_cast<int16_t>(i * 60));
                    c->setOpacity(255);
                  },
                  [](cairo_t* cr) {
                    // Made once and kept, so later iterations time only the painting. It reads the
                    // pixmap's own memory, which must therefore stay allocated.
                    static cairo_surface_t* image = cairo_image_surface_create_for_data(
                        sourceImage()->bits.data, CAIRO_FORMAT_ARGB32, 256, 256,
                        static_cast<int>(sourceImage()->bits.bytesPerRow));
                    for (int i = 0; i < 4; ++i) {
                      cairo_set_source_surface(cr, image, i * 80, i * 60);
                      cairo_paint_with_alpha(cr, 200 / 255.0);
                    }
                  }});
  list.push_back({"layer_opacity128_fill_x50",
                  [rects](DrawContext* c) {
                    // The 128 is set before the layer begins and 255 is set for the fills inside
                    // it, the counterpart of cairo's opaque group painted once with alpha.
                    c->setOpacity(128);
                    c->beginLayer(0);
                    c->setOpacity(255);
                    for (int i = 0; i < 50; ++i) {
                      Rect r{(*rects)[i].x, (*rects)[i].y, (*rects)[i].w, (*rects)[i].h};
                      c->fillRect(&r);
                    }
                    c->endLayer();
                  },
                  [rects](cairo_t* cr) {
                    // The boxes are filled opaque into a group that is blended once at 128 / 255,
                    // so overlapping boxes do not build up as they do in the opacity case above.
                    cairo_push_group(cr);
                    cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
                    for (int i = 0; i < 50; ++i)
                      cairo_rectangle(cr, (*rects)[i].x, (*rects)[i].y, (*rects)[i].w, (*rects)[i].h),
                          cairo_fill(cr);
                    // Ends the group, brings back the state from before the push and makes the
                    // group the source for the paint that follows.
                    cairo_pop_group_to_source(cr);
                    cairo_paint_with_alpha(cr, 128 / 255.0);
                  }});
  list.push_back({"drawText_DejaVu12_x40",
                  [](DrawContext* c) {
                    // Opened on the first draw only, so later iterations do not pay for finding
                    // the font.
                    static PlatformFont* font =
                        fonts().openFont(StringRef::fromCString("DejaVu Sans"), 12, kPlainTextStyle);
                    // Baselines run from 12 to 480, inside the target. The 43 is the length of the
                    // text in bytes and must change with it; cairo finds the end by the
                    // terminating null.
                    for (int i = 0; i < 40; ++i)
                      c->drawText(4, static_cast<int16_t>(12 + 12 * i),
                                  "The quick brown fox jumps over the lazy dog", 43, font, false, false);
                  },
                  [](cairo_t* cr) {
                    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                                           CAIRO_FONT_WEIGHT_NORMAL);
                    cairo_set_font_size(cr, 12);
                    for (int i = 0; i < 40; ++i) {
                      cairo_move_to(cr, 4, 12 + 12 * i);
                      cairo_show_text(cr, "The quick brown fox jumps over the lazy dog");
                    }
                  }});
  return list;
}

// Runs one case on new targets with the same starting colour on both sides. The targets are not
// cleared between iterations, so each drawing goes over the one before.
void runCase(benchmark::State& state, const Case& c) {
  Pixmap ours = newPixmap(kSize, kSize, 32);
  SoftwareDrawContext context(&ours->bits, false, nullptr, &fonts());
  Color fill = colour(0x33, 0x66, 0x99);
  context.setForeColor(&fill);
  std::vector<uint32_t> theirs(kSize * kSize, 0);
  // The surface draws straight into the vector, which must keep its size and outlive it; a row
  // takes kSize * 4 = 2048 bytes.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(theirs.data()), CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0);

  using Clock = std::chrono::steady_clock;
  double xkSeconds = 0, cairoSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    c.drawXk(&context);
    const auto t1 = Clock::now();
    cairo_save(cr);
    c.drawCairo(cr);
    cairo_restore(cr);
    // Finishes any drawing cairo still has pending, so that its cost falls before t2.
    cairo_surface_flush(surface);
    const auto t2 = Clock::now();
    const double xk = std::chrono::duration<double>(t1 - t0).count();
    xkSeconds += xk;
    cairoSeconds += std::chrono::duration<double>(t2 - t1).count();
    // Needed in every iteration because the case is registered with UseManualTime; it keeps
    // cairo's share out of the reported time.
    state.SetIterationTime(xk);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // The pixels must be touched before deletePixmap gives them up.
  benchmark::DoNotOptimize(ours->bits.data);
  benchmark::DoNotOptimize(theirs.data());
  deletePixmap(ours);

  // The sums are in seconds; divided by the iterations and multiplied by 1e6 they become mean
  // microseconds for a whole scene.
  const double n = static_cast<double>(state.iterations());
  state.counters["cairo_us"] = cairoSeconds / n * 1e6;
  state.counters["xk_us"] = xkSeconds / n * 1e6;
  state.counters["xk/cairo"] = cairoSeconds > 0 ? xkSeconds / cairoSeconds : 0;
}

// The list is static and is not changed after it is built, so the pointers taken by the lambdas
// stay valid until the benchmarks run.
int registerCases() {
  static const std::vector<Case> all = cases();
  for (const Case& c : all) {
    const Case* p = &c;
    benchmark::RegisterBenchmark(("context/" + c.name).c_str(),
                                 [p](benchmark::State& state) { runCase(state, *p); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  return 0;
}

// Its initialisation registers the cases before main starts; the value itself is not used.
const int gRegistered = registerCases();

}  // namespace
