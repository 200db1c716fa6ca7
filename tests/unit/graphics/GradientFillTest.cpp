// Pixel tests of gradient fills: every kind at both qualities, repeat, mirror, wrap, coverage.
#include "graphics/GradientFill.h"

#include <gtest/gtest.h>

#include "GradientTestSupport.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
const std::vector<StopSpec> kBlackToWhite = {{0, kBlack}, {65535, kWhite}};
const std::vector<StopSpec> kRedToBlue = {{0, 0xFFFF0000u}, {65535, 0xFF0000FFu}};

// The linear gradient along x from pixel 0 to pixel 100: U = 327 + 655x at normal quality.
GradientPtr alongX(uint32_t quality = 0, uint8_t repeat = 1, bool mirror = false, bool wrap = false) {
  return makeGradient(kGradientLinear, {0, 0}, {100, 0}, {0, 100}, kBlackToWhite, quality, repeat, mirror,
                      wrap);
}

TEST(GradientFillTest, LinearRampEndsMidpointAndBeyond) {
  struct Case {
    uint32_t quality;
    uint32_t x0, x49, x50, x99, x100, x250;
  };
  for (const Case& c : {Case{0, 0xFF010101, 0xFF7E7E7E, 0xFF808080, 0xFFFDFDFD, kWhite, kWhite},
                        Case{1, 0xFF000000, 0xFF7D7D7D, 0xFF808080, 0xFFFCFCFC, kWhite, kWhite}}) {
    PixelCanvas canvas(256, 2);
    ASSERT_TRUE(fillGradient(*alongX(c.quality), canvas.bounds(), canvas.bounds(), canvas));
    for (int y = 0; y < 2; ++y) {
      EXPECT_EQ(canvas.at(0, y), c.x0) << c.quality;
      EXPECT_EQ(canvas.at(49, y), c.x49) << c.quality;
      EXPECT_EQ(canvas.at(50, y), c.x50) << c.quality;
      EXPECT_EQ(canvas.at(99, y), c.x99) << c.quality;
      EXPECT_EQ(canvas.at(100, y), c.x100) << c.quality;
      EXPECT_EQ(canvas.at(250, y), c.x250) << c.quality;
    }
  }
  // Left of the origin the first colour holds.
  PixelCanvas canvas(32, 1);
  auto shifted = makeGradient(kGradientLinear, {10, 0}, {110, 0}, {10, 100}, kBlackToWhite);
  ASSERT_TRUE(fillGradient(*shifted, canvas.bounds(), canvas.bounds(), canvas));
  EXPECT_EQ(canvas.at(0, 0), kBlack);
  EXPECT_EQ(canvas.at(9, 0), kBlack);
  EXPECT_EQ(canvas.at(10, 0), 0xFF010101u);
}

TEST(GradientFillTest, RepeatMirrorAndWrap) {
  struct Case {
    const char* name;
    uint8_t repeat;
    bool mirror, wrap;
    uint32_t x49, x50, x99, x100, x150, x199, x200, x250;
  };
  const Case cases[] = {
      // Starts again from nearly black halfway.
      {"repeat 2", 2, false, false, 0xFFFCFCFC, 0xFF020202, 0xFFFCFCFC, kWhite, kWhite, kWhite, kWhite,
       kWhite},
      // Rises to the primary point and falls back to black at twice the distance.
      {"mirror wrap", 1, true, true, 0xFF7E7E7E, 0xFF808080, 0xFFFDFDFD, 0xFFFDFDFD, 0xFF7E7E7E, 0xFF010101,
       kBlack, 0xFF808080},
      // Past the primary point: the first colour for an even repeat, the last for an odd one.
      {"mirror 2", 2, true, false, 0xFFFCFCFC, 0xFFFCFCFC, 0xFF020202, kBlack, kBlack, kBlack, kBlack,
       kBlack},
      {"mirror 3", 3, true, false, 0xFF838383, 0xFF7B7B7B, 0xFFFAFAFA, kWhite, kWhite, kWhite, kWhite,
       kWhite},
      {"wrap 2", 2, false, true, 0xFFFCFCFC, 0xFF020202, 0xFFFCFCFC, 0xFF020202, 0xFF020202, 0xFFFBFBFB,
       0xFF010101, 0xFF010101},
      {"mirror wrap 2", 2, true, true, 0xFFFCFCFC, 0xFFFCFCFC, 0xFF020202, 0xFF020202, 0xFFFCFCFC, 0xFF030303,
       0xFF010101, 0xFFFDFDFD},
  };
  for (const Case& c : cases) {
    PixelCanvas canvas(256, 1);
    ASSERT_TRUE(
        fillGradient(*alongX(0, c.repeat, c.mirror, c.wrap), canvas.bounds(), canvas.bounds(), canvas));
    EXPECT_EQ(canvas.at(49, 0), c.x49) << c.name;
    EXPECT_EQ(canvas.at(50, 0), c.x50) << c.name;
    EXPECT_EQ(canvas.at(99, 0), c.x99) << c.name;
    EXPECT_EQ(canvas.at(100, 0), c.x100) << c.name;
    EXPECT_EQ(canvas.at(150, 0), c.x150) << c.name;
    EXPECT_EQ(canvas.at(199, 0), c.x199) << c.name;
    EXPECT_EQ(canvas.at(200, 0), c.x200) << c.name;
    EXPECT_EQ(canvas.at(250, 0), c.x250) << c.name;
  }
}

TEST(GradientFillTest, EveryPositionKindAtBothQualities) {
  // Origin (32, 32), primary (96, 32), secondary (32, 96); red at 0 to blue at 65535. Pixels
  // (40, 36), (80, 50), (20, 10) and (33, 33).
  struct Case {
    uint32_t kind, quality;
    uint32_t expected[4];
  };
  const Case cases[] = {
      {kGradientLinear, 0, {0xFFDE0021, 0xFF3F00C0, 0xFFFF0000, 0xFFFA0005}},
      {kGradientLinear, 1, {0xFFDE0021, 0xFF3F00C0, 0xFFFF0000, 0xFFFA0005}},
      {kGradientRadial, 0, {0xFFD90026, 0xFF3100CE, 0xFF9E0061, 0xFFF70008}},
      {kGradientRadial, 1, {0xFFD90025, 0xFF3100CD, 0xFF9E0060, 0xFFF70007}},
      {kGradientConical, 0, {0xFFEC0013, 0xFFF1000E, 0xFF5400AB, 0xFFE0001F}},
      {kGradientConical, 1, {0xFFEB0013, 0xFFF0000E, 0xFF5400AA, 0xFFDF0020}},
      {kGradientSquare, 0, {0xFFDE0021, 0xFF3F00C0, 0xFFAA0055, 0xFFFA0005}},
      {kGradientSquare, 1, {0xFFDE0021, 0xFF3F00C0, 0xFFAA0055, 0xFFF90005}},
      {kGradientSpiral, 0, {0xFFED0012, 0xFF4000BF, 0xFF4B00B4, 0xFF1800E7}},
      {kGradientSpiral, 1, {0xFFED0012, 0xFF4000BF, 0xFF4A00B4, 0xFF1800E6}},
      {kGradientXY, 0, {0xFFFD0002, 0xFFC80037, 0xFFF0000F, 0xFFFF0000}},
      {kGradientXY, 1, {0xFFFD0002, 0xFFC80037, 0xFFF0000E, 0xFFFF0000}},
      {kGradientSqrtXY, 0, {0xFFE70018, 0xFF880077, 0xFFC1003E, 0xFFFA0005}},
      {kGradientSqrtXY, 1, {0xFFE70018, 0xFF880076, 0xFFC0003E, 0xFFFA0005}},
  };
  const int points[4][2] = {{40, 36}, {80, 50}, {20, 10}, {33, 33}};
  for (const Case& c : cases) {
    PixelCanvas canvas(128, 64);
    auto g = makeGradient(c.kind, {32, 32}, {96, 32}, {32, 96}, kRedToBlue, c.quality);
    ASSERT_TRUE(fillGradient(*g, canvas.bounds(), canvas.bounds(), canvas));
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(canvas.at(points[i][0], points[i][1]), c.expected[i])
          << "kind " << c.kind << " quality " << c.quality << " point " << i;
  }
}

TEST(GradientFillTest, PositionFunctions) {
  struct Case {
    uint32_t kind;
    int32_t u, v;
    uint32_t repeat;
    bool mirror, wrap;
    int32_t expected;
  };
  const Case cases[] = {
      {kGradientLinear, -5, 9, 1, false, false, -5},
      {kGradientRadial, 3000, 4000, 1, false, false, 5000},
      {kGradientRadial, 70000, 0, 1, false, false, 65536},  // past the bound: no root taken
      {kGradientRadial, 70000, 0, 1, false, true, 70000 & 0xFFFF},
      {kGradientConical, 100, 0, 1, false, false, 0},
      {kGradientConical, 0, 100, 1, false, false, (402 * 10433) >> 8},
      {kGradientConical, 65535, -256, 1, false, false, 65491},  // just before a full turn
      {kGradientSquare, -7, 3, 1, false, false, 7},
      {kGradientSquare, INT32_MIN, 0, 1, false, false, INT32_MIN},  // magnitude 2^31 wraps
      {kGradientSpiral, 1000, 0, 1, false, false, 1000},
      {kGradientSpiral, 0, -1000, 1, false, false, 1000 + 16384},  // (-402 x 10433) >> 8 = -16384
      {kGradientSpiral, 0, 1000, 1, false, false, 1000 + 49150},   // angle 402 - 1608 = -1206
      {kGradientSpiral, 70000, 0, 1, false, false, 70000 % 65535},
      {kGradientXY, -65535, 30000, 1, false, false, 30000},
      {kGradientSqrtXY, 400, -900, 1, false, false, 600},
      {kGradientLinear, 40000, 0, 2, false, false, 80000 & 0xFFFF},
      {kGradientLinear, 65535, 0, 2, false, false, 65535},  // the ends are not repeated
      {kGradientLinear, 70000, 0, 2, true, false, -70000},
      {kGradientLinear, 70000, 0, 3, true, false, 70000},
      {kGradientLinear, 40000, 0, 2, true, false, 65535 - (80000 & 0xFFFF)},
      {kGradientLinear, 70000, 0, 1, true, true, 65535 - (70000 & 0xFFFF)},
      {kGradientLinear, -1, 0, 1, true, true, 0},
      {kGradientLinear, 2, 0, 1, false, false, 2},
      {kGradientNone, 100, 100, 1, false, false, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gradientPosition(c.kind, c.u, c.v, c.repeat, c.mirror, c.wrap), c.expected)
        << "kind " << c.kind << " u " << c.u << " v " << c.v << " repeat " << c.repeat;
}

TEST(GradientFillTest, ConicalNeverReachesTheLastStop) {
  // Pixel (256, 0) lies one angle unit short of a full turn around (0, 2): position 65491,
  // whose 255-mix has weight (65491 x 0xFF00) >> 24 = 254.
  for (uint32_t quality : {0u, 1u}) {
    PixelCanvas canvas(260, 1);
    auto g = makeGradient(kGradientConical, {0, 2}, {300, 2}, {0, 302}, kBlackToWhite, quality);
    ASSERT_TRUE(fillGradient(*g, canvas.bounds(), canvas.bounds(), canvas));
    EXPECT_EQ(canvas.at(256, 0), 0xFFFEFEFEu) << quality;
  }
}

TEST(GradientFillTest, RowStateFollowsTheRasterizer) {
  // U along y: dU/dy = 655, and the area starts at row 20.
  for (uint32_t quality : {0u, 1u}) {
    PixelCanvas canvas(10, 64);
    auto g = makeGradient(kGradientLinear, {0, 0}, {0, 100}, {100, 0}, kBlackToWhite, quality);
    const Rect clip{0, 20, 10, 44};
    ASSERT_TRUE(fillGradient(*g, canvas.bounds(), clip, canvas));
    const uint32_t rows[2][3] = {{0xFF343434, 0xFF363636, 0xFF9A9A9A}, {0xFF333333, 0xFF363636, 0xFF999999}};
    const uint32_t* expected = rows[quality];
    EXPECT_EQ(canvas.at(5, 19), 0u);
    EXPECT_EQ(canvas.at(5, 20), expected[0]) << quality;
    EXPECT_EQ(canvas.at(5, 21), expected[1]) << quality;
    EXPECT_EQ(canvas.at(5, 60), expected[2]) << quality;
  }
}

TEST(GradientFillTest, TranslucentStopsCompositeSourceOver) {
  // Half-transparent red to blue over opaque green; at x = 50 the colour is 0x80800080.
  const std::vector<StopSpec> stops = {{0, 0x80FF0000u}, {65535, 0x800000FFu}};
  for (uint32_t quality : {0u, 1u}) {
    PixelCanvas canvas(100, 1, 0xFF00FF00u);
    auto g = makeGradient(kGradientLinear, {0, 0}, {100, 0}, {0, 100}, stops, quality);
    ASSERT_TRUE(fillGradient(*g, canvas.bounds(), canvas.bounds(), canvas));
    EXPECT_EQ(canvas.at(50, 0), 0xFF407F40u) << quality;
  }
  // Ramp entries too: 0x80800000 + green x 127 / 255.
  PixelCanvas ramp(4, 1, 0xFF00FF00u);
  auto horizontal = makeGradient(kGradientHorizontal, {0, 0}, {0, 0}, {0, 0}, {{0, 0x80FF0000u}});
  ASSERT_TRUE(fillGradient(*horizontal, ramp.bounds(), ramp.bounds(), ramp));
  EXPECT_EQ(ramp.at(3, 0), 0xFF807F00u);
  // A stop colour with alpha 0 leaves the destination as it was.
  PixelCanvas canvas(16, 4, 0x80402010u);
  auto clear = makeGradient(kGradientRadial, {0, 0}, {16, 0}, {0, 16}, {{0, 0x00FFFFFFu}});
  ASSERT_TRUE(fillGradient(*clear, canvas.bounds(), canvas.bounds(), canvas));
  for (uint32_t p : canvas.pixels) EXPECT_EQ(p, 0x80402010u);
}

TEST(GradientFillTest, CoverageAtAnEdge) {
  // The polygon's left edge at x = 2.5: pixel 2 gets coverage 128, pixels left of it nothing.
  const TestPolygon polygon = {640, 0, 2048, 0, 2048, 256, 640, 256, 640, 0};
  const uint32_t background = 0xFF204060u;
  // Kinds 3-9: a = 255 x 128 / 255 = 128; colour x 128 / 255 + background x 127 / 255.
  PixelCanvas linear(8, 1, background);
  auto solid = makeGradient(kGradientLinear, {0, 0}, {8, 0}, {0, 8}, {{0, 0xFFFF8000u}});
  ASSERT_TRUE(fillGradient(*solid, linear.bounds(), linear.bounds(), linear, linear.bounds(), polygon));
  EXPECT_EQ(linear.at(1, 0), background);
  EXPECT_EQ(linear.at(2, 0), 0xFF906030u);
  EXPECT_EQ(linear.at(3, 0), 0xFFFF8000u);
  // Ramp kinds: the premultiplied entry x 128 / 255, then over by its alpha.
  PixelCanvas ramp(8, 1, background);
  auto horizontal = makeGradient(kGradientHorizontal, {0, 0}, {0, 0}, {0, 0}, {{0, 0xFFFF8000u}});
  ASSERT_TRUE(fillGradient(*horizontal, ramp.bounds(), ramp.bounds(), ramp, ramp.bounds(), polygon));
  EXPECT_EQ(ramp.at(1, 0), background);
  EXPECT_EQ(ramp.at(2, 0), 0xFF906030u);
  EXPECT_EQ(ramp.at(3, 0), 0xFFFF8000u);
}

TEST(GradientFillTest, HorizontalAndVerticalRamps) {
  // The right half of a 100-wide box samples positions 32767 to 65535.
  uint32_t start, end;
  rampRange(0, 100, 50, 50, &start, &end);
  EXPECT_EQ(start, 32767u);
  EXPECT_EQ(end, 65535u);
  rampRange(0, 100, 0, 50, &start, &end);
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 32767u);
  rampRange(0, 100, 25, 50, &start, &end);
  EXPECT_EQ(start, 16383u);
  EXPECT_EQ(end, 49151u);

  PixelCanvas canvas(100, 2);
  auto horizontal = makeGradient(kGradientHorizontal, {0, 0}, {0, 0}, {0, 0}, kBlackToWhite);
  ASSERT_TRUE(fillGradient(*horizontal, canvas.bounds(), Rect{50, 0, 50, 2}, canvas));
  EXPECT_EQ(canvas.at(49, 0), 0u);
  EXPECT_EQ(canvas.at(50, 0), 0xFF7F7F7Fu);  // weight 32767 x 255 / 65535 = 127
  EXPECT_EQ(canvas.at(99, 1), kWhite);

  // Vertical, at a quality that kinds 3-9 do not draw: ramps ignore it. 0, 32767, 65535.
  PixelCanvas column(1, 3);
  auto vertical = makeGradient(kGradientVertical, {0, 0}, {0, 0}, {0, 0}, kRedToBlue, 3);
  ASSERT_TRUE(fillGradient(*vertical, column.bounds(), column.bounds(), column));
  EXPECT_EQ(column.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(column.at(0, 1), 0xFF80007Fu);
  EXPECT_EQ(column.at(0, 2), 0xFF0000FFu);

  // Translucent entries are premultiplied once.
  PixelCanvas translucent(1, 1);
  auto half = makeGradient(kGradientVertical, {0, 0}, {0, 0}, {0, 0}, {{0, 0x80FF0000u}});
  ASSERT_TRUE(fillGradient(*half, translucent.bounds(), translucent.bounds(), translucent));
  EXPECT_EQ(translucent.at(0, 0), 0x80800000u);
}

TEST(GradientFillTest, RampSampling) {
  const std::vector<StopSpec> specs = {
      {0, 0xFF000000u}, {100, 0xFF0000FFu}, {100, 0xFFFF0000u}, {200, 0xFFFFFFFFu}};
  auto g = makeGradient(kGradientHorizontal, {0, 0}, {0, 0}, {0, 0}, specs);
  // Positions 0, 50, 100, 150, 200, 250.
  uint32_t* colours = sampleGradientRamp(g->stops, g->stopCount, 0, 250, 6);
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ(colours[0], 0xFF000000u);
  EXPECT_EQ(colours[1], 0xFF00007Fu);  // weight 50 x 255 / 100 = 127
  EXPECT_EQ(colours[2], 0xFF0000FFu);  // on a stop: the first stop of that offset
  EXPECT_EQ(colours[3], 0xFFFF7F7Fu);
  EXPECT_EQ(colours[4], 0xFFFFFFFFu);
  EXPECT_EQ(colours[5], 0xFFFFFFFFu);
  freeMemory(colours);
  colours = sampleGradientRamp(g->stops, g->stopCount, 150, 250, 1);
  EXPECT_EQ(colours[0], 0xFFFF7F7Fu);
  freeMemory(colours);
  EXPECT_EQ(sampleGradientRamp(g->stops, g->stopCount, 0, 1, 0), nullptr);
}

TEST(GradientFillTest, NothingToDraw) {
  const Rect box{0, 0, 16, 16};
  struct Case {
    const char* name;
    GradientPtr gradient;
    Rect clip;
  };
  Case cases[] = {
      {"kind 0", makeGradient(kGradientNone, {0, 0}, {8, 0}, {0, 8}, kBlackToWhite), box},
      {"kind 10", makeGradient(10, {0, 0}, {8, 0}, {0, 8}, kBlackToWhite), box},
      {"quality 2", makeGradient(kGradientRadial, {0, 0}, {8, 0}, {0, 8}, kBlackToWhite, 2), box},
      {"quality 3", makeGradient(kGradientLinear, {0, 0}, {8, 0}, {0, 8}, kBlackToWhite, 3), box},
      {"collinear", makeGradient(kGradientLinear, {0, 0}, {8, 0}, {16, 0}, kBlackToWhite), box},
      {"no stops", makeGradient(kGradientLinear, {0, 0}, {8, 0}, {0, 8}, {}), box},
      {"no stops ramp", makeGradient(kGradientHorizontal, {0, 0}, {8, 0}, {0, 8}, {}), box},
      {"outside", makeGradient(kGradientHorizontal, {0, 0}, {8, 0}, {0, 8}, kBlackToWhite),
       Rect{16, 0, 4, 4}},
  };
  for (Case& c : cases) EXPECT_EQ(setupGradientCombiner(c.gradient.get(), &box, &c.clip), nullptr) << c.name;
}

TEST(GradientFillTest, SpansBeyondTheAreaStayInBounds) {
  // The rasterizer's clip is wider than the area: high quality works in pieces of the area's
  // width and matches a fill whose area is wide; ramps hold the edge entries.
  auto g = makeGradient(kGradientRadial, {20, 2}, {60, 2}, {20, 42}, kRedToBlue, 1);
  PixelCanvas narrow(80, 4), wide(80, 4);
  ASSERT_TRUE(fillGradient(*g, Rect{0, 0, 7, 4}, wide.bounds(), narrow, narrow.bounds()));
  ASSERT_TRUE(fillGradient(*g, wide.bounds(), wide.bounds(), wide));
  EXPECT_EQ(narrow.pixels, wide.pixels);

  auto ramp = makeGradient(kGradientHorizontal, {0, 0}, {0, 0}, {0, 0}, kRedToBlue);
  PixelCanvas edge(20, 1);
  ASSERT_TRUE(fillGradient(*ramp, Rect{5, 0, 10, 1}, edge.bounds(), edge, edge.bounds()));
  EXPECT_EQ(edge.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(edge.at(19, 0), 0xFF0000FFu);
}

TEST(GradientFillTest, SetUpAfterAFillThatNeverEnded) {
  // A fill whose end never came (the rasterizer skips every call when it cannot get its cell
  // buffer) leaves its buffers to the next set-up of its form, which frees them.
  auto high = makeGradient(kGradientLinear, {0, 0}, {8, 0}, {0, 8}, kBlackToWhite, 1);
  auto ramp = makeGradient(kGradientVertical, {0, 0}, {8, 0}, {0, 8}, kBlackToWhite);
  const Rect box{0, 0, 64, 64};
  ASSERT_NE(setupGradientCombiner(high.get(), &box, &box), nullptr);
  ASSERT_NE(setupGradientCombiner(ramp.get(), &box, &box), nullptr);
  PixelCanvas canvas(64, 64);
  ASSERT_TRUE(fillGradient(*high, box, box, canvas));
  ASSERT_TRUE(fillGradient(*ramp, box, box, canvas));
  EXPECT_EQ(canvas.at(0, 63), kWhite);
}

}  // namespace
