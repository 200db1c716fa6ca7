// The font service over DejaVu Sans (fonts-dejavu-core): additive measuring, name substitution
// and anti-aliased glyphs that stay inside their boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/HeadlessPlatform.h"

namespace {

StringRef text(const char* s) { return StringRef::fromCString(s); }
const uint8_t* bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

class FontServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = platform.openFont(text("DejaVu Sans"), 12, kPlainTextStyle);
    ASSERT_NE(font, nullptr) << "DejaVu Sans (fonts-dejavu-core) must be installed";
    // openFont substitutes names it does not know, so a font that is not null is no proof of the
    // right face. The family name is checked before any test relies on it.
    ASSERT_STREQ(font->familyName.data(), "DejaVu Sans");
  }
  HeadlessPlatform platform;
  PlatformFont* font = nullptr;
};

// Widths add up however the text is cut, so there is no kerning between characters and a caller
// may measure a line in pieces.
TEST_F(FontServiceTest, HelloMeasuresAsTheSumOfItsCharacters) {
  int32_t sum = 0;
  for (const char* c = "Hello"; *c; ++c) {
    int32_t width = platform.measureText(font, bytes(c), 1, false);
    EXPECT_GT(width, 0) << *c;
    sum += width;
  }
  EXPECT_EQ(platform.measureText(font, bytes("Hello"), 5, false), sum);
  EXPECT_EQ(
      platform.measureText(font, bytes("He"), 2, false) + platform.measureText(font, bytes("llo"), 3, false),
      sum);
  // The same text as two-byte characters measures the same.
  const char16_t wide[] = u"Hello";
  // The length is given in bytes, not characters: five two-byte characters are 10.
  EXPECT_EQ(platform.measureText(font, reinterpret_cast<const uint8_t*>(wide), 10, true), sum);
  // Without a font the width is 0, whereas drawText answers -1 in the same case.
  EXPECT_EQ(platform.measureText(nullptr, bytes("Hello"), 5, false), 0);
}

TEST_F(FontServiceTest, FontsAreKeptPerNameSizeAndStyle) {
  // The same pointer comes back although the name is written in another case, so an opened font is
  // shared by its users. Another size or style gives a separate object.
  EXPECT_EQ(platform.openFont(text("dejavu sans"), 12, kPlainTextStyle), font);
  PlatformFont* bold = platform.openFont(text("DejaVu Sans"), 12, 0x57);
  PlatformFont* larger = platform.openFont(text("DejaVu Sans"), 24, kPlainTextStyle);
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(larger, nullptr);
  EXPECT_NE(bold, font);
  EXPECT_GT(platform.measureText(bold, bytes("Hello"), 5, false),
            platform.measureText(font, bytes("Hello"), 5, false));
  EXPECT_GT(larger->ascent, font->ascent);
  EXPECT_GT(font->descent, 0);
  EXPECT_GT(font->ascent, font->descent);
  // A size of 0 is refused with null and not replaced by a default.
  EXPECT_EQ(platform.openFont(text("DejaVu Sans"), 0, kPlainTextStyle), nullptr);
}

TEST_F(FontServiceTest, OldAndGenericNamesResolveToAnInstalledFace) {
  for (const char* name : {"Helvetica", "sans-serif", ""}) {
    PlatformFont* resolved = platform.openFont(text(name), 12, kPlainTextStyle);
    // Which face is chosen depends on the fonts installed, so the test asks only that there is one
    // and that it can measure text.
    ASSERT_NE(resolved, nullptr) << name;
    EXPECT_GT(platform.measureText(resolved, bytes("Hello"), 5, false), 0) << name;
  }
}

TEST_F(FontServiceTest, HostCharactersAboveAsciiAreWindows1252) {
  // 0x80 is the euro sign in the host set; measured as U+20AC it gives the same width.
  const uint8_t euro[] = {0x80};
  const char16_t wideEuro[] = u"\u20AC";
  EXPECT_EQ(platform.measureText(font, euro, 1, false),
            platform.measureText(font, reinterpret_cast<const uint8_t*>(wideEuro), 2, true));
  // Rules out that the two widths agree merely because both are 0.
  EXPECT_GT(platform.measureText(font, euro, 1, false), 0);
}

TEST_F(FontServiceTest, RenderedGlyphPixelsLieOnlyInsideItsBox) {
  // Any pixel that is not zero counts as drawn below, so the test relies on a new pixmap starting
  // out cleared.
  Pixmap pixmap = platform.createPixmap(40, 40, 32, 0);
  ASSERT_NE(pixmap, nullptr);
  Rect clip{0, 0, 40, 40};
  const int penX = 10, baseline = 25;
  int32_t advance =
      platform.fonts().drawText(pixmap->bits, clip, penX, baseline, bytes("g"), 1, false, font, 0xFF000000u);
  EXPECT_EQ(advance, platform.measureText(font, bytes("g"), 1, false));
  Rect box;
  // The box is relative to the pen position and the baseline, with y growing downwards: parts
  // above the baseline have a negative y.
  ASSERT_TRUE(platform.fonts().glyphBox(font, 'g', box));
  EXPECT_GT(box.y + box.height, 0);  // g reaches below the baseline
  int inside = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      uint32_t pixel = readBitmapPixel(pixmap->bits, x, y);
      bool inBox = x >= penX + box.x && x < penX + box.x + box.width && y >= baseline + box.y &&
                   y < baseline + box.y + box.height;
      if (pixel) {
        EXPECT_TRUE(inBox) << x << "," << y;
        ++inside;
        EXPECT_EQ(pixel & 0x00FFFFFFu, 0u);  // black, premultiplied: only the alpha shows
      }
    }
  }
  // Without this, a glyph that drew nothing would pass the checks in the loop.
  EXPECT_GT(inside, 10);
  // A clip leaves the pixels outside it alone.
  Pixmap clipped = platform.createPixmap(40, 40, 32, 0);
  // The clip ends in the middle of the glyph, and its right edge is exclusive. For a box starting
  // at 1 and 6 wide it is 10 + 1 + 3 = 14 wide: column 13 may be drawn, column 14 must stay empty.
  Rect left{0, 0, static_cast<uint16_t>(penX + box.x + box.width / 2), 40};
  platform.fonts().drawText(clipped->bits, left, penX, baseline, bytes("g"), 1, false, font, 0xFF000000u);
  for (int y = 0; y < 40; ++y)
    for (int x = left.width; x < 40; ++x) ASSERT_EQ(readBitmapPixel(clipped->bits, x, y), 0u);
  // A missing font gives -1, which cannot be mistaken for the advance of an empty text.
  EXPECT_EQ(platform.fonts().drawText(clipped->bits, clip, 0, 0, bytes("g"), 1, false, nullptr, 0), -1);
  platform.destroyPixmap(clipped);
  platform.destroyPixmap(pixmap);
}

}  // namespace
