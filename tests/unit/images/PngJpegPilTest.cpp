// What the PNG and JPEG encoders write reads back in PIL (Debian's python3-pil) as it was
// written: the pixels, their alpha and the PNG colour type.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "images/codecs/JpegDecoder.h"
#include "images/codecs/JpegEncoder.h"
#include "images/codecs/PngEncoder.h"
#include "stackfile/FileStream.h"

namespace {

// Encodes small bitmaps into temporary files, has a Python process open them, and compares the
// mode and pixels it prints with the expected words. A test builds its bitmap with words() and
// hands writeAndRead() a callback that fills the sink; writeAndRead() closes the file, calls
// readWithPil() and removes the file. If the file can't be opened, the encoder answers 0 or Python
// prints nothing, the view comes back empty, so the mode check fails instead of the process
// stopping. Bitmaps held by the owner type are deleted when the test ends.
struct Owned {
  Bitmap* bitmap;
  explicit Owned(Bitmap* b) : bitmap(b) {}
  ~Owned() { deleteBitmap(bitmap); }
};

// PIL's reading of a file: its mode, then each pixel as RGBA 0xAARRGGBB.
struct PilView {
  std::string mode;
  std::vector<uint32_t> pixels;
};

// The script prints the mode first and then one hex word per pixel with alpha in front, so each
// word parses straight into 0xAARRGGBB. Splitting on white space is enough because neither a mode
// name nor a hex word contains a blank.
PilView readWithPil(const std::string& path) {
  const std::string command =
      "/usr/bin/python3 -c 'import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "print(im.mode)\n"
      "print(\" \".join(\"%02x%02x%02x%02x\" % (a, r, g, b) for r, g, b, a in "
      "im.convert(\"RGBA\").getdata()))' " +
      path;
  PilView view;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return view;
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  std::istringstream lines(output);
  lines >> view.mode;
  std::string word;
  while (lines >> word) view.pixels.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
  return view;
}

// Encodes into a file and reads it back with PIL.
template <typename Encode>
PilView writeAndRead(const char* name, Encode encode) {
  const std::string path = testing::TempDir() + name;
  {
    // The inner scope matters: the sink and then the stream are destroyed at its end, before PIL
    // opens the same path.
    std::unique_ptr<FileStream> file(FileStream::open(path.c_str(), "wb"));
    if (!file) return PilView();
    ByteSink sink(file.get());
    if (encode(sink) == 0) return PilView();
  }
  PilView view = readWithPil(path);
  std::remove(path.c_str());
  return view;
}

// The pixel source is a plain function pointer, so only lambdas without captures can be passed.
Bitmap* words(uint16_t width, uint16_t height, uint32_t (*word)(int x, int y)) {
  Bitmap* b = newBitmap(32, width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) writeBitmapPixel(*b, x, y, word(x, y));
  return b;
}

TEST(PngJpegPilTest, PngReadsBackAsWritten) {
  // A palette image with a masked pixel, a true-colour one with partial alpha, an opaque one.
  Color palette[3];
  // Colour channels are 16 bits wide and the PNG shows their high byte: 0x8000 and 0x4000 in entry
  // 2 come back as 0x80 and 0x40, the word 0xFF008040.
  palette[1].red = 0xFF00, palette[2].green = 0x8000, palette[2].blue = 0x4000;
  Owned indices(words(3, 2, [](int x, int y) { return static_cast<uint32_t>((x + y) % 3); }));
  Owned mask(newBitmap(1, 3, 2));
  // Only pixel 4, column 1 of row 1, is masked out. Its index is 2, yet it is expected as
  // 0x00FFFFFF, the transparent entry, and not as that palette colour.
  for (int i = 0; i < 6; ++i) writeBitmapPixel(*mask.bitmap, i % 3, i / 3, i != 4);
  PilView view = writeAndRead("pil-palette.png", [&](ByteSink& sink) {
    return encodePng(*indices.bitmap, palette, 3, mask.bitmap, nullptr, false, sink);
  });
  EXPECT_EQ(view.mode, "P");
  EXPECT_EQ(view.pixels,
            (std::vector<uint32_t>{0xFF000000, 0xFFFF0000, 0xFF008040, 0xFFFF0000, 0x00FFFFFF, 0xFF000000}));

  Owned straight(words(2, 2, [](int x, int y) { return 0x00102030u + static_cast<uint32_t>(x * 16 + y); }));
  Owned alpha(newBitmap(8, 2, 2));
  // The alphas are 0, 80, 160 and 240, or 0x00, 0x50, 0xA0 and 0xF0. The pixels aren't
  // premultiplied, so the first keeps its colour 0x102030 even at alpha 0.
  for (int i = 0; i < 4; ++i) writeBitmapPixel(*alpha.bitmap, i % 2, i / 2, static_cast<uint32_t>(i * 80));
  view = writeAndRead("pil-alpha.png", [&](ByteSink& sink) {
    return encodePng(*straight.bitmap, nullptr, 0, nullptr, alpha.bitmap, false, sink);
  });
  EXPECT_EQ(view.mode, "RGBA");
  EXPECT_EQ(view.pixels, (std::vector<uint32_t>{0x00102030, 0x50102040, 0xA0102031, 0xF0102041}));

  Owned opaque(words(2, 1, [](int x, int) { return x ? 0xFFFFFFFFu : 0xFF010203u; }));
  view = writeAndRead("pil-opaque.png", [&](ByteSink& sink) {
    return encodePng(*opaque.bitmap, nullptr, 0, nullptr, nullptr, false, sink);
  });
  EXPECT_EQ(view.mode, "RGB");
  EXPECT_EQ(view.pixels, (std::vector<uint32_t>{0xFF010203, 0xFFFFFFFF}));
}

TEST(PngJpegPilTest, JpegReadsBackCloseToWhatWasWritten) {
  // A smooth picture at the best quality comes back within a few levels (its colour is
  // subsampled), exactly as the decoder reads the same bytes.
  Owned smooth(words(24, 16, [](int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 12) << 8 | 0x60;
  }));
  // The same picture is encoded twice at quality 100, here into memory for decodeJpeg and below
  // into a file for PIL, so both decoders should be reading equal bytes.
  ByteSink memory;
  ASSERT_NE(encodeJpeg(*smooth.bitmap, nullptr, 0, 100, memory), 0u);
  DecodedBlock ours;
  ASSERT_TRUE(decodeJpeg(memory.data(), memory.size(), ours));
  Owned decoded(ours.pixels);
  const PilView view = writeAndRead(
      "pil.jpg", [&](ByteSink& sink) { return encodeJpeg(*smooth.bitmap, nullptr, 0, 100, sink); });
  EXPECT_EQ(view.mode, "RGB");
  ASSERT_EQ(view.pixels.size(), 24u * 16u);
  int worst = 0;
  for (int i = 0; i < 24 * 16; ++i) {
    const uint32_t want = readBitmapPixel(*smooth.bitmap, i % 24, i / 24);
    for (int shift : {0, 8, 16}) {
      const int d = std::abs(static_cast<int>(view.pixels[static_cast<size_t>(i)] >> shift & 0xFF) -
                             static_cast<int>(want >> shift & 0xFF));
      worst = d > worst ? d : worst;
    }
    // Whole words are compared, so the decoder's pixels must also carry the alpha 0xFF that PIL
    // gives an opaque picture.
    EXPECT_EQ(view.pixels[static_cast<size_t>(i)], readBitmapPixel(*decoded.bitmap, i % 24, i / 24)) << i;
  }
  EXPECT_LE(worst, 8);
}

}  // namespace
