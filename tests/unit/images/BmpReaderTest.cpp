// The BMP reader: netpbm-made files of 1 to 24 bits with both headers read as netpbm reads them;
// the hot spot, the data offset, colour tables, top-down rows, and the files it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../support/PlainPictures.h"
#include "images/codecs/BmpReader.h"

namespace {

const std::string kFixtures = XK_SOURCE_DIR "/tests/fixtures/images/bmp/";

Bitmap* read(const std::string& bytes, BmpHotSpot* spot = nullptr) {
  BmpHotSpot ignored;
  return readBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), spot ? *spot : ignored);
}

void put16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF), s[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& s, size_t at, uint32_t v) { put16(s, at, v & 0xFFFF), put16(s, at + 2, v >> 16); }

// A BMP with the information header: `colors` table entries (0: none written), the rows as given.
std::string infoBmp(int32_t width, int32_t height, int bits, const std::vector<uint32_t>& table,
                    const std::string& rows, uint32_t colorsUsed = 0) {
  std::string s(54, '\0');
  s[0] = 'B', s[1] = 'M';
  put32(s, 10, static_cast<uint32_t>(54 + table.size() * 4));
  put32(s, 14, 40);
  put32(s, 18, static_cast<uint32_t>(width));
  put32(s, 22, static_cast<uint32_t>(height));
  put16(s, 26, 1);
  put16(s, 28, static_cast<uint32_t>(bits));
  put32(s, 46, colorsUsed);
  for (uint32_t c : table)
    s += std::string{char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), '\0'};
  put32(s, 2, static_cast<uint32_t>(s.size() + rows.size()));
  return s + rows;
}

TEST(BmpReaderTest, NetpbmFilesReadAsNetpbmReadsThem) {
  for (const char* name :
       {"bits-1-info.bmp", "colors-4-info.bmp", "colors-8-info.bmp", "colors-24-info.bmp", "bits-1-core.bmp",
        "colors-4-core.bmp", "colors-8-core.bmp", "colors-24-core.bmp"}) {
    expectPlainPicture(read(readFixtureFile(kFixtures + name)), kFixtures + name + ".expected");
  }
}

TEST(BmpReaderTest, HotSpotTablesAndRowOrder) {
  // The reserved words 5 and 7 are the hot spot.
  std::string file = readFixtureFile(kFixtures + "colors-24-info.bmp");
  put16(file, 6, 5), put16(file, 8, 7);
  BmpHotSpot spot;
  Bitmap* bitmap = read(file, &spot);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(spot.read);
  EXPECT_EQ(spot.x, 5);
  EXPECT_EQ(spot.y, 7);
  deleteBitmap(bitmap);

  // 1 bit: the table decides which bits are white. Rows bottom-up: the second stored row is the top.
  const std::string rows("\x80\0\0\0\x40\0\0\0", 8);
  for (const bool whiteFirst : {true, false}) {
    const uint32_t zero = whiteFirst ? 0xFFFFFF : 0, one = whiteFirst ? 0 : 0xFFFFFF;
    Bitmap* b = read(infoBmp(2, 2, 1, {zero, one}, rows));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(bitmapPixels(*b), (std::vector<uint32_t>{zero, one, one, zero})) << whiteFirst;
    deleteBitmap(b);
  }
  // A negative height stores the rows top-down.
  Bitmap* topDown = read(infoBmp(2, -2, 1, {0, 0xFFFFFF}, rows));
  ASSERT_NE(topDown, nullptr);
  EXPECT_EQ(bitmapPixels(*topDown), (std::vector<uint32_t>{0xFFFFFF, 0, 0, 0xFFFFFF}));
  deleteBitmap(topDown);

  // 8 bits, no colours used: 256 entries and the data at 1078; an index past a short table is
  // black; 16-bit pixels are indices as well.
  std::vector<uint32_t> table(256, 0x123456);
  Bitmap* full = read(infoBmp(1, 1, 8, table, std::string("\x05\0\0\0", 4)));
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(readBitmapPixel(*full, 0, 0), 0x123456u);
  deleteBitmap(full);
  Bitmap* shortTable = read(infoBmp(2, 1, 8, {0xABCDEF, 0x111111}, std::string("\x00\x02\0\0", 4), 2));
  ASSERT_NE(shortTable, nullptr);
  EXPECT_EQ(bitmapPixels(*shortTable), (std::vector<uint32_t>{0xABCDEF, 0}));
  deleteBitmap(shortTable);
  Bitmap* wide = read(infoBmp(1, 1, 16, {7, 0x00FF00}, std::string("\x01\x00\0\0", 4), 2));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(readBitmapPixel(*wide, 0, 0), 0x00FF00u);
  deleteBitmap(wide);
  // 32 bits: blue, green, red and an ignored byte.
  Bitmap* deep = read(infoBmp(1, 1, 32, {}, std::string("\x30\x20\x10\x99", 4)));
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(readBitmapPixel(*deep, 0, 0), 0x102030u);
  deleteBitmap(deep);
}

TEST(BmpReaderTest, RefusedFiles) {
  const std::string good = infoBmp(1, 1, 24, {}, std::string(4, '\0'));
  Bitmap* base = read(good);
  ASSERT_NE(base, nullptr) << "the base case must read";
  deleteBitmap(base);
  auto changed = [&](size_t at, uint32_t value, bool wide) {
    std::string s = good;
    wide ? put32(s, at, value) : put16(s, at, value);
    return s;
  };
  std::vector<uint32_t> table(256, 0);
  std::string offset54 = infoBmp(1, 1, 8, table, std::string(4, '\0'));
  put32(offset54, 10, 54);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"header of 124 bytes", readFixtureFile("/usr/lib/python3.11/test/imghdrdata/python.bmp")},
      {"header of 64 bytes", changed(14, 64, true)},
      {"two planes", changed(26, 2, false)},
      {"2 bits a pixel", changed(28, 2, false)},
      {"run-length compressed", changed(30, 1, true)},
      {"bit fields", changed(30, 3, true)},
      {"8 bits with the data offset at 54", offset54},
      {"data offset past the table", changed(10, 58, true)},
      {"negative width", changed(18, 0xFFFFFFFF, true)},
      {"zero height", changed(22, 0, true)},
      {"65535 square", changed(22, 65535, true).replace(18, 4, std::string("\xFF\xFF\0\0", 4))},
      {"rows cut short", good.substr(0, good.size() - 1)},
      {"file header only", good.substr(0, 14)},
      {"not BM", "BX" + good.substr(2)},
  };
  for (const auto& c : cases) {
    Bitmap* bitmap = read(c.bytes);
    EXPECT_EQ(bitmap, nullptr) << c.what;
    deleteBitmap(bitmap);
  }
}

}  // namespace
