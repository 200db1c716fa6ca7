// The PNG test set decodes to the pixels PIL reads from it (tools/make-png-suite-expected), each
// file at the screen gamma that cancels its own: alpha exact, colour exact wherever alpha > 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "images/codecs/PngDecoder.h"

namespace {

// Decodes each PNG in two fixture folders and compares it, pixel by pixel, with a raw RGBA file of
// the same name plus ".rgba". fileGamma() reads the gamma straight from the chunks, and its
// inverse goes to decodePng() as the screen gamma. The test owns the three bitmaps of the decoded
// block and deletes them after each file.
const std::filesystem::path kSuite = XK_SOURCE_DIR "/tests/fixtures/images/png";

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The gamma of the file's gAMA chunk, 0 without one.
double fileGamma(const std::vector<uint8_t>& bytes) {
  // Chunks start after the 8-byte signature. Each has a 4-byte length, a 4-byte type, the data and
  // a 4-byte checksum, so the next one is 12 + length bytes on. The gamma is stored times 100000:
  // 45455 means 0.45455.
  for (size_t i = 8; i + 12 <= bytes.size();) {
    const uint32_t length =
        uint32_t{bytes[i]} << 24 | uint32_t{bytes[i + 1]} << 16 | uint32_t{bytes[i + 2]} << 8 | bytes[i + 3];
    if (std::string(bytes.begin() + static_cast<long>(i) + 4, bytes.begin() + static_cast<long>(i) + 8) ==
        "gAMA") {
      const uint8_t* v = bytes.data() + i + 8;
      return (uint32_t{v[0]} << 24 | uint32_t{v[1]} << 16 | uint32_t{v[2]} << 8 | v[3]) / 100000.0;
    }
    i += 12 + size_t{length};
  }
  return 0;
}

TEST(PngSuiteTest, EveryFileDecodesToPilsPixels) {
  std::vector<std::filesystem::path> files;
  for (const auto& folder : {kSuite, kSuite / "interlaced"})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.path().extension() == ".png") files.push_back(entry.path());
  // The fixed count makes a missing or unlisted fixture fail the test instead of passing
  // unnoticed.
  ASSERT_EQ(files.size(), 60u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::vector<uint8_t> bytes = readFile(file);
    const std::vector<uint8_t> expected = readFile(file.string() + ".rgba");
    const double gamma = fileGamma(bytes);
    DecodedBlock block;
    ASSERT_TRUE(
        decodePng(bytes.data(), static_cast<uint32_t>(bytes.size()), gamma > 0 ? 1 / gamma : 2.2, block));
    const Bitmap& pixels = *block.pixels;
    ASSERT_EQ(expected.size(), size_t{pixels.width} * pixels.height * 4);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < pixels.height; ++y)
      for (int x = 0; x < pixels.width; ++x) {
        const uint8_t* e =
            expected.data() + (static_cast<size_t>(y) * pixels.width + static_cast<size_t>(x)) * 4;
        const uint32_t want = uint32_t{e[3]} << 24 | uint32_t{e[0]} << 16 | uint32_t{e[1]} << 8 | e[2];
        const uint32_t got = readBitmapPixel(pixels, x, y);
        // At alpha 0 only the alpha byte is compared, since the colour there is never seen.
        const uint32_t compared = e[3] ? 0xFFFFFFFFu : 0xFF000000u;
        // The counter rises only on a mismatch, so the text describes the first wrong pixel and
        // the count covers them all.
        if ((got & compared) != (want & compared) && wrong++ == 0)
          first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) + " not " +
                  std::to_string(want);
      }
    EXPECT_EQ(wrong, 0) << first;
    deleteBitmap(block.pixels);
    deleteBitmap(block.mask);
    deleteBitmap(block.alpha);
  }
}

}  // namespace
