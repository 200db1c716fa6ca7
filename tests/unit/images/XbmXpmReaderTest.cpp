// The XBM and XPM readers: netpbm-made files read as netpbm reads them; names, hot spots, colour
// contexts and keys; and the files they refuse without taking their memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../support/PlainPictures.h"
#include "images/codecs/XbmReader.h"
#include "images/codecs/XpmReader.h"

namespace {

const std::string kFixtures = XK_SOURCE_DIR "/tests/fixtures/images/";

Bitmap* xbm(const std::string& bytes, XbmInfo& info) {
  return readXbm(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), info);
}
Bitmap* xpm(const std::string& bytes) {
  return readXpm(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(XbmXpmReaderTest, NetpbmFilesReadAsNetpbmReadsThem) {
  XbmInfo info;
  expectPlainPicture(xbm(readFixtureFile(kFixtures + "xbm/bits.xbm"), info),
                     kFixtures + "xbm/bits.xbm.expected", true);
  EXPECT_EQ(info.name, "bits");
  for (const std::string name : {"xpm/colors.xpm", "xpm/many.xpm"})
    expectPlainPicture(xpm(readFixtureFile(kFixtures + name)), kFixtures + name + ".expected");
}

TEST(XbmXpmReaderTest, XbmNameHotSpotAndBitOrder) {
  XbmInfo info;
  Bitmap* b =
      xbm("#define arrow_width 16\n#define arrow_height 2\nstatic unsigned char arrow_bits[] = {\n"
          "   0x01, 0x80, 0xff,\n 0x00 };\n",
          info);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(info.name, "arrow");
  EXPECT_EQ(info.hotSpotX, 8);
  EXPECT_EQ(info.hotSpotY, 1);
  // The first pixel of each byte is its low bit.
  EXPECT_EQ(readBitmapPixel(*b, 0, 0), 1u);
  EXPECT_EQ(readBitmapPixel(*b, 15, 0), 1u);
  EXPECT_EQ(readBitmapPixel(*b, 1, 0), 0u);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(readBitmapPixel(*b, x, 1), 1u) << x;
  deleteBitmap(b);

  // x_hot and y_hot win over half the size; -1 leaves it.
  XbmInfo hot;
  b =
      xbm("#define a_width 8\n#define a_height 4\n#define a_x_hot 3\n#define a_y_hot -1\n"
          "static char a_bits[] = {1,2,3,4};\n",
          hot);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(hot.hotSpotX, 3);
  EXPECT_EQ(hot.hotSpotY, 2);
  deleteBitmap(b);
}

TEST(XbmXpmReaderTest, XbmRefusedFiles) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"text before the width", "hello\n#define a_width 8\n"},
      {"no array", "#define a_width 8\n#define a_height 1\n"},
      {"no height", "#define a_width 8\nstatic char a_bits[] = { 0x00 };\n"},
      {"bytes missing", "#define a_width 16\n#define a_height 2\nstatic char a_bits[] = { 0x00, 0x01 };\n"},
      {"not a number", "#define a_width 8\n#define a_height 2\nstatic char a_bits[] = { 0x00, zz };\n"},
      {"short values", "#define a_width 16\n#define a_height 1\nstatic short a_bits[] = { 0x1234 };\n"},
      {"65535 square", "#define a_width 65535\n#define a_height 65535\nstatic char a_bits[] = { 0x00 };\n"},
  };
  for (const auto& c : cases) {
    XbmInfo info;
    Bitmap* b = xbm(c.bytes, info);
    EXPECT_EQ(b, nullptr) << c.what;
    deleteBitmap(b);
  }
}

std::string xpm3(const std::string& values, const std::vector<std::string>& strings) {
  std::string s = "/* XPM */\nstatic char * test_xpm[] = {\n\"" + values + "\",\n";
  for (const std::string& line : strings) s += "\"" + line + "\",\n";
  return s + "};\n";
}

TEST(XbmXpmReaderTest, XpmContextsColoursAndKeys) {
  // The colour context ranks above the others; None and names are black; a pixel of an unknown
  // key is black.
  Bitmap* b = xpm(xpm3("5 1 4 1", {"a m #FFFFFF c #102030 s light", "b s edge c None", "c c light blue",
                                   "d m #00FF00", "abcdz"}));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(bitmapPixels(*b), (std::vector<uint32_t>{0x102030, 0, 0, 0x00FF00, 0}));
  deleteBitmap(b);

  // Keys are compared as strings: these two would be one number in 32 bits.
  b = xpm(xpm3("2 1 2 5", {"Xaaaa c #FF0000", "Yaaaa c #0000FF", "XaaaaYaaaa"}));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(bitmapPixels(*b), (std::vector<uint32_t>{0xFF0000, 0x0000FF}));
  deleteBitmap(b);

  // The older layout: definitions, a mono array skipped, key and colour pairs, then the rows.
  b =
      xpm("#define t_format 1\n#define t_width 2\n#define t_height 1\n#define t_ncolors 2\n"
          "#define t_chars_per_pixel 1\nstatic char *t_mono[] = {\n\"a\", \"#FFFFFF\"};\n"
          "static char *t_colors[] = {\n\"a\", \"#112233\",\n\"b\", \"#445566\"};\n"
          "static char *t_pixels[] = {\n\"ba\"\n};\n");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(bitmapPixels(*b), (std::vector<uint32_t>{0x445566, 0x112233}));
  deleteBitmap(b);
}

TEST(XbmXpmReaderTest, XpmRefusedFiles) {
  // A million colours claimed by a small file are refused before their table is made.
  std::string bomb = xpm3("1 1 1000000 1", {"a c #FFFFFF", "a"});
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a million colours", bomb},
      {"values not numbers", xpm3("2 x 1 1", {"a c #000000", "aa"})},
      {"zero width", xpm3("0 1 1 1", {"a c #000000", ""})},
      {"no characters per pixel", xpm3("1 1 1 0", {"a c #000000", "a"})},
      {"only a symbolic name", xpm3("1 1 1 1", {"a s edge", "a"})},
      {"a value before any context", xpm3("1 1 1 1", {"a #000000", "a"})},
      {"row too short", xpm3("3 1 1 1", {"a c #000000", "aa"})},
      {"rows missing", xpm3("1 3 1 1", {"a c #000000", "a"})},
      {"colours missing", xpm3("1 1 3 1", {"a c #000000", "a"})},
      {"65535 square", xpm3("65535 65535 1 1", {"a c #000000", "a"})},
      {"older layout: key of another length",
       "#define t_width 1\n#define t_height 1\n#define t_ncolors 1\n#define t_chars_per_pixel 1\n"
       "static char *t_colors[] = {\n\"ab\", \"#112233\"};\nstatic char *t_pixels[] = {\n\"a\"\n};\n"},
  };
  for (const auto& c : cases) {
    Bitmap* b = xpm(c.bytes);
    EXPECT_EQ(b, nullptr) << c.what;
    deleteBitmap(b);
  }
}

}  // namespace
