// Images from picture files: kinds kept as bytes and kinds decoded and stored, the two-colour
// palette of bitmaps, masks from PBM files, names and rectangles after an import, linked files,
// and damaged and hostile files (outside ones and bombs) refused without a crash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "../support/PlainPictures.h"
#include "images/Image.h"
#include "script/ErrorCodes.h"
#include "script/ErrorList.h"
#include "shell/Allocator.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"

namespace {

const std::string kFixtures = XK_SOURCE_DIR "/tests/fixtures/images/";
const std::string kPixbufImages = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/";

// Imports bytes as the file at `path`, with a mask file's bytes when given.
int import(Image& image, const std::string& bytes, const char* path = "dir/picture.bmp",
           const std::string* mask = nullptr) {
  FileStream* stream = FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<uint32_t>(bytes.size()));
  FileStream* maskStream = mask ? FileStream::openMemory(reinterpret_cast<const uint8_t*>(mask->data()),
                                                         static_cast<uint32_t>(mask->size()))
                                : nullptr;
  const int result = image.importFile(StringRef::fromCString(path), stream, maskStream);
  delete stream;
  delete maskStream;
  return result;
}

// What the image shows: 0x00RRGGBB pixels, and its mask bits (all 1 without a mask).
struct Shown {
  std::vector<uint32_t> pixels;
  std::vector<uint32_t> mask;
};
Shown shownBy(Image& image) {
  Shown shown;
  Pixmap pixels = nullptr, mask = nullptr;
  const Bitmap *maskBits = nullptr, *alpha = nullptr;
  if (!image.getDecodedPicture(pixels, mask, maskBits, alpha)) return shown;
  for (uint32_t p : bitmapPixels(pixels->bits)) shown.pixels.push_back(p & 0xFFFFFF);
  for (int y = 0; y < pixels->bits.height; ++y)
    for (int x = 0; x < pixels->bits.width; ++x)
      shown.mask.push_back(maskBits ? readBitmapPixel(*maskBits, x, y) : 1);
  image.releaseDecodedBuffers();
  return shown;
}

TEST(ImageImportTest, DecodedKindsAreStoredAndShowTheirPixels) {
  for (const char* name : {"bmp/colors-8-info.bmp", "bmp/colors-24-core.bmp", "xpm/many.xpm", "pnm/p6.ppm",
                           "pnm/p5-65535.pgm"}) {
    SCOPED_TRACE(name);
    int width = 0, height = 0;
    const std::vector<uint32_t> expected = readPlainPicture(kFixtures + name + ".expected", width, height);
    Image image;
    ASSERT_EQ(import(image, readFixtureFile(kFixtures + name), name), 0);
    EXPECT_EQ(image.pixelWidth, width);
    EXPECT_EQ(image.rect.width, width);
    EXPECT_EQ(image.rect.height, height);
    EXPECT_EQ(image.flags & kImageStorageMask, 0u);
    EXPECT_EQ(shownBy(image).pixels, expected);
  }
}

TEST(ImageImportTest, BitmapsGetABlackAndWhitePaletteOfTwoPlanes) {
  for (const char* name : {"pnm/p4.pbm", "pnm/p1.pbm", "xbm/bits.xbm"}) {
    SCOPED_TRACE(name);
    int width = 0, height = 0;
    std::vector<uint32_t> expected = readPlainPicture(kFixtures + name + ".expected", width, height);
    if (std::string(name).find("xbm") == std::string::npos)
      for (uint32_t& p : expected) p = p ? 0 : 0xFFFFFF;
    Image image;
    ASSERT_EQ(import(image, readFixtureFile(kFixtures + name), name), 0);
    ASSERT_EQ(image.colorCount, 2);
    EXPECT_EQ(image.colors[0].red, 0);
    EXPECT_EQ(image.colors[1].blue, 0xFFFF);
    EXPECT_EQ(image.colors[1].pixel, 0xFFFFFFFFu);
    EXPECT_TRUE(image.storesPlanes());
    EXPECT_NE(image.blocks[1], nullptr);
    EXPECT_EQ(shownBy(image).pixels, expected);
  }
}

TEST(ImageImportTest, AMaskFileGivesAPictureItsMask) {
  const std::string picture = readFixtureFile(kFixtures + "pnm/p6.ppm");  // 11 x 3
  std::string mask = "P1 11 3\n";
  for (int i = 0; i < 33; ++i) mask += i % 3 ? "1 " : "0 ";
  Image image;
  ASSERT_EQ(import(image, picture, "p6.ppm", &mask), 0);
  const Shown shown = shownBy(image);
  ASSERT_EQ(shown.mask.size(), 33u);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(shown.mask[i], i % 3 ? 1u : 0u) << i;

  const std::string grey = "P2 11 3 255\n" + std::string(33 * 2, ' ');
  const std::string other = "P1 2 2\n1 1 1 1\n";
  for (const std::string* refused : {&grey, &other}) {
    Image refusing;
    EXPECT_EQ(import(refusing, picture, "p6.ppm", refused), 2);
    EXPECT_TRUE(refusing.hasNoData());
  }
}

TEST(ImageImportTest, KeptKindsNamesRectanglesAndHotSpots) {
  // A GIF keeps its bytes; an unnamed image is named after the file, a named one keeps its name.
  const std::string gif = readFixtureFile("/usr/lib/python3.11/test/imghdrdata/python.gif");
  Image image;
  ASSERT_EQ(import(image, gif, "some/dir/python.gif"), 0);
  EXPECT_EQ(image.flags & kImageStorageMask, kImageGif);
  EXPECT_EQ(image.blockSizes[0], gif.size());
  EXPECT_STREQ(image.name, "python.gif");
  EXPECT_EQ(image.rect.width, 16);
  Image named;
  (void)named.setName(StringRef::fromCString("kept"));
  ASSERT_EQ(import(named, gif, "noslash.gif"), 0);
  EXPECT_STREQ(named.name, "kept");

  // A locked rectangle stays; the picture after a 512-byte header keeps only its own bytes.
  std::string pict(512, '\0');
  pict += std::string("\0\0\0\0\0\0\0\x1E\0\x28\0\x11\x02\xFF", 14) + "ops";
  Image locked;
  locked.flags |= kImageRectLocked;
  locked.rect = Rect{0, 0, 5, 5};
  ASSERT_EQ(import(locked, pict, "a.pict"), 0);
  EXPECT_EQ(locked.flags & kImageStorageMask, kImagePicture);
  EXPECT_EQ(locked.blockSizes[0], 17u);
  EXPECT_EQ(locked.pixelWidth, 40);
  EXPECT_EQ(locked.rect.width, 5);

  // The BMP's reserved words are its hot spot; the XBM's name and hot spot come from its file.
  std::string bmp = readFixtureFile(kFixtures + "bmp/colors-4-info.bmp");
  bmp[6] = 5, bmp[8] = 7;
  Image spot;
  ASSERT_EQ(import(spot, bmp), 0);
  EXPECT_EQ(spot.hotSpotX, 5);
  EXPECT_EQ(spot.hotSpotY, 7);
  Image arrow;
  ASSERT_EQ(
      import(arrow, "#define arrow_width 16\n#define arrow_height 1\nstatic char arrow_bits[] = {0,0};\n"),
      0);
  EXPECT_STREQ(arrow.name, "arrow");
  EXPECT_EQ(arrow.hotSpotX, 8);

  // Refused: no known kind, a GIF of another version, an empty file; nothing is stored.
  for (const std::string& bytes :
       {std::string("plain text"), std::string("GIF88a") + gif.substr(6), std::string()}) {
    Image refused;
    EXPECT_EQ(import(refused, bytes), 2);
    EXPECT_TRUE(refused.hasNoData());
    EXPECT_EQ(refused.name, nullptr);
  }
}

// Python's test pictures (16 x 16 each) import by their kind; its BMP has a 124-byte header,
// which is refused.
TEST(ImageImportTest, PythonTestPicturesImport) {
  for (const char* name :
       {"python.gif", "python.png", "python.pbm", "python.pgm", "python.ppm", "python.xbm", "python.bmp"}) {
    Image image;
    const std::string bytes = readFixtureFile(std::string("/usr/lib/python3.11/test/imghdrdata/") + name);
    const bool bmp = std::string(name) == "python.bmp";
    ASSERT_EQ(import(image, bytes, name), bmp ? 2 : 0) << name;
    if (bmp) continue;
    EXPECT_EQ(image.pixelWidth, 16) << name;
    EXPECT_EQ(image.pixelHeight, 16) << name;
    EXPECT_EQ(shownBy(image).pixels.size(), 256u) << name;
  }
}

TEST(ImageImportTest, GifBytesHandedOverBecomeTheStoredBlock) {
  const std::string gif = readFixtureFile("/usr/lib/python3.11/test/imghdrdata/python.gif");
  const uint32_t size = static_cast<uint32_t>(gif.size());
  uint8_t* bytes = static_cast<uint8_t*>(allocateMemory(size));
  std::memcpy(bytes, gif.data(), size);
  Image image;
  image.setGifData(bytes, size);
  EXPECT_EQ(image.blocks[0], bytes);
  EXPECT_EQ(image.flags & kImageStorageMask, kImageGif);
  EXPECT_EQ(image.id, 1u);
  EXPECT_EQ(shownBy(image).pixels.size(), 16u * 16u);
  image.setGifData(nullptr, 0);
  EXPECT_EQ(image.blocks[0], bytes);
}

class LinkedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("xk-linked-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (!gRuntimeErrors) gRuntimeErrors = madeErrors = new ErrorList();
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    gRestrictedMode = 0;
    gRuntimeErrors->clear();
    if (madeErrors) {
      delete madeErrors;
      gRuntimeErrors = madeErrors = nullptr;
    }
  }
  std::filesystem::path folder;
  ErrorList* madeErrors = nullptr;
};

TEST_F(LinkedImageTest, TheSourceFileIsReadAtEveryDecode) {
  const std::string file = (folder / "linked.ppm").string();
  std::filesystem::copy_file(kFixtures + "pnm/p6.ppm", file);
  Image image;
  image.rect = Rect{0, 0, 50, 50};
  image.sourcePath = static_cast<char*>(allocateMemory(static_cast<uint32_t>(file.size() + 1)));
  std::memcpy(image.sourcePath, file.c_str(), file.size() + 1);
  image.flags |= kImageLinked;
  image.decompress();
  EXPECT_FALSE(image.stateFlags & kImageLinkUnreadable);
  EXPECT_EQ(image.pixelWidth, 11);
  ASSERT_TRUE(image.isDecoded());
  image.releaseDecoded();

  // Once the file is gone the image shows its placeholder at the rectangle's size.
  std::filesystem::remove(file);
  image.decompress();
  EXPECT_TRUE(image.stateFlags & kImageLinkUnreadable);
  EXPECT_FALSE(image.isDecoded());
}

TEST_F(LinkedImageTest, AResourceStandsInForTheFileExceptInRestrictedMode) {
  // A source path that names no file but a resource is read through the resource.
  const std::string path = "binfile:" + kFixtures + "pnm/p6.ppm";
  Image image;
  image.sourcePath = static_cast<char*>(allocateMemory(static_cast<uint32_t>(path.size() + 1)));
  std::memcpy(image.sourcePath, path.c_str(), path.size() + 1);
  image.flags |= kImageLinked;
  image.loadLinkedFile();
  EXPECT_FALSE(image.stateFlags & kImageLinkUnreadable);
  EXPECT_EQ(image.pixelWidth, 11);
  EXPECT_TRUE(gRuntimeErrors->isEmpty());

  gRestrictedMode = 1;
  image.loadLinkedFile();
  EXPECT_TRUE(image.stateFlags & kImageLinkUnreadable);
  EXPECT_NE(gRuntimeErrors->accumulated.find(std::to_string(kRuntimeRestricted)), std::string::npos);
}

// Damaged files of the kinds decoded here, and bombs whose sizes claim more than the size limit
// allows, are refused. Run also under ASan with an allocation limit below the bombs' sizes
// (cmake/Tests.cmake), so that trying to allocate for one fails the run.
TEST(HostilePictureTest, DamagedFilesAndBombsAreRefused) {
  for (const char* name :
       {"bug776694.bmp", "bug777315.bmp", "invalid.1.bmp", "invalid.1.ppm", "invalid.2.ppm", "invalid.3.ppm",
        "invalid.5.ppm", "invalid.6.ppm", "invalid.7.ppm", "invalid.8.ppm", "issue-95-too-narrow.xpm",
        "issue-95-too-short.xpm", "issue-95.xpm"}) {
    const std::string bytes = readFixtureFile(kPixbufImages + "fail/" + name);
    ASSERT_FALSE(bytes.empty()) << name << ": gdk-pixbuf-tests is needed";
    Image image;
    EXPECT_EQ(import(image, bytes, name), 2) << name;
    EXPECT_TRUE(image.hasNoData()) << name;
  }
  // Damaged files of the kinds kept as bytes are stored; whatever they show, they do not crash.
  for (const char* name :
       {"bug778584.gif", "bug785973.gif", "hang_114.gif", "invalid.1.gif", "invalid.2.gif", "invalid.3.gif",
        "invalid.4.gif", "overflow-codes.gif", "overflow-codes-max.gif", "bug793470-crasher.png",
        "invalid.1.png", "invalid.2.png", "invalid.3.png", "invalid.4.png", "CVE-2017-2862.jpg"}) {
    Image image;
    if (import(image, readFixtureFile(kPixbufImages + "fail/" + name), name) == 0) (void)shownBy(image);
  }

  // Bombs: 65535-square GIF, PNG, BMP and PNM, and a 65500-square JPEG. The PNG's header is
  // whole (its check sum right), so only its size stops it.
  std::string gif = std::string("GIF89a\xFF\xFF\xFF\xFF\x80\0\0", 13) + std::string(6, '\0') +
                    std::string("\x2C\0\0\0\0\xFF\xFF\xFF\xFF\0\x02\x02\x44\x01\0\x3B", 16);
  std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\xFF\xFF\0\0\xFF\xFF\x08\x02\0\0\0", 29);
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
  for (int shift : {24, 16, 8, 0}) png += static_cast<char>((crc >> shift) & 0xFF);
  png += std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  std::string jpeg("\xFF\xD8\xFF\xC0\0\x11\x08\xFF\xDC\xFF\xDC\x03\x01\x22\0\x02\x11\x01\x03\x11\x01\xFF\xD9",
                   23);
  std::string bmp = readFixtureFile(kFixtures + "bmp/colors-24-info.bmp");
  bmp.replace(18, 8, std::string("\xFF\xFF\0\0\xFF\xFF\0\0", 8));
  for (const std::string& bomb : {bmp, std::string("P6 65535 65535 255\n") + std::string(4096, '\x7F')}) {
    Image image;
    EXPECT_EQ(import(image, bomb), 2);
  }
  for (const std::string& bomb : {gif, png, jpeg}) {
    Image image;
    ASSERT_EQ(import(image, bomb, "bomb"), 0);
    EXPECT_NE(image.flags & kImageStorageMask, 0u);
    EXPECT_TRUE(shownBy(image).pixels.empty());
  }
}

// The valid files of the randomly modified set, with bytes changed by a seeded generator, are
// imported and shown or refused, never crashing.
TEST(HostilePictureTest, ValidFilesWithChangedBytesLoadOrAreRefused) {
  std::mt19937 random(44);
  for (const char* name :
       {"valid.1.bmp", "valid.1.gif", "valid.1.jpeg", "valid.1.png", "valid.1.ppm", "valid.2.ppm",
        "valid.3.ppm", "valid.4.ppm", "valid.1.xbm", "valid.1.xpm", "valid.2.jpeg"}) {
    const std::string original = readFixtureFile(kPixbufImages + "randomly-modified/" + name);
    ASSERT_FALSE(original.empty()) << name;
    {
      Image image;
      EXPECT_EQ(import(image, original, name), 0) << name;
    }
    for (int round = 0; round < 40; ++round) {
      std::string bytes = original;
      const int changes = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
      if (round % 5 == 4) bytes.resize(random() % bytes.size());
      Image image;
      if (import(image, bytes, name) == 0) (void)shownBy(image);
    }
  }
}

}  // namespace
