// Scaling and turning pictures against pixman, side by side in the same run: a 1024 x 1024
// picture scaled to 1600 x 1600 and to 640 x 640 by nearest pixel, bilinear and cubic spline
// against pixman's nearest, bilinear and separable cubic convolution filters under a scale
// transform, and a smoothed 30-degree turn against pixman's bilinear rotation. Counters: ours_ns,
// peer_ns, ours_per_peer and, where one is set, the target the ratio is held to.
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

#include "images/paint/Resampling.h"
#include "images/paint/Rotation.h"
#include "platform/Bitmap.h"

namespace {

constexpr int kSide = 1024;

// A premultiplied picture of smooth gradients with noise, so neither side meets flat runs only.
Bitmap* makePicture() {
  Bitmap* bitmap = newBitmap(32, kSide, kSide);
  std::mt19937 random(46);
  for (int y = 0; y < kSide; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bitmap->data + size_t(y) * bitmap->bytesPerRow);
    for (int x = 0; x < kSide; ++x) {
      const uint32_t a = 255 - (random() % 32);
      const uint32_t r = (x / 4) % 256 * a / 255, g = (y / 4) % 256 * a / 255, b = (random() % 256) * a / 255;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return bitmap;
}

const Bitmap& picture() {
  static Bitmap* shared = makePicture();
  return *shared;
}

pixman_image_t* wrap(const Bitmap& bitmap) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, bitmap.width, bitmap.height,
                                  reinterpret_cast<uint32_t*>(bitmap.data), int(bitmap.bytesPerRow));
}

// The time of one run of the work in nanoseconds. Each iteration times both sides one after the
// other, so a busy machine slows both alike.
template <typename Work>
double timeOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void report(benchmark::State& state, double ours, double peer, double target) {
  state.counters["ours_ns"] = ours;
  state.counters["peer_ns"] = peer;
  state.counters["ours_per_peer"] = ours / peer;
  if (target > 0) state.counters["target"] = target;
}

// Arguments: the target side, the quality (0 nearest, 1 bilinear, 2 spline).
void BM_ScaleAgainstPixman(benchmark::State& state) {
  const int side = int(state.range(0));
  const uint8_t quality = uint8_t(state.range(1));
  const Bitmap& source = picture();
  Bitmap* ours = newBitmap(32, uint16_t(side), uint16_t(side));
  Bitmap* theirs = newBitmap(32, uint16_t(side), uint16_t(side));
  pixman_image_t* from = wrap(source);
  pixman_image_t* to = wrap(*theirs);
  const double scale = double(kSide) / side;
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale));
  pixman_image_set_transform(from, &transform);
  pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
  pixman_fixed_t* parameters = nullptr;
  int count = 0;
  if (quality == 2) {
    // Cubic reconstruction; a reduction also averages each target's footprint.
    const pixman_kernel_t sample = scale > 1 ? PIXMAN_KERNEL_BOX : PIXMAN_KERNEL_IMPULSE;
    parameters = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(scale), pixman_double_to_fixed(scale), PIXMAN_KERNEL_CUBIC,
        PIXMAN_KERNEL_CUBIC, sample, sample, 4, 4);
    pixman_image_set_filter(from, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
  } else {
    pixman_image_set_filter(from, quality == 1 ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  double oursNs = std::numeric_limits<double>::infinity(), peerNs = oursNs;
  for (auto _ : state) {
    oursNs =
        std::min(oursNs, timeOf([&] { benchmark::DoNotOptimize(resampleBitmap(source, *ours, quality)); }));
    peerNs =
        std::min(peerNs, timeOf([&] {
                   pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, side, side);
                 }));
  }
  free(parameters);
  pixman_image_unref(from);
  pixman_image_unref(to);
  deleteBitmap(ours);
  deleteBitmap(theirs);
  report(state, oursNs, peerNs, quality == 0 ? 1.5 : quality == 1 ? 2.0 : 2.5);
}
BENCHMARK(BM_ScaleAgainstPixman)
    ->ArgsProduct({{1600, 640}, {0, 1, 2}})
    ->ArgNames({"side", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// A smoothed turn by 30 degrees, each side making a picture that holds the whole turned source.
void BM_TurnAgainstPixman(benchmark::State& state) {
  const Bitmap& source = picture();
  Bitmap* turned = rotateBitmap(source, 30, 1);
  const int w = turned->width, h = turned->height;
  Bitmap* theirs = newBitmap(32, uint16_t(w), uint16_t(h));
  pixman_image_t* from = wrap(source);
  pixman_image_t* to = wrap(*theirs);
  // Target to source: about the centres, turned back by the angle.
  const double c = std::cos(30 * M_PI / 180), s = std::sin(30 * M_PI / 180);
  const double dx = w / 2.0, dy = h / 2.0, sx = kSide / 2.0, sy = kSide / 2.0;
  pixman_transform_t transform = {
      {{pixman_double_to_fixed(c), pixman_double_to_fixed(-s), pixman_double_to_fixed(sx - c * dx + s * dy)},
       {pixman_double_to_fixed(s), pixman_double_to_fixed(c), pixman_double_to_fixed(sy - s * dx - c * dy)},
       {0, 0, pixman_fixed_1}}};
  pixman_image_set_transform(from, &transform);
  pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  double oursNs = std::numeric_limits<double>::infinity(), peerNs = oursNs;
  for (auto _ : state) {
    oursNs = std::min(oursNs, timeOf([&] {
                        deleteBitmap(turned);
                        turned = rotateBitmap(source, 30, 1);
                      }));
    peerNs = std::min(peerNs, timeOf([&] {
                        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, w, h);
                      }));
  }
  pixman_image_unref(from);
  pixman_image_unref(to);
  deleteBitmap(turned);
  deleteBitmap(theirs);
  report(state, oursNs, peerNs, 0);
}
BENCHMARK(BM_TurnAgainstPixman)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
