// The decoder of packed card pictures and the picture block's rectangles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ImportTestSupport.h"
#include "import/CardBitmapDecoder.h"
#include "import/ImportedBitmap.h"

using namespace import_test;

namespace {

OwnedBitmap decode(const std::vector<uint8_t>& packed, uint16_t width, uint16_t height) {
  resetImportState();
  return OwnedBitmap(decodeCardBitmap(packed.data(), static_cast<uint32_t>(packed.size()), width, height));
}

std::vector<uint8_t> row(const Bitmap& bitmap, int y) {
  const uint8_t* start = bitmap.data + y * bitmap.bytesPerRow;
  return std::vector<uint8_t>(start, start + bitmap.width / 8);
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A format-2 picture block: header, mask and image rectangles (top, left, bottom, right), mask
// size, then the packed bytes.
std::vector<uint8_t> pictureBlock(const int16_t mask[4], const int16_t image[4],
                                  const std::vector<uint8_t>& packed) {
  std::vector<uint8_t> block(64, 0);
  auto put16 = [&](size_t at, int16_t value) {
    block[at] = static_cast<uint8_t>(value >> 8);
    block[at + 1] = static_cast<uint8_t>(value);
  };
  for (int i = 0; i < 4; ++i) {
    put16(32 + 2 * i, mask[i]);
    put16(40 + 2 * i, image[i]);
  }
  block.insert(block.end(), packed.begin(), packed.end());
  put16(2, static_cast<int16_t>(block.size()));
  std::memcpy(block.data() + 4, "BMAP", 4);
  block[11] = 7;
  return block;
}

}  // namespace

TEST(CardBitmapTest, OutsidePictureDecodesBitForBit) {
  XK_REQUIRE_HYPERCARD_FIXTURES();
  std::vector<uint8_t> raw = readBytes(stackimport("BMAP_2238.raw"));
  ASSERT_FALSE(raw.empty());
  std::vector<uint8_t> block(12, 0);
  std::memcpy(block.data() + 4, "BMAP", 4);
  block.insert(block.end(), raw.begin(), raw.end());
  resetImportState();
  gImportFormat = 2;
  ImportedBitmap picture;
  picture.parseCardBitmap(ByteView(block.data(), static_cast<uint32_t>(block.size())));
  EXPECT_EQ(gImportLog, "");
  EXPECT_EQ(picture.mask, nullptr);
  ASSERT_NE(picture.image, nullptr);

  // The expected image: a P4 bitmap of the whole card.
  std::vector<uint8_t> pbm = readBytes(stackimport("BMAP_2238.expected.pbm"));
  const std::string header = "P4\n512 342\n";
  ASSERT_EQ(std::string(pbm.begin(), pbm.begin() + header.size()), header);
  const uint8_t* expected = pbm.data() + header.size();
  ASSERT_GE(pbm.size(), header.size() + 64 * 342);
  int differing = 0;
  for (int y = 0; y < 342; ++y) {
    for (int x = 0; x < 512; ++x) {
      bool want = expected[y * 64 + x / 8] >> (7 - x % 8) & 1;
      int px = x - picture.rect.x;
      int py = y - picture.rect.y;
      bool got = px >= 0 && py >= 0 && px < picture.image->width && py < picture.image->height &&
                 readBitmapPixel(*picture.image, px, py);
      if (want != got) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(CardBitmapTest, RectanglesWidenToWholeWords) {
  resetImportState();
  gImportFormat = 2;
  const int16_t none[4] = {0, 0, 0, 0};
  const int16_t image[4] = {10, 37, 12, 70};  // top, left, bottom, right
  std::vector<uint8_t> block = pictureBlock(none, image, {0x82, 0x82});
  ImportedBitmap picture;
  picture.parseCardBitmap(ByteView(block.data(), static_cast<uint32_t>(block.size())));
  EXPECT_EQ(picture.id, 7u);
  EXPECT_EQ(picture.rect.x, 32);
  EXPECT_EQ(picture.rect.y, 10);
  EXPECT_EQ(picture.rect.width, 64);  // 70 - 32, rounded up
  EXPECT_EQ(picture.rect.height, 2);
  ASSERT_NE(picture.image, nullptr);
  EXPECT_EQ(row(*picture.image, 1), std::vector<uint8_t>(8, 0xFF));
  EXPECT_EQ(picture.mask, nullptr);

  // A reversed rectangle is empty and decodes nothing.
  const int16_t reversed[4] = {20, 40, 10, 30};
  block = pictureBlock(none, reversed, {0x82});
  ImportedBitmap empty;
  empty.parseCardBitmap(ByteView(block.data(), static_cast<uint32_t>(block.size())));
  EXPECT_EQ(empty.rect.width, 0);
  EXPECT_EQ(empty.rect.height, 0);
  EXPECT_EQ(empty.image, nullptr);
}

TEST(CardBitmapTest, RepeatCountAppliesToTheNextRowOpcode) {
  const std::vector<uint8_t> first = {0xAA, 0xBB, 0xCC, 0xDD};
  // 0xA3 then 0x85: the row above three times.
  OwnedBitmap copies = decode({0x80, 0xAA, 0xBB, 0xCC, 0xDD, 0xA3, 0x85}, 32, 4);
  ASSERT_NE(copies, nullptr);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(row(*copies, y), first) << y;
  EXPECT_EQ(gImportLog, "");

  // 0xA3 then a byte opcode: the count waits for the next row opcode.
  OwnedBitmap pending = decode({0xA3, 0x40, 1, 2, 3, 4, 0x85, 0x81}, 32, 5);
  ASSERT_NE(pending, nullptr);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(row(*pending, y), (std::vector<uint8_t>{1, 2, 3, 4})) << y;
  EXPECT_EQ(row(*pending, 4), std::vector<uint8_t>(4, 0));  // the count went back to 1

  // Rows above the first read white.
  OwnedBitmap top = decode({0x82, 0x86, 0x86}, 32, 3);
  EXPECT_EQ(row(*top, 1), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(row(*top, 2), std::vector<uint8_t>(4, 0xFF));
}

TEST(CardBitmapTest, RowTransformsOfTheModes) {
  struct Case {
    const char* what;
    std::vector<uint8_t> packed;
    std::vector<uint8_t> row1;
  };
  const Case cases[] = {
      // Row 0 is 0x0F 0xF0 0x01 0x80; row 1 is decoded by the mode set before it.
      {"none", {0x40, 0x0F, 0xF0, 0x01, 0x80, 0x89, 0x40, 1, 2, 4, 8}, {1, 2, 4, 8}},
      {"xor above", {0x40, 0x0F, 0xF0, 0x01, 0x80, 0x8A, 0x40, 1, 2, 4, 8}, {0x0E, 0xF2, 0x05, 0x88}},
      {"xor two before", {0x40, 0x0F, 0xF0, 0x01, 0x80, 0x88, 0x40, 1, 2, 4, 8}, {1, 2, 5, 10}},
      {"xor one before", {0x40, 0x0F, 0xF0, 0x01, 0x80, 0x8F, 0x40, 1, 2, 4, 8}, {1, 3, 7, 15}},
      // Horizontal, one bit: 0x40 spreads right across the row; 0x01 carries into the next byte.
      {"horizontal one",
       {0x40, 0x0F, 0xF0, 0x01, 0x80, 0x8C, 0x40, 0x40, 0x00, 0x01, 0x00},
       {0x7F, 0xFF, 0xFE, 0x00}},
      // Horizontal, two bits, then XOR with the row two above (white above row 0).
      {"horizontal two",
       {0x40, 0x0F, 0xF0, 0x01, 0x80, 0x8E, 0x40, 0x80, 0x00, 0x00, 0x00},
       {0xAA, 0xAA, 0xAA, 0xAA}},
      {"horizontal one, xor above",
       {0x40, 0x0F, 0xF0, 0x01, 0x80, 0x8D, 0x40, 0x00, 0x00, 0x00, 0x01},
       {0x0F, 0xF0, 0x01, 0x81}},
  };
  for (const Case& c : cases) {
    OwnedBitmap bitmap = decode(c.packed, 32, 2);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(row(*bitmap, 0), (std::vector<uint8_t>{0x0F, 0xF0, 0x01, 0x80})) << c.what;
    EXPECT_EQ(row(*bitmap, 1), c.row1) << c.what;
  }
}

TEST(CardBitmapTest, OverrunsAndBadOpcodesAreLoggedOnce) {
  // Sixteen bytes into two rows of four: the first two rows land, the rest is dropped.
  std::vector<uint8_t> packed = {0xC2};
  for (uint8_t i = 1; i <= 16; ++i) packed.push_back(i);
  OwnedBitmap bitmap = decode(packed, 32, 2);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(row(*bitmap, 0), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(row(*bitmap, 1), (std::vector<uint8_t>{5, 6, 7, 8}));
  EXPECT_EQ(occurrences(gImportLog, "past the last row"), 1u) << gImportLog;

  // The largest byte opcode (496 zero bytes) on the narrowest picture stays inside it.
  OwnedBitmap wide = decode({0x82, 0xFF, 0xFF}, 32, 1);
  EXPECT_EQ(row(*wide, 0), std::vector<uint8_t>(4, 0xFF));

  for (uint8_t bad : {0x87, 0x90, 0x9F}) {
    OwnedBitmap stopped = decode({0x82, bad, 0x82}, 32, 2);
    EXPECT_EQ(row(*stopped, 1), std::vector<uint8_t>(4, 0)) << int(bad);
    EXPECT_EQ(occurrences(gImportLog, "bad opcode"), 1u) << gImportLog;
  }

  // Data that ends early: what was decoded stays, the rest is white.
  OwnedBitmap cut = decode({0x82, 0x80, 1, 2}, 32, 3);
  EXPECT_EQ(row(*cut, 0), std::vector<uint8_t>(4, 0xFF));
  EXPECT_EQ(row(*cut, 1), (std::vector<uint8_t>{1, 2, 0, 0}));
  EXPECT_TRUE(logHas("ends inside the opcode")) << gImportLog;
}
