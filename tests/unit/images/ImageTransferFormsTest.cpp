// Images as DIBs and BMP files for the clipboard, back from DIBs of every depth (damaged and
// oversized ones refused), and the alpha plane and mask region that shape windows.
#include <cstring>

#include "ImageCacheTestSupport.h"
#include "objects/DataTransfer.h"
#include "objects/ObjectTransfer.h"
#include "platform/Platform.h"
#include "platform/WindowRegion.h"
#include "shell/ShellGlobals.h"

namespace {

// Reads two bytes, low byte first: 0x34 then 0x12 gives 0x1234. The inner cast to uint8_t matters
// where char is signed, since a byte such as 0xFF would otherwise be sign-extended and fill the
// upper bits. The offset is not checked, so the caller must know that at + 1 lies inside the
// string.
uint32_t u16At(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
}
// The shift binds tighter than the |, so only the second half moves up by 16 bits.
uint32_t u32At(const std::string& b, size_t at) { return u16At(b, at) | u16At(b, at + 2) << 16; }

// Appends the low byte first, the order u16At reads, and drops whatever lies above bit 15.
void put16(std::string& b, uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A DIB: a header of `headerSize` bytes (the fields after the colours used are zero), then the
// table and the row bytes as given.
std::string dib(int32_t width, int32_t height, uint32_t bits, const std::string& table,
                const std::string& rows, uint32_t compression = 0, uint32_t used = 0,
                uint32_t headerSize = 40) {
  // The puts below lay down exactly 40 bytes, with the bit depth at offset 14, the compression at
  // 16 and the colours used at 32. The last resize fits them to the size claimed: 124 adds zeros,
  // while 12 cuts the fields after the height. Signed sizes go through uint32_t, so a height of -2
  // is stored as 0xFFFFFFFE.
  std::string b;
  put32(b, headerSize);
  put32(b, static_cast<uint32_t>(width));
  put32(b, static_cast<uint32_t>(height));
  put16(b, 1);
  put16(b, bits);
  put32(b, compression);
  put32(b, 0), put32(b, 0), put32(b, 0);
  put32(b, used);
  put32(b, 0);
  b.resize(headerSize, '\0');
  return b + table + rows;
}

// The 0x00RRGGBB colour at (x, y) of a 24-bit bottom-up DIB.
uint32_t dib24Pixel(const std::string& b, uint32_t x, uint32_t y) {
  // Holds only for a 40-byte header with no table and a positive height. Rows are padded to a
  // multiple of four bytes, and the top row is stored last: in a 3 x 2 picture a row takes (9 + 3)
  // & ~3 = 12 bytes, so pixel (0, 0) starts at 40 + 1 x 12 = 52. The bytes there run blue, green,
  // red.
  const uint32_t w = u32At(b, 4), h = u32At(b, 8);
  const size_t at = 40 + size_t{h - 1 - y} * ((w * 3 + 3) & ~3u) + x * 3;
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 | static_cast<uint8_t>(b[at]);
}

// Gives the tests a way to read a picture and a way to set its alpha. Most comparisons of pixels
// here go through wordsOf, so they depend on makeDib32, whose own layout is checked byte by byte
// in a separate test.
class ImageTransferFormsTest : public ImageWorldTest {
 protected:
  // The picture as the 32-bit DIB gives it: 0xAARRGGBB words, row by row (the form the image
  // reads back through setFromDib, so it shows each picture that went in).
  std::vector<uint32_t> wordsOf(Image* image) {
    // A failed export is recorded but does not stop the helper, because the ASSERT macros cannot
    // be used in a function that returns a value. If the string is then empty, the loop yields no
    // words and the caller's comparison fails as well.
    std::string bytes;
    EXPECT_TRUE(image->makeDib32(bytes));
    std::vector<uint32_t> words;
    for (size_t at = 124; at + 4 <= bytes.size(); at += 4) words.push_back(u32At(bytes, at));
    return words;
  }
  // Takes the alphas row by row, one for each pixel: in an image 3 wide, the fifth value (i = 4)
  // lands at x 1, y 1. More values than pixels would write outside the new plane.
  void giveAlpha(Image* image, std::initializer_list<uint8_t> alphas) {
    image->alphaBitmap = newBitmap(8, image->pixelWidth, image->pixelHeight);
    int i = 0;
    for (uint8_t a : alphas) {
      writeBitmapPixel(*image->alphaBitmap, i % image->pixelWidth, i / image->pixelWidth, a);
      ++i;
    }
  }
};

TEST_F(ImageTransferFormsTest, TheDib24HasPaddedBottomUpRowsCompositedOverWhite) {
  // 3 x 2: the top row red, green, blue; the bottom row grey 0x808080.
  Image* image = addImage(1, 3, 2, [](int x, int y) { return y ? 0x808080u : 0xFF0000u >> (8 * x); });
  // Red is opaque, green fully transparent and blue half transparent, so the top row covers both
  // ends of the blend and a value between them.
  giveAlpha(image, {255, 0, 128, 255, 255, 255});
  std::string bytes;
  ASSERT_TRUE(image->makeClipboardDib24(bytes));
  ASSERT_EQ(bytes.size(), 40u + 12 * 2) << "3 pixels make a 12-byte row";
  EXPECT_EQ(u32At(bytes, 0), 40u);
  EXPECT_EQ(u32At(bytes, 4), 3u);
  EXPECT_EQ(u32At(bytes, 8), 2u) << "positive: rows bottom-up";
  EXPECT_EQ(u16At(bytes, 12), 1u);
  EXPECT_EQ(u16At(bytes, 14), 24u);
  EXPECT_EQ(u32At(bytes, 16), 0u);
  // The size of the rows alone, without the header: two rows of 12 bytes.
  EXPECT_EQ(u32At(bytes, 20), 24u);
  EXPECT_EQ(dib24Pixel(bytes, 0, 0), 0xFF0000u);
  EXPECT_EQ(dib24Pixel(bytes, 1, 0), 0xFFFFFFu) << "fully transparent is white";
  EXPECT_EQ(dib24Pixel(bytes, 2, 0), 0x7F7FFFu) << "blue at half alpha: (255 x 127 + 0) / 255 rounded";
  EXPECT_EQ(dib24Pixel(bytes, 0, 1), 0x808080u);
  // The first stored row is the grey one, y 1. Its three pixels fill 9 bytes, and the 3 left over
  // must be zero.
  EXPECT_EQ(bytes.substr(40, 12).substr(9), std::string(3, '\0')) << "the bottom row first, padded";

  // A mask alone makes the transparent pixel white; the BMP file puts its header before.
  Image* masked = addImage(2, 2, 1, [](int, int) { return 0x123456u; }, {".#"});
  // The same string is used again, so the old 64 bytes must be replaced rather than added to; the
  // pixel offsets checked next rely on that.
  ASSERT_TRUE(masked->makeClipboardDib24(bytes));
  EXPECT_EQ(dib24Pixel(bytes, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(dib24Pixel(bytes, 1, 0), 0x123456u);
  std::string file;
  ASSERT_TRUE(masked->makeClipboardBmp(file));
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(u32At(file, 2), file.size());
  // The rows start after the 14-byte file header and the 40-byte DIB header. With no colour table
  // in between, that is 54.
  EXPECT_EQ(u32At(file, 10), 54u);
  EXPECT_EQ(file.substr(14), bytes);
}

TEST_F(ImageTransferFormsTest, FormsNeedPixelsAndThereAreNoMetafiles) {
  Image* empty = addControl<Image>(stack, card);
  // Filled beforehand so that the check below proves that a failed call clears its output instead
  // of leaving old data for the caller to use.
  std::string bytes = "old";
  EXPECT_FALSE(empty->makeClipboardDib24(bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(empty->makeDib32(bytes));
  EXPECT_FALSE(empty->makeClipboardBmp(bytes));
  Image* image = addImage(3, 2, 2, [](int, int) { return 0u; });
  bytes = "old";
  // This image does have pixels, so the refusal comes from the form asked for and not from an
  // empty picture.
  EXPECT_FALSE(image->makeClipboardMetafile(bytes));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(ImageTransferFormsTest, TheDib32HasTheLargeHeaderTopDownRowsAndKeepsAlpha) {
  Image* image =
      addImage(1, 2, 2, [](int x, int y) { return static_cast<uint32_t>(0x102030 * (1 + x + 2 * y)); });
  giveAlpha(image, {255, 0, 100, 7});
  std::string bytes;
  ASSERT_TRUE(image->makeDib32(bytes));
  // Four pixels of four bytes follow the 124-byte header, so 32-bit rows need no padding.
  ASSERT_EQ(bytes.size(), 124u + 16);
  EXPECT_EQ(u32At(bytes, 0), 124u);
  EXPECT_EQ(static_cast<int32_t>(u32At(bytes, 8)), -2) << "negative: rows top-down";
  EXPECT_EQ(u16At(bytes, 14), 32u);
  EXPECT_EQ(u32At(bytes, 16), 0u);
  EXPECT_EQ(u32At(bytes, 40), 0x000000FFu);
  EXPECT_EQ(u32At(bytes, 52), 0xFF000000u);
  EXPECT_EQ(u32At(bytes, 56), 0x57696E20u);
  EXPECT_EQ(wordsOf(image), (std::vector<uint32_t>{0xFF102030, 0x00204060, 0x64306090, 0x074080C0}))
      << "straight colour, alpha as it was";

  // A mask gives 0 or 255; neither gives 255. The system's own form reads back.
  Image* masked = addImage(2, 2, 1, [](int x, int) { return x ? 0xABCDEFu : 0x010203u; }, {"#."});
  // The masked-out pixel keeps its colour 0xABCDEF under alpha 0, whereas the 24-bit form would
  // show white there.
  EXPECT_EQ(wordsOf(masked), (std::vector<uint32_t>{0xFF010203, 0x00ABCDEF}));
  ASSERT_TRUE(masked->makeDib32(bytes));
  Image* back = addControl<Image>(stack, card);
  // Reading back has to cope with both the longer header and the negative height that makeDib32
  // writes.
  ASSERT_TRUE(back->setFromDib(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_EQ(back->pixelWidth, 2);
  EXPECT_EQ(back->rect.width, 2);
  EXPECT_EQ(wordsOf(back), (std::vector<uint32_t>{0xFF010203, 0xFFABCDEF})) << "a DIB carries no alpha back";
}

TEST_F(ImageTransferFormsTest, DibsOfEveryDepthReadBack) {
  // Each picture is 3 x 2: top row red, green, blue; bottom row black, white, and index 5 (past
  // a table of 4 entries: black) or grey.
  const std::string table = std::string("\0\0\xFF\0\0\xFF\0\0\xFF\0\0\0", 12) + std::string("\0\0\0\0", 4) +
                            std::string("\xFF\xFF\xFF\0", 4) + std::string("\x40\x40\x40\0", 4);
  // Table entries are four bytes each, blue, green, red and zero, so the first 16 bytes hold four
  // of the six entries. The strings are built with explicit lengths because they contain zero
  // bytes, at which a plain literal would end.
  const std::string four = table.substr(0, 16);  // red, green, blue, black
  const std::vector<uint32_t> expected = {0xFF0000, 0x00FF00, 0x0000FF, 0, 0xFFFFFF, 0x404040};
  const std::vector<uint32_t> pastTable = {0xFF0000, 0x00FF00, 0x0000FF, 0, 0, 0};
  // Rows are given bottom first unless the height is negative, each padded to four bytes. In the
  // 4-bit case 0x34 0x50 holds indices 3, 4, 5 (black, white, grey) for the bottom row, and 0x01
  // 0x20 holds 0, 1, 2 for the top. Two rules are less obvious: 16-bit pixels are indices into the
  // table, not packed colours, and with bit fields the 12 mask bytes are skipped, so the pixels
  // still read as blue, green, red with the fourth byte ignored.
  const struct {
    const char* what;
    std::string bytes;
    std::vector<uint32_t> pixels;
  } cases[] = {
      // 1 bit: index 0 red, 1 green.
      {"1 bit",
       dib(3, 2, 1, four.substr(0, 8), std::string("\x20\0\0\0\x40\0\0\0", 8)),
       {0xFF0000, 0x00FF00, 0xFF0000, 0xFF0000, 0xFF0000, 0x00FF00}},
      {"4 bits", dib(3, 2, 4, table, std::string("\x34\x50\0\0\x01\x20\0\0", 8), 0, 6), expected},
      {"4 bits past the table", dib(3, 2, 4, four, std::string("\x35\x50\0\0\x01\x20\0\0", 8), 0, 4),
       pastTable},
      {"8 bits", dib(3, 2, 8, table, std::string("\x03\x04\x05\0\0\x01\x02\0", 8), 0, 6), expected},
      {"8 bits top-down", dib(3, -2, 8, table, std::string("\0\x01\x02\0\x03\x04\x05\0", 8), 0, 6), expected},
      {"16 bits", dib(3, 2, 16, table, std::string("\3\0\4\0\5\0\0\0\0\0\1\0\2\0\0\0", 16), 0, 6), expected},
      {"24 bits",
       dib(3, 2, 24, "",
           std::string("\0\0\0\xFF\xFF\xFF\x40\x40\x40\0\0\0", 12) +
               std::string("\0\0\xFF\0\xFF\0\xFF\0\0\0\0\0", 12)),
       expected},
      {"32 bits with bit fields",
       dib(3, 2, 32, std::string(12, '\x11'),
           std::string("\0\0\0\x99\xFF\xFF\xFF\x99\x40\x40\x40\x99", 12) +
               std::string("\0\0\xFF\x99\0\xFF\0\x99\xFF\0\0\x99", 12),
           3),
       expected},
      {"version-5 header",
       dib(3, -2, 24, "",
           std::string("\0\0\xFF\0\xFF\0\xFF\0\0\0\0\0", 12) +
               std::string("\0\0\0\xFF\xFF\xFF\x40\x40\x40\0\0\0", 12),
           0, 0, 124),
       expected},
  };
  for (const auto& c : cases) {
    Image* image = addControl<Image>(stack, card);
    ASSERT_TRUE(image->setFromDib(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()))
        << c.what;
    EXPECT_EQ(image->pixelWidth, 3) << c.what;
    EXPECT_EQ(image->pixelHeight, 2) << c.what;
    std::vector<uint32_t> got = wordsOf(image);
    // The lists above hold colours only, so the alpha byte that makeDib32 adds is removed before
    // comparing.
    for (uint32_t& p : got) p &= 0xFFFFFF;
    EXPECT_EQ(got, c.pixels) << c.what;
  }
}

TEST_F(ImageTransferFormsTest, DamagedAndOversizedDibsAreRefusedAndTheImageKept) {
  const std::string row(4, '\0');
  // One 24-bit pixel takes 3 bytes and is padded to 4. Dropping the last byte therefore loses only
  // padding, and the DIB must still be refused.
  std::string truncated = dib(1, 1, 24, "", row);
  truncated.pop_back();
  std::string headerPastEnd = dib(1, 1, 24, "", row);
  // Changes only the size field: the header now claims 60 bytes where the whole string has 44.
  headerPastEnd[0] = 60;
  // The 12-byte header is followed by 40 spare bytes, so it is not refused merely for being short.
  // INT32_MIN is there because its negation does not fit in 32 bits. An 8-bit DIB with 0 colours
  // used implies a full table of 256 x 4 = 1024 bytes, of which the cut table has 100.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"shorter than a header", std::string(20, '\0')},
      {"header size 12", dib(1, 1, 24, "", row, 0, 0, 12) + std::string(40, '\0')},
      {"header past the end", headerPastEnd},
      {"zero width", dib(0, 1, 24, "", row)},
      {"negative width", dib(-1, 1, 24, "", row)},
      {"zero height", dib(1, 0, 24, "", row)},
      {"the most negative height", dib(1, INT32_MIN, 24, "", row)},
      {"2 bits", dib(1, 1, 2, std::string(16, '\0'), row)},
      {"run-length", dib(1, 1, 8, std::string(1024, '\0'), row, 1)},
      {"bit fields at 16 bits", dib(1, 1, 16, std::string(12, '\0'), row, 3)},
      {"rows cut short", truncated},
      {"table cut short", dib(1, 1, 8, std::string(100, '\0'), "")},
      {"wider than a side may be", dib(70000, 1, 24, "", row)},
      {"more pixels than allowed", dib(65535, -65535, 24, "", row)},
  };
  Image* image = addImage(1, 2, 1, [](int x, int) { return x ? 0x00FF00u : 0xFF0000u; });
  const std::vector<uint32_t> before = wordsOf(image);
  // One image goes through all the cases, so a change left by any refusal stays visible: the width
  // is checked after each, the pixels once at the end.
  for (const auto& c : cases) {
    EXPECT_FALSE(image->setFromDib(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()))
        << c.what;
    EXPECT_EQ(image->pixelWidth, 2) << c.what;
  }
  EXPECT_FALSE(image->setFromDib(nullptr, 0));
  EXPECT_EQ(wordsOf(image), before);
}

TEST_F(ImageTransferFormsTest, TheAlphaPlaneAndTheMaskRegionShapeWindows) {
  // With neither alpha nor mask there is nothing to shape a window by, and both calls answer null.
  Image* plain = addImage(1, 2, 2, [](int, int) { return 0u; });
  EXPECT_EQ(plain->copyAlphaPlane(), nullptr);
  EXPECT_EQ(plain->makeMaskRegion(), nullptr);

  Image* image = addImage(2, 3, 2, [](int, int) { return 0u; }, {"##.", ".##"});
  giveAlpha(image, {1, 2, 3, 4, 5, 6});
  Bitmap* plane = image->copyAlphaPlane();
  ASSERT_NE(plane, nullptr);
  // The copy has its own pixel memory, so deleting it below leaves the image's plane intact.
  EXPECT_NE(plane->data, image->alphaBitmap->data);
  EXPECT_EQ(plane->width, 3);
  EXPECT_EQ(readBitmapPixel(*plane, 2, 1), 6u);
  deleteBitmap(plane);
  // The region covers the opaque pixels: (0, 0) and (2, 1) are '#' in the mask, (2, 0) and (0, 1)
  // are '.'. The caller must give it back through the platform.
  WindowRegion* region = image->makeMaskRegion();
  ASSERT_NE(region, nullptr);
  EXPECT_TRUE(region->contains(0, 0));
  EXPECT_FALSE(region->contains(2, 0));
  EXPECT_FALSE(region->contains(0, 1));
  EXPECT_TRUE(region->contains(2, 1));
  platform->destroyRegion(region);
}

TEST_F(ImageTransferFormsTest, TheClipboardCarriesAnImageAsABmpFileThatImagesTakeBack) {
  DataTransfer clipboard(DataTransfer::kClipboard);
  // The global points at a local object, so it has to be cleared before this test returns.
  gClipboard = &clipboard;
  Image* image = addImage(1, 2, 1, [](int x, int) { return x ? 0x0000FFu : 0xFF0000u; });
  std::string bmp, held;
  ASSERT_TRUE(image->makeClipboardBmp(bmp));
  ASSERT_TRUE(putObjectsOnClipboard({{image, 0}}));
  EXPECT_TRUE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Bmp, held));
  EXPECT_EQ(held, bmp);
  EXPECT_TRUE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Pickle, held));

  // Image data set alone replaces both forms; a BMP file alone is image data too.
  const std::string gif = "GIF89a....";
  ASSERT_TRUE(clipboard.setData(kTransferImage, StringRef(gif.data(), static_cast<uint32_t>(gif.size()))));
  EXPECT_FALSE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Bmp, held));
  ASSERT_TRUE(clipboard.setData(kTransferImage, StringRef(bmp.data(), static_cast<uint32_t>(bmp.size()))));
  // A BMP file set as image data is not offered as PNG, yet getData still returns it under the
  // general image type, byte for byte.
  EXPECT_FALSE(platform->getSelection(SelectionKind::Clipboard, TransferFormat::Png, held));
  EXPECT_TRUE(clipboard.getData(kTransferImage, held));
  EXPECT_EQ(held, bmp);
  EXPECT_NE(clipboard.listFormatNames().find("image"), std::string::npos);
  gClipboard = nullptr;

  // The text property takes the file; a damaged one leaves the image empty.
  Image* back = addControl<Image>(stack, card);
  EXPECT_TRUE(back->setStoredBytes(StringRef(held.data(), static_cast<uint32_t>(held.size()))));
  EXPECT_EQ(wordsOf(back), (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}));
  // Thirty bytes hold the 14-byte file header and only 16 of the 40 header bytes after it. Unlike
  // setFromDib, which keeps the old picture when it refuses, this call loses the picture loaded
  // just before.
  EXPECT_FALSE(back->setStoredBytes(StringRef(held.data(), 30)));
  EXPECT_TRUE(back->hasNoData());
}

}  // namespace
