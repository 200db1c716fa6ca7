// JPEG decoding: the variants cjpeg makes against djpeg's decoding, scan limits, sizes, damage.
#include "images/codecs/JpegDecoder.h"

#include <gtest/gtest.h>

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "images/codecs/PnmReader.h"

namespace {

// Runs decodeJpeg over fixture files, over JPEGs built in memory with libjpeg and over damaged
// copies, checking both the result flag and the bitmaps handed back. Each input goes through a
// Decoded, which decodes in its constructor and frees the bitmaps in its destructor, so a test
// reads the block while that object lives. The flag has to be checked before pixels is followed,
// because a refused file leaves it null.
const std::string kFixtures = XK_SOURCE_DIR "/tests/fixtures/images/jpeg/";

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives an empty vector, so a missing fixture shows up in the checks
  // that follow and not here.
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Decoded {
  bool ok = false;
  DecodedBlock block;
  explicit Decoded(const std::vector<uint8_t>& bytes) {
    ok = decodeJpeg(bytes.data(), static_cast<uint32_t>(bytes.size()), block);
  }
  // The block owns its bitmaps. deleteBitmap gets null here as well: for mask and alpha of plain
  // pictures, and for pixels after a refusal.
  ~Decoded() {
    deleteBitmap(block.pixels);
    deleteBitmap(block.mask);
    deleteBitmap(block.alpha);
  }
};

TEST(JpegDecoderTest, CjpegVariantsDecodeAsDjpegDoes) {
  for (const char* name : {"sampled-420", "sampled-444", "grey", "progressive", "restarts"}) {
    SCOPED_TRACE(name);
    const std::string file = kFixtures + name + ".jpg";
    const std::vector<uint8_t> expectedBytes = readFile(file + ".pnm");
    Bitmap* expected = readPnm(expectedBytes.data(), expectedBytes.size(), false);
    ASSERT_NE(expected, nullptr);
    Decoded d(readFile(file));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.block.pixels->width, expected->width);
    ASSERT_EQ(d.block.pixels->height, expected->height);
    EXPECT_EQ(d.block.mask, nullptr);
    EXPECT_EQ(d.block.alpha, nullptr);
    int differing = 0;
    // The PNM pixel's top byte is forced to 0xFF, so the decoder has to return opaque pixels to
    // match. Counting mismatches gives one failure for the picture instead of one for each pixel.
    for (int y = 0; y < expected->height; ++y)
      for (int x = 0; x < expected->width; ++x)
        differing +=
            readBitmapPixel(*d.block.pixels, x, y) != (0xFF000000u | readBitmapPixel(*expected, x, y));
    EXPECT_EQ(differing, 0);
    deleteBitmap(expected);
  }
}

// A progressive JPEG of `components` (1 grey, 3 colour) written with one scan for the DC
// coefficients and one per AC coefficient and component: 64 scans for grey, 190 for colour.
std::vector<uint8_t> manyScans(int components) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = 16;
  info.image_height = 16;
  info.input_components = components;
  // Set before jpeg_set_defaults, which chooses the file's colour space from it.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  std::vector<jpeg_scan_info> scans;
  // The braces leave Ss, Se, Ah and Al at zero: DC only, at full precision. A DC scan may
  // interleave the components.
  jpeg_scan_info dc{};
  dc.comps_in_scan = components;
  for (int c = 0; c < components; ++c) dc.component_index[c] = c;
  scans.push_back(dc);
  for (int c = 0; c < components; ++c)
    for (int k = 1; k < 64; ++k) {
      jpeg_scan_info ac{};
      ac.comps_in_scan = 1;
      ac.component_index[0] = c;
      // A progressive AC scan may hold just one component. One coefficient in each gives 1 + 63
      // scans for grey and 1 + 3 * 63 = 190 for colour.
      ac.Ss = ac.Se = k;
      scans.push_back(ac);
    }
  // Set after jpeg_set_defaults, which clears the script. libjpeg keeps the pointer, so scans has
  // to live until the compression is finished.
  info.scan_info = scans.data();
  info.num_scans = static_cast<int>(scans.size());
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(16 * components);
  for (int y = 0; y < 16; ++y) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<JSAMPLE>(i * 13 + y * 7);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // jpeg_mem_dest allocated the buffer and leaves it to the caller; out and size are final only
  // once jpeg_finish_compress has run.
  std::vector<uint8_t> bytes(out, out + size);
  free(out);
  return bytes;
}

TEST(JpegDecoderTest, ProgressiveFilesOfTooManyScansAreRefused) {
  Decoded grey(manyScans(1));  // 64 scans: within the limit
  ASSERT_TRUE(grey.ok);
  EXPECT_EQ(grey.block.pixels->width, 16);
  Decoded colour(manyScans(3));  // 190 scans
  EXPECT_FALSE(colour.ok);
  EXPECT_EQ(colour.block.pixels, nullptr);
}

// The bytes with the frame header's height and width replaced.
std::vector<uint8_t> withSize(std::vector<uint8_t> bytes, uint16_t width, uint16_t height) {
  // Finds the first baseline (C0) or progressive (C2) frame marker. Two length bytes and a
  // precision byte follow it, so the height is at i + 5 and the width at i + 7, high byte first:
  // 65500 is FF DC. Bytes without such a marker come back unchanged.
  for (size_t i = 2; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
      bytes[i + 5] = static_cast<uint8_t>(height >> 8);
      bytes[i + 6] = static_cast<uint8_t>(height);
      bytes[i + 7] = static_cast<uint8_t>(width >> 8);
      bytes[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  return bytes;
}

TEST(JpegDecoderTest, DamagedAndOversizedFilesAreRefused) {
  const std::vector<uint8_t> good = readFile(kFixtures + "sampled-420.jpg");
  // Stops the test before good.begin() + 20 could run past the end of a missing fixture.
  ASSERT_GT(good.size(), 700u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c :
       {Case{"empty", {}}, Case{"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        Case{"markers only", {good.begin(), good.begin() + 20}},
        Case{"65500 square", withSize(good, 65500, 65500)}, Case{"zero wide", withSize(good, 0, 45)},
        Case{"65535 by 2048", withSize(good, 65535, 2048)}}) {
    SCOPED_TRACE(c.name);
    Decoded d(c.bytes);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.block.pixels, nullptr);
  }
  // Data that stops inside the scan decodes as far as it goes.
  Decoded cut({good.begin(), good.begin() + static_cast<long>(good.size() / 2)});
  ASSERT_TRUE(cut.ok);
  // The height comes from the frame header, so it stays 45 although half the data is gone.
  EXPECT_EQ(cut.block.pixels->height, 45);
}

}  // namespace
