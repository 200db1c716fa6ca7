// Scaling of 32-bit bitmaps: nearest pixel, bilinear and separable cubic spline.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

// Two 16-bit lanes of weighted sums (each at most 255 * 255) divided by 255 with rounding.
inline uint32_t divideLanesBy255(uint32_t sums) {
  const uint32_t t = sums + 0x00800080u;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// The resampling a scaling quality asks for. 1 bilinear, 2 cubic spline; 0, 3 and every other
// value nearest pixel (a value above 3 only comes from a damaged or newer file, and left
// unscaled the picture would show blank).
enum class Resampling : uint8_t { kNearest, kBilinear, kSpline };
Resampling resamplingForQuality(uint8_t quality);

// Each resampler fills the whole 32-bit target from the whole 32-bit source (0xAARRGGBB words,
// every channel treated alike), whatever their sizes; neither may be empty.

// Nearest pixel in 16.16 fixed point: target (c, r) takes source (c * sw / tw, r * sh / th),
// stepped by truncated increments.
void resampleNearest(const Bitmap& source, Bitmap& target);
// Bilinear in 8.8 fixed point, the positions stepped exactly; the last column and row blend
// with themselves.
void resampleBilinear(const Bitmap& source, Bitmap& target);
// Natural cubic spline per channel, rows first, then columns: an enlarged axis samples the
// spline, a reduced one averages it over each target's interval. False, the target untouched,
// when the intermediate buffer cannot be had.
bool resampleSpline(const Bitmap& source, Bitmap& target);
// The resampler of the quality. False only when the spline's buffer cannot be had.
bool resampleBitmap(const Bitmap& source, Bitmap& target, uint8_t quality);

// The spline's scratch for one line: the elimination multipliers of the last knot count (they
// depend on the count only, so every line of an axis shares them) and per-knot values, slopes and
// integrals of the four channels.
struct SplineWork {
  int knots = 0;
  std::vector<double> factor, values, slopes, prefix;
  // Makes the multipliers for n knots (kept when n is the last count) and room for a line.
  void prepare(int n);
};

// All four channels of one row or column for the spline: sourceCount words a step apart (in
// words) into targetCount words a step apart, each target word written whole. Each channel is
// taken as byte / 255 and stored as trunc(value * 255 + 0.5), clamped: a copy at the same count
// or of one sample, the mean into one target, linear between two samples, else the natural
// spline sampled (enlarging) or averaged over each target's interval (reducing).
void resampleChannels(const uint32_t* source, int64_t sourceStep, int sourceCount, uint32_t* target,
                      int64_t targetStep, int targetCount, SplineWork& work);
