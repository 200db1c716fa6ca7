// Images in stack files: every stored form (planes, 4- and 8-bit indices, true colour, with and
// without mask, empty, linked, a codec block) saves, loads back with the same pixels and mask
// and saves again byte for byte; the checked-in fixture is that stack. Older files' blend ink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../support/StackFileFolder.h"
#include "graphics/InkTable.h"
#include "images/Image.h"
#include "images/ImagePacking.h"
#include "objects/Card.h"
#include "objects/ControlEntry.h"
#include "objects/Stack.h"
#include "shell/Allocator.h"
#include "stackfile/FileStream.h"
#include "stackfile/RecordTags.h"
#include "stackfile/StackFileHeader.h"
#include "stackfile/StreamIO.h"

namespace {

using ImageFileTest = StackFileFolderTest;

// What a loaded image shows: its pixels (0xAARRGGBB) and mask bits, row by row.
struct Shown {
  std::vector<uint32_t> pixels;
  std::vector<int> mask;
  bool hasAlpha = false;
  bool operator==(const Shown&) const = default;
};

Shown shownBy(Image& image) {
  Shown shown;
  Pixmap pixels = nullptr, mask = nullptr;
  const Bitmap *maskBits = nullptr, *alpha = nullptr;
  if (!image.getDecodedPicture(pixels, mask, maskBits, alpha)) return shown;
  for (int y = 0; y < pixels->bits.height; ++y)
    for (int x = 0; x < pixels->bits.width; ++x) {
      shown.pixels.push_back(readBitmapPixel(pixels->bits, x, y));
      shown.mask.push_back(maskBits ? static_cast<int>(readBitmapPixel(*maskBits, x, y)) : 1);
    }
  shown.hasAlpha = alpha != nullptr;
  image.releaseDecodedBuffers();
  return shown;
}

void setPalette(Image& image, uint16_t count) {
  image.colors = static_cast<Color*>(allocateMemory(count * sizeof(Color)));
  image.colorNames = static_cast<char**>(allocateMemory(count * sizeof(char*)));
  for (uint16_t i = 0; i < count; ++i) {
    image.colors[i] = Color();
    image.colors[i].red = static_cast<uint16_t>((i * 37 % 256) * 257);
    image.colors[i].green = static_cast<uint16_t>((i * 91 % 256) * 257);
    image.colors[i].blue = static_cast<uint16_t>((255 - i) * 257);
    image.colorNames[i] = nullptr;
  }
  image.colorCount = count;
}

// A mask with a clear bit at every third pixel.
void setMask(Image& image, uint16_t w, uint16_t h) {
  image.maskBitmap = newBitmap(1, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) writeBitmapPixel(*image.maskBitmap, x, y, (x + y * w) % 3 != 0);
}

Image* makeImage(const char* name, uint32_t id, uint16_t w, uint16_t h) {
  Image* image = new Image();
  image->setName(StringRef::fromCString(name));
  image->id = id;
  image->rect = Rect{static_cast<int16_t>(id % 100), 10, w, h};
  image->pixelWidth = w;
  image->pixelHeight = h;
  return image;
}

// A palette image of `colors` entries whose pixel (x, y) has index (x + 2y) mod colors.
Image* paletteImage(const char* name, uint32_t id, uint16_t w, uint16_t h, uint16_t colors, bool masked) {
  Image* image = makeImage(name, id, w, h);
  setPalette(*image, colors);
  if (masked) setMask(*image, w, h);
  Bitmap* indices = newBitmap(32, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) writeBitmapPixel(*indices, x, y, static_cast<uint32_t>((x + 2 * y) % colors));
  EXPECT_TRUE(image->compress(*indices, false, false)) << name;
  deleteBitmap(indices);
  deleteBitmap(image->maskBitmap);
  image->maskBitmap = nullptr;
  return image;
}

Image* trueColorImage(const char* name, uint32_t id, uint16_t w, uint16_t h, bool masked) {
  Image* image = makeImage(name, id, w, h);
  image->flags |= kImageTrueColor;
  if (masked) setMask(*image, w, h);
  Bitmap* words = newBitmap(32, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      writeBitmapPixel(*words, x, y, 0xFF000000u | static_cast<uint32_t>(x * 40 << 16 | y * 60));
  EXPECT_TRUE(image->compress(*words, false, false));
  deleteBitmap(words);
  deleteBitmap(image->maskBitmap);
  image->maskBitmap = nullptr;
  return image;
}

Stack* imagesStack() {
  Stack* stack = new Stack();
  stack->setName(StringRef::fromCString("Images"));
  gApplication->addStack(stack);
  stack->owner = gApplication;
  Card* card = new Card();
  card->id = 1002;
  card->owner = stack;
  card->rect = Rect{0, 0, 320, 240};
  card->appendTo(stack->cards);
  stack->currentCard = card;
  std::vector<Image*> images = {
      paletteImage("two", 2001, 3, 2, 2, true),
      paletteImage("eight", 2002, 4, 2, 8, false),
      paletteImage("nine", 2003, 3, 2, 9, true),
      paletteImage("twohundred", 2004, 20, 10, 200, false),
      trueColorImage("truecolor", 2005, 5, 3, true),
      trueColorImage("plain", 2006, 2, 2, false),
      makeImage("empty", 2007, 10, 10),
  };
  images[2]->hotSpotX = 2, images[2]->hotSpotY = 1;
  images[3]->rotation = 90, images[3]->flags |= kImageRotationSaved;
  images[3]->repeatCount = 3, images[3]->flags |= kImageRepeatSaved;
  images[3]->scalingQuality = 2;
  // Shown larger than its pixels in a locked rectangle: the pixel size is saved.
  images[4]->rect.width = 10;
  images[4]->flags |= kImageRectLocked;
  Image* linked = makeImage("linked", 2008, 16, 16);
  linked->flags |= kImageLinked;
  linked->sourcePath = static_cast<char*>(allocateMemory(16));
  std::memcpy(linked->sourcePath, "pictures/a.png", 15);
  images.push_back(linked);
  Image* gif = makeImage("gif", 2009, 4, 4);
  gif->flags |= kImageGif;
  static const char kGifBytes[] = "GIF89a\x04\x00\x04\x00";
  gif->blocks[0] = static_cast<uint8_t*>(allocateMemory(10));
  std::memcpy(gif->blocks[0], kGifBytes, 10);
  gif->blockSizes[0] = 10;
  setPalette(*gif, 2);  // kept in memory only
  images.push_back(gif);
  for (Image* image : images) {
    image->owner = stack;
    stack->registerObject(image);
    ControlEntry* entry = new ControlEntry();
    entry->setId(image->id);
    entry->setOwner(card);
    entry->appendTo(card->entries);
  }
  return stack;
}

Image* imageNamed(Stack* stack, const char* name) {
  Control* first = stack->controls;
  Control* c = first;
  if (c) do {
      if (c->name && std::string(c->name) == name) return static_cast<Image*>(c);
      c = c->nextAs<Control>();
    } while (c != first);
  return nullptr;
}

const char* const kNames[] = {"two",   "eight", "nine",   "twohundred", "truecolor",
                              "plain", "empty", "linked", "gif"};

TEST_F(ImageFileTest, EveryStoredFormLoadsBackTheSameAndSavesAgainIdentically) {
  Stack* stack = imagesStack();
  std::vector<Shown> before;
  for (const char* name : kNames) before.push_back(shownBy(*imageNamed(stack, name)));
  EXPECT_EQ(before[0].pixels.size(), 6u);
  EXPECT_EQ(before[0].mask, (std::vector<int>{0, 1, 1, 0, 1, 1}));
  EXPECT_EQ(before[4].mask.size(), 30u);  // 5 x 3 pixels shown scaled to the locked 10 x 3
  EXPECT_TRUE(before[6].pixels.empty());
  EXPECT_TRUE(before[8].pixels.empty());  // the codec block draws nothing yet

  // The nine-colour rows: two bytes for three pixels, the third in the low nibble.
  Image* nine = imageNamed(stack, "nine");
  uint8_t rows[4] = {};
  EXPECT_EQ(unpackBytes(nine->blocks[0], nine->blockSizes[0], rows, 4), 4u);
  EXPECT_EQ(rows[0], 0x10);  // indices 0, 1
  EXPECT_EQ(rows[1], 0x02);  // index 2, high nibble clear
  EXPECT_EQ(rows[2], 0x32);
  EXPECT_EQ(rows[3], 0x04);
  EXPECT_EQ(imageNamed(stack, "two")->getStoredSize(),
            imageNamed(stack, "two")->blockSizes[0] + imageNamed(stack, "two")->blockSizes[1]);

  const std::string first = path("images.xk");
  ASSERT_EQ(gApplication->saveStackFile(stack, StringRef::fromCString(first.c_str())), 0) << result();
  EXPECT_EQ(imageNamed(stack, "gif")->colorCount, 2);  // restored after the save
  delete gApplication;
  gApplication = new Application();
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(first.c_str()), loaded), 0) << result();
  for (size_t i = 0; i < std::size(kNames); ++i)
    EXPECT_EQ(shownBy(*imageNamed(loaded, kNames[i])), before[i]) << kNames[i];
  Image* two = imageNamed(loaded, "twohundred");
  EXPECT_EQ(two->rotation, 90);
  EXPECT_EQ(two->repeatCount, 3);
  EXPECT_EQ(two->scalingQuality, 2);
  EXPECT_EQ(imageNamed(loaded, "nine")->hotSpotX, 2);
  EXPECT_EQ(imageNamed(loaded, "truecolor")->pixelWidth, 5);
  EXPECT_EQ(imageNamed(loaded, "truecolor")->rect.width, 10);
  EXPECT_STREQ(imageNamed(loaded, "linked")->sourcePath, "pictures/a.png");
  EXPECT_EQ(imageNamed(loaded, "gif")->colorCount, 0);
  EXPECT_EQ(imageNamed(loaded, "gif")->blockSizes[0], 10u);

  const std::string second = path("again.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(second.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(second), readWholeTestFile(first));
  const std::string fixture = XK_SOURCE_DIR "/tests/fixtures/stacks/images.xk";
  if (std::getenv("XK_UPDATE_GOLDEN")) writeWholeTestFile(fixture, readWholeTestFile(first));
  EXPECT_EQ(readWholeTestFile(fixture), readWholeTestFile(first)) << "XK_UPDATE_GOLDEN=1 writes the fixture";
}

TEST_F(ImageFileTest, FixtureReadsAndWritesBackByteForByte) {
  const std::string fixture = XK_SOURCE_DIR "/tests/fixtures/stacks/images.xk";
  Stack* loaded = nullptr;
  ASSERT_EQ(gApplication->openStackFile(StringRef::fromCString(fixture.c_str()), loaded), 0) << result();
  for (const char* name : kNames) EXPECT_NE(imageNamed(loaded, name), nullptr) << name;
  const std::string copy = path("copy.xk");
  ASSERT_EQ(gApplication->saveStackFile(loaded, StringRef::fromCString(copy.c_str())), 0) << result();
  EXPECT_EQ(readWholeTestFile(copy), readWholeTestFile(fixture));
}

// Older files keep no blend level: the blend ink goes out as ink 18 at level 50, else as
// 0x80 + (100 - level), which loads back as the blend ink at that level.
TEST_F(ImageFileTest, OlderFilesStoreTheBlendInkInTheInkByte) {
  const uint32_t savedFormat = gFileFormatVersion;
  for (uint8_t level : {50, 30}) {
    Image image;
    image.ink = kInkSrcOver;
    image.blendLevel = level;
    gFileFormatVersion = 2600;
    std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
    ASSERT_EQ(image.save(out.get(), 0), kStreamOk);
    ASSERT_EQ(writeByte(kCardTag, out.get()), kStreamOk);  // the next record ends the property sets
    gFileFormatVersion = savedFormat;
    EXPECT_EQ(image.ink, kInkSrcOver);
    const std::string bytes(reinterpret_cast<const char*>(out->bytes()), out->size());
    std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()) + 1,
                                                          static_cast<uint32_t>(bytes.size() - 1)));
    Image back;
    ASSERT_EQ(back.load(in.get(), "2.6"), kStreamOk);
    if (level == 50) {
      EXPECT_EQ(back.ink, 18);
    } else {
      EXPECT_EQ(back.ink, kInkSrcOver);
      EXPECT_EQ(back.blendLevel, 30);
    }
    EXPECT_NE(bytes.find(level == 50 ? '\x12' : '\xC6'), std::string::npos);
  }
}

// A scaling quality the resamplers do not know (3 draws as nearest; a newer file may hold any
// byte) loads back as stored, so saving again loses nothing.
TEST_F(ImageFileTest, AnyScalingQualityByteLoadsBackAndSavesAgainIdentically) {
  for (uint8_t quality : {3, 200}) {
    Image image;
    image.scalingQuality = quality;
    std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
    ASSERT_EQ(image.save(out.get(), 0), kStreamOk);
    ASSERT_EQ(writeByte(kCardTag, out.get()), kStreamOk);  // the next record ends the property sets
    const std::string bytes(reinterpret_cast<const char*>(out->bytes()), out->size());
    std::unique_ptr<FileStream> in(FileStream::openMemory(reinterpret_cast<const uint8_t*>(bytes.data()) + 1,
                                                          static_cast<uint32_t>(bytes.size() - 1)));
    Image back;
    ASSERT_EQ(back.load(in.get(), "2.7"), kStreamOk);
    EXPECT_EQ(back.scalingQuality, quality);
    std::unique_ptr<FileStream> again(FileStream::openMemoryWriter());
    ASSERT_EQ(back.save(again.get(), 0), kStreamOk);
    ASSERT_EQ(writeByte(kCardTag, again.get()), kStreamOk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again->bytes()), again->size()), bytes);
  }
}

// One older version stored 16 and 256 colours without black with indices one width wider: a
// 256-colour image of that version reads big-endian 16-bit indices.
TEST_F(ImageFileTest, TheWideIndexVersionReadsSixteenBitIndices) {
  const uint32_t savedFormat = gFileFormatVersion;
  Image image;
  image.rect = Rect{0, 0, 3, 1};
  image.pixelWidth = 3, image.pixelHeight = 1;
  setPalette(image, 256);
  for (uint16_t i = 0; i < 256; ++i) image.colors[i].red = 0xFFFF;  // none black
  const uint8_t rows[] = {0x00, 0xFF, 0x00, 0x01, 0x00, 0x80};      // indices 255, 1, 128
  PackedBytes packed;
  ASSERT_TRUE(packBytes(rows, sizeof rows, packed));
  image.blocks[0] = packed.data;
  image.blockSizes[0] = packed.length;
  gFileFormatVersion = 2300;
  std::unique_ptr<FileStream> out(FileStream::openMemoryWriter());
  ASSERT_EQ(image.save(out.get(), 0), kStreamOk);
  ASSERT_EQ(writeByte(kCardTag, out.get()), kStreamOk);
  gFileFormatVersion = savedFormat;
  for (const char* version : {"2.3", "2.4"}) {
    std::unique_ptr<FileStream> in(
        FileStream::openMemory(out->bytes() + 1, static_cast<uint32_t>(out->size() - 1)));
    Image back;
    ASSERT_EQ(back.load(in.get(), version), kStreamOk);
    const bool wide = std::string(version) == "2.3";
    EXPECT_EQ((back.flags & kImageWideIndices) != 0, wide) << version;
    const Shown shown = shownBy(back);
    ASSERT_EQ(shown.pixels.size(), 3u);
    const uint32_t blueOf255 = shown.pixels[0] & 0xFF, blueOf1 = shown.pixels[1] & 0xFF;
    // Read as bytes, the same rows are the indices 0, 255, 0.
    EXPECT_EQ(std::make_pair(blueOf255, blueOf1), wide ? std::make_pair(0u, 254u) : std::make_pair(255u, 0u));
  }
}

}  // namespace
