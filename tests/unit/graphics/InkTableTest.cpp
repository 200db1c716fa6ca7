// Tests of the ink table: names both ways, the fixed inks, and that the operators picked for an
// opaque destination give what the alpha-destination operators give over opaque pixels.
#include "graphics/InkTable.h"

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/BlendModes.h"

namespace {

int lookUp(const char* name) { return inkFromName(name, std::strlen(name)); }

TEST(InkTable, NamesAreUniqueAndFoundWithoutRegardToCase) {
  std::set<std::string> folded;
  for (uint32_t ink = 0; ink < kInkCount; ++ink) {
    const char* name = inkName(ink);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(lookUp(name), int(ink)) << name;
    std::string upper = name;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(lookUp(upper.c_str()), int(ink)) << upper;
    folded.insert(upper);
  }
  EXPECT_EQ(folded.size(), kInkCount);
  EXPECT_EQ(inkName(kInkCount), nullptr);
  EXPECT_EQ(lookUp("srcCop"), -1);
  EXPECT_EQ(lookUp("srcCopyX"), -1);
  EXPECT_EQ(lookUp(""), -1);
  EXPECT_EQ(inkFromName("srcCopy and more", 7), 3);
}

TEST(InkTable, FixedInks) {
  EXPECT_STREQ(inkName(kInkCopy), "srcCopy");
  EXPECT_EQ(compositeOperatorForInk(kInkCopy, false), compositeCopy);
  EXPECT_EQ(compositeOperatorForInk(kInkCopy, true), compositeCopy);
  EXPECT_EQ(compositeOperatorForInk(kInkSrcOver, false), compositeSrcOver);
  EXPECT_EQ(compositeOperatorForInk(kInkBlend, false), compositeAverage);
  EXPECT_EQ(compositeOperatorForInk(0, false), compositeBoolClear);
  EXPECT_EQ(compositeOperatorForInk(6, true), compositeBoolXorOpaque);
  EXPECT_EQ(compositeOperatorForInk(10, false), compositeBoolInvert);
  EXPECT_EQ(compositeOperatorForInk(49, true), compositeExclusionOpaque);
  EXPECT_EQ(compositeOperatorForInk(200, false), compositeCopy);
}

// Over a destination of alpha 255 the opaque-destination choice of every ink gives the pixels of its
// alpha-destination operator: exactly for the Porter-Duff and blend inks, within the one rounding
// step that the separable inks' two forms differ by.
TEST(InkTable, OpaqueChoicesAgreeWithTheAlphaFormOverOpaquePixels) {
  std::mt19937 rng(7);
  const uint32_t n = 1000;
  std::vector<uint32_t> src(n), dst(n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t a = i % 5 == 0 ? 255 : i % 7 == 0 ? 0 : rng() % 256, s = a << 24;
    for (int c = 0; c < 3; ++c) s |= (a ? rng() % (a + 1) : 0) << (8 * c);
    src[i] = s;
    dst[i] = 0xFF000000 | (rng() & 0xFFFFFF);
  }
  for (uint32_t ink = 0; ink < kInkCount; ++ink)
    for (uint32_t opacity : {255u, 128u}) {
      std::vector<uint32_t> a = dst, b = dst;
      compositeOperatorForInk(ink, false)(a.data(), n * 4, src.data(), n * 4, n, 1, opacity);
      compositeOperatorForInk(ink, true)(b.data(), n * 4, src.data(), n * 4, n, 1, opacity);
      const int tolerance = ink < 26 ? 1 : 0;
      for (uint32_t i = 0; i < n; ++i)
        for (int c = 0; c < 32; c += 8) {
          int x = int((a[i] >> c) & 0xFF), y = int((b[i] >> c) & 0xFF);
          ASSERT_LE(std::abs(x - y), tolerance)
              << inkName(ink) << " opacity " << opacity << std::hex << " S 0x" << src[i] << " D 0x" << dst[i];
        }
    }
}

}  // namespace
