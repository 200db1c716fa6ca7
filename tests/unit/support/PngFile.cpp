// PNG reading and writing through libpng's simplified interface.
#include "PngFile.h"

#include <png.h>

#include <cstring>

// Converts between premultiplied 32-bit pixel words in memory and the straight RGBA bytes handed
// to and from libpng. The writer divides colour by alpha and the reader multiplies it back in,
// both with rounding, so 100 at alpha 128 is stored as 199 and read as 100 again. Each function
// goes through one packed RGBA buffer that holds the whole image.
bool writePngFile(const std::string& path, const Bitmap& bitmap) {
  if (bitmap.bitsPerPixel != 32 || !bitmap.data) return false;
  std::vector<uint8_t> rgba(static_cast<size_t>(bitmap.width) * bitmap.height * 4);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      uint32_t p;
      // Rows start bytesPerRow apart, which need not be width * 4, while the rows of the output
      // are packed.
      std::memcpy(&p, bitmap.data + static_cast<size_t>(y) * bitmap.bytesPerRow + 4 * x, 4);
      uint32_t a = bitmap.depth == 24 ? 255 : p >> 24;
      uint8_t* out = &rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4];
      for (int c = 0; c < 3; ++c) {
        uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
        // Straight colour, rounded so that premultiplying again gives the stored value back.
        out[c] = static_cast<uint8_t>(a == 0 ? 0 : a == 255 ? v : (v * 255 + a / 2) / a);
      }
      out[3] = static_cast<uint8_t>(a);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = bitmap.width;
  image.height = bitmap.height;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

bool readPngFile(const std::string& path, PngPixels& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set only after the header is read, since that step fills in the file's own format; libpng then
  // converts to RGBA.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const uint8_t* p = &rgba[i * 4];
    uint32_t a = p[3];
    auto premultiply = [a](uint32_t v) {
      // Rounded v * a / 255 without a division: v = 199 and a = 128 give x = 25600, then (25600 +
      // 100) >> 8 = 100.
      uint32_t x = v * a + 128;
      return (x + (x >> 8)) >> 8;
    };
    out.pixels[i] = a << 24 | premultiply(p[0]) << 16 | premultiply(p[1]) << 8 | premultiply(p[2]);
  }
  return true;
}
