// The run-length packing of stored images: its worked values and its bounds.
#include <gtest/gtest.h>

#include <vector>

#include "images/ImagePacking.h"
#include "shell/Allocator.h"

namespace {

std::vector<uint8_t> taken(PackedBytes& packed) {
  std::vector<uint8_t> bytes(packed.data, packed.data + packed.length);
  freeMemory(packed.data);
  return bytes;
}

std::vector<uint8_t> pack(const std::vector<uint8_t>& input) {
  PackedBytes out;
  EXPECT_TRUE(packBytes(input.data(), static_cast<uint32_t>(input.size()), out));
  return taken(out);
}

std::vector<uint8_t> pack32(const std::vector<uint32_t>& words) {
  PackedBytes out;
  EXPECT_TRUE(packPixels32(words.data(), static_cast<uint32_t>(words.size() * 4), out));
  return taken(out);
}

}  // namespace

TEST(ImagePackingTest, BytePackingGivesTheWorkedValues) {
  const uint8_t b = 0x5A;
  struct Case {
    std::vector<uint8_t> input, packed;
  } cases[] = {
      {std::vector<uint8_t>(200, b), {0xFF, b, 0xC9, b}},
      {{1, 2, 3, 3, 3}, {0x02, 1, 2, 0x83, 3}},
      {{b}, {0x01, b}},
      {{b, b}, {0x82, b}},
      {{}, {}},
      {{1, 2, 3}, {0x03, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pack(c.input), c.packed);
    std::vector<uint8_t> back(c.input.size() + 3, 0xEE);
    EXPECT_EQ(unpackBytes(c.packed.data(), static_cast<uint32_t>(c.packed.size()), back.data(),
                          static_cast<uint32_t>(c.input.size())),
              c.input.size());
    back.resize(c.input.size());
    EXPECT_EQ(back, c.input);
  }
}

TEST(ImagePackingTest, LongLiteralsSplitAtTheirLimitAndRoundTrip) {
  std::vector<uint8_t> input(300);
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> packed = pack(input);
  EXPECT_EQ(packed[0], 127);
  std::vector<uint8_t> back(input.size());
  unpackBytes(packed.data(), static_cast<uint32_t>(packed.size()), back.data(),
              static_cast<uint32_t>(back.size()));
  EXPECT_EQ(back, input);
}

TEST(ImagePackingTest, WordPackingKeepsTheLastWordOutOfLiterals) {
  const uint32_t x = 0x01020304, y = 0xA0B0C0D0, z = 0xFF000001;
  EXPECT_EQ(pack32({x, y, z}),
            (std::vector<uint8_t>{0x02, 1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0, 0x01, 0xFF, 0, 0, 1}));
  EXPECT_EQ(pack32({x, x, y}), (std::vector<uint8_t>{0x82, 1, 2, 3, 4, 0x01, 0xA0, 0xB0, 0xC0, 0xD0}));
  const std::vector<uint8_t> packed = pack32({x, y, y, y, z});
  uint32_t back[5] = {};
  EXPECT_EQ(unpackPixels32(packed.data(), static_cast<uint32_t>(packed.size()), back, 5), 5u);
  EXPECT_EQ(std::vector<uint32_t>(back, back + 5), (std::vector<uint32_t>{x, y, y, y, z}));
}

TEST(ImagePackingTest, UnpackingStopsAtTheEndOfEitherSide) {
  // Zero counts give nothing.
  const uint8_t zeros[] = {0x00, 0x80, 0x00, 0x03, 7, 8, 9};
  uint8_t out[8] = {};
  EXPECT_EQ(unpackBytes(zeros, sizeof zeros, out, sizeof out), 3u);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[2], 9);
  // A run past the destination is cut there; the bytes after the destination stay untouched.
  const uint8_t run[] = {0x85, 1};
  uint8_t small[4] = {0, 0, 0, 0xEE};
  EXPECT_EQ(unpackBytes(run, sizeof run, small, 3), 3u);
  EXPECT_EQ(small[3], 0xEE);
  // A literal that claims more bytes than the packed data holds gives only those it holds, and
  // a run without its value byte gives nothing; nothing past the packed data is read.
  std::vector<uint8_t> cut = {0x10, 5, 6};
  uint8_t wide[32] = {};
  EXPECT_EQ(unpackBytes(cut.data(), static_cast<uint32_t>(cut.size()), wide, sizeof wide), 2u);
  std::vector<uint8_t> lonely = {0x01, 4, 0x90};
  EXPECT_EQ(unpackBytes(lonely.data(), static_cast<uint32_t>(lonely.size()), wide, sizeof wide), 1u);
  // The word form: a literal of three words cut after one and a half.
  std::vector<uint8_t> words = {0x03, 0, 0, 0, 1, 0, 0};
  uint32_t into[4] = {};
  EXPECT_EQ(unpackPixels32(words.data(), static_cast<uint32_t>(words.size()), into, 4), 1u);
  EXPECT_EQ(into[0], 1u);
  std::vector<uint8_t> runCut = {0x84, 0, 0};
  EXPECT_EQ(unpackPixels32(runCut.data(), static_cast<uint32_t>(runCut.size()), into, 4), 0u);
}
