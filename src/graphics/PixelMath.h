// Integer arithmetic on premultiplied 0xAARRGGBB pixels: two-lane products, exact division by 255,
// scaling, mixing, saturated addition, unpremultiplying and the table square root.
#pragma once

#include <array>
#include <cstdint>

// A pixel is one native 32-bit word: blue in bits 0-7, green 8-15, red 16-23, alpha 24-31, colour
// premultiplied (no channel above the alpha). The lane form splits it into two words of two 16-bit
// lanes, each lane holding one channel with 8 bits of headroom: blue-red (pixel & 0x00FF00FF) and
// green-alpha ((pixel >> 8) & 0x00FF00FF). One 32-bit multiplication then scales two channels.

// x / 255 rounded to nearest for 0 <= x <= 65535 (255 is odd, so there are no ties).
constexpr uint32_t div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Divides the four lanes of a blue-red and a green-alpha word by 255 with rounding and packs the
// quotients into a pixel. Every lane must be at most 65535.
constexpr uint32_t packDiv255(uint32_t blueRed, uint32_t greenAlpha) {
  blueRed += 0x00800080u;
  blueRed += (blueRed >> 8) & 0x00FF00FFu;
  greenAlpha += 0x00800080u;
  greenAlpha += (greenAlpha >> 8) & 0x00FF00FFu;
  return ((blueRed >> 8) & 0x00FF00FFu) | (greenAlpha & 0xFF00FF00u);
}

constexpr uint32_t blueRedLanes(uint32_t pixel) { return pixel & 0x00FF00FFu; }
constexpr uint32_t greenAlphaLanes(uint32_t pixel) { return (pixel >> 8) & 0x00FF00FFu; }

constexpr uint32_t mulBlueRedLanes(uint32_t a, uint32_t b) {
  return (((a >> 16) & 0xFFu) * ((b >> 16) & 0xFFu)) << 16 | ((a & 0xFFu) * (b & 0xFFu));
}

constexpr uint32_t mulGreenAlphaLanes(uint32_t a, uint32_t b) {
  return ((a >> 24) * (b >> 24)) << 16 | (((a >> 8) & 0xFFu) * ((b >> 8) & 0xFFu));
}

// Each channel times f / 255, rounded.
constexpr uint32_t scalePixel(uint32_t pixel, uint32_t f) {
  f &= 0xFFu;
  return packDiv255(blueRedLanes(pixel) * f, greenAlphaLanes(pixel) * f);
}

// a + b as one 32-bit addition; callers add only pixels whose channel sums stay within 255.
constexpr uint32_t addPixels(uint32_t a, uint32_t b) { return a + b; }

// Each channel of a times the same channel of b, divided by 255 with rounding.
constexpr uint32_t mulPixels(uint32_t a, uint32_t b) {
  return packDiv255(mulBlueRedLanes(a, b), mulGreenAlphaLanes(a, b));
}

// scalePixel(pixel, f) + addend: the source-over step.
constexpr uint32_t scalePixelAdd(uint32_t pixel, uint32_t f, uint32_t addend) {
  return scalePixel(pixel, f) + addend;
}

// Each channel (a * weightA + b * weightB) / 255 with one rounding for the sum. The weights must add
// up to at most 255; 255 gives linear interpolation.
constexpr uint32_t mixPixels(uint32_t a, uint32_t weightB, uint32_t b, uint32_t weightA) {
  weightA &= 0xFFu;
  weightB &= 0xFFu;
  return packDiv255(blueRedLanes(a) * weightA + blueRedLanes(b) * weightB,
                    greenAlphaLanes(a) * weightA + greenAlphaLanes(b) * weightB);
}

// Each channel min(a + b, 255).
constexpr uint32_t addPixelsSaturated(uint32_t a, uint32_t b) {
  uint32_t br = blueRedLanes(a) + blueRedLanes(b);
  uint32_t ga = greenAlphaLanes(a) + greenAlphaLanes(b);
  br |= (0x01000100u - ((br >> 8) & 0x00FF00FFu)) & 0x00FF00FFu;
  ga |= (0x01000100u - ((ga >> 8) & 0x00FF00FFu)) & 0x00FF00FFu;
  return (br & 0x00FF00FFu) | ((ga & 0x00FF00FFu) << 8);
}

// Each colour channel c becomes (c * 255) / alpha, truncated and taken modulo 256; the alpha byte of
// the result is 0. The alpha must not be 0 (the caller's precondition; 0 gives 0 here rather than
// dividing by zero).
constexpr uint32_t unpremultiplyPixel(uint32_t pixel, uint32_t alpha) {
  alpha &= 0xFFu;
  if (alpha == 0) return 0;
  uint32_t red = ((pixel >> 16) & 0xFFu) * 255u / alpha;
  uint32_t green = ((pixel >> 8) & 0xFFu) * 255u / alpha;
  uint32_t blue = (pixel & 0xFFu) * 255u / alpha;
  return (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu);
}

constexpr uint32_t invertPixel(uint32_t pixel) { return ~pixel; }
constexpr uint32_t pixelAlpha(uint32_t pixel) { return pixel >> 24; }
constexpr uint32_t pixelInverseAlpha(uint32_t pixel) { return ~pixel >> 24; }
constexpr uint32_t byteTimes255(uint32_t x) { return (x & 0xFFu) * 255u; }
constexpr uint32_t wordTimes255(uint32_t x) { return (x & 0xFFFFu) * 255u; }
constexpr uint32_t div255Word(uint32_t x) { return div255(x & 0xFFFFu); }

// (a * b) / c truncated, low 16 bits, for a 16-bit a and 8-bit b and c; 0 when c is 0.
constexpr uint32_t mulDivByte(uint32_t a, uint32_t b, uint32_t c) {
  c &= 0xFFu;
  return c == 0 ? 0 : ((a & 0xFFFFu) * (b & 0xFFu) / c) & 0xFFFFu;
}

// ((a * b) mod 2^32) / c truncated, low 16 bits, for an 8-bit a, 32-bit b and 16-bit c; 0 when c is 0.
constexpr uint32_t mulDivWord(uint32_t a, uint32_t b, uint32_t c) {
  c &= 0xFFFFu;
  return c == 0 ? 0 : (((a & 0xFFu) * b) / c) & 0xFFFFu;
}

namespace pixelmath_detail {
// sqrt(n) rounded to nearest, for n < 2^32 (so the root is below 2^16).
constexpr uint32_t roundedSqrt(uint64_t n) {
  uint64_t r = 0;
  for (uint64_t bit = uint64_t(1) << 16; bit != 0; bit >>= 1)
    if ((r + bit) * (r + bit) <= n) r += bit;
  return uint32_t(n - r * r > r ? r + 1 : r);
}

constexpr std::array<uint16_t, 1024> makeSqrtTable() {
  std::array<uint16_t, 1024> table{};
  for (uint32_t i = 0; i < 1024; ++i) table[i] = uint16_t(roundedSqrt(uint64_t(i) << 22));
  return table;
}
}  // namespace pixelmath_detail

// Entry i is sqrt(i) * 2048, rounded to nearest (entry 1023 is 65504).
inline constexpr std::array<uint16_t, 1024> gSqrtTable = pixelmath_detail::makeSqrtTable();

// Table square root of a 16-bit x: within 1.25 of the true root; sqrt16(65025) is 254.
constexpr uint32_t sqrt16(uint32_t x) {
  x &= 0xFFFFu;
  if (x < 1024) return gSqrtTable[x] >> 11;
  uint32_t high = 31 - uint32_t(__builtin_clz(x));
  uint32_t k = (high - 8) / 2;  // ceil((high - 9) / 2) for high = 10..15
  return gSqrtTable[x >> (2 * k)] >> (11 - k);
}
