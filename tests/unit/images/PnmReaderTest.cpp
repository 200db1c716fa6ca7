// The PNM reader: netpbm-made pictures of every kind (maximum 255 and 65535) read as netpbm reads
// them, header comments and scaling, and the files it refuses without taking their memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../support/PlainPictures.h"
#include "images/codecs/PnmReader.h"

namespace {

const std::string kFixtures = XK_SOURCE_DIR "/tests/fixtures/images/pnm/";

Bitmap* read(const std::string& bytes, bool maskOnly = false) {
  return readPnm(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), maskOnly);
}

TEST(PnmReaderTest, NetpbmPicturesReadAsNetpbmReadsThem) {
  for (const char* name : {"p1.pbm", "p2.pgm", "p3.ppm", "p4.pbm", "p5.pgm", "p6.ppm", "p2-65535.pgm",
                           "p3-65535.ppm", "p5-65535.pgm", "p6-65535.ppm"}) {
    Bitmap* bitmap = read(readFixtureFile(kFixtures + name));
    EXPECT_EQ(bitmap ? bitmap->bitsPerPixel : 0, name[1] == '1' || name[1] == '4' ? 1 : 32) << name;
    expectPlainPicture(bitmap, kFixtures + name + ".expected");
  }
}

TEST(PnmReaderTest, HeaderCommentsAndScaling) {
  // Comment lines between the numbers; bits need no blanks between them.
  Bitmap* bits = read("P1\n# made by hand\n3\n# the height\n2\n1 0 1\n010\n");
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits->width, 3);
  EXPECT_EQ(bits->height, 2);
  const uint32_t wantBits[] = {1, 0, 1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(readBitmapPixel(*bits, i % 3, i / 3), wantBits[i]) << i;
  deleteBitmap(bits);

  // Maximum 15: 15 is 255, 7 is 119 (7 x 255 / 15); a sample above the maximum counts as it.
  Bitmap* grey = read("P2 4 1 15\n15 7 0 20\n");
  ASSERT_NE(grey, nullptr);
  const uint32_t wantGrey[] = {0xFFFFFF, 0x777777, 0, 0xFFFFFF};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(readBitmapPixel(*grey, x, 0), wantGrey[x]) << x;
  deleteBitmap(grey);

  // A maximum of 256 already has two-byte samples: 256 is full, 128 half.
  Bitmap* wide = read(std::string("P5 2 1 256\n\x01\x00\x00\x80", 15));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(readBitmapPixel(*wide, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(readBitmapPixel(*wide, 1, 0), 0x7F7F7Fu);
  deleteBitmap(wide);
}

TEST(PnmReaderTest, MaskOnlyTakesBilevelKinds) {
  Bitmap* mask = read(readFixtureFile(kFixtures + "p4.pbm"), true);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->bitsPerPixel, 1);
  deleteBitmap(mask);
  EXPECT_EQ(read(readFixtureFile(kFixtures + "p2.pgm"), true), nullptr);
  EXPECT_EQ(read(readFixtureFile(kFixtures + "p6.ppm"), true), nullptr);
}

TEST(PnmReaderTest, RefusedFiles) {
  const std::string p6 = readFixtureFile(kFixtures + "p6.ppm");
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"maximum 0", "P2 1 1 0\n0\n"},
      {"maximum above 65535", "P2 1 1 65536\n0\n"},
      {"kind 7", "P7 1 1 255\n0\n"},
      {"no P", "Q2 1 1 255\n0\n"},
      {"header cut short", "P3 4 4"},
      {"zero width", "P2 0 1 255\n"},
      {"wider than the limit", "P4 65536 1\n"},
      {"too many pixels", "P5 65535 65535 255\n"},
      {"allowed size, data far short", "P5 8192 8192 255\n\x01"},
      {"binary data one byte short", p6.substr(0, p6.size() - 1)},
      {"text data cut short", "P2 2 2 255\n1 2 3\n"},
      {"text sample not a number", "P2 2 1 255\n1 x\n"},
      {"bit not 0 or 1", "P1 2 1\n1 2\n"},
      {"binary header without its blank", "P5 1 1 255"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.bytes), nullptr) << c.what;
}

}  // namespace
