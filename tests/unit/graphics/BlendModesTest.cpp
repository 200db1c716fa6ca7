// Tests of the blend-mode operators on their worked values, with the opaque-destination operators
// writing alpha 255.
#include "graphics/BlendModes.h"
#include "graphics/PixelMath.h"

#include <gtest/gtest.h>

namespace {

// Applies one operator to a single pair of pixels and compares the 32-bit result, whose top byte
// is alpha. D comes in by value, so the operator writes into a local copy and the caller's pixel
// stays as it was. The tests go from worked colours through the alpha rules of opaque and alpha
// destinations to the range of the soft-light formula.
uint32_t one(CompositeOperator op, uint32_t S, uint32_t D, uint32_t opacity = 255) {
  op(&D, 4, &S, 4, 1, 1, opacity);
  return D;
}

struct Case {
  const char* name;
  CompositeOperator op;
  uint32_t src, dst, want;
};

TEST(BlendModes, WorkedValues) {
  // Dodge with s = 0x80 and d = 0x40, both opaque: 64 * 255 * 255 / (255 - 128) = 32768, and 32768
  // / 255 rounds to 129 = 0x81. Burn with s = 0x80 and d = 0xC0: 255 * (128 * 255 + 192 * 255 -
  // 65025) / 128 = 33020, which also rounds to 0x81.
  const Case cases[] = {
      {"multiply black", compositeMultiply, 0xFF000000, 0xFF646464, 0xFF000000},
      {"multiply white", compositeMultiply, 0xFFFFFFFF, 0xFF646464, 0xFF646464},
      {"multiply onto transparent", compositeMultiply, 0x80402010, 0x00000000, 0x80402010},
      {"multiply opaque black", compositeMultiplyOpaque, 0xFF000000, 0xFF646464, 0xFF000000},
      {"screen white", compositeScreen, 0xFFFFFFFF, 0xFF646464, 0xFFFFFFFF},
      {"screen black", compositeScreen, 0xFF000000, 0xFF646464, 0xFF646464},
      {"overlay", compositeOverlay, 0xFF808080, 0xFF404040, 0xFF404040},
      {"overlay opaque", compositeOverlayOpaque, 0xFF808080, 0xFF404040, 0xFF404040},
      {"darken", compositeDarken, 0xFF408040, 0xFF804020, 0xFF404020},
      {"lighten", compositeLighten, 0xFF408040, 0xFF804020, 0xFF808040},
      {"darken opaque", compositeDarkenOpaque, 0xFF408040, 0xFF804020, 0xFF404020},
      {"lighten opaque", compositeLightenOpaque, 0xFF408040, 0xFF804020, 0xFF808040},
      {"dodge white over black", compositeDodge, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF},
      {"dodge", compositeDodge, 0xFF808080, 0xFF404040, 0xFF818181},
      {"dodge opaque", compositeDodgeOpaque, 0xFF808080, 0xFF404040, 0xFF818181},
      {"burn black", compositeBurn, 0xFF000000, 0xFF646464, 0xFF000000},
      {"burn", compositeBurn, 0xFF808080, 0xFFC0C0C0, 0xFF818181},
      {"burn opaque", compositeBurnOpaque, 0xFF808080, 0xFFC0C0C0, 0xFF818181},
      {"hard light", compositeHardLight, 0xFF404040, 0xFF646464, 0xFF323232},
      {"hard light opaque", compositeHardLightOpaque, 0xFF404040, 0xFF646464, 0xFF323232},
      {"soft light black (first case)", compositeSoftLight, 0xFF000000, 0xFF646464, 0xFFA1A1A1},
      {"soft light white (third case)", compositeSoftLight, 0xFFFFFFFF, 0xFF646464, 0xFF9F9F9F},
      {"soft light white opaque", compositeSoftLightOpaque, 0xFFFFFFFF, 0xFF646464, 0xFF9F9F9F},
      {"difference", compositeDifference, 0xFF408040, 0xFF804020, 0xFF404020},
      {"difference opaque", compositeDifferenceOpaque, 0xFF408040, 0xFF804020, 0xFF404020},
      {"exclusion", compositeExclusion, 0xFF408040, 0xFF804020, 0xFF808050},
  };
  for (const Case& c : cases) EXPECT_EQ(one(c.op, c.src, c.dst), c.want) << c.name;
  // Opacity mixes the result with the old pixel: red is (128 * 0x40 + 127 * 0x80) / 255 = 95.9,
  // rounded to 0x60. Green and blue already equal the destination, so the mix leaves them alone.
  EXPECT_EQ(one(compositeDarkenOpaque, 0xFF408040, 0xFF804020, 128), 0xFF604020u);
}

TEST(BlendModes, OpaqueDestinationOperatorsWriteAlpha255) {
  // The opaque multiply is not in this list: in referencePixel its alpha follows the stored
  // destination alpha, so a stored 0 would stay 0.
  const CompositeOperator ops[] = {
      compositeOverlayOpaque,   compositeDarkenOpaque,     compositeLightenOpaque,
      compositeDodgeOpaque,     compositeBurnOpaque,       compositeHardLightOpaque,
      compositeSoftLightOpaque, compositeDifferenceOpaque, compositeExclusionOpaque};
  for (CompositeOperator op : ops) {
    // Even where the stored alpha byte means nothing (0 here) and the source is transparent.
    EXPECT_EQ(one(op, 0x00000000, 0x00646464) >> 24, 0xFFu);
    EXPECT_EQ(one(op, 0x80402010, 0xFF646464) >> 24, 0xFFu);
    // The opacity mix must keep the alpha as well: (100 * 255 + 155 * 255) / 255 = 255.
    EXPECT_EQ(one(op, 0x80402010, 0xFF646464, 100) >> 24, 0xFFu);
  }
}

TEST(BlendModes, AlphaDestinationOperatorsKeepOrTakeThePixelAtTransparentEnds) {
  const CompositeOperator ops[] = {compositeMultiply,   compositeScreen,    compositeOverlay,
                                   compositeDarken,     compositeLighten,   compositeDodge,
                                   compositeBurn,       compositeHardLight, compositeSoftLight,
                                   compositeDifference, compositeExclusion};
  for (CompositeOperator op : ops)
    for (uint32_t p : {0x80402010u, 0xFF804020u, 0x01010000u, 0xFFFFFFFFu}) {
      EXPECT_EQ(one(op, 0, p), p);
      EXPECT_EQ(one(op, p, 0), p);
      // Over an empty pixel the opacity step has only the source to scale, so its rounding must
      // agree with scalePixel to the bit.
      EXPECT_EQ(one(op, p, 0, 128), scalePixel(p, 128));
    }
}

// A light source over a very dark destination makes the second soft-light term negative: the
// channel comes out as 0 rather than wrapping round to a light value.
TEST(BlendModes, SoftLightNegativeSecondCaseGivesZero) {
  // With s = 255 and d = 25, 8 * d = 200 is below 255, so the second case applies: 25 * (255^3 -
  // (765 - 200) * 255 * 230) / 255^2 is about -6365, which has to be clamped before it is packed
  // into a byte.
  EXPECT_EQ(one(compositeSoftLightOpaque, 0xFFFFFFFF, 0xFF191919), 0xFF000000u);
  EXPECT_EQ(one(compositeSoftLight, 0xFFFFFFFF, 0xFF191919), 0xFF000000u);
  // Where that term stays positive it is the formula's value: 0xFF909090 over 0xFF141414.
  EXPECT_EQ(one(compositeSoftLight, 0xFF909090, 0xFF141414), 0xFF0E0E0Eu);
}

}  // namespace
