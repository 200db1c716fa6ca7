// Images: stored bytes set as the image's text are recognised by their kind, and bytes of no
// known kind (or a picture whose frame is no frame) leave the image empty.
#include <gtest/gtest.h>

#include <string>

#include "images/Image.h"

namespace {

std::string littleWords(std::initializer_list<int> words) {
  std::string bytes;
  for (int w : words) bytes += static_cast<char>(w & 0xFF), bytes += static_cast<char>((w >> 8) & 0xFF);
  return bytes;
}

// A placeable metafile header: key, handle, the box and the units per inch, then padding.
std::string placeable(int left, int top, int right, int bottom, int inch) {
  std::string bytes("\xD7\xCD\xC6\x9A", 4);
  bytes += littleWords({0, left, top, right, bottom, inch});
  bytes.append(16, '\0');
  return bytes;
}

// A version-2 picture: size, the frame (top, left, bottom, right), the version opcode.
std::string pict(int top, int left, int bottom, int right) {
  std::string bytes(2, '\0');
  for (int v : {top, left, bottom, right})
    bytes += static_cast<char>(v >> 8), bytes += static_cast<char>(v & 0xFF);
  bytes += std::string("\x00\x11\x02\xFF", 4) + "opcodes";
  return bytes;
}

TEST(ImageBytesTest, StoredBytesAreRecognisedByTheirKind) {
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t kind;  // 0: refused
    uint16_t width, height;
  } cases[] = {
      {"gif", std::string("GIF89a\x01\x00", 8), kImageGif, 0, 0},
      {"png", std::string("\x89PNG\r\n", 6), kImagePng, 0, 0},
      {"jpeg", std::string("\xFF\xD8\xFF\xE0JFIF", 8), kImageJpeg, 0, 0},
      {"metafile", placeable(0, 0, 1440, 720, 1440), kImagePicture, 72, 36},
      {"metafile rounds up", placeable(0, 0, 100, 100, 1000), kImagePicture, 8, 8},
      {"metafile without units", placeable(0, 0, 1440, 720, 0), 0, 0, 0},
      {"metafile inside out", placeable(100, 0, 0, 50, 72), 0, 0, 0},
      {"picture", pict(10, 20, 50, 100), kImagePicture, 80, 40},
      {"picture after its preamble", std::string(512, '\0') + pict(0, 0, 30, 40), kImagePicture, 40, 30},
      {"picture inside out", pict(50, 0, 10, 40), 0, 0, 0},
      {"zeros without a picture", std::string(600, '\0'), 0, 0, 0},
      {"text", "just some text, no picture", 0, 0, 0},
  };
  for (const Case& c : cases) {
    Image image;
    const bool known = image.setStoredBytes(StringRef(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
    EXPECT_EQ(known, c.kind != 0) << c.what;
    EXPECT_EQ(image.flags & kImageStorageMask, c.kind) << c.what;
    if (!c.kind) {
      EXPECT_TRUE(image.hasNoData()) << c.what;
      continue;
    }
    EXPECT_EQ(image.blockSizes[0], c.bytes.size() - (c.bytes[0] == '\0' && c.bytes.size() > 512 ? 512 : 0))
        << c.what;
    if (c.width) {
      EXPECT_EQ(image.pixelWidth, c.width) << c.what;
      EXPECT_EQ(image.pixelHeight, c.height) << c.what;
      EXPECT_EQ(image.rect.width, c.width) << c.what;
    }
  }
}

}  // namespace
