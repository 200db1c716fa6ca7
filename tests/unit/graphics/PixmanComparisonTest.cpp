// Compares the compositing operators with pixman's on a large buffer of random premultiplied pixels.
#if XK_HAVE_PIXMAN

#include <pixman.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/BlendModes.h"
#include "graphics/Compositing.h"

namespace {

// Both libraries composite the same generated pixels, and the worst channel difference is held to
// a tolerance set for each operator. The generator fills square buffers from fixed seeds, two
// wrappers run pixman and the local operator on separate copies of the destination, and the tests
// walk tables that pair the functions. Rows are packed, so a stride is 1024 * 4 = 4096 bytes.
constexpr int kSide = 1024;

// The fixed seed makes each run repeat the same pixels, so a failure can be reproduced.
std::vector<uint32_t> randomPremultiplied(uint32_t seed, bool opaque) {
  std::mt19937 rng(seed);
  std::vector<uint32_t> v(size_t(kSide) * kSide);
  for (auto& p : v) {
    // About one pixel in eight is forced to alpha 0 and one in eight to 255, so that both extremes
    // occur often; opaque overrides the choice with 255.
    uint32_t kind = rng() % 8, a = opaque || kind == 1 ? 255 : kind == 0 ? 0 : rng() % 256;
    p = a << 24;
    // Drawing modulo a + 1 keeps each colour at or below alpha, as premultiplied pixels require;
    // alpha 0 leaves the whole pixel 0.
    for (int c = 0; c < 3; ++c) p |= (a ? rng() % (a + 1) : 0) << (8 * c);
  }
  return v;
}

// The images wrap the vectors' memory without copying it, so compositing writes straight into dst.
// Taking both vectors by value leaves the caller's buffers unchanged for the next operator.
std::vector<uint32_t> viaPixman(pixman_op_t op, std::vector<uint32_t> src, std::vector<uint32_t> dst) {
  pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src.data(), kSide * 4);
  pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
  pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
  pixman_image_unref(s);
  pixman_image_unref(d);
  return dst;
}

// The destination is a copy here too, so every table entry starts from the same pixels.
std::vector<uint32_t> viaOurs(CompositeOperator op, const std::vector<uint32_t>& src,
                              std::vector<uint32_t> dst) {
  op(dst.data(), kSide * 4, src.data(), kSide * 4, kSide, kSide, 255);
  return dst;
}

// The largest difference of one channel between the two results.
int largestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // Channels are compared one by one because a packed difference misleads: 0x0100 and 0x00FF
  // differ by 1 as integers but by 255 in blue. The casts to int keep the subtraction signed.
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i)
    for (int c = 0; c < 32; c += 8)
      worst = std::max(worst, std::abs(int((a[i] >> c) & 0xFF) - int((b[i] >> c) & 0xFF)));
  return worst;
}

// A tolerance of 0 demands identical pixels; otherwise it is the largest difference allowed in one
// channel, alpha included.
struct Pair {
  const char* name;
  CompositeOperator ours;
  pixman_op_t theirs;
  int tolerance;
};

TEST(PixmanComparison, OperatorsAgreeWithPixman) {
  const auto src = randomPremultiplied(1, false);
  const auto dst = randomPremultiplied(2, false);
  // Copy shares pixman's OVER with source-over, so both must give the same result on these
  // translucent pixels.
  const Pair pairs[] = {
      {"source-over", compositeSrcOver, PIXMAN_OP_OVER, 0},
      {"copy", compositeCopy, PIXMAN_OP_OVER, 0},
      {"source-in", compositeSrcIn, PIXMAN_OP_IN, 0},
      {"source-out", compositeSrcOut, PIXMAN_OP_OUT, 0},
      {"destination-over", compositeDstOver, PIXMAN_OP_OVER_REVERSE, 0},
      {"destination-in", compositeDstIn, PIXMAN_OP_IN_REVERSE, 0},
      {"destination-out", compositeDstOut, PIXMAN_OP_OUT_REVERSE, 0},
      {"source", compositeSrc, PIXMAN_OP_SRC, 0},
      {"clear", compositeClear, PIXMAN_OP_CLEAR, 0},
      {"plus", compositePlus, PIXMAN_OP_ADD, 0},
      {"source-atop", compositeSrcAtop, PIXMAN_OP_ATOP, 1},
      {"destination-atop", compositeDstAtop, PIXMAN_OP_ATOP_REVERSE, 1},
      {"xor", compositeXor, PIXMAN_OP_XOR, 1},
      {"multiply", compositeMultiply, PIXMAN_OP_MULTIPLY, 2},
      {"screen", compositeScreen, PIXMAN_OP_SCREEN, 2},
      {"overlay", compositeOverlay, PIXMAN_OP_OVERLAY, 2},
      {"darken", compositeDarken, PIXMAN_OP_DARKEN, 2},
      {"lighten", compositeLighten, PIXMAN_OP_LIGHTEN, 2},
      {"hard light", compositeHardLight, PIXMAN_OP_HARD_LIGHT, 2},
      {"difference", compositeDifference, PIXMAN_OP_DIFFERENCE, 2},
      {"exclusion", compositeExclusion, PIXMAN_OP_EXCLUSION, 2},
  };
  // EXPECT_LE lets the loop go on after a mismatch, so one run reports every operator that
  // differs, by name.
  for (const Pair& p : pairs)
    EXPECT_LE(largestDifference(viaOurs(p.ours, src, dst), viaPixman(p.theirs, src, dst)), p.tolerance)
        << p.name;
}

// The opaque-destination blend operators over opaque pixels against pixman's on the same pixels.
TEST(PixmanComparison, OpaqueDestinationBlendsAgreeWithPixman) {
  const auto src = randomPremultiplied(3, false);
  // Only the destination is opaque; the source keeps mixed alphas, so the blends still have to
  // weigh in source coverage.
  const auto dst = randomPremultiplied(4, true);
  const Pair pairs[] = {
      {"multiply", compositeMultiplyOpaque, PIXMAN_OP_MULTIPLY, 2},
      {"overlay", compositeOverlayOpaque, PIXMAN_OP_OVERLAY, 2},
      {"darken", compositeDarkenOpaque, PIXMAN_OP_DARKEN, 2},
      {"lighten", compositeLightenOpaque, PIXMAN_OP_LIGHTEN, 2},
      {"hard light", compositeHardLightOpaque, PIXMAN_OP_HARD_LIGHT, 2},
      {"difference", compositeDifferenceOpaque, PIXMAN_OP_DIFFERENCE, 2},
      {"exclusion", compositeExclusionOpaque, PIXMAN_OP_EXCLUSION, 2},
  };
  for (const Pair& p : pairs)
    EXPECT_LE(largestDifference(viaOurs(p.ours, src, dst), viaPixman(p.theirs, src, dst)), p.tolerance)
        << p.name;
}

}  // namespace

#endif
