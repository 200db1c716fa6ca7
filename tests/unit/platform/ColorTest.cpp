// Colour texts, colour lists and the layer's pixel values.
#include <gtest/gtest.h>

#include "platform/HeadlessPlatform.h"
#include "shell/Allocator.h"

namespace {

StringRef text(const char* s) { return StringRef::fromCString(s); }

TEST(ColorTest, ParseColorForms) {
  struct Case {
    const char* text;
    uint16_t red, green, blue;
    const char* name;  // the name kept, or null for numbers
  };
  // Channels are 16 bits wide, and shorter values are repeated to fill them: 128 becomes 0x8080
  // and the digit `a` becomes 0xAAAA. Twelve hex digits are taken as they are. For gray50, half of
  // 255 is rounded up to 128.
  const Case cases[] = {
      {"red", 0xFFFF, 0, 0, "red"},
      {"  Light Blue ", 0xADAD, 0xD8D8, 0xE6E6, "Light Blue"},
      {"DarkSlateGray", 0x2F2F, 0x4F4F, 0x4F4F, "DarkSlateGray"},
      {"gray50", 0x8080, 0x8080, 0x8080, "gray50"},
      {"grey100", 0xFFFF, 0xFFFF, 0xFFFF, "grey100"},
      {"255,0,0", 0xFFFF, 0, 0, nullptr},
      {" 0 , 128 ,255", 0, 0x8080, 0xFFFF, nullptr},
      {"#ff0000", 0xFFFF, 0, 0, nullptr},
      {"#F0a", 0xFFFF, 0, 0xAAAA, nullptr},
      {"#123456789abc", 0x1234, 0x5678, 0x9ABC, nullptr},
  };
  HeadlessPlatform platform;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Color color;
    // A pointer that is not null, so that the null expected for numeric colours proves parseColor
    // wrote it.
    char* name = reinterpret_cast<char*>(1);
    ASSERT_TRUE(platform.parseColor(text(c.text), color, &name));
    EXPECT_EQ(color.red, c.red);
    EXPECT_EQ(color.green, c.green);
    EXPECT_EQ(color.blue, c.blue);
    EXPECT_NE(color.flags, 0);
    // The pixel keeps the high byte of each channel: #123456789abc gives 0x12569A.
    EXPECT_EQ(color.pixel, static_cast<uint32_t>((c.red >> 8) << 16 | (c.green >> 8) << 8 | c.blue >> 8));
    if (c.name) {
      ASSERT_NE(name, nullptr);
      EXPECT_STREQ(name, c.name);
    } else {
      EXPECT_EQ(name, nullptr);
    }
    // The kept name is a copy that belongs to the caller.
    freeMemory(name);
  }
}

TEST(ColorTest, InvalidColorTextsLeaveTheColourAlone) {
  HeadlessPlatform platform;
  for (const char* bad : {"", "   ", "notacolour", "256,0,0", "1,2", "1,2,3,4", "-1,0,0", "#ff00", "#gg0000",
                          "gray101", "gray050", "1,,2"}) {
    SCOPED_TRACE(bad);
    Color color;
    // A marker value: a text that fails halfway, such as 1,2, must not have stored its first
    // channels.
    color.red = 7;
    char* name = nullptr;
    EXPECT_FALSE(platform.parseColor(text(bad), color, &name));
    EXPECT_EQ(color.red, 7);
    EXPECT_EQ(color.flags, 0);
    EXPECT_EQ(name, nullptr);
  }
}

TEST(ColorTest, ParseColorListFillsEachSlotOrNone) {
  HeadlessPlatform platform;
  Color colors[8];
  char* names[8];
  // An empty line still uses up a slot, so 10,20,30 lands in slot 2 and not in slot 1.
  ASSERT_TRUE(platform.parseColorList(text("red\n\n10,20,30\n#0000ff"), colors, names, 8));
  EXPECT_EQ(colors[0].red, 0xFFFF);
  EXPECT_STREQ(names[0], "red");
  EXPECT_EQ(colors[1].flags, 0);  // an empty line: no colour for that slot
  EXPECT_EQ(colors[2].green, 20 * 257);
  EXPECT_EQ(names[2], nullptr);
  EXPECT_EQ(colors[3].blue, 0xFFFF);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(colors[i].flags, 0);  // missing lines
  for (char* name : names) freeMemory(name);

  colors[0].red = 1;
  // The first line is valid, but one bad line rejects the whole list, so slot 0 keeps its marker.
  EXPECT_FALSE(platform.parseColorList(text("blue\nnotacolour"), colors, names, 8));
  EXPECT_EQ(colors[0].red, 1);  // nothing changed on failure
  // The names array may be null when only the colours are wanted.
  ASSERT_TRUE(platform.parseColorList(text("red\ngreen\nblue"), colors, nullptr, 2));
  EXPECT_EQ(colors[1].green, 0xFFFF);  // the third line is beyond the count
}

TEST(ColorTest, AllocatedPixelsQueryBack) {
  HeadlessPlatform platform;
  Color color;
  color.red = 0x1234;
  color.green = 0xABCD;
  color.blue = 0x00FF;
  platform.allocColor(color, 0);
  // Only the high bytes survive in the pixel, so the blue 0x00FF is lost. Querying repeats each
  // byte: 0x12 comes back as 0x1212, and blue as 0.
  EXPECT_EQ(color.pixel, 0x12AB00u);
  Color back;
  back.pixel = color.pixel;
  platform.queryColor(back, 0);
  EXPECT_EQ(back.red, 0x1212);
  EXPECT_EQ(back.green, 0xABAB);
  EXPECT_EQ(back.blue, 0);
  EXPECT_EQ(platform.defaultForeColor.pixel, 0u);
  EXPECT_EQ(platform.defaultBackColor.pixel, 0xFFFFFFu);
  platform.getPaletteColor(215, back);
  EXPECT_EQ(back.pixel, 0xFFFFFFu);
}

}  // namespace
