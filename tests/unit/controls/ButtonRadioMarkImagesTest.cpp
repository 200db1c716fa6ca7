// The look-4 radio-mark images checked in beside their texts: four 13 x 13 GIFs whose index 0 is
// transparent, so that the mark drawn over a card shows the card around its round edge.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> readMark(const std::string& name) {
  std::ifstream in(std::string(XK_SOURCE_DIR) + "/src/controls/radio-marks/" + name + ".gif",
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RadioMarkImages, AreThirteenSquareWithATransparentBackground) {
  for (const char* name : {"off", "off-pressed", "on", "on-pressed"}) {
    SCOPED_TRACE(name);
    const std::vector<unsigned char> gif = readMark(name);
    ASSERT_GT(gif.size(), 13u + 12u + 8u + 10u);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF89a");
    EXPECT_EQ(gif[6] | gif[7] << 8, 13);  // screen width and height, little-endian
    EXPECT_EQ(gif[8] | gif[9] << 8, 13);
    ASSERT_TRUE(gif[10] & 0x80);  // a global colour table, of 2 << (low three bits) entries
    const size_t control = 13 + 3 * (size_t{2} << (gif[10] & 7));
    ASSERT_EQ(gif[control], 0x21);  // the graphic control extension leads the image
    ASSERT_EQ(gif[control + 1], 0xF9);
    EXPECT_TRUE(gif[control + 3] & 1);  // transparent colour flag
    EXPECT_EQ(gif[control + 6], 0);     // its index
    EXPECT_EQ(gif[control + 8], 0x2C);  // the image descriptor
    EXPECT_EQ(gif.back(), 0x3B);        // the trailer
  }
}

}  // namespace
