// Row loops of the blend-mode operators: multiply, screen and difference in lane form, the eight
// modes of the general form one colour channel at a time in 32-bit lanes.
#include "graphics/BlendModes.h"

#include "graphics/CompositeKernels.h"

using namespace compositekernels;

namespace {

typedef double VD4 __attribute__((vector_size(32)));

XK_KERNEL VF toFloat(VI32 x) { return __builtin_convertvector(x, VF); }
XK_KERNEL VI32 truncate(VF x) { return __builtin_convertvector(x, VI32); }

// ---- Blend terms B(s, d, sa, da), in units of 1/65025, for four pixels of one colour channel ----

// sa da - 2 (sa - s)(da - d) where `low` holds, else 2 s d: the shared shape of overlay and hard light.
XK_KERNEL VI32 overlayShape(VI32 low, VI32 s, VI32 d, VI32 sa, VI32 da) {
  VI32 product = mul8(s, d);
  return select(low, product + product, mul8(sa, da) - 2 * mul8(sa - s, da - d));
}

struct Overlay {
  XK_KERNEL static VI32 term(VI32 s, VI32 d, VI32 sa, VI32 da) {
    return overlayShape(2 * d < da, s, d, sa, da);
  }
};

struct HardLight {
  XK_KERNEL static VI32 term(VI32 s, VI32 d, VI32 sa, VI32 da) {
    return overlayShape(2 * s < sa, s, d, sa, da);
  }
};

struct Darken {
  XK_KERNEL static VI32 term(VI32 s, VI32 d, VI32 sa, VI32 da) { return minWide(mul8(s, da), mul8(d, sa)); }
};

struct Lighten {
  XK_KERNEL static VI32 term(VI32 s, VI32 d, VI32 sa, VI32 da) { return maxWide(mul8(s, da), mul8(d, sa)); }
};

// (d sa sa) / (sa - s) where s da + d sa < sa da, else sa da. The branch implies s < sa, and its
// quotient stays below sa da, so the float division is exact after truncation.
struct Dodge {
  XK_KERNEL static VI32 term(VI32 s, VI32 d, VI32 sa, VI32 da) {
    VI32 whole = mul8(sa, da);
    VI32 below = mul8(s, da) + mul8(d, sa) < whole;
    VI32 gap = sa - s;
    VI32 divisor = select(gap > 0, gap, VI32{} + 1);
    VI32 q = truncate(toFloat(mul8(d, sa)) * toFloat(sa) / toFloat(divisor));
    return select(below, q, whole);
  }
};

// sa (s da + d sa - sa da) / s where s da + d sa > sa da (0 for s = 0), else 0.
struct Burn {
  XK_KERNEL static VI32 term(VI32 s, VI32 d, VI32 sa, VI32 da) {
    VI32 excess = mul8(s, da) + mul8(d, sa) - mul8(sa, da);
    VI32 divisor = select(s > 0, s, VI32{} + 1);
    VI32 q = truncate(toFloat(sa) * toFloat(excess) / toFloat(divisor));
    return select((excess > 0) & (s > 0), q, VI32{});
  }
};

struct Exclusion {
  XK_KERNEL static VI32 term(VI32 s, VI32 d, VI32 sa, VI32 da) { return mul8(d, sa - s) + mul8(s, da - d); }
};

// Three cases:
//   2s < sa:  d (sa da + (sa - 2s)(da - d)) / da, computed as d sa + d (sa - 2s)(da - d) / da;
//   8d < da:  d (sa da da - (3da - 8d)(2s - sa)(da - d)) / (da da), in doubles (the dividend
//             needs more than 32 bits) and truncated toward zero;
//   else:     d sa + (2s - sa)(sqrt16(d da) - d).
// Cases one and two give 0 for da = 0.
struct SoftLight {
  XK_KERNEL static VI32 term(VI32 s, VI32 d, VI32 sa, VI32 da) {
    VI32 dsa = mul8(d, sa);
    VI32 twoS = s + s;
    VI32 daNonZero = da > 0;
    VI32 daDivisor = select(daNonZero, da, VI32{} + 1);

    VI32 first = dsa + truncate(toFloat(mul8(d, da - d)) * toFloat(sa - twoS) / toFloat(daDivisor));

    VI32 daSquared = mul8(daDivisor, daDivisor);
    VD4 dividend = __builtin_convertvector(dsa, VD4) * __builtin_convertvector(daSquared, VD4) -
                   __builtin_convertvector(d, VD4) * __builtin_convertvector(3 * da - 8 * d, VD4) *
                       __builtin_convertvector(twoS - sa, VD4) * __builtin_convertvector(da - d, VD4);
    VI32 second = __builtin_convertvector(dividend / __builtin_convertvector(daSquared, VD4), VI32);

    VI32 product = mul8(d, da);
    VI32 root;
    for (int i = 0; i < 4; ++i) root[i] = int32_t(sqrt16(uint32_t(product[i])));
    VI32 third = dsa + (twoS - sa) * (root - d);

    VI32 result = select(8 * d < da, second, third);
    result = select(twoS < sa, first, result);
    return select(daNonZero | ((twoS >= sa) & (8 * d >= da)), result, VI32{});
  }
};

// ---- General form ------------------------------------------------------------------------------

// Per colour channel div255((255 - sa) d + (255 - da) s + B); the alpha sa + da - div255(sa da).
// The opaque form takes da = 255 (so the (255 - da) s term vanishes) and writes alpha 255. The
// channel sum is clamped to 0..65025 before the division, which only matters where the soft-light
// term goes negative (a light source over a very dark destination) or for invalid input.
template <class B>
struct General : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) { return blend<false>(S, D); }

  template <bool kOpaque>
  XK_KERNEL static V32 blend(V32 S, V32 D) {
    VI32 sa = (VI32)alphaOf(S);
    VI32 da = kOpaque ? VI32{} + 255 : (VI32)alphaOf(D);
    VI32 isa = 255 - sa, ida = 255 - da;
    V32 out = kOpaque ? splat32(0xFF000000u) : (V32)(sa + da - div255Wide(mul8(sa, da))) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      VI32 s = (VI32)((S >> shift) & 0xFFu), d = (VI32)((D >> shift) & 0xFFu);
      VI32 sum = mul8(isa, d) + B::term(s, d, sa, da);
      if constexpr (!kOpaque) sum += mul8(ida, s);
      sum = minWide(maxWide(sum, VI32{}), VI32{} + 65025);
      out |= (V32)div255Wide(sum) << shift;
    }
    return out;
  }
};

template <class B>
struct GeneralOpaque : KernelTraits {
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) { return General<B>::template blend<true>(S, D); }
};

// ---- Lane-form modes ---------------------------------------------------------------------------

// R.x = div255((255 - da) S.x + (255 - sa) D.x) + div255(S.x D.x) for all four channels.
struct Multiply : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) {
    return mix(S, factor(inverseAlphaOf(D)), D, factor(inverseAlphaOf(S))) +
           pack(blueRed(S) * blueRed(D), greenAlpha(S) * greenAlpha(D));
  }
};

// R.x = div255(S.x D.x) + div255((255 - sa) D.x).
struct MultiplyOpaque : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) {
    return pack(blueRed(S) * blueRed(D), greenAlpha(S) * greenAlpha(D)) + scale(D, factor(inverseAlphaOf(S)));
  }
};

// R.x = div255((255 - D.x) S.x) + D.x.
struct Screen : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) {
    return pack(blueRed(S) * (255 - blueRed(D)), greenAlpha(S) * (255 - greenAlpha(D))) + D;
  }
};

XK_KERNEL V16 minLanes(V16 a, V16 b) {
  V16 m = (V16)(a < b);
  return (a & m) | (b & ~m);
}

// Per colour channel (s + d - 2 div255(min(s da, d sa))) mod 256; alpha as in the general form, or
// 255 over an opaque destination.
template <bool kOpaque>
struct Difference : KernelTraits {
  static constexpr bool kZeroSourceKeeps = !kOpaque;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) {
    V32 sa = alphaOf(S);
    V16 sa16 = factor(sa), da16 = kOpaque ? splat16(255) : factor(alphaOf(D));
    V16 sbr = blueRed(S), sga = greenAlpha(S), dbr = blueRed(D), dga = greenAlpha(D);
    V16 mbr = div255Lanes(minLanes(sbr * da16, dbr * sa16));
    V16 mga = div255Lanes(minLanes(sga * da16, dga * sa16));
    V32 colour = packBytes((sbr + dbr - 2 * mbr) & 0xFF, (sga + dga - 2 * mga) & 0xFF) & 0x00FFFFFFu;
    if constexpr (kOpaque) return colour | 0xFF000000u;
    V32 da = alphaOf(D);
    return colour | (sa + da - (V32)div255Wide((VI32)mul8(sa, da))) << 24;
  }
};

}  // namespace

#define XK_DEFINE_BLEND(name, kernel)                                                                   \
  void name(uint32_t* dst, uint32_t dstStride, const uint32_t* src, uint32_t srcStride, uint32_t width, \
            uint32_t height, uint32_t opacity) {                                                        \
    compositeRect<kernel>(dst, dstStride, src, srcStride, width, height, opacity);                      \
  }

#define XK_DEFINE_GENERAL_BLEND(name, term) \
  XK_DEFINE_BLEND(name, General<term>)      \
  XK_DEFINE_BLEND(name##Opaque, GeneralOpaque<term>)

XK_DEFINE_BLEND(compositeMultiply, Multiply)
XK_DEFINE_BLEND(compositeMultiplyOpaque, MultiplyOpaque)
XK_DEFINE_BLEND(compositeScreen, Screen)
XK_DEFINE_BLEND(compositeDifference, Difference<false>)
XK_DEFINE_BLEND(compositeDifferenceOpaque, Difference<true>)
XK_DEFINE_GENERAL_BLEND(compositeOverlay, Overlay)
XK_DEFINE_GENERAL_BLEND(compositeDarken, Darken)
XK_DEFINE_GENERAL_BLEND(compositeLighten, Lighten)
XK_DEFINE_GENERAL_BLEND(compositeDodge, Dodge)
XK_DEFINE_GENERAL_BLEND(compositeBurn, Burn)
XK_DEFINE_GENERAL_BLEND(compositeHardLight, HardLight)
XK_DEFINE_GENERAL_BLEND(compositeSoftLight, SoftLight)
XK_DEFINE_GENERAL_BLEND(compositeExclusion, Exclusion)
