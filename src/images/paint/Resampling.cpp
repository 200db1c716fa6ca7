// Scaling of 32-bit bitmaps: nearest pixel, bilinear and separable cubic spline.
#include "images/paint/Resampling.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

Resampling resamplingForQuality(uint8_t quality) {
  if (quality == 1) return Resampling::kBilinear;
  if (quality == 2) return Resampling::kSpline;
  return Resampling::kNearest;
}

namespace {

const uint32_t* rowOf(const Bitmap& bitmap, int y) {
  return reinterpret_cast<const uint32_t*>(bitmap.data + size_t(y) * bitmap.bytesPerRow);
}

uint32_t* rowOf(Bitmap& bitmap, int y) {
  return reinterpret_cast<uint32_t*>(bitmap.data + size_t(y) * bitmap.bytesPerRow);
}

// A value of 0..1 as a channel byte, rounded half up.
uint32_t channelByte(double value) { return uint32_t(std::clamp(value, 0.0, 1.0) * 255.0 + 0.5); }

}  // namespace

// --- Nearest and bilinear ----------------------------------------------------------------------

void resampleNearest(const Bitmap& source, Bitmap& target) {
  const uint32_t stepX = uint32_t(uint64_t(source.width) * 65536 / target.width);
  const uint32_t stepY = uint32_t(uint64_t(source.height) * 65536 / target.height);
  uint32_t ry = 0;
  for (int r = 0; r < target.height; ++r, ry += stepY) {
    uint32_t* to = rowOf(target, r);
    // An enlarged row that takes the same source row as the one above is a copy of it.
    if (r > 0 && (ry >> 16) == ((ry - stepY) >> 16)) {
      std::memcpy(to, rowOf(target, r - 1), size_t(target.width) * 4);
      continue;
    }
    const uint32_t* from = rowOf(source, int(ry >> 16));
    uint32_t rx = 0;
    for (int c = 0; c < target.width; ++c, rx += stepX) to[c] = from[rx >> 16];
  }
}

namespace {

// Positions along one axis in 1/256 pixel: the whole step each time, one unit more whenever the
// remainder's error term turns non-negative.
std::vector<uint32_t> bilinearPositions(uint16_t sourceCount, uint16_t targetCount) {
  std::vector<uint32_t> positions(targetCount);
  const uint32_t whole = uint32_t(sourceCount) * 256 / targetCount;
  const int32_t remainder = int32_t(uint32_t(sourceCount) * 256 % targetCount);
  int32_t error = -int32_t(targetCount);
  uint32_t position = 0;
  for (uint16_t i = 0; i < targetCount; ++i) {
    positions[i] = position;
    position += whole;
    error += remainder;
    if (error >= 0) {
      ++position;
      error -= targetCount;
    }
  }
  return positions;
}

// One target pixel of the exact blend: the corner weight e = round(fx * fy / 255), the others
// from it, and the four products divided by 255 per channel.
uint32_t blendPixel(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fx, uint32_t fy, uint32_t e) {
  constexpr uint32_t kLanes = 0x00FF00FFu;
  const uint32_t wtl = 255 - fx - fy + e, wtr = fx - e, wbl = fy - e, wbr = e;
  const uint32_t low = (a & kLanes) * wtl + (b & kLanes) * wtr + (c & kLanes) * wbl + (d & kLanes) * wbr;
  const uint32_t high = ((a >> 8) & kLanes) * wtl + ((b >> 8) & kLanes) * wtr + ((c >> 8) & kLanes) * wbl +
                        ((d >> 8) & kLanes) * wbr;
  return divideLanesBy255(low) | (divideLanesBy255(high) << 8);
}

// The weights of one fraction for the vector blend: top = [wtl x4, wtr x4] and bottom =
// [wbl x4, wbr x4] as 16-bit lanes, so a pixel and its right neighbour, widened to 16 bits,
// multiply by them in one step.
struct alignas(16) PairWeights {
  __m128i top, bottom;
};

// The sums of two target pixels' products (16-bit lanes, each at most 255 * 255): the left and
// right halves of each pixel's products added, pixel 0 in the low half.
inline __m128i pairSums(const uint32_t* top, const uint32_t* bottom, const PairWeights& w0, uint32_t x0,
                        const PairWeights& w1, uint32_t x1) {
  const __m128i zero = _mm_setzero_si128();
  auto products = [&](const PairWeights& w, uint32_t x) {
    const __m128i ab = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + x)), zero);
    const __m128i cd = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + x)), zero);
    return _mm_add_epi16(_mm_mullo_epi16(ab, w.top), _mm_mullo_epi16(cd, w.bottom));
  };
  const __m128i s0 = products(w0, x0), s1 = products(w1, x1);
  return _mm_add_epi16(_mm_unpacklo_epi64(s0, s1), _mm_unpackhi_epi64(s0, s1));
}

}  // namespace

void resampleBilinear(const Bitmap& source, Bitmap& target) {
  const std::vector<uint32_t> xs = bilinearPositions(source.width, target.width);
  const std::vector<uint32_t> ys = bilinearPositions(source.height, target.height);
  // Per column the left source pixel and the fraction. Columns whose left pixel is the source's
  // last have no right neighbour (it repeats): they come last and take the scalar blend.
  struct Column {
    uint32_t x, fx;
  };
  std::vector<Column> columns(target.width);
  int paired = 0;  // columns [0, paired) have a right neighbour
  bool used[256] = {};
  std::vector<uint8_t> fractions;  // the distinct column fractions: only their weights are made
  for (int c = 0; c < target.width; ++c) {
    columns[c] = Column{xs[c] >> 8, xs[c] & 0xFF};
    if (columns[c].x + 1 < source.width) paired = c + 1;
    if (!used[columns[c].fx]) fractions.push_back(uint8_t(columns[c].fx));
    used[columns[c].fx] = true;
  }
  std::vector<PairWeights> weights(256);
  uint32_t corner[256];
  uint32_t weightsFy = 256;  // the fraction the tables hold (none yet)
  for (int r = 0; r < target.height; ++r) {
    const int sy = int(ys[r] >> 8);
    const uint32_t fy = ys[r] & 0xFF;
    if (fy != weightsFy) {
      weightsFy = fy;
      for (const uint32_t fx : fractions) {
        const uint32_t p = fx * fy, e = (p + ((p + 128) >> 8) + 128) >> 8;
        corner[fx] = e;
        const auto wtl = int16_t(255 - fx - fy + e), wtr = int16_t(fx - e), wbl = int16_t(fy - e);
        weights[fx].top = _mm_set_epi16(wtr, wtr, wtr, wtr, wtl, wtl, wtl, wtl);
        weights[fx].bottom =
            _mm_set_epi16(int16_t(e), int16_t(e), int16_t(e), int16_t(e), wbl, wbl, wbl, wbl);
      }
    }
    const uint32_t* top = rowOf(source, sy);
    const uint32_t* bottom = rowOf(source, sy + 1 < source.height ? sy + 1 : sy);
    uint32_t* to = rowOf(target, r);
    int c = 0;
    const __m128i half = _mm_set1_epi16(128);
    for (; c + 1 < paired; c += 2) {
      const Column &k0 = columns[c], &k1 = columns[c + 1];
      const __m128i t =
          _mm_add_epi16(pairSums(top, bottom, weights[k0.fx], k0.x, weights[k1.fx], k1.x), half);
      const __m128i q = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(to + c), _mm_packus_epi16(q, q));
    }
    for (; c < target.width; ++c) {
      const Column& k = columns[c];
      const uint32_t step = c < paired ? 1 : 0;
      to[c] = blendPixel(top[k.x], top[k.x + step], bottom[k.x], bottom[k.x + step], k.fx, fy, corner[k.fx]);
    }
  }
}

// --- Cubic spline ------------------------------------------------------------------------------

void SplineWork::prepare(int n) {
  if (knots != n) {
    // Forward elimination of the natural spline's system (diagonal 2, 4, ..., 4, 2, ones beside
    // it): the multipliers depend on the count only.
    knots = n;
    factor.resize(size_t(n));
    factor[0] = 0.5;
    for (int i = 1; i < n; ++i) factor[i] = 1 / ((i == n - 1 ? 2.0 : 4.0) - factor[i - 1]);
  }
  values.resize(size_t(n) * 4);
  slopes.resize(size_t(n) * 4);
  prefix.resize(size_t(n) * 4);
}

namespace {

constexpr int kChannelShifts[4] = {0, 8, 16, 24};

// Four channel values of 0..1 as one pixel, each rounded half up.
uint32_t pixelOf(const double* value) {
  uint32_t pixel = 0;
  for (int k = 0; k < 4; ++k) pixel |= channelByte(value[k]) << kChannelShifts[k];
  return pixel;
}

}  // namespace

void resampleChannels(const uint32_t* source, int64_t sourceStep, int n, uint32_t* target, int64_t targetStep,
                      int m, SplineWork& work) {
  if (n == m || n == 1) {
    for (int j = 0; j < m; ++j) target[j * targetStep] = source[n == 1 ? 0 : j * sourceStep];
    return;
  }
  work.prepare(n);
  double* y = work.values.data();  // channel k of pixel i at y[4 * i + k]
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 4; ++k)
      y[4 * i + k] = double((source[i * sourceStep] >> kChannelShifts[k]) & 0xFF) / 255.0;
  double out[4];
  if (m == 1) {
    for (int k = 0; k < 4; ++k) {
      double sum = 0;
      for (int i = 0; i < n; ++i) sum += y[4 * i + k];
      out[k] = sum / n;
    }
    target[0] = pixelOf(out);
    return;
  }
  if (n == 2) {
    for (int j = 0; j < m; ++j) {
      for (int k = 0; k < 4; ++k) out[k] = y[k] + (y[4 + k] - y[k]) * j / (m - 1);
      target[j * targetStep] = pixelOf(out);
    }
    return;
  }
  // Derivatives: forward elimination with the count's multipliers, then back substitution.
  const double* factor = work.factor.data();
  double* slope = work.slopes.data();
  for (int k = 0; k < 4; ++k) slope[k] = 3 * (y[4 + k] - y[k]) * factor[0];
  for (int i = 1; i < n; ++i) {
    // The right side: 3 (y[i+1] - y[i-1]), at the last knot 3 (y[n-1] - y[n-2]).
    const int before = 4 * (i - 1), here = 4 * i, after = i == n - 1 ? here : here + 4;
    for (int k = 0; k < 4; ++k)
      slope[here + k] = (3 * (y[after + k] - y[before + k]) - slope[before + k]) * factor[i];
  }
  for (int i = n - 2; i >= 0; --i)
    for (int k = 0; k < 4; ++k) slope[4 * i + k] -= factor[i] * slope[4 * (i + 1) + k];
  // Segment i of channel k: y + D t + c t^2 + d t^3 for t in [0, 1).
  auto segmentOf = [&](double x, double& t) {
    const int i = std::min(int(x), n - 2);
    t = x - i;
    return i;
  };
  auto cubic = [&](int i, int k, double& c, double& d) {
    const double y0 = y[4 * i + k], y1 = y[4 * (i + 1) + k], d0 = slope[4 * i + k],
                 d1 = slope[4 * (i + 1) + k];
    c = 3 * (y1 - y0) - 2 * d0 - d1;
    d = 2 * (y0 - y1) + d0 + d1;
  };
  if (n < m) {
    for (int j = 0; j < m; ++j) {
      double t;
      const int i = segmentOf(double(j) * (n - 1) / m, t);
      for (int k = 0; k < 4; ++k) {
        double c, d;
        cubic(i, k, c, d);
        out[k] = y[4 * i + k] + t * (slope[4 * i + k] + t * (c + t * d));
      }
      target[j * targetStep] = pixelOf(out);
    }
    return;
  }
  // Reducing: the integral of the spline from 0 to each knot, then each target's interval.
  double* prefix = work.prefix.data();
  for (int k = 0; k < 4; ++k) prefix[k] = 0;
  for (int i = 0; i + 1 < n; ++i)
    for (int k = 0; k < 4; ++k) {
      double c, d;
      cubic(i, k, c, d);
      prefix[4 * (i + 1) + k] = prefix[4 * i + k] + y[4 * i + k] + slope[4 * i + k] / 2 + c / 3 + d / 4;
    }
  auto integrals = [&](double x, double* into) {
    double t;
    const int i = segmentOf(x, t);
    for (int k = 0; k < 4; ++k) {
      double c, d;
      cubic(i, k, c, d);
      into[k] = prefix[4 * i + k] + t * (y[4 * i + k] + t * (slope[4 * i + k] / 2 + t * (c / 3 + t * d / 4)));
    }
  };
  const double span = double(n - 1) / m;
  double start[4], end[4];
  integrals(0, start);
  for (int j = 0; j < m; ++j) {
    integrals((j + 1) * span, end);
    for (int k = 0; k < 4; ++k) {
      out[k] = (end[k] - start[k]) / span;
      start[k] = end[k];
    }
    target[j * targetStep] = pixelOf(out);
  }
}

bool resampleSpline(const Bitmap& source, Bitmap& target) {
  Bitmap* rows = newBitmap(32, target.width, source.height);
  if (!rows) return false;
  SplineWork work;
  const int64_t rowStep = rows->bytesPerRow / 4;
  for (int y = 0; y < source.height; ++y)
    resampleChannels(rowOf(source, y), 1, source.width, rowOf(*rows, y), 1, target.width, work);
  const int64_t targetStep = target.bytesPerRow / 4;
  for (int x = 0; x < target.width; ++x)
    resampleChannels(rowOf(*rows, 0) + x, rowStep, source.height, rowOf(target, 0) + x, targetStep,
                     target.height, work);
  deleteBitmap(rows);
  return true;
}

bool resampleBitmap(const Bitmap& source, Bitmap& target, uint8_t quality) {
  switch (resamplingForQuality(quality)) {
    case Resampling::kBilinear: resampleBilinear(source, target); return true;
    case Resampling::kSpline: return resampleSpline(source, target);
    case Resampling::kNearest: resampleNearest(source, target); return true;
  }
  return false;
}
