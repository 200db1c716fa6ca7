// Images: the kind of a picture file from its first bytes (Python's test images among them);
// stored bytes set as the image's text are recognised so, and bytes of no known kind (or a
// picture whose frame is no frame) leave the image empty.
#include <gtest/gtest.h>

#include <string>

#include "../support/PlainPictures.h"
#include "images/Image.h"
#include "images/codecs/FormatRecognition.h"

namespace {

// Writes each value as two bytes with the low one first, so 1440 (0x05A0) becomes A0 05. Only the
// low 16 bits of a value are kept.
std::string littleWords(std::initializer_list<int> words) {
  std::string bytes;
  for (int w : words) bytes += static_cast<char>(w & 0xFF), bytes += static_cast<char>((w >> 8) & 0xFF);
  return bytes;
}

// A placeable metafile header: key, handle, the box and the units per inch, then padding.
std::string placeable(int left, int top, int right, int bottom, int inch) {
  // With the 4 key bytes, six words and 16 bytes of padding, the result is 32 bytes long. The
  // first word, 0, is the handle.
  std::string bytes("\xD7\xCD\xC6\x9A", 4);
  bytes += littleWords({0, left, top, right, bottom, inch});
  bytes.append(16, '\0');
  return bytes;
}

// A version-2 picture: size, the frame (top, left, bottom, right), the version opcode.
std::string pict(int top, int left, int bottom, int right) {
  // The size field stays zero, so a bare picture starts with a zero byte, which the stored size
  // check in the last test relies on. The frame words go out high byte first, the reverse of
  // littleWords.
  std::string bytes(2, '\0');
  for (int v : {top, left, bottom, right})
    bytes += static_cast<char>(v >> 8), bytes += static_cast<char>(v & 0xFF);
  // The length 4 has to be given because the opcode starts with a zero byte; read as a C string
  // the literal would be empty.
  bytes += std::string("\x00\x11\x02\xFF", 4) + "opcodes";
  return bytes;
}

PictureRecognition recognise(const std::string& bytes) {
  return recognisePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ImageBytesTest, FilesAreRecognisedByTheirFirstBytes) {
  using K = PictureKind;
  // The signature stands at offset 40, and the low bytes of the two sizes at 72 and 76 make the 20
  // x 10 that the enhanced metafile row expects. Everything else in the 88 bytes stays zero.
  std::string emf(88, '\0');
  emf.replace(40, 4, " EMF");
  emf[72] = 20, emf[76] = 10;
  // Metafile sizes come out at 72 pixels per inch: 1440 units at 1440 per inch are one inch, so 72
  // wide, and 720 units give 36. A picture's size is its frame's right minus left and bottom minus
  // top, so pict(1, 1, 5, 9) is 8 x 4. Kinds with a codec report 0 x 0 here.
  const struct {
    const char* what;
    std::string bytes;
    PictureKind kind;
    uint16_t width, height;
    // Offset at which the picture itself begins: 512 when a file header comes before it, otherwise
    // 0.
    uint32_t start;
  } cases[] = {
      {"GIF87a", "GIF87a....", K::Gif, 0, 0, 0},
      {"GIF89a", "GIF89a....", K::Gif, 0, 0, 0},
      {"GIF88a", "GIF88a....", K::None, 0, 0, 0},
      {"PNG", "\x89PNG\r\n", K::Png, 0, 0, 0},
      {"JPEG", "\xFF\xD8\xFF", K::Jpeg, 0, 0, 0},
      {"BMP", "BM\x10\0\0\0", K::Bmp, 0, 0, 0},
      {"XBM", "#define a_width 8\n", K::Xbm, 0, 0, 0},
      {"XPM", "/* XPM */\nstatic char", K::Xpm, 0, 0, 0},
      {"older XPM", "#define a_format 1\n", K::Xpm, 0, 0, 0},
      {"P1", "P1 1 1 1", K::Pnm, 0, 0, 0},
      {"P6", "P6 1 1 255", K::Pnm, 0, 0, 0},
      {"P7", "P7 1 1 255", K::None, 0, 0, 0},
      {"metafile", placeable(0, 0, 1440, 720, 1440), K::Metafile, 72, 36, 0},
      {"metafile of 0 units per inch", placeable(0, 0, 1440, 720, 0), K::None, 0, 0, 0},
      {"metafile frame reversed", placeable(0, 100, 50, 0, 72), K::None, 0, 0, 0},
      {"enhanced metafile", emf, K::Metafile, 20, 10, 0},
      {"picture", pict(0, 0, 30, 40), K::Metafile, 40, 30, 0},
      {"picture after its header", std::string(512, '\0') + pict(0, 0, 30, 40), K::Metafile, 40, 30, 512},
      {"picture header with a small word",
       std::string(7, '\0') + '\x20' + std::string(504, 'x') + pict(1, 1, 5, 9), K::Metafile, 8, 4, 512},
      {"picture frame reversed", pict(30, 0, 0, 40), K::None, 0, 0, 0},
      {"TIFF", "II*\0\x08\0\0\0\0\0\0\0\0\0\0\0", K::None, 0, 0, 0},
      {"empty", "", K::None, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const PictureRecognition found = recognise(c.bytes);
    EXPECT_EQ(found.kind, c.kind) << c.what;
    EXPECT_EQ(found.width, c.width) << c.what;
    EXPECT_EQ(found.height, c.height) << c.what;
    EXPECT_EQ(found.start, c.start) << c.what;
  }
}

TEST(ImageBytesTest, PythonTestImagesAreRecognisedByKind) {
  using K = PictureKind;
  const struct {
    const char* name;
    PictureKind kind;
  } cases[] = {
      {"python.gif", K::Gif},      {"python.png", K::Png},   {"python.jpg", K::Jpeg},
      {"python-raw.jpg", K::Jpeg}, {"python.bmp", K::Bmp},   {"python.xbm", K::Xbm},
      {"python.pbm", K::Pnm},      {"python.pgm", K::Pnm},   {"python.ppm", K::Pnm},
      {"python.tiff", K::None},    {"python.webp", K::None}, {"python.exr", K::None},
      {"python.ras", K::None},     {"python.sgi", K::None},
  };
  for (const auto& c : cases) {
    const std::string bytes = readFixtureFile(std::string("/usr/lib/python3.11/test/imghdrdata/") + c.name);
    // A missing file would read as empty and be recognised as None, so without this check the None
    // rows would pass with nothing tested.
    ASSERT_FALSE(bytes.empty()) << c.name << ": libpython3.11-testsuite is needed";
    EXPECT_EQ(recognise(bytes).kind, c.kind) << c.name;
  }
}

// Sizes round up to whole pixels: 100 units at 1000 per inch are 7.2 pixels and must give 8.
// Refused rows have kind 0, which is also what the image's storage bits must then hold.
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
    // The length is passed along with the pointer because many rows contain zero bytes, at which a
    // C string would end.
    const bool known = image.setStoredBytes(StringRef(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
    EXPECT_EQ(known, c.kind != 0) << c.what;
    EXPECT_EQ(image.flags & kImageStorageMask, c.kind) << c.what;
    if (!c.kind) {
      EXPECT_TRUE(image.hasNoData()) << c.what;
      continue;
    }
    // A 512-byte preamble is dropped before storing, so the 533-byte row keeps 21 bytes. A bare
    // picture also starts with a zero byte but is only 21 bytes long, so the length test tells the
    // two apart.
    EXPECT_EQ(image.blockSizes[0], c.bytes.size() - (c.bytes[0] == '\0' && c.bytes.size() > 512 ? 512 : 0))
        << c.what;
    // Width 0 marks the codec rows, whose size is not checked here. For the others the object's
    // rectangle must take the picture's width as well.
    if (c.width) {
      EXPECT_EQ(image.pixelWidth, c.width) << c.what;
      EXPECT_EQ(image.pixelHeight, c.height) << c.what;
      EXPECT_EQ(image.rect.width, c.width) << c.what;
    }
  }
}

}  // namespace
