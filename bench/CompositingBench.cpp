// Speed of the compositing operators against pixman's, side by side in the same run: each benchmark
// times our operator and pixman's on identical buffers and reports both and their ratio; a summary
// of all ratios, with the targets they are held to, is printed when the run ends.
#include <pixman.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "graphics/BlendModes.h"
#include "graphics/Compositing.h"

namespace {

struct Size {
  int width, height;
};
// The row 4096x1 holds 4096 pixels in a single line, against 16 lines of 16 in the smallest
// square. Summary finds the 1024x1024 entry by its text in the benchmark name, so without that
// entry no case would be held to the 1.25 target.
const Size kSizes[] = {{16, 16}, {256, 256}, {1024, 1024}, {1920, 1080}, {4096, 1}};

// The values index kSourceNames, so both lists must keep the same order.
enum SourceKind { kOpaque, kClear, kRandom };
const char* const kSourceNames[] = {"opaque", "clear", "random"};

// Pixels have their colours premultiplied by alpha: each channel is drawn from 0 to the pixel's
// own alpha, and an alpha of 0 makes the whole pixel 0. With alpha 100, for instance, rng() % 101
// gives channels of at most 100. The same seed and kind give the same pixels, so runs can be
// compared.
std::vector<uint32_t> makePixels(size_t count, SourceKind kind, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(count);
  for (auto& p : v) {
    uint32_t a = kind == kOpaque ? 255 : kind == kClear ? 0 : rng() % 256;
    p = a << 24;
    for (int c = 0; c < 3; ++c) p |= (a ? rng() % (a + 1) : 0) << (8 * c);
  }
  return v;
}

// One operator of ours paired with the pixman call it is timed against. Opacity has 8 bits and
// maskAlpha 16, so the two must be set to match: 128 * 257 = 0x8080.
struct PeerOp {
  const char* name;
  CompositeOperator ours;
  uint32_t opacity;
  pixman_op_t theirs;
  uint16_t maskAlpha;  // 0: no mask; otherwise pixman composites through a solid mask of this alpha
};

// A name becomes the first part of the key in results(), so two entries with one name would
// overwrite each other. The benchmarks keep references to these entries, which works because the
// table is static.
const PeerOp kPeerOps[] = {
    {"SrcOver", compositeSrcOver, 255, PIXMAN_OP_OVER, 0},
    {"SrcOver@128", compositeSrcOver, 128, PIXMAN_OP_OVER, 0x8080},
    {"Copy@128", compositeCopy, 128, PIXMAN_OP_OVER, 0x8080},
    {"Clear", compositeClear, 255, PIXMAN_OP_CLEAR, 0},
    {"Src", compositeSrc, 255, PIXMAN_OP_SRC, 0},
    {"Dst", compositeDst, 255, PIXMAN_OP_DST, 0},
    {"DstOver", compositeDstOver, 255, PIXMAN_OP_OVER_REVERSE, 0},
    {"SrcIn", compositeSrcIn, 255, PIXMAN_OP_IN, 0},
    {"DstIn", compositeDstIn, 255, PIXMAN_OP_IN_REVERSE, 0},
    {"SrcOut", compositeSrcOut, 255, PIXMAN_OP_OUT, 0},
    {"DstOut", compositeDstOut, 255, PIXMAN_OP_OUT_REVERSE, 0},
    {"SrcAtop", compositeSrcAtop, 255, PIXMAN_OP_ATOP, 0},
    {"DstAtop", compositeDstAtop, 255, PIXMAN_OP_ATOP_REVERSE, 0},
    {"Xor", compositeXor, 255, PIXMAN_OP_XOR, 0},
    {"Plus", compositePlus, 255, PIXMAN_OP_ADD, 0},
    {"Multiply", compositeMultiply, 255, PIXMAN_OP_MULTIPLY, 0},
    {"Screen", compositeScreen, 255, PIXMAN_OP_SCREEN, 0},
    {"Overlay", compositeOverlay, 255, PIXMAN_OP_OVERLAY, 0},
    {"Darken", compositeDarken, 255, PIXMAN_OP_DARKEN, 0},
    {"Lighten", compositeLighten, 255, PIXMAN_OP_LIGHTEN, 0},
    {"Dodge", compositeDodge, 255, PIXMAN_OP_COLOR_DODGE, 0},
    {"Burn", compositeBurn, 255, PIXMAN_OP_COLOR_BURN, 0},
    {"HardLight", compositeHardLight, 255, PIXMAN_OP_HARD_LIGHT, 0},
    {"SoftLight", compositeSoftLight, 255, PIXMAN_OP_SOFT_LIGHT, 0},
    {"Difference", compositeDifference, 255, PIXMAN_OP_DIFFERENCE, 0},
    {"Exclusion", compositeExclusion, 255, PIXMAN_OP_EXCLUSION, 0},
};

struct Result {
  double oursMicros, peerMicros;
};
// Holds the latest result under each full benchmark name, sorted by name for printing. Being a
// local static, it is built on the first call, which the constructor of gSummary makes.
std::map<std::string, Result>& results() {
  static std::map<std::string, Result> r;
  return r;
}

// Prints every ratio once the run is over, marking those above their target: source-over at opacity
// 255 on 1024x1024 at most 1.25 times pixman's time, every other operator at most 2 times.
struct Summary {
  Summary() { results(); }  // built first, so the results outlive the summary
  // Runs when static objects are destroyed, after main has returned, so all benchmarks are
  // finished by then. If no peer benchmark ran, nothing is printed.
  ~Summary() {
    if (results().empty()) return;
    std::printf("\n%-40s %12s %12s %8s\n", "xk / pixman", "xk us", "pixman us", "ratio");
    for (const auto& [name, r] : results()) {
      double ratio = r.peerMicros > 0 ? r.oursMicros / r.peerMicros : 0;
      bool bigEnough = name.find("/1024x1024/") != std::string::npos;
      // The slash in "SrcOver/" keeps "SrcOver@128/..." out of the stricter target. At 3 us
      // against 2 us the ratio is 1.5, which is marked for SrcOver/1024x1024/opaque but not for
      // Xor/1024x1024/opaque.
      double target = name.rfind("SrcOver/", 0) == 0 && bigEnough ? 1.25 : 2.0;
      // Cases where pixman needs 0.5 us or less per call are not marked, whatever their ratio.
      const char* mark = ratio > target && r.peerMicros > 0.5 ? "  above target" : "";
      std::printf("%-40s %12.2f %12.2f %8.2f%s\n", name.c_str(), r.oursMicros, r.peerMicros, ratio, mark);
    }
  }
} gSummary;

using Clock = std::chrono::steady_clock;

// Times a batch of our calls and then a batch of pixman's in every iteration, so both sides meet
// much the same machine conditions. The averages go to the counters and, for Summary, into
// results().
void runPeerBenchmark(benchmark::State& state, const std::string& name, const PeerOp& op, Size size,
                      SourceKind kind) {
  const size_t count = size_t(size.width) * size.height;
  std::vector<uint32_t> src = makePixels(count, kind, 1);
  std::vector<uint32_t> ours = makePixels(count, kRandom, 2);
  // A copy, so both sides start from the same destination but never write to each other's pixels.
  std::vector<uint32_t> theirs = ours;
  const uint32_t stride = uint32_t(size.width) * 4;

  // Pixman uses the vectors' memory in place and does not own it, so src and theirs must not be
  // resized or destroyed before the images are released.
  pixman_image_t* ps =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, size.width, size.height, src.data(), int(stride));
  pixman_image_t* pd =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, size.width, size.height, theirs.data(), int(stride));
  pixman_image_t* pm = nullptr;
  if (op.maskAlpha) {
    // Only the alpha of the mask scales the source, so its colours can stay 0.
    pixman_color_t c = {0, 0, 0, op.maskAlpha};
    pm = pixman_image_create_solid_fill(&c);
  }

  // Enough calls per timed batch that the clock's own cost does not count.
  const int reps = std::max<int>(1, int(65536 / count));
  Clock::duration oursTime{}, theirsTime{};
  int64_t calls = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    // The destination is not reset between calls, so from the second call on each side works on
    // its own earlier output.
    for (int i = 0; i < reps; ++i)
      op.ours(ours.data(), stride, src.data(), stride, uint32_t(size.width), uint32_t(size.height),
              op.opacity);
    auto t1 = Clock::now();
    for (int i = 0; i < reps; ++i)
      pixman_image_composite32(op.theirs, ps, pm, pd, 0, 0, 0, 0, 0, 0, size.width, size.height);
    auto t2 = Clock::now();
    oursTime += t1 - t0;
    theirsTime += t2 - t1;
    calls += reps;
    benchmark::DoNotOptimize(ours.data());
    benchmark::DoNotOptimize(theirs.data());
  }
  // Divided by calls rather than iterations, so the figure is for one call whatever the batch
  // size.
  const double oursMicros = std::chrono::duration<double, std::micro>(oursTime).count() / double(calls);
  const double peerMicros = std::chrono::duration<double, std::micro>(theirsTime).count() / double(calls);
  // The library's own time covers both batches together; these counters are what separates the two
  // sides.
  state.counters["xk_us"] = oursMicros;
  state.counters["pixman_us"] = peerMicros;
  state.counters["ratio"] = peerMicros > 0 ? oursMicros / peerMicros : 0;
  state.SetItemsProcessed(int64_t(state.iterations()) * reps * int64_t(count));
  // The library may run a benchmark several times while it looks for a long enough iteration
  // count; each run replaces the entry, so the last one is reported.
  results()[name] = {oursMicros, peerMicros};

  if (pm) pixman_image_unref(pm);
  pixman_image_unref(pd);
  pixman_image_unref(ps);
}

// Operators pixman has no counterpart of, timed alone on 1024x1024 random pixels.
struct SoloOp {
  const char* name;
  CompositeOperator op;
};
const SoloOp kSoloOps[] = {
    {"BoolAnd", compositeBoolAnd},
    {"BoolXor", compositeBoolXor},
    {"BoolInvert", compositeBoolInvert},
    {"BoolAndOpaque", compositeBoolAndOpaque},
    {"BoolXorOpaque", compositeBoolXorOpaque},
    {"Average", compositeAverage},
    {"AddPin", compositeAddPin},
    {"SubWrap", compositeSubWrap},
    {"Transparent", compositeTransparent},
    {"AverageOpaque", compositeAverageOpaque},
    {"MultiplyOpaque", compositeMultiplyOpaque},
    {"OverlayOpaque", compositeOverlayOpaque},
    {"DodgeOpaque", compositeDodgeOpaque},
    {"SoftLightOpaque", compositeSoftLightOpaque},
    {"DifferenceOpaque", compositeDifferenceOpaque},
    {"Copy", compositeCopy},
};

// No batching is needed here, as one call already covers 1,048,576 pixels. Nothing is added to
// results(), so these operators do not appear in the summary.
void runSoloBenchmark(benchmark::State& state, const SoloOp& op) {
  const uint32_t side = 1024;
  std::vector<uint32_t> src = makePixels(size_t(side) * side, kRandom, 1);
  std::vector<uint32_t> dst = makePixels(size_t(side) * side, kRandom, 2);
  for (auto _ : state) {
    op.op(dst.data(), side * 4, src.data(), side * 4, side, side, 255);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
}

// Registers every operator with every size and source kind, then the solo operators. The return
// value exists only so that the call can initialise gRegistered.
int registerAll() {
  for (const PeerOp& op : kPeerOps)
    for (const Size& size : kSizes)
      for (SourceKind kind : {kOpaque, kClear, kRandom}) {
        // Gives names such as "SrcOver/1024x1024/opaque". Summary searches for these parts and
        // their slashes, so a change of format must be made there too.
        std::string name = std::string(op.name) + "/" + std::to_string(size.width) + "x" +
                           std::to_string(size.height) + "/" + kSourceNames[kind];
        // The lambda runs long after this loop has ended, so it copies name, size and kind; op may
        // stay a reference because it points into the static table.
        benchmark::RegisterBenchmark(
            name.c_str(),
            [name, &op, size, kind](benchmark::State& s) { runPeerBenchmark(s, name, op, size, kind); })
            ->MinTime(0.05)
            ->Unit(benchmark::kMicrosecond);
      }
  for (const SoloOp& op : kSoloOps)
    benchmark::RegisterBenchmark((std::string("XkOnly/") + op.name + "/1024x1024/random").c_str(),
                                 [&op](benchmark::State& s) { runSoloBenchmark(s, op); })
        ->MinTime(0.05)
        ->Unit(benchmark::kMicrosecond);
  return 0;
}

// Initialising this constant registers the benchmarks before main starts. It stands below the
// tables because objects in one file are initialised in order.
const int gRegistered = registerAll();

}  // namespace
