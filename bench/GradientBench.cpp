// Gradient fill benchmarks side by side with pixman on a 512x512 ARGB32 target.
//
// Each case fills the whole target with a two-stop gradient once per iteration: xk through
// setupGradientCombiner and the rasterizer (a rectangle path), pixman by compositing its
// gradient image over the target. The reported time is xk's; the counters give pixman's time
// per iteration and the ratio xk / pixman, measured in the same iterations, and the mean and
// largest difference of a channel between the two pictures.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graphics/Gradient.h"
#include "graphics/GradientFill.h"
#include "graphics/Rasterizer.h"
#include "shell/Allocator.h"

namespace {

constexpr int kSize = 512;

enum class Peer { Linear, Radial, Conical };

struct Case {
  uint32_t kind;
  uint32_t quality;
  Peer peer;
};

Gradient* makeGradient(const Case& c) {
  Gradient* g = nullptr;
  createDefaultGradient(&g, Rect{0, 0, kSize, kSize});
  g->flags = c.kind | c.quality << kGradientQualityShift;
  g->stops[0].colour = 0xFF204080u;
  g->stops[1].colour = 0xFFF0C010u;
  // From the centre to the right edge, the second axis to the bottom edge.
  g->origin = Point{kSize / 2, kSize / 2};
  g->primary = Point{kSize, kSize / 2};
  g->secondary = Point{kSize / 2, kSize};
  // pixman's angles turn the other way round.
  if (c.peer == Peer::Conical) g->secondary.y = 0;
  return g;
}

pixman_image_t* makePeerGradient(const Case& c) {
  pixman_gradient_stop_t stops[2] = {
      {pixman_int_to_fixed(0), {0x2020, 0x4040, 0x8080, 0xFFFF}},
      {pixman_int_to_fixed(1), {0xF0F0, 0xC0C0, 0x1010, 0xFFFF}},
  };
  const pixman_point_fixed_t centre = {pixman_int_to_fixed(kSize / 2), pixman_int_to_fixed(kSize / 2)};
  pixman_image_t* image = nullptr;
  switch (c.peer) {
    case Peer::Linear: {
      const pixman_point_fixed_t start =
          c.kind == kGradientHorizontal ? pixman_point_fixed_t{0, centre.y} : centre;
      const pixman_point_fixed_t end = {pixman_int_to_fixed(kSize), centre.y};
      image = pixman_image_create_linear_gradient(&start, &end, stops, 2);
      break;
    }
    case Peer::Radial:
      image =
          pixman_image_create_radial_gradient(&centre, &centre, 0, pixman_int_to_fixed(kSize / 2), stops, 2);
      break;
    case Peer::Conical: image = pixman_image_create_conical_gradient(&centre, 0, stops, 2); break;
  }
  pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
  return image;
}

void fillXk(const Gradient* g, uint32_t* pixels) {
  const Rect box{0, 0, kSize, kSize};
  GradientCombiner* combiner = setupGradientCombiner(g, &box, &box);
  if (combiner == nullptr) return;
  combiner->destination = pixels;
  combiner->stride = kSize;
  int32_t points[10] = {0, 0, kSize * 256, 0, kSize * 256, kSize * 256, 0, kSize * 256, 0, 0};
  int32_t count = 5;
  PolygonSet set;
  set.polygonCount = 1;
  set.pointCounts = &count;
  set.points = points;
  rasterizePolygons(combiner, PathRect{0, 0, kSize, kSize}, set, 0);
}

void runCase(benchmark::State& state, Case c) {
  Gradient* g = makeGradient(c);
  pixman_image_t* source = makePeerGradient(c);
  std::vector<uint32_t> ours(kSize * kSize, 0), theirs(kSize * kSize, 0);
  pixman_image_t* target = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSize, kSize, theirs.data(), kSize * 4);

  using Clock = std::chrono::steady_clock;
  double xkSeconds = 0, peerSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    fillXk(g, ours.data());
    const auto t1 = Clock::now();
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target, 0, 0, 0, 0, 0, 0, kSize, kSize);
    const auto t2 = Clock::now();
    const double xk = std::chrono::duration<double>(t1 - t0).count();
    xkSeconds += xk;
    peerSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(xk);
  }
  benchmark::DoNotOptimize(ours.data());
  benchmark::DoNotOptimize(theirs.data());
  double difference = 0;
  int largest = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = std::abs(static_cast<int>((ours[i] >> shift) & 0xFF) -
                             static_cast<int>((theirs[i] >> shift) & 0xFF));
      difference += d;
      largest = std::max(largest, d);
    }
  }
  state.counters["d_mean"] = difference / (4.0 * static_cast<double>(ours.size()));
  state.counters["d_max"] = largest;
  pixman_image_unref(target);
  pixman_image_unref(source);
  freeGradient(g);

  const double n = static_cast<double>(state.iterations());
  state.counters["pixman_us"] = peerSeconds / n * 1e6;
  state.counters["xk_us"] = xkSeconds / n * 1e6;
  state.counters["xk/pixman"] = peerSeconds > 0 ? xkSeconds / peerSeconds : 0;
}

void registerCases() {
  struct Named {
    const char* name;
    Case c;
  };
  static const Named cases[] = {
      {"GradientFill/horizontal", {kGradientHorizontal, 0, Peer::Linear}},
      {"GradientFill/linear", {kGradientLinear, 0, Peer::Linear}},
      {"GradientFill/linear_high", {kGradientLinear, 1, Peer::Linear}},
      {"GradientFill/radial", {kGradientRadial, 0, Peer::Radial}},
      {"GradientFill/radial_high", {kGradientRadial, 1, Peer::Radial}},
      {"GradientFill/conical", {kGradientConical, 0, Peer::Conical}},
      {"GradientFill/conical_high", {kGradientConical, 1, Peer::Conical}},
  };
  for (const Named& n : cases)
    benchmark::RegisterBenchmark(n.name, [c = n.c](benchmark::State& state) { runCase(state, c); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

const bool gRegistered = (registerCases(), true);

}  // namespace
