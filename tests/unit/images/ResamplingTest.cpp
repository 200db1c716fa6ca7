// The three resamplers against plain references computed here: nearest sources, bilinear sample
// positions and weights, and a natural spline built from its second derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "images/paint/Resampling.h"

namespace {

// Runs the resamplers on small bitmaps, mostly random ones with fixed seeds, and checks the target
// pixels against values worked out independently in the tests. Nearest and bilinear are compared
// with source positions truncated to whole or 1/256 pixels, the spline with a solver in double
// precision. The last tests go through resampleBitmap(), where a quality number picks the method.
// Bitmaps are held by owning pointers with this deleter, so a failed assertion that leaves a test
// early still frees them.
struct BitmapDeleter {
  void operator()(Bitmap* bitmap) const { deleteBitmap(bitmap); }
};
using BitmapPtr = std::unique_ptr<Bitmap, BitmapDeleter>;

BitmapPtr make(uint16_t width, uint16_t height) { return BitmapPtr(newBitmap(32, width, height)); }

// Rows are found through bytesPerRow, not width times 4, so any padding at the end of a row is
// skipped.
uint32_t& at(Bitmap& bitmap, int x, int y) {
  return reinterpret_cast<uint32_t*>(bitmap.data + size_t(y) * bitmap.bytesPerRow)[x];
}

int channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

BitmapPtr randomBitmap(uint16_t width, uint16_t height, uint32_t seed) {
  BitmapPtr bitmap = make(width, height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) at(*bitmap, x, y) = uint32_t(random());
  return bitmap;
}

// --- Nearest and bilinear ----------------------------------------------------------------------

TEST(ResamplingTest, NearestTakesTheSourcesOfTruncatedPositions) {
  struct Case {
    uint16_t from, to;
    std::vector<int> sources;
  };
  // The source of target j is j * from / to, cut to a whole number. From 3 to 7, j = 4 gives 12 /
  // 7 = 1.71, so 1; from 7 to 3, j = 2 gives 14 / 3 = 4.67, so 4.
  const Case cases[] = {{3, 7, {0, 0, 0, 1, 1, 2, 2}}, {7, 3, {0, 2, 4}}};
  for (const Case& c : cases) {
    // Rows and columns alike: the pixel value names its source column and row.
    BitmapPtr source = make(c.from, c.from), target = make(c.to, c.to);
    for (int y = 0; y < c.from; ++y)
      for (int x = 0; x < c.from; ++x) at(*source, x, y) = uint32_t(x | y << 8);
    resampleNearest(*source, *target);
    for (int y = 0; y < c.to; ++y)
      for (int x = 0; x < c.to; ++x)
        ASSERT_EQ(at(*target, x, y), uint32_t(c.sources[x] | c.sources[y] << 8)) << c.from << "->" << c.to;
  }
}

TEST(ResamplingTest, BilinearSamplesAtExactlySteppedPositions) {
  struct Case {
    uint16_t from, to;
    std::vector<int> positions;  // 1/256 pixel
  };
  // Each position is j * from * 256 / to, truncated only at the end. From 3 to 7 the step is
  // 109.71: position 6 is 658, whereas adding up a step already cut to 109 would reach only 654.
  const Case cases[] = {{3, 7, {0, 109, 219, 329, 438, 548, 658}}, {7, 3, {0, 597, 1194}}};
  for (const Case& c : cases) {
    BitmapPtr source = randomBitmap(c.from, 1, 7), target = make(c.to, 1);
    resampleBilinear(*source, *target);
    for (int j = 0; j < c.to; ++j) {
      // The high part is the source pixel and the low 8 bits are the weight of its right
      // neighbour. Position 658 is pixel 2 with weight 146; pixel 2 is the last of 3, so the
      // neighbour is clamped to it as well.
      const int x = c.positions[j] >> 8, fx = c.positions[j] & 0xFF, next = std::min(x + 1, c.from - 1);
      for (int shift : {0, 8, 16, 24}) {
        const double blend =
            ((255 - fx) * channel(at(*source, x, 0), shift) + fx * channel(at(*source, next, 0), shift)) /
            255.0;
        EXPECT_EQ(channel(at(*target, j, 0), shift), int(std::lround(blend)))
            << c.from << "->" << c.to << " " << j;
      }
    }
  }
}

TEST(ResamplingTest, BilinearBlendsFourNeighboursWithinALevelAndAHalf) {
  // Small and odd sizes both ways, so pixel pairs, the odd last pixel and the repeated last
  // column all meet the reference. The corner weight is rounded to 1/255 before the blend: up to
  // one level besides the result's own rounding.
  struct Case {
    uint16_t fromWidth, fromHeight, toWidth, toHeight;
  };
  const Case cases[] = {{4, 4, 7, 5}, {37, 23, 61, 17}, {61, 17, 37, 23}, {2, 9, 3, 4}};
  for (const Case& k : cases) {
    BitmapPtr source = randomBitmap(k.fromWidth, k.fromHeight, 11), target = make(k.toWidth, k.toHeight);
    resampleBilinear(*source, *target);
    for (int r = 0; r < k.toHeight; ++r)
      for (int c = 0; c < k.toWidth; ++c) {
        // Positions in 1/256 pixel: i * from / to, truncated.
        const int px = c * k.fromWidth * 256 / k.toWidth, py = r * k.fromHeight * 256 / k.toHeight;
        const int x = px >> 8, y = py >> 8, fx = px & 0xFF, fy = py & 0xFF;
        const int nx = std::min(x + 1, k.fromWidth - 1), ny = std::min(y + 1, k.fromHeight - 1);
        for (int shift : {0, 8, 16, 24}) {
          // The four weights add up to 255 * 255, so dividing by that keeps a flat area at its own
          // level.
          const double blend = ((255 - fx) * (255 - fy) * channel(at(*source, x, y), shift) +
                                fx * (255 - fy) * channel(at(*source, nx, y), shift) +
                                (255 - fx) * fy * channel(at(*source, x, ny), shift) +
                                fx * fy * channel(at(*source, nx, ny), shift)) /
                               (255.0 * 255.0);
          ASSERT_NEAR(channel(at(*target, c, r), shift), blend, 1.5)
              << k.fromWidth << "x" << k.fromHeight << "->" << k.toWidth << "x" << k.toHeight << " at " << c
              << "," << r << " shift " << shift;
        }
      }
  }
}

// With a single column the right neighbour is clamped to the column itself, so the horizontal
// weight can't change anything. The top left target pixel sits at position 0 both ways and must
// equal its source exactly.
TEST(ResamplingTest, BilinearOnOnePixelWideSourceRepeatsTheColumn) {
  BitmapPtr source = randomBitmap(1, 3, 5), target = make(4, 5);
  resampleBilinear(*source, *target);
  for (int y = 0; y < 5; ++y)
    for (int x = 1; x < 4; ++x) EXPECT_EQ(at(*target, x, y), at(*target, 0, y));
  EXPECT_EQ(at(*target, 0, 0), at(*source, 0, 0));
}

// --- Spline and the dispatcher -----------------------------------------------------------------

// The natural spline through samples 0..n-1, from its second derivatives (zero at both ends).
struct ReferenceSpline {
  // Needs at least two samples, because n - 2 is unsigned. With exactly two there are no interior
  // equations, the second derivatives stay zero and the curve is a straight line. Row i of the
  // system stands for the unknown m[i + 1].
  explicit ReferenceSpline(const std::vector<double>& samples) : y(samples), m(samples.size(), 0.0) {
    const size_t n = y.size();
    // Dense Gaussian elimination of the interior equations m[i-1] + 4 m[i] + m[i+1] = 6 (second difference).
    const size_t k = n - 2;
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0.0));
    for (size_t i = 0; i < k; ++i) {
      a[i][i] = 4;
      if (i > 0) a[i][i - 1] = 1;
      if (i + 1 < k) a[i][i + 1] = 1;
      a[i][k] = 6 * (y[i + 2] - 2 * y[i + 1] + y[i]);
    }
    // No pivoting is needed: the diagonal of 4 outweighs its neighbours of 1, so the pivots run 4,
    // 3.75, 3.73 and never come near zero.
    for (size_t p = 0; p < k; ++p)
      for (size_t r = p + 1; r < k; ++r) {
        const double f = a[r][p] / a[p][p];
        for (size_t c = p; c <= k; ++c) a[r][c] -= f * a[p][c];
      }
    // Solves from the last row up, since each row needs the values after it. The test decrements p
    // before the body runs, which lets an unsigned index stop after 0.
    for (size_t p = k; p-- > 0;) {
      double v = a[p][k];
      for (size_t c = p + 1; c < k; ++c) v -= a[p][c] * m[c + 1];
      m[p + 1] = v / a[p][p];
    }
  }
  // The segment is capped at the last one, so x = n - 1 is taken as its end with t = 1 and gives
  // the last sample instead of reading past it.
  double operator()(double x) const {
    const size_t i = std::min(size_t(x), y.size() - 2);
    const double t = x - double(i), u = 1 - t;
    return u * y[i] + t * y[i + 1] + ((u * u * u - u) * m[i] + (t * t * t - t) * m[i + 1]) / 6;
  }
  // The mean over [a, b] by Simpson's rule.
  double mean(double a, double b) const {
    // Simpson's rule needs an even number of steps; the inner points then weigh 4, 2, 4 and so on,
    // with 1 at both ends.
    constexpr int kSteps = 256;
    const double h = (b - a) / kSteps;
    double sum = (*this)(a) + (*this)(b);
    for (int i = 1; i < kSteps; ++i) sum += (i % 2 ? 4 : 2) * (*this)(a + i * h);
    return sum * h / 3 / (b - a);
  }
  std::vector<double> y, m;
};

TEST(ResamplingTest, SplineEnlargesAndReducesWithinOneLevelOfTheReference) {
  const uint16_t n = 9;
  for (bool alongRows : {true, false}) {
    for (uint16_t m : {23, 4}) {
      BitmapPtr source = alongRows ? randomBitmap(n, 1, 3) : randomBitmap(1, n, 3);
      BitmapPtr target = alongRows ? make(m, 1) : make(1, m);
      ASSERT_TRUE(resampleSpline(*source, *target));
      for (int shift : {0, 8, 16, 24}) {
        std::vector<double> samples;
        for (int i = 0; i < n; ++i)
          samples.push_back(channel(alongRows ? at(*source, i, 0) : at(*source, 0, i), shift) / 255.0);
        const ReferenceSpline spline(samples);
        // The 9 samples span a length of 8, divided among m target pixels. For m = 23 the curve is
        // read at j * 8 / 23, so the last pixel lies at 7.65 and not at the end. For m = 4 each
        // pixel is the mean over a stretch of 2, the last one from 6 to 8.
        const double span = double(n - 1) / m;
        for (int j = 0; j < m; ++j) {
          const double value = m > n ? spline(j * span) : spline.mean(j * span, (j + 1) * span);
          // A spline can swing beyond its samples, so the value is limited to the channel's range
          // before it is compared.
          const double expected = std::clamp(value, 0.0, 1.0) * 255;
          const uint32_t got = alongRows ? at(*target, j, 0) : at(*target, 0, j);
          EXPECT_NEAR(channel(got, shift), expected, 1.0) << "m=" << m << " j=" << j << " rows=" << alongRows;
        }
      }
    }
  }
}

TEST(ResamplingTest, SplineOfTwoPixelsInterpolatesLinearly) {
  BitmapPtr source = make(2, 1), target = make(5, 1);
  at(*source, 0, 0) = 0xFF000000;
  at(*source, 1, 0) = 0xFFFFFFFF;
  ASSERT_TRUE(resampleBitmap(*source, *target, 2));
  // Here both end pixels are reached: the values are 255 * j / 4 rounded, so 63.75 gives 64 and
  // 127.5 gives 128. Stepping by 1 / 5, as in the longer spline test, would end at 204.
  const int expected[] = {0, 64, 128, 191, 255};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(at(*target, j, 0), 0xFF000000u | expected[j] * 0x010101u) << j;
}

TEST(ResamplingTest, QualitiesOtherThanOneAndTwoScaleAsNearest) {
  BitmapPtr source = randomBitmap(5, 4, 9), nearest = make(8, 3);
  resampleNearest(*source, *nearest);
  // These values include 0 and the largest the type can hold, so an unknown quality must fall back
  // to nearest and still report success.
  for (uint8_t quality : {0, 3, 4, 255}) {
    BitmapPtr target = make(8, 3);
    ASSERT_TRUE(resampleBitmap(*source, *target, quality));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(at(*target, x, y), at(*nearest, x, y)) << int(quality);
  }
}

// For the spline this is a rule of its own: the reference's spacing for 6 pixels onto 6 would be 5
// / 6, which would blend neighbours instead of copying them.
TEST(ResamplingTest, EveryQualityCopiesAtTheSameSize) {
  BitmapPtr source = randomBitmap(6, 5, 13);
  for (uint8_t quality : {0, 1, 2}) {
    BitmapPtr target = make(6, 5);
    ASSERT_TRUE(resampleBitmap(*source, *target, quality));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(at(*target, x, y), at(*source, x, y)) << int(quality);
  }
}

}  // namespace
