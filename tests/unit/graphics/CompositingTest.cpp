// Tests of the compositing operators: worked values, the row walk, and every one of the 81 operators
// held to the scalar reference over tables of edge pixels and over random premultiplied pixels.
#include "graphics/Compositing.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "CompositeReference.h"
#include "graphics/PixelMath.h"

using namespace compositeref;

namespace {

// Composites one source pixel over one destination pixel and returns the result.
uint32_t one(CompositeOperator op, uint32_t S, uint32_t D, uint32_t opacity = 255) {
  op(&D, 4, &S, 4, 1, 1, opacity);
  return D;
}

// Valid premultiplied pixels at the edges: transparent, opaque, channels equal to the alpha.
const uint32_t kEdgePixels[] = {
    0x00000000, 0xFF000000, 0xFFFFFFFF, 0xFF102030, 0xFF804020, 0xFF445566, 0x80808080, 0x80402010,
    0x80000000, 0x01010101, 0x01000000, 0xFE00FE7F, 0x7F7F7F7F, 0x40403F00, 0xFF408040,
};

// Runs an operator over a row of (source, destination) pairs and compares every pixel with the
// reference. Returns the number of mismatches (the first few are reported).
int checkRow(const OperatorCase& oc, const std::vector<uint32_t>& src, const std::vector<uint32_t>& dst,
             uint32_t opacity, uint32_t key) {
  gTransparentKey = key;
  std::vector<uint32_t> out = dst;
  oc.op(out.data(), uint32_t(out.size() * 4), src.data(), uint32_t(src.size() * 4), uint32_t(out.size()), 1,
        opacity);
  int bad = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    uint32_t want = referencePixel(oc, src[i], dst[i], opacity, key);
    if (out[i] != want && ++bad <= 3)
      ADD_FAILURE() << oc.name << " opacity " << opacity << std::hex << ": S 0x" << src[i] << " D 0x"
                    << dst[i] << " gives 0x" << out[i] << ", want 0x" << want;
  }
  gTransparentKey = 0;
  return bad;
}

TEST(Compositing, ThereAreEightyOneOperators) {
  auto ops = allOperators();
  EXPECT_EQ(ops.size(), 81u);
  int alphaSet = 0, opaqueSet = 0;
  for (const auto& oc : ops) {
    alphaSet += !oc.opaqueSet;
    opaqueSet += oc.opaqueSet;  // the six that serve either destination count here
  }
  EXPECT_EQ(alphaSet, 42);
  EXPECT_EQ(opaqueSet, 39);
}

TEST(Compositing, EveryOperatorMatchesTheReferenceOnEdgePixels) {
  std::vector<uint32_t> src, dst;
  for (uint32_t s : kEdgePixels)
    for (uint32_t d : kEdgePixels) {
      src.push_back(s);
      dst.push_back(d);
    }
  for (const auto& oc : allOperators())
    for (uint32_t opacity : {255u, 128u, 1u})
      for (uint32_t key : {0xFF102030u, 0x007F3F1Fu}) checkRow(oc, src, dst, opacity, key);
}

TEST(Compositing, EveryOperatorMatchesTheReferenceOnRandomPixels) {
  std::mt19937 rng(12345);
  auto pixel = [&rng]() {
    uint32_t kind = rng() % 8, a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
    uint32_t p = a << 24;
    for (int i = 0; i < 3; ++i) p |= (a == 0 ? 0 : uint32_t(rng() % (a + 1))) << (8 * i);
    return p;
  };
  std::vector<uint32_t> src(4099), dst(4099);
  for (size_t i = 0; i < src.size(); ++i) {
    src[i] = pixel();
    dst[i] = pixel();
  }
  src[7] = 0xFF102030;  // matches the transparent key below
  for (const auto& oc : allOperators()) {
    std::vector<uint32_t> d = dst;
    if (oc.opaqueSet && !oc.servesBoth)
      for (auto& p : d) p |= 0xFF000000;  // the opaque-destination set over opaque destinations
    for (uint32_t opacity : {255u, 254u, 128u, 1u})
      ASSERT_EQ(checkRow(oc, src, d, opacity, 0xFF102030), 0) << oc.name;
    if (oc.opaqueSet && !oc.servesBoth) {
      ASSERT_EQ(checkRow(oc, src, dst, 255, 0xFF102030), 0) << oc.name << " over translucent pixels";
    }
  }
}

TEST(Compositing, OpacityWithLowByteZeroLeavesTheDestination) {
  for (const auto& oc : allOperators())
    for (uint32_t opacity : {0u, 256u, 0x12300u}) {
      uint32_t d = 0x80402010;
      EXPECT_EQ(one(oc.op, 0xFF102030, d, opacity), d) << oc.name;
    }
  // Only the low byte counts: 0x1FF is opacity 255.
  EXPECT_EQ(one(compositeSrc, 0xFF102030, 0x80402010, 0x1FF), 0xFF102030u);
}

TEST(Compositing, RowsAdvanceByTheStrideWithItsLowBitsCleared) {
  const uint32_t height = 3;
  for (uint32_t width : {1u, 3u, 4u, 5u, 8u, 9u, 13u, 17u}) {
    const uint32_t pitch = width + 1;  // one spare pixel per row, which must stay untouched
    for (const auto& oc : allOperators()) {
      std::vector<uint32_t> src(pitch * height), dst(pitch * height, 0x80402010);
      for (uint32_t i = 0; i < src.size(); ++i)
        src[i] = i % 5 == 0 ? 0 : 0xC0000000 | ((i * 0x050301) & 0x7F7F7F);
      std::vector<uint32_t> want = dst;
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
          want[y * pitch + x] = referencePixel(oc, src[y * pitch + x], dst[y * pitch + x], 200, 0);
      oc.op(dst.data(), pitch * 4 + 3, src.data(), pitch * 4 + 3, width, height, 200);
      EXPECT_EQ(dst, want) << oc.name << " width " << width;
    }
  }
}

TEST(Compositing, ClearAndDestinationNeverReadTheSource) {
  uint32_t d[3] = {0xFF804020, 0x80402010, 0xFFFFFFFF};
  compositeDst(d, 12, nullptr, 0, 3, 1, 128);
  EXPECT_EQ(d[0], 0xFF804020u);
  compositeClear(d, 12, nullptr, 0, 3, 1, 128);
  EXPECT_EQ(d[0], 0x7F402010u);
  compositeClear(d, 12, nullptr, 0, 3, 1, 255);
  EXPECT_EQ(d[0] | d[1] | d[2], 0u);
}

TEST(Compositing, SourceAndDestinationMayBeTheSameRectangle) {
  std::vector<uint32_t> p = {0x80402010, 0xFF102030, 0x40201008, 0x00000000, 0x80808080};
  std::vector<uint32_t> want;
  for (uint32_t x : p) want.push_back(referencePixel(allOperators()[0], x, x, 255, 0));  // BoolClear
  compositeBoolClear(p.data(), 20, p.data(), 20, 5, 1, 255);
  EXPECT_EQ(p, want);
}

TEST(Compositing, CopyWorkedValues) {
  for (uint32_t d : kEdgePixels) EXPECT_EQ(one(compositeCopy, 0, d, 128), d);
  EXPECT_EQ(one(compositeCopy, 0xFF804020, 0x80402010), 0xFF804020u);
  EXPECT_EQ(one(compositeCopy, 0x00000010, 0xFF102030), 0xFF102040u);
  // Copy scales the source before source-over; source-over mixes its result with the destination.
  EXPECT_EQ(one(compositeCopy, 0xD83FC677, 0xFF0EB782, 128), 0xFF28CC87u);
  EXPECT_EQ(one(compositeSrcOver, 0xD83FC677, 0xFF0EB782, 128), 0xFF28CD87u);
}

TEST(Compositing, BooleanWorkedValues) {
  EXPECT_EQ(one(compositeBoolClear, 0xFF804020, 0xFF102030), 0xFF000000u);
  EXPECT_EQ(one(compositeBoolSet, 0xFF804020, 0xFF102030), 0xFFFFFFFFu);
  EXPECT_EQ(one(compositeBoolInvert, 0xFF804020, 0xFF102030), 0xFFEFDFCFu);
  EXPECT_EQ(one(compositeBoolClear, 0x80402010, 0x00000000), 0x80402010u);
  EXPECT_EQ(one(compositeBoolAnd, 0x80202020, 0x80404040), 0xBF404040u);
  EXPECT_EQ(one(compositeBoolAndOpaque, 0x80402010, 0xFF808080), 0xFF404040u);
  EXPECT_EQ(one(compositeBoolClearOpaque, 0x80402010, 0xFF808080), 0xFF404040u);
  // A transparent source leaves any destination of the alpha set; a transparent destination takes the source.
  EXPECT_EQ(one(compositeBoolXor, 0x00000000, 0x80402010), 0x80402010u);
  EXPECT_EQ(one(compositeBoolXor, 0x80402010, 0x00000000), 0x80402010u);
}

TEST(Compositing, ArithmeticWorkedValues) {
  EXPECT_EQ(one(compositeSubPin, 0xFF000010, 0xFF000020) & 0xFF, 0u);
  EXPECT_EQ(one(compositeSubWrap, 0xFF000010, 0xFF000020) & 0xFF, 0xF0u);
  // No borrow between channels: red 0x30 - 0x10 whatever the blue channels hold.
  EXPECT_EQ(one(compositeSubWrap, 0xFF300010, 0xFF100020) & 0xFF0000, 0x200000u);
  EXPECT_EQ(one(compositeSubWrap, 0xFF3000FF, 0xFF100000) & 0xFF0000, 0x200000u);
  EXPECT_EQ(one(compositeAverage, 0xFF000011, 0xFF000022) & 0xFF, 0x19u);
  EXPECT_EQ(one(compositeAddPin, 0xFF80F010, 0xFF90F020), 0xFFFFFF30u);
  EXPECT_EQ(one(compositeAddWrap, 0xFF80F010, 0xFF90F020), 0xFF10E030u);
  EXPECT_EQ(one(compositeMax, 0xFF80F010, 0xFF90E020), 0xFF90F020u);
  EXPECT_EQ(one(compositeMin, 0xFF80F010, 0xFF90E020), 0xFF80E010u);
}

TEST(Compositing, TransparentKeyComparesTheWholeWord) {
  gTransparentKey = 0xFF102030;
  EXPECT_EQ(one(compositeTransparent, 0xFF102030, 0xFF445566), 0xFF445566u);
  EXPECT_EQ(one(compositeTransparentOpaque, 0xFF102030, 0xFF445566), 0xFF445566u);
  gTransparentKey = 0x00102030;
  EXPECT_EQ(one(compositeTransparent, 0xFF102030, 0xFF445566), 0xFF102030u);
  // With an alpha byte of 0 the key matches translucent sources: U(0x80081018) is 0x000F1F2F.
  gTransparentKey = 0x000F1F2F;
  EXPECT_EQ(one(compositeTransparentOpaque, 0x80081018, 0xFF445566), 0xFF445566u);
  gTransparentKey = 0;
}

// The transparent key is compared with the unpremultiplied source as a whole, so it shows the
// unpremultiplied colour exactly: every valid colour of every alpha must match its own key.
TEST(Compositing, UnpremultiplyingIsExactForEveryValidPixel) {
  std::vector<uint32_t> src, dst, keys;
  for (uint32_t a = 1; a < 256; ++a)
    for (uint32_t c = 0; c <= a; ++c) {
      uint32_t s = a << 24 | c << 16 | (a - c) << 8 | (c * 7 % (a + 1));
      src.push_back(s);
      keys.push_back(a == 255 ? s : unpremultiplyPixel(s, a));
    }
  for (size_t i = 0; i < src.size(); ++i) {
    gTransparentKey = keys[i];
    // Four copies, so that the vector path (not only the tail) sees the pixel.
    uint32_t s4[4] = {src[i], src[i], src[i], src[i]},
             d4[4] = {0xFF010203, 0xFF010203, 0xFF010203, 0xFF010203};
    compositeTransparentOpaque(d4, 16, s4, 16, 4, 1, 255);
    ASSERT_EQ(d4[0], 0xFF010203u) << std::hex << src[i];
    ASSERT_EQ(d4[3], 0xFF010203u) << std::hex << src[i];
  }
  gTransparentKey = 0;
}

TEST(Compositing, PorterDuffWorkedValues) {
  EXPECT_EQ(one(compositeClear, 0xFFFFFFFF, 0xFF804020, 128), 0x7F402010u);
  EXPECT_EQ(one(compositeClear, 0xFFFFFFFF, 0xFF804020), 0u);
  for (uint32_t opacity : {1u, 128u, 255u})
    EXPECT_EQ(one(compositeDst, 0xFFFFFFFF, 0x80402010, opacity), 0x80402010u);
  EXPECT_EQ(one(compositePlus, 0xFF808080, 0xFF808080), 0xFFFFFFFFu);
  EXPECT_EQ(one(compositeSrc, 0x80402010, 0xFF804020), 0x80402010u);
  EXPECT_EQ(one(compositeSrcIn, 0xFF804020, 0x80000000), 0x80402010u);
  EXPECT_EQ(one(compositeSrcOut, 0xFF804020, 0x80000000), 0x7F402010u);
  EXPECT_EQ(one(compositeDstIn, 0x80000000, 0xFF804020), 0x80402010u);
  EXPECT_EQ(one(compositeDstOut, 0x80000000, 0xFF804020), 0x7F402010u);
  EXPECT_EQ(one(compositeDstOver, 0xFF804020, 0x80402010), 0xFF804020u);
  EXPECT_EQ(one(compositeSrcAtop, 0x80402010, 0xFF804020), 0xFF804020u);
  EXPECT_EQ(one(compositeDstAtop, 0x80402010, 0xFF804020), 0x80402010u);
  EXPECT_EQ(one(compositeXor, 0x80402010, 0xFF804020), 0x7F402010u);
}

}  // namespace
