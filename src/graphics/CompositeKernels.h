// Four-pixel vector forms of the pixel arithmetic and the row walk shared by the compositing
// operators (internal to Compositing.cpp and BlendModes.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/PixelMath.h"

// The operators work on blocks of four pixels held in 128-bit generic vectors, which the compiler
// maps onto whatever SIMD unit the target has (SSE2 on x86-64). A block in lane form is two vectors
// of eight 16-bit lanes (blue-red and green-alpha), exactly the two-lane words of PixelMath.h side
// by side, so every result equals the scalar definition bit for bit.
namespace compositekernels {

#define XK_KERNEL inline __attribute__((always_inline))

typedef uint32_t V32 __attribute__((vector_size(16)));
typedef uint16_t V16 __attribute__((vector_size(16)));
typedef int32_t VI32 __attribute__((vector_size(16)));
typedef uint8_t V8 __attribute__((vector_size(16)));
typedef float VF __attribute__((vector_size(16)));

XK_KERNEL V32 load4(const uint32_t* p) {
  V32 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

XK_KERNEL void store4(uint32_t* p, V32 v) { std::memcpy(p, &v, sizeof v); }

XK_KERNEL V32 splat32(uint32_t x) { return V32{x, x, x, x}; }
XK_KERNEL V16 splat16(uint32_t x) { return V16{} + uint16_t(x); }

XK_KERNEL V16 blueRed(V32 p) { return (V16)(p & 0x00FF00FFu); }
XK_KERNEL V16 greenAlpha(V32 p) { return (V16)((p >> 8) & 0x00FF00FFu); }

// A per-pixel 8-bit value (in the low byte of each 32-bit lane) copied into both 16-bit lanes of
// its pixel, ready to multiply the lane form.
XK_KERNEL V16 factor(V32 perPixel) { return (V16)(perPixel | (perPixel << 16)); }
XK_KERNEL V32 alphaOf(V32 p) { return p >> 24; }
XK_KERNEL V32 inverseAlphaOf(V32 p) { return ~p >> 24; }

XK_KERNEL V16 div255Lanes(V16 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// packDiv255 of a blue-red and a green-alpha lane vector: the quotients of the green-alpha lanes
// are already in the high byte of each lane, so a mask places them.
XK_KERNEL V32 pack(V16 br, V16 ga) {
  br += 128;
  br += br >> 8;
  ga += 128;
  ga += ga >> 8;
  return (V32)(br >> 8) | ((V32)ga & 0xFF00FF00u);
}

// Lanes already within 0..255 back into pixels.
XK_KERNEL V32 packBytes(V16 br, V16 ga) { return (V32)br | ((V32)ga << 8); }

XK_KERNEL V32 scale(V32 p, V16 f) { return pack(blueRed(p) * f, greenAlpha(p) * f); }

// mixPixels: each channel div255(a * weightA + b * weightB).
XK_KERNEL V32 mix(V32 a, V16 weightA, V32 b, V16 weightB) {
  return pack(blueRed(a) * weightA + blueRed(b) * weightB, greenAlpha(a) * weightA + greenAlpha(b) * weightB);
}

// Products of two values in 0..255 held in 32-bit lanes, through one 16-bit multiplication.
XK_KERNEL VI32 mul8(VI32 a, VI32 b) { return (VI32)((V16)a * (V16)b); }
XK_KERNEL V32 mul8(V32 a, V32 b) { return (V32)((V16)a * (V16)b); }

XK_KERNEL VI32 div255Wide(VI32 x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

XK_KERNEL VI32 select(VI32 mask, VI32 a, VI32 b) { return (mask & a) | (~mask & b); }
XK_KERNEL V32 select(VI32 mask, V32 a, V32 b) { return ((V32)mask & a) | (~(V32)mask & b); }
XK_KERNEL VI32 minWide(VI32 a, VI32 b) { return select(a < b, a, b); }
XK_KERNEL VI32 maxWide(VI32 a, VI32 b) { return select(a > b, a, b); }

// Truncating quotient of two non-negative integers whose dividend is below 2^24 and whose
// quotient is below 2^16 where the caller uses it: one correctly rounded float division, then
// truncation, which is exact in that range (the gap between a non-integral quotient and the next
// integer, at least 1/divisor, is larger than half a float ulp). Divisors must not be 0.
XK_KERNEL VI32 quotient(VI32 dividend, VI32 divisor) {
  return __builtin_convertvector(__builtin_convertvector(dividend, VF) / __builtin_convertvector(divisor, VF),
                                 VI32);
}

// Per byte min(a + b, 255).
XK_KERNEL V8 addSaturated(V8 a, V8 b) {
  V8 room = ~b;
  return (a < room ? a : room) + b;
}

// True when all four pixels have alpha 255.
XK_KERNEL bool allOpaque(V32 p) { return (p[0] & p[1] & p[2] & p[3]) >= 0xFF000000u; }

// The unpremultiplied colour U(P) of four pixels: P itself where the alpha is 255, otherwise each
// colour channel times 255 divided by the alpha (truncated, modulo 256) with alpha byte 0, exactly as
// unpremultiplyPixel for every input. Lanes of alpha 0 give 0 (callers never use them).
XK_KERNEL V32 unpremultiply(V32 p) {
  if (allOpaque(p)) return p;
  VI32 a = (VI32)alphaOf(p);
  VI32 divisor = a + ((a == 0) & 1);
  VI32 b = quotient((VI32)(p & 0xFFu) * 255, divisor) & 0xFF;
  VI32 g = quotient((VI32)((p >> 8) & 0xFFu) * 255, divisor) & 0xFF;
  VI32 r = quotient((VI32)((p >> 16) & 0xFFu) * 255, divisor) & 0xFF;
  V32 u = (V32)(b | (g << 8) | (r << 16));
  return select(a == 255, p, select(a == 0, V32{}, u));
}

// Opacity and the few per-call values a kernel may need.
struct Ctx {
  uint32_t opacity;   // 1..255
  V16 weight;         // opacity in every lane
  V16 inverseWeight;  // 255 - opacity in every lane
  uint32_t transparentKey;
};

// What the row walk may assume about a kernel (all false unless a kernel says otherwise).
struct KernelTraits {
  static constexpr bool kReadsSource = true;         // false: the source pointer is never touched
  static constexpr bool kZeroSourceKeeps = false;    // R = D wherever the source word is 0
  static constexpr bool kOpaqueSourceKeeps = false;  // R = D wherever the source alpha is 255
  static constexpr bool kOpaqueSourceForm = false;   // has opaqueSource(S, D, ctx) for all-opaque blocks
  static constexpr bool kOpaqueSourceIgnoresDestination = false;  // ... which does not look at D
  static constexpr bool kIgnoresDestination =
      false;                                  // apply() does not look at D (at opacity 255 D is not read)
  static constexpr bool kOwnOpacity = false;  // applies the opacity itself (no opacity step)
};

XK_KERNEL bool blockIsZero(const uint32_t* s) {
  uint64_t a, b;
  std::memcpy(&a, s, 8);
  std::memcpy(&b, s + 2, 8);
  return (a | b) == 0;
}

XK_KERNEL bool blockIsOpaque(const uint32_t* s) {
  uint64_t a, b;
  std::memcpy(&a, s, 8);
  std::memcpy(&b, s + 2, 8);
  return (a & b & 0xFF000000FF000000u) == 0xFF000000FF000000u;
}

template <class K, bool kFull>
XK_KERNEL void compositeBlock(uint32_t* d, const uint32_t* s, const Ctx& c) {
  if constexpr (K::kZeroSourceKeeps) {
    if (blockIsZero(s)) return;
  }
  if constexpr (K::kOpaqueSourceKeeps) {
    if (blockIsOpaque(s)) return;
  }
  V32 S = K::kReadsSource ? load4(s) : V32{};
  if constexpr (kFull && K::kIgnoresDestination) {
    store4(d, K::apply(S, V32{}, c));
    return;
  }
  V32 R, D;
  if constexpr (K::kOpaqueSourceForm) {
    if (blockIsOpaque(s)) {
      if constexpr (kFull && K::kOpaqueSourceIgnoresDestination) {
        store4(d, K::opaqueSource(S, V32{}, c));
        return;
      }
      D = load4(d);
      R = K::opaqueSource(S, D, c);
    } else {
      D = load4(d);
      R = K::apply(S, D, c);
    }
  } else {
    D = load4(d);
    R = K::apply(S, D, c);
  }
  if constexpr (!kFull && !K::kOwnOpacity) R = mix(R, c.weight, D, c.inverseWeight);
  store4(d, R);
}

template <class K, bool kFull>
XK_KERNEL void compositeRow(uint32_t* d, const uint32_t* s, uint32_t width, const Ctx& c) {
  uint32_t x = 0;
  if constexpr (K::kZeroSourceKeeps) {
    // Transparent stretches are passed over eight pixels at a time.
    for (; x + 8 <= width; x += 8) {
      if (blockIsZero(s + x) && blockIsZero(s + x + 4)) continue;
      compositeBlock<K, kFull>(d + x, s + x, c);
      compositeBlock<K, kFull>(d + x + 4, s + x + 4, c);
    }
  }
#pragma GCC unroll 2
  for (; x + 4 <= width; x += 4) compositeBlock<K, kFull>(d + x, K::kReadsSource ? s + x : s, c);
  if (x < width) {
    uint32_t n = width - x;
    uint32_t dt[4] = {}, st[4] = {};
    std::memcpy(dt, d + x, n * 4);
    if constexpr (K::kReadsSource) std::memcpy(st, s + x, n * 4);
    compositeBlock<K, kFull>(dt, st, c);
    std::memcpy(d + x, dt, n * 4);
  }
}

XK_KERNEL uint32_t* nextRow(uint32_t* row, uint32_t stride) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(row) + (stride & ~3u));
}

XK_KERNEL const uint32_t* nextRow(const uint32_t* row, uint32_t stride) {
  return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(row) + (stride & ~3u));
}

XK_KERNEL Ctx makeCtx(uint32_t opacity, uint32_t transparentKey = 0) {
  return Ctx{opacity, splat16(opacity), splat16(255 - opacity), transparentKey};
}

// The whole operator: opacity 0 returns at once; opacity 255 runs the row loop without the
// opacity step. Source and destination may be the very same rectangle but must not otherwise
// overlap.
template <class K>
inline void compositeRect(uint32_t* dst, uint32_t dstStride, const uint32_t* src, uint32_t srcStride,
                          uint32_t width, uint32_t height, uint32_t opacity, uint32_t transparentKey = 0) {
  opacity &= 0xFFu;
  if (opacity == 0 || width == 0) return;
  const Ctx c = makeCtx(opacity, transparentKey);
  for (uint32_t y = 0; y < height; ++y) {
    if (opacity == 255) compositeRow<K, true>(dst, src, width, c);
    else compositeRow<K, false>(dst, src, width, c);
    dst = nextRow(dst, dstStride);
    if constexpr (K::kReadsSource) src = nextRow(src, srcStride);
  }
}

}  // namespace compositekernels
