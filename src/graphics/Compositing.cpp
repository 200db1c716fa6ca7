// The copy, boolean, arithmetic and Porter-Duff compositing operators: one row loop per mode and
// kind of destination, built from the four-pixel kernels below.
#include "graphics/Compositing.h"

#include <cstring>

#include "graphics/CompositeKernels.h"

uint32_t gTransparentKey = 0;

using namespace compositekernels;

namespace {

// ---- Per-channel functions of the separable family -------------------------------------------
// Each takes the unpremultiplied source colour s and the destination colour d (unpremultiplied for
// destinations with alpha, as stored for opaque ones) and gives the colour bytes of F; the alpha
// byte of the result is ignored.

struct BoolClear {
  XK_KERNEL static V32 f(V32, V32, const Ctx&) { return V32{}; }
};
struct BoolAnd {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return s & d; }
};
struct BoolAndReverse {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return s & ~d; }
};
struct BoolAndInverted {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return ~s & d; }
};
struct BoolNoop {
  XK_KERNEL static V32 f(V32, V32 d, const Ctx&) { return d; }
};
struct BoolXor {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return s ^ d; }
};
struct BoolOr {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return s | d; }
};
struct BoolNor {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return ~(s | d); }
};
struct BoolEquiv {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return ~(s ^ d); }
};
struct BoolInvert {
  XK_KERNEL static V32 f(V32, V32 d, const Ctx&) { return ~d; }
};
struct BoolOrReverse {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return s | ~d; }
};
struct BoolCopyInverted {
  XK_KERNEL static V32 f(V32 s, V32, const Ctx&) { return ~s; }
};
struct BoolOrInverted {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return ~s | d; }
};
struct BoolNand {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return ~(s & d); }
};
struct BoolSet {
  XK_KERNEL static V32 f(V32, V32, const Ctx&) { return ~V32{}; }
};

// The arithmetic functions work byte by byte; no channel borrows from or carries into the next.
struct Average {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) {
    V8 a = (V8)s, b = (V8)d;
    return (V32)((a & b) + ((a ^ b) >> 1));
  }
};
struct AddPin {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return (V32)addSaturated((V8)s, (V8)d); }
};
struct AddWrap {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return (V32)((V8)s + (V8)d); }
};
struct SubPin {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) {
    V8 a = (V8)s, b = (V8)d;
    return (V32)((a - b) & (V8)(a > b));
  }
};
struct SubWrap {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) { return (V32)((V8)s - (V8)d); }
};
struct Max {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) {
    V8 a = (V8)s, b = (V8)d;
    return (V32)(a > b ? a : b);
  }
};
struct Min {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx&) {
    V8 a = (V8)s, b = (V8)d;
    return (V32)(a < b ? a : b);
  }
};
// The whole unpremultiplied source word (alpha byte 255 when opaque, else 0) against the key.
struct Transparent {
  XK_KERNEL static V32 f(V32 s, V32 d, const Ctx& c) { return select(s == splat32(c.transparentKey), d, s); }
};

// ---- Separable family -----------------------------------------------------------------------

// Destinations with alpha: R = D where sa is 0, S where da is 0, otherwise per colour channel
// div255((255 - da) s + (255 - sa) d) + div255(v F) with v = div255(sa da), and the alpha
// div255((255 - da) sa + (255 - sa) da) + v.
template <class F>
struct Separable : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx& c) {
    V32 sa = alphaOf(S), da = alphaOf(D);
    V32 fx = (F::f(unpremultiply(S), unpremultiply(D), c) & 0x00FFFFFFu) | 0xFF000000u;
    V16 sa16 = factor(sa), da16 = factor(da);
    V16 v = div255Lanes(sa16 * da16);
    V32 r = mix(S, 255 - da16, D, 255 - sa16) + scale(fx, v);
    r = select(da == 0, S, r);
    return select(sa == 0, D, r);
  }
};

// Opaque destinations: R = D where sa is 0, otherwise per colour channel div255(sa F + (255 - sa) d)
// with F from the stored destination colour, and the alpha div255(255 sa + (255 - sa) da).
template <class F>
struct SeparableOpaque : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx& c) {
    V32 sa = alphaOf(S);
    V32 fx = (F::f(unpremultiply(S), D, c) & 0x00FFFFFFu) | 0xFF000000u;
    V16 sa16 = factor(sa);
    return select(sa == 0, D, mix(fx, sa16, D, 255 - sa16));
  }
};

// ---- Copy and Porter-Duff -------------------------------------------------------------------

struct SrcOver : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  static constexpr bool kOpaqueSourceForm = true;
  static constexpr bool kOpaqueSourceIgnoresDestination = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) { return S + scale(D, factor(inverseAlphaOf(S))); }
  XK_KERNEL static V32 opaqueSource(V32 S, V32, const Ctx&) { return S; }
};

// Copy below opacity 255: the source scaled by the opacity, then source-over; no opacity step.
struct CopyScaled : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  static constexpr bool kOwnOpacity = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx& c) {
    S = scale(S, c.weight);
    return S + scale(D, factor(inverseAlphaOf(S)));
  }
};

struct Clear : KernelTraits {
  static constexpr bool kReadsSource = false;
  XK_KERNEL static V32 apply(V32, V32, const Ctx&) { return V32{}; }
};

struct Src : KernelTraits {
  static constexpr bool kIgnoresDestination = true;
  XK_KERNEL static V32 apply(V32 S, V32, const Ctx&) { return S; }
};

struct DstOver : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) { return D + scale(S, factor(inverseAlphaOf(D))); }
};

struct SrcIn : KernelTraits {
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) { return scale(S, factor(alphaOf(D))); }
};

struct DstIn : KernelTraits {
  static constexpr bool kOpaqueSourceKeeps = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) { return scale(D, factor(alphaOf(S))); }
};

struct SrcOut : KernelTraits {
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) { return scale(S, factor(inverseAlphaOf(D))); }
};

struct DstOut : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  static constexpr bool kOpaqueSourceForm = true;
  static constexpr bool kOpaqueSourceIgnoresDestination = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) { return scale(D, factor(inverseAlphaOf(S))); }
  XK_KERNEL static V32 opaqueSource(V32, V32, const Ctx&) { return V32{}; }
};

struct SrcAtop : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) {
    return mix(S, factor(alphaOf(D)), D, factor(inverseAlphaOf(S)));
  }
};

struct DstAtop : KernelTraits {
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) {
    return mix(S, factor(inverseAlphaOf(D)), D, factor(alphaOf(S)));
  }
};

struct Xor : KernelTraits {
  static constexpr bool kZeroSourceKeeps = true;
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) {
    return mix(S, factor(inverseAlphaOf(D)), D, factor(inverseAlphaOf(S)));
  }
};

// Each of the four channels min(s + d, 255). Cheaper than any test for a transparent source.
struct Plus : KernelTraits {
  XK_KERNEL static V32 apply(V32 S, V32 D, const Ctx&) { return (V32)addSaturated((V8)S, (V8)D); }
};

// Runs f on every row of the destination rectangle.
template <class RowFn>
inline void forEachRow(uint32_t* dst, uint32_t dstStride, uint32_t height, RowFn f) {
  for (uint32_t y = 0; y < height; ++y, dst = nextRow(dst, dstStride)) f(dst);
}

}  // namespace

#define XK_DEFINE_COMPOSITE(name, kernel)                                                               \
  void name(uint32_t* dst, uint32_t dstStride, const uint32_t* src, uint32_t srcStride, uint32_t width, \
            uint32_t height, uint32_t opacity) {                                                        \
    compositeRect<kernel>(dst, dstStride, src, srcStride, width, height, opacity, gTransparentKey);     \
  }

#define XK_DEFINE_SEPARABLE(name, fn)      \
  XK_DEFINE_COMPOSITE(name, Separable<fn>) \
  XK_DEFINE_COMPOSITE(name##Opaque, SeparableOpaque<fn>)

void compositeCopy(uint32_t* dst, uint32_t dstStride, const uint32_t* src, uint32_t srcStride, uint32_t width,
                   uint32_t height, uint32_t opacity) {
  if ((opacity & 0xFFu) == 255) compositeRect<SrcOver>(dst, dstStride, src, srcStride, width, height, 255);
  else compositeRect<CopyScaled>(dst, dstStride, src, srcStride, width, height, opacity);
}

XK_DEFINE_SEPARABLE(compositeBoolClear, BoolClear)
XK_DEFINE_SEPARABLE(compositeBoolAnd, BoolAnd)
XK_DEFINE_SEPARABLE(compositeBoolAndReverse, BoolAndReverse)
XK_DEFINE_SEPARABLE(compositeBoolAndInverted, BoolAndInverted)
XK_DEFINE_SEPARABLE(compositeBoolNoop, BoolNoop)
XK_DEFINE_SEPARABLE(compositeBoolXor, BoolXor)
XK_DEFINE_SEPARABLE(compositeBoolOr, BoolOr)
XK_DEFINE_SEPARABLE(compositeBoolNor, BoolNor)
XK_DEFINE_SEPARABLE(compositeBoolEquiv, BoolEquiv)
XK_DEFINE_SEPARABLE(compositeBoolInvert, BoolInvert)
XK_DEFINE_SEPARABLE(compositeBoolOrReverse, BoolOrReverse)
XK_DEFINE_SEPARABLE(compositeBoolCopyInverted, BoolCopyInverted)
XK_DEFINE_SEPARABLE(compositeBoolOrInverted, BoolOrInverted)
XK_DEFINE_SEPARABLE(compositeBoolNand, BoolNand)
XK_DEFINE_SEPARABLE(compositeBoolSet, BoolSet)

XK_DEFINE_SEPARABLE(compositeAverage, Average)
XK_DEFINE_SEPARABLE(compositeAddPin, AddPin)
XK_DEFINE_SEPARABLE(compositeAddWrap, AddWrap)
XK_DEFINE_SEPARABLE(compositeSubPin, SubPin)
XK_DEFINE_SEPARABLE(compositeTransparent, Transparent)
XK_DEFINE_SEPARABLE(compositeMax, Max)
XK_DEFINE_SEPARABLE(compositeSubWrap, SubWrap)
XK_DEFINE_SEPARABLE(compositeMin, Min)

void compositeClear(uint32_t* dst, uint32_t dstStride, const uint32_t*, uint32_t, uint32_t width,
                    uint32_t height, uint32_t opacity) {
  if ((opacity & 0xFFu) == 255 && width != 0)
    forEachRow(dst, dstStride, height, [width](uint32_t* row) { std::memset(row, 0, size_t(width) * 4); });
  else compositeRect<Clear>(dst, dstStride, nullptr, 0, width, height, opacity);
}

XK_DEFINE_COMPOSITE(compositeSrc, Src)

// R = D: the destination is left as it is at every opacity, and nothing is read.
void compositeDst(uint32_t*, uint32_t, const uint32_t*, uint32_t, uint32_t, uint32_t, uint32_t) {}

XK_DEFINE_COMPOSITE(compositeSrcOver, SrcOver)
XK_DEFINE_COMPOSITE(compositeDstOver, DstOver)
XK_DEFINE_COMPOSITE(compositeSrcIn, SrcIn)
XK_DEFINE_COMPOSITE(compositeDstIn, DstIn)
XK_DEFINE_COMPOSITE(compositeSrcOut, SrcOut)
XK_DEFINE_COMPOSITE(compositeDstOut, DstOut)
XK_DEFINE_COMPOSITE(compositeSrcAtop, SrcAtop)
XK_DEFINE_COMPOSITE(compositeDstAtop, DstAtop)
XK_DEFINE_COMPOSITE(compositeXor, Xor)
XK_DEFINE_COMPOSITE(compositePlus, Plus)
