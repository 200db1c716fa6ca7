// Scalar one-pixel reference of every compositing operator, written straight from the formulas, and
// the list of all 81 operators with the mode each carries out; the tests hold the fast row loops to it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/BlendModes.h"
#include "graphics/Compositing.h"
#include "graphics/PixelMath.h"

namespace compositeref {

// Computes the pixel that a compositing operator should leave, for comparison with the operator
// listed beside its mode. referencePixel takes one of three paths: copy, the separable modes,
// which work on unpremultiplied colour, and the rest, which work on the premultiplied channels.
// The opacity mix comes last for the second and third paths, while copy scales its source first.
// allOperators supplies the rows, whose mode, code and opaqueSet steer these choices. The order of
// the Mode values matters, because range comparisons sort them into groups.
enum class Mode {
  // Boolean modes carry their 4-bit function code in `code`.
  Boolean,
  Average,
  AddPin,
  AddWrap,
  SubPin,
  Transparent,
  Max,
  SubWrap,
  Min,
  Copy,
  Clear,
  Src,
  Dst,
  SrcOver,
  DstOver,
  SrcIn,
  DstIn,
  SrcOut,
  DstOut,
  SrcAtop,
  DstAtop,
  Xor,
  Plus,
  Multiply,
  Screen,
  // From here to the end the modes take their alpha from the union formula near the end of
  // referencePixel; a mode added below this point gets that alpha too.
  Overlay,
  Darken,
  Lighten,
  Dodge,
  Burn,
  HardLight,
  SoftLight,
  Difference,
  Exclusion,
};

// One row of the operator table. referencePixel reads only mode, code and opaqueSet; op is the
// function whose output is to be compared.
struct OperatorCase {
  std::string name;
  CompositeOperator op;
  Mode mode;
  int code;         // boolean function code, else -1
  bool opaqueSet;   // an operator of the opaque-destination set (or serving both)
  bool servesBoth;  // one operator for either kind of destination
};

// Divides by 255 with rounding and without a division: 32768 / 255 is 128.5 and gives 129. The
// formulas round at fixed places, so merging two calls into one can change a result by 1.
inline int64_t d255(int64_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }
inline uint32_t channel(uint32_t p, int i) { return (p >> (8 * i)) & 0xFF; }
// Packs c[0] as the lowest byte and c[3] as alpha. The mask wraps a channel above 255 instead of
// letting it spill into its neighbour.
inline uint32_t fromChannels(const int64_t c[4]) {
  uint32_t p = 0;
  for (int i = 0; i < 4; ++i) p |= uint32_t(c[i] & 0xFF) << (8 * i);
  return p;
}

// U(P): P itself at alpha 255, otherwise each colour channel * 255 / alpha (truncated, mod 256) with
// alpha byte 0.
inline uint32_t unpremultiplied(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 255) return p;
  // Keeps the division below from dividing by zero. For a partial alpha, 0x80402010 becomes
  // 0x007F3F1F: 64 * 255 / 128 = 127, 32 gives 63 and 16 gives 31.
  if (a == 0) return 0;
  uint32_t u = 0;
  for (int i = 0; i < 3; ++i) u |= ((channel(p, i) * 255 / a) & 0xFF) << (8 * i);
  return u;
}

// Uses the code as a truth table read from its high bit: the bit pair (s, d) = (0,0) picks bit 3,
// (0,1) bit 2, (1,0) bit 1 and (1,1) bit 0. Code 6 is binary 0110, so it yields 1 just where the
// bits differ; s = 12 and d = 10 give 6.
inline int64_t booleanFunction(int code, int64_t s, int64_t d) {
  int64_t r = 0;
  for (int bit = 0; bit < 8; ++bit) {
    int sb = (s >> bit) & 1, db = (d >> bit) & 1;
    r |= int64_t((code >> (3 - (2 * sb + db))) & 1) << bit;
  }
  return r;
}

// Combines two unpremultiplied channel values. With s = 200 and d = 100, AddPin gives 255 and
// AddWrap 44; with the two swapped, SubPin gives 0 and SubWrap 156. Boolean and Transparent are
// handled by the caller and do not come here.
inline int64_t arithmetic(Mode m, int64_t s, int64_t d) {
  switch (m) {
    case Mode::Average: return (s + d) >> 1;
    case Mode::AddPin: return std::min<int64_t>(s + d, 255);
    case Mode::AddWrap: return (s + d) & 0xFF;
    case Mode::SubPin: return std::max<int64_t>(s - d, 0);
    case Mode::Max: return std::max(s, d);
    case Mode::SubWrap: return (s - d) & 0xFF;
    case Mode::Min: return std::min(s, d);
    default: return 0;
  }
}

// Depends on the declaration order: Boolean must stay first and Min last of the modes that blend
// unpremultiplied colours.
inline bool isSeparable(Mode m) { return m >= Mode::Boolean && m <= Mode::Min; }

// The mode's own part of the general formula, on premultiplied channels. The result is on the
// scale of a product of two channels, up to 255 * 255, and the caller brings it back with d255
// after adding the uncovered parts. Overlay and HardLight share both branches and differ only in
// whether d or s picks the branch.
inline int64_t blendTerm(Mode m, int64_t s, int64_t d, int64_t sa, int64_t da) {
  switch (m) {
    case Mode::Overlay: return 2 * d < da ? 2 * s * d : sa * da - 2 * (sa - s) * (da - d);
    case Mode::HardLight: return 2 * s < sa ? 2 * s * d : sa * da - 2 * (sa - s) * (da - d);
    case Mode::Darken: return std::min(s * da, d * sa);
    case Mode::Lighten: return std::max(s * da, d * sa);
    case Mode::Dodge:
      // When s equals sa the sum is at least sa * da, so full coverage is returned below and the
      // division is not reached with a zero divisor.
      if (s * da + d * sa < sa * da) return sa == s ? 0 : d * sa * sa / (sa - s);
      return sa * da;
    case Mode::Burn:
      if (s * da + d * sa > sa * da) return s == 0 ? 0 : sa * (s * da + d * sa - sa * da) / s;
      return 0;
    // Three cases: a dark source, a light source over a very dark destination, and a light source
    // over the rest. The middle one can go negative, and its product of four channel values can
    // pass 32 bits, hence the signed 64-bit type.
    case Mode::SoftLight:
      if (2 * s < sa) return da == 0 ? 0 : d * (sa * da + (sa - 2 * s) * (da - d)) / da;
      if (8 * d < da)
        return da == 0 ? 0 : d * (sa * da * da - (3 * da - 8 * d) * (2 * s - sa) * (da - d)) / (da * da);
      return d * sa + (2 * s - sa) * (int64_t(sqrt16(uint32_t(d * da))) - d);
    case Mode::Exclusion: return d * (sa - s) + s * (da - d);
    default: return 0;
  }
}

// The result of one operator for one pixel, opacity step included.
inline uint32_t referencePixel(const OperatorCase& oc, uint32_t S, uint32_t D, uint32_t opacity,
                               uint32_t key) {
  // Only the low byte of the opacity counts, so 256 acts like 0 and leaves the pixel unchanged.
  const int64_t op = opacity & 0xFF;
  if (op == 0) return D;
  const int64_t sa = S >> 24, da = D >> 24;
  int64_t r[4];
  const Mode m = oc.mode;

  // Copy applies opacity to the source first and then lays it over the destination, so the final
  // mix is skipped. At opacity 128, 0xFFFF0000 scales to 0x80800000; over 0xFF0000FF the
  // destination keeps 127 / 255, or 0x7F00007F, and the sum is 0xFF80007F.
  if (m == Mode::Copy) {
    if (S == 0) return D;
    uint32_t s = S;
    if (op < 255) {
      int64_t c[4];
      for (int i = 0; i < 4; ++i) c[i] = d255(channel(S, i) * op);
      s = fromChannels(c);
    }
    int64_t c[4];
    for (int i = 0; i < 4; ++i) c[i] = d255(channel(D, i) * (255 - (s >> 24)));
    // A plain addition of whole pixels: no byte carries into the next as long as the source
    // colours do not exceed their alpha.
    return fromChannels(c) + s;
  }

  if (isSeparable(m)) {
    const bool opaque = oc.opaqueSet;
    if (sa == 0) {
      return D;
    } else if (!opaque && da == 0) {
      for (int i = 0; i < 4; ++i) r[i] = channel(S, i);
    } else {
      // Transparent compares the key with the whole word, alpha byte included: that byte is 255
      // for an opaque source and 0 for a partly transparent one, so the same colour needs a
      // different key in each case.
      uint32_t uS = unpremultiplied(S), uD = opaque ? D : unpremultiplied(D);
      int64_t f[3];
      for (int i = 0; i < 3; ++i) {
        int64_t s = channel(uS, i), d = channel(uD, i);
        if (m == Mode::Boolean) f[i] = booleanFunction(oc.code, s, d);
        else if (m == Mode::Transparent) f[i] = uS == key ? d : s;
        else f[i] = arithmetic(m, s, d);
      }
      // The combined colour replaces the destination in proportion to the source alpha. The
      // destination's colours are used as stored, without unpremultiplying.
      if (opaque) {
        for (int i = 0; i < 3; ++i) r[i] = d255(sa * f[i] + (255 - sa) * channel(D, i));
        r[3] = d255(sa * 255 + (255 - sa) * da);
      } else {
        // v is the overlap of the two coverages; the combined colour counts only there, and
        // outside it each pixel adds its own colour. With sa = da = 128, v is 64 and alpha is 127
        // + 64 = 191, while the union formula further down gives 192, so the two are not
        // interchangeable.
        int64_t v = d255(sa * da);
        for (int i = 0; i < 3; ++i)
          r[i] = d255((255 - da) * channel(S, i) + (255 - sa) * channel(D, i)) + d255(v * f[i]);
        r[3] = d255((255 - da) * sa + (255 - sa) * da) + v;
      }
    }
  } else {
    // The loop includes i = 3, so alpha follows the same formula as the colours unless it is
    // replaced after the loop.
    for (int i = 0; i < 4; ++i) {
      const int64_t s = channel(S, i), d = channel(D, i);
      switch (m) {
        case Mode::Clear: r[i] = 0; break;
        case Mode::Src: r[i] = s; break;
        case Mode::Dst: r[i] = d; break;
        case Mode::SrcOver: r[i] = s + d255(d * (255 - sa)); break;
        case Mode::DstOver: r[i] = d + d255(s * (255 - da)); break;
        case Mode::SrcIn: r[i] = d255(s * da); break;
        case Mode::DstIn: r[i] = d255(d * sa); break;
        case Mode::SrcOut: r[i] = d255(s * (255 - da)); break;
        case Mode::DstOut: r[i] = d255(d * (255 - sa)); break;
        case Mode::SrcAtop: r[i] = d255(da * s + (255 - sa) * d); break;
        case Mode::DstAtop: r[i] = d255((255 - da) * s + sa * d); break;
        case Mode::Xor: r[i] = d255((255 - da) * s + (255 - sa) * d); break;
        case Mode::Plus: r[i] = std::min<int64_t>(s + d, 255); break;
        case Mode::Multiply:
          // With an opaque destination the (255 - da) * s term drops out. The remaining products
          // are still rounded separately.
          r[i] = oc.opaqueSet ? d255(s * d) + d255((255 - sa) * d)
                              : d255((255 - da) * s + (255 - sa) * d) + d255(s * d);
          break;
        case Mode::Screen: r[i] = d255((255 - d) * s) + d; break;
        case Mode::Difference: {
          // The opaque set counts the destination as fully covered whatever its alpha byte holds.
          int64_t eda = oc.opaqueSet ? 255 : da;
          r[i] = (s + d - 2 * d255(std::min(s * eda, d * sa))) & 0xFF;
          break;
        }
        default: {
          int64_t eda = oc.opaqueSet ? 255 : da;
          int64_t sum = (255 - sa) * d + (255 - eda) * s + blendTerm(m, s, d, sa, eda);
          // Soft light can make the sum negative; the clamp to 0..255 * 255 keeps d255 within one
          // byte.
          r[i] = d255(std::clamp<int64_t>(sum, 0, 65025));
        }
      }
    }
    if (m >= Mode::Overlay || m == Mode::Difference)  // general form and difference: their own alpha
      r[3] = oc.opaqueSet ? 255 : sa + da - d255(sa * da);
  }

  if (op == 255) return fromChannels(r);
  int64_t o[4];
  // The result is cut to 16 bits here, not 8, so a channel above 255 enters the mix unwrapped,
  // whereas the full-opacity return above wraps it.
  for (int i = 0; i < 4; ++i) o[i] = d255(op * (r[i] & 0xFFFF) + (255 - op) * channel(D, i));
  return fromChannels(o);
}

inline std::vector<OperatorCase> allOperators() {
  std::vector<OperatorCase> v;
  // An operator that serves both kinds is also marked as opaque. That does not alter its reference
  // value, since the formulas of the modes added with both = true do not look at opaqueSet.
  auto add = [&v](const char* name, CompositeOperator op, Mode m, int code, bool opaque, bool both = false) {
    v.push_back({name, op, m, code, opaque || both, both});
  };
  struct B {
    const char* name;
    CompositeOperator alpha;
    CompositeOperator opaque;
    int code;
  };
  // The codes run from 0 to 15 without 3, whose truth table yields the source itself; that one is
  // the Copy row further down.
  const B booleans[] = {
      {"BoolClear", compositeBoolClear, compositeBoolClearOpaque, 0},
      {"BoolAnd", compositeBoolAnd, compositeBoolAndOpaque, 1},
      {"BoolAndReverse", compositeBoolAndReverse, compositeBoolAndReverseOpaque, 2},
      {"BoolAndInverted", compositeBoolAndInverted, compositeBoolAndInvertedOpaque, 4},
      {"BoolNoop", compositeBoolNoop, compositeBoolNoopOpaque, 5},
      {"BoolXor", compositeBoolXor, compositeBoolXorOpaque, 6},
      {"BoolOr", compositeBoolOr, compositeBoolOrOpaque, 7},
      {"BoolNor", compositeBoolNor, compositeBoolNorOpaque, 8},
      {"BoolEquiv", compositeBoolEquiv, compositeBoolEquivOpaque, 9},
      {"BoolInvert", compositeBoolInvert, compositeBoolInvertOpaque, 10},
      {"BoolOrReverse", compositeBoolOrReverse, compositeBoolOrReverseOpaque, 11},
      {"BoolCopyInverted", compositeBoolCopyInverted, compositeBoolCopyInvertedOpaque, 12},
      {"BoolOrInverted", compositeBoolOrInverted, compositeBoolOrInvertedOpaque, 13},
      {"BoolNand", compositeBoolNand, compositeBoolNandOpaque, 14},
      {"BoolSet", compositeBoolSet, compositeBoolSetOpaque, 15},
  };
  for (const B& b : booleans) {
    add(b.name, b.alpha, Mode::Boolean, b.code, false);
    // The temporary string lives until the call ends, and add has stored its own std::string by
    // then.
    add((std::string(b.name) + "Opaque").c_str(), b.opaque, Mode::Boolean, b.code, true);
  }
  struct A {
    const char* name;
    CompositeOperator alpha;
    CompositeOperator opaque;
    Mode m;
  };
  const A arithmetics[] = {
      {"Average", compositeAverage, compositeAverageOpaque, Mode::Average},
      {"AddPin", compositeAddPin, compositeAddPinOpaque, Mode::AddPin},
      {"AddWrap", compositeAddWrap, compositeAddWrapOpaque, Mode::AddWrap},
      {"SubPin", compositeSubPin, compositeSubPinOpaque, Mode::SubPin},
      {"Transparent", compositeTransparent, compositeTransparentOpaque, Mode::Transparent},
      {"Max", compositeMax, compositeMaxOpaque, Mode::Max},
      {"SubWrap", compositeSubWrap, compositeSubWrapOpaque, Mode::SubWrap},
      {"Min", compositeMin, compositeMinOpaque, Mode::Min},
      {"Multiply", compositeMultiply, compositeMultiplyOpaque, Mode::Multiply},
      {"Overlay", compositeOverlay, compositeOverlayOpaque, Mode::Overlay},
      {"Darken", compositeDarken, compositeDarkenOpaque, Mode::Darken},
      {"Lighten", compositeLighten, compositeLightenOpaque, Mode::Lighten},
      {"Dodge", compositeDodge, compositeDodgeOpaque, Mode::Dodge},
      {"Burn", compositeBurn, compositeBurnOpaque, Mode::Burn},
      {"HardLight", compositeHardLight, compositeHardLightOpaque, Mode::HardLight},
      {"SoftLight", compositeSoftLight, compositeSoftLightOpaque, Mode::SoftLight},
      {"Difference", compositeDifference, compositeDifferenceOpaque, Mode::Difference},
      {"Exclusion", compositeExclusion, compositeExclusionOpaque, Mode::Exclusion},
  };
  for (const A& a : arithmetics) {
    add(a.name, a.alpha, a.m, -1, false);
    add((std::string(a.name) + "Opaque").c_str(), a.opaque, a.m, -1, true);
  }
  // The 3 is for the record only: referencePixel tests for Copy before it would read a code.
  add("Copy", compositeCopy, Mode::Copy, 3, false);
  add("Clear", compositeClear, Mode::Clear, -1, false, true);
  add("Src", compositeSrc, Mode::Src, -1, false, true);
  add("Dst", compositeDst, Mode::Dst, -1, false);
  add("SrcOver", compositeSrcOver, Mode::SrcOver, -1, false, true);
  add("DstOver", compositeDstOver, Mode::DstOver, -1, false);
  add("SrcIn", compositeSrcIn, Mode::SrcIn, -1, false);
  add("DstIn", compositeDstIn, Mode::DstIn, -1, false, true);
  add("SrcOut", compositeSrcOut, Mode::SrcOut, -1, false);
  add("DstOut", compositeDstOut, Mode::DstOut, -1, false, true);
  add("SrcAtop", compositeSrcAtop, Mode::SrcAtop, -1, false);
  add("DstAtop", compositeDstAtop, Mode::DstAtop, -1, false);
  add("Xor", compositeXor, Mode::Xor, -1, false);
  add("Plus", compositePlus, Mode::Plus, -1, false);
  add("Screen", compositeScreen, Mode::Screen, -1, false, true);
  return v;
}

}  // namespace compositeref
