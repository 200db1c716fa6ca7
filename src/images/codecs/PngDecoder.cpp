// Decoding of PNG blocks from memory through libpng.
#include "images/codecs/PngDecoder.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "images/codecs/PictureLimits.h"

double gScreenGamma = kDefaultScreenGamma;

namespace {

// The largest ancillary chunk and the most ancillary chunks kept: far above what real files
// carry, and small enough that a hostile file cannot make libpng allocate much.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
constexpr png_uint_32 kMaxCachedChunks = 1000;

// The stored block being read.
struct PngSource {
  const uint8_t* bytes;
  uint32_t size;
  uint32_t offset;
};

void readFromBlock(png_structp png, png_bytep data, png_size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (length > source->size - source->offset) png_error(png, "read past the end of the block");
  std::memcpy(data, source->bytes + source->offset, length);
  source->offset += static_cast<uint32_t>(length);
}

void reportError(png_structp png, png_const_charp message) {
  std::fprintf(stderr, "xk: PNG image not decoded: %s\n", message);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// Reads the header and sets the transformations that make every pixel a host 0xAARRGGBB word.
// False when libpng failed or the picture is too large; `width` and `height` are its size and
// `transparent` whether it has an alpha channel or a tRNS chunk. Holds no object with a
// destructor, so that the long jump skips nothing.
bool readPngHeader(png_structp png, png_infop info, double screenGamma, png_uint_32& width,
                   png_uint_32& height, bool& transparent) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  int bitDepth = 0;
  int colorType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  if (!isPictureSizeAllowed(width, height)) return false;
  transparent = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  double fileGamma = 0;
  if (png_get_gAMA(png, info, &fileGamma) && fileGamma > 0) png_set_gamma(png, screenGamma, fileGamma);
  // Palettes, low grey depths and tRNS entries become 8-bit RGBA; 16-bit samples keep their
  // high byte.
  png_set_expand(png);
  png_set_strip_16(png);
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if constexpr (std::endian::native == std::endian::little) {
    png_set_bgr(png);
  } else {
    png_set_swap_alpha(png);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_rowbytes(png, info) == png_size_t{width} * 4;
}

// Reads every pass of every row into the rows given. False when libpng failed. Holds no object
// with a destructor.
bool readPngRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

// Makes the mask (alpha non-zero) and, when an alpha lies strictly between 0 and 255, the alpha
// bitmap from the pixels' alpha bytes. False when memory ran out.
bool splitAlpha(DecodedBlock& out) {
  const Bitmap& pixels = *out.pixels;
  out.mask = newBitmap(1, pixels.width, pixels.height);
  out.alpha = newBitmap(8, pixels.width, pixels.height);
  if (!out.mask || !out.alpha) return false;
  bool partial = false;
  for (int y = 0; y < pixels.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(pixels.data + size_t{pixels.bytesPerRow} * y);
    uint8_t* maskRow = out.mask->data + size_t{out.mask->bytesPerRow} * y;
    uint8_t* alphaRow = out.alpha->data + size_t{out.alpha->bytesPerRow} * y;
    for (int x = 0; x < pixels.width; ++x) {
      const uint8_t a = static_cast<uint8_t>(row[x] >> 24);
      alphaRow[x] = a;
      if (a) maskRow[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      partial = partial || (a != 0 && a != 0xFF);
    }
  }
  if (!partial) {
    deleteBitmap(out.alpha);
    out.alpha = nullptr;
  }
  return true;
}

}  // namespace

bool decodePng(const uint8_t* bytes, uint32_t size, double screenGamma, DecodedBlock& out) {
  resetDecodedBlock(out);
  if (!bytes || size < 8 || png_sig_cmp(bytes, 0, 8) != 0 || !(screenGamma > 0)) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, reportError, ignoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxCachedChunks);
  PngSource source{bytes, size, 0};
  png_set_read_fn(png, &source, readFromBlock);

  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool transparent = false;
  bool ok = readPngHeader(png, info, screenGamma, width, height, transparent);
  png_bytepp rows = nullptr;
  if (ok) {
    makeDecodedPixels(out, static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    rows = out.pixels ? static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height)) : nullptr;
    ok = rows != nullptr;
  }
  if (ok) {
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.pixels->data + size_t{out.pixels->bytesPerRow} * y;
    ok = readPngRows(png, info, rows);
  }
  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (ok && transparent) ok = splitAlpha(out);
  if (!ok) freeDecodedBlock(out);
  return ok;
}
