// Scaling of 32-bit bitmaps: nearest pixel, bilinear and separable cubic spline.
#include "images/paint/Resampling.h"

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
    const uint32_t* from = rowOf(source, int(ry >> 16));
    uint32_t* to = rowOf(target, r);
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

}  // namespace

void resampleBilinear(const Bitmap& source, Bitmap& target) {
  const std::vector<uint32_t> xs = bilinearPositions(source.width, target.width);
  const std::vector<uint32_t> ys = bilinearPositions(source.height, target.height);
  // Per column: the left source pixel, the step to its right neighbour (0 in the last column) and
  // the fraction; per row, e = round(fx * fy / 255) for every fraction fx.
  struct Column {
    uint32_t x, step, fx;
  };
  std::vector<Column> columns(target.width);
  for (int c = 0; c < target.width; ++c) {
    const uint32_t sx = xs[c] >> 8;
    columns[c] = Column{sx, sx + 1 < source.width ? 1u : 0u, xs[c] & 0xFF};
  }
  uint32_t corner[256];
  constexpr uint32_t kLanes = 0x00FF00FFu;
  for (int r = 0; r < target.height; ++r) {
    const int sy = int(ys[r] >> 8);
    const uint32_t fy = ys[r] & 0xFF;
    for (uint32_t fx = 0; fx < 256; ++fx) {
      const uint32_t p = fx * fy;
      corner[fx] = (p + ((p + 128) >> 8) + 128) >> 8;
    }
    const uint32_t* top = rowOf(source, sy);
    const uint32_t* bottom = rowOf(source, sy + 1 < source.height ? sy + 1 : sy);
    uint32_t* to = rowOf(target, r);
    for (int c = 0; c < target.width; ++c) {
      const Column& column = columns[c];
      const uint32_t fx = column.fx, e = corner[fx];
      const uint32_t wtl = 255 - fx - fy + e, wtr = fx - e, wbl = fy - e, wbr = e;
      const uint32_t a = top[column.x], b = top[column.x + column.step];
      const uint32_t cc = bottom[column.x], d = bottom[column.x + column.step];
      const uint32_t low = (a & kLanes) * wtl + (b & kLanes) * wtr + (cc & kLanes) * wbl + (d & kLanes) * wbr;
      const uint32_t high = ((a >> 8) & kLanes) * wtl + ((b >> 8) & kLanes) * wtr +
                            ((cc >> 8) & kLanes) * wbl + ((d >> 8) & kLanes) * wbr;
      to[c] = divideLanesBy255(low) | (divideLanesBy255(high) << 8);
    }
  }
}

// --- Cubic spline ------------------------------------------------------------------------------

void resampleChannel(const uint32_t* source, int64_t sourceStep, int n, uint32_t* target, int64_t targetStep,
                     int m, int shift, std::vector<double>& work) {
  auto sample = [&](int i) { return double((source[i * sourceStep] >> shift) & 0xFF) / 255.0; };
  auto store = [&](int j, double value) { target[j * targetStep] |= channelByte(value) << shift; };
  if (n == m) {
    for (int i = 0; i < n; ++i) target[i * targetStep] |= ((source[i * sourceStep] >> shift) & 0xFF) << shift;
    return;
  }
  if (n == 1) {
    for (int j = 0; j < m; ++j) store(j, sample(0));
    return;
  }
  if (m == 1) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += sample(i);
    store(0, sum / n);
    return;
  }
  if (n == 2) {
    const double y0 = sample(0), y1 = sample(1);
    for (int j = 0; j < m; ++j) store(j, y0 + (y1 - y0) * j / (m - 1));
    return;
  }
  // Derivatives of the natural spline: a tridiagonal system (diagonal 2, 4, ..., 4, 2) solved
  // by forward elimination and back substitution.
  work.resize(size_t(n) * 4);
  double* y = work.data();
  double* slope = y + n;
  double* factor = slope + n;
  double* prefix = factor + n;  // integral of the spline from 0 to each knot
  for (int i = 0; i < n; ++i) y[i] = sample(i);
  auto rhs = [&](int i) {
    if (i == 0) return 3 * (y[1] - y[0]);
    if (i == n - 1) return 3 * (y[n - 1] - y[n - 2]);
    return 3 * (y[i + 1] - y[i - 1]);
  };
  factor[0] = 0.5;
  slope[0] = rhs(0) / 2;
  for (int i = 1; i < n; ++i) {
    const double pivot = (i == n - 1 ? 2.0 : 4.0) - factor[i - 1];
    factor[i] = 1 / pivot;
    slope[i] = (rhs(i) - slope[i - 1]) / pivot;
  }
  for (int i = n - 2; i >= 0; --i) slope[i] -= factor[i] * slope[i + 1];
  // Segment i: y[i] + D[i] t + c t^2 + d t^3 for t in [0, 1).
  auto coefficients = [&](int i, double& c, double& d) {
    c = 3 * (y[i + 1] - y[i]) - 2 * slope[i] - slope[i + 1];
    d = 2 * (y[i] - y[i + 1]) + slope[i] + slope[i + 1];
  };
  auto segmentOf = [&](double x, double& t) {
    const int i = std::min(int(x), n - 2);
    t = x - i;
    return i;
  };
  if (n < m) {
    for (int j = 0; j < m; ++j) {
      double t, c, d;
      const int i = segmentOf(double(j) * (n - 1) / m, t);
      coefficients(i, c, d);
      store(j, y[i] + t * (slope[i] + t * (c + t * d)));
    }
    return;
  }
  prefix[0] = 0;
  for (int i = 0; i + 1 < n; ++i) {
    double c, d;
    coefficients(i, c, d);
    prefix[i + 1] = prefix[i] + y[i] + slope[i] / 2 + c / 3 + d / 4;
  }
  auto integral = [&](double x) {
    double t, c, d;
    const int i = segmentOf(x, t);
    coefficients(i, c, d);
    return prefix[i] + t * (y[i] + t * (slope[i] / 2 + t * (c / 3 + t * d / 4)));
  };
  const double span = double(n - 1) / m;
  for (int j = 0; j < m; ++j) store(j, (integral((j + 1) * span) - integral(j * span)) / span);
}

bool resampleSpline(const Bitmap& source, Bitmap& target) {
  Bitmap* rows = newBitmap(32, target.width, source.height);
  if (!rows) return false;
  std::vector<double> work;
  static constexpr int kShifts[] = {16, 8, 0, 24};
  const int64_t rowStep = rows->bytesPerRow / 4;
  for (int y = 0; y < source.height; ++y)
    for (int shift : kShifts)
      resampleChannel(rowOf(source, y), 1, source.width, rowOf(*rows, y), 1, target.width, shift, work);
  for (int y = 0; y < target.height; ++y) std::memset(rowOf(target, y), 0, size_t(target.width) * 4);
  const int64_t targetStep = target.bytesPerRow / 4;
  for (int x = 0; x < target.width; ++x)
    for (int shift : kShifts)
      resampleChannel(rowOf(*rows, 0) + x, rowStep, source.height, rowOf(target, 0) + x, targetStep,
                      target.height, shift, work);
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
