// Encoding of image pixels as PNG through libpng.
#include "images/codecs/PngEncoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "images/codecs/PngDecoder.h"

namespace {

// How the picture is written: its colour type, the palette and tRNS chunks, and where each
// row's pixels come from.
struct PngPlan {
  const Bitmap* pixels;
  const Color* palette;
  uint16_t colorCount;
  const Bitmap* mask;
  const Bitmap* alpha;
  bool premultiplied;
  bool paletteMode;
  bool transparent;
  int colorType;
  png_color entries[256];
  png_byte entryAlphas[256];
  int entryCount;
  int alphaCount;
};

bool isOpaqueInMask(const Bitmap* mask, int x, int y) { return !mask || readBitmapPixel(*mask, x, y) != 0; }

// A channel of a premultiplied pixel brought back to its straight value, rounded.
uint32_t unpremultiply(uint32_t channel, uint32_t alpha) {
  const uint32_t value = (channel * 255 + alpha / 2) / alpha;
  return value > 255 ? 255 : value;
}

// The straight 0xAARRGGBB word of a pixel of a true-colour row.
uint32_t straightPixel(const PngPlan& plan, const uint32_t* row, int x, int y) {
  uint32_t word = row[x];
  if (plan.palette) {
    const uint32_t index = word;
    const Color c = index < plan.colorCount ? plan.palette[index] : Color();
    word = uint32_t{static_cast<uint8_t>(c.red >> 8)} << 16 |
           uint32_t{static_cast<uint8_t>(c.green >> 8)} << 8 | static_cast<uint8_t>(c.blue >> 8);
  }
  uint32_t a;
  if (plan.premultiplied) {
    a = word >> 24;
    if (a == 0) return 0;
    word = unpremultiply(word >> 16 & 0xFF, a) << 16 | unpremultiply(word >> 8 & 0xFF, a) << 8 |
           unpremultiply(word & 0xFF, a);
  } else if (plan.alpha) {
    a = readBitmapPixel(*plan.alpha, x, y);
  } else {
    a = isOpaqueInMask(plan.mask, x, y) ? 0xFF : 0;
  }
  return a << 24 | (word & 0xFFFFFF);
}

// The palette index of a pixel of a palette row: its own, 0 for one past the palette, and the
// transparent entry for a pixel the mask clears.
uint8_t paletteIndex(const PngPlan& plan, const uint32_t* row, int x, int y) {
  if (!isOpaqueInMask(plan.mask, x, y)) return static_cast<uint8_t>(plan.colorCount);
  return row[x] < plan.colorCount ? static_cast<uint8_t>(row[x]) : 0;
}

// Fills `out` with row y as libpng takes it: one index a pixel, or R, G, B, A bytes.
void fillRow(const PngPlan& plan, int y, png_bytep out) {
  const auto* row =
      reinterpret_cast<const uint32_t*>(plan.pixels->data + size_t{plan.pixels->bytesPerRow} * y);
  for (int x = 0; x < plan.pixels->width; ++x) {
    if (plan.paletteMode) {
      out[x] = paletteIndex(plan, row, x, y);
      continue;
    }
    const uint32_t word = straightPixel(plan, row, x, y);
    png_bytep p = out + 4 * x;
    p[0] = static_cast<png_byte>(word >> 16);
    p[1] = static_cast<png_byte>(word >> 8);
    p[2] = static_cast<png_byte>(word);
    p[3] = static_cast<png_byte>(word >> 24);
  }
}

// Whether some pixel is transparent in the form the plan writes it.
bool hasTransparentPixel(const PngPlan& plan) {
  for (int y = 0; y < plan.pixels->height; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(plan.pixels->data + size_t{plan.pixels->bytesPerRow} * y);
    for (int x = 0; x < plan.pixels->width; ++x) {
      if (plan.paletteMode ? !isOpaqueInMask(plan.mask, x, y) : straightPixel(plan, row, x, y) >> 24 != 0xFF)
        return true;
    }
  }
  return false;
}

// Chooses the colour type and fills the palette and tRNS entries.
void makePlan(PngPlan& plan, bool inMemory) {
  plan.paletteMode =
      plan.palette && plan.colorCount > 0 && plan.colorCount <= 256 && !plan.alpha && !plan.premultiplied;
  plan.transparent = hasTransparentPixel(plan);
  // A full palette leaves no entry for the transparent pixels: they are written as RGBA.
  if (plan.paletteMode && plan.colorCount >= 256 && plan.transparent) plan.paletteMode = false;
  if (!plan.paletteMode) {
    plan.transparent = plan.transparent || inMemory;
    plan.colorType = plan.transparent ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    return;
  }
  plan.colorType = PNG_COLOR_TYPE_PALETTE;
  plan.entryCount = plan.colorCount;
  for (int i = 0; i < plan.entryCount; ++i) {
    plan.entries[i] = {static_cast<png_byte>(plan.palette[i].red >> 8),
                       static_cast<png_byte>(plan.palette[i].green >> 8),
                       static_cast<png_byte>(plan.palette[i].blue >> 8)};
    plan.entryAlphas[i] = 0xFF;
  }
  plan.alphaCount = 0;
  if ((plan.transparent || inMemory) && plan.entryCount < 256) {
    plan.entries[plan.entryCount] = {0xFF, 0xFF, 0xFF};
    plan.entryAlphas[plan.entryCount] = 0;
    plan.alphaCount = ++plan.entryCount;
  }
}

void reportError(png_structp png, png_const_charp message) {
  std::fprintf(stderr, "xk: PNG image not encoded: %s\n", message);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

void writeToSink(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<ByteSink*>(png_get_io_ptr(png));
  if (length > 0xFFFFFFFFu || !sink->write(data, static_cast<uint32_t>(length)))
    png_error(png, "the bytes could not be written");
}

void flushNothing(png_structp) {}

// Writes the chunks and the rows the plan describes, a row at a time through `row`. False when
// libpng failed. Holds no object with a destructor, so that the long jump skips nothing.
bool writePngImage(png_structp png, png_infop info, PngPlan& plan, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, plan.pixels->width, plan.pixels->height, 8, plan.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (plan.paletteMode) {
    png_set_PLTE(png, info, plan.entries, plan.entryCount);
    if (plan.alphaCount) png_set_tRNS(png, info, plan.entryAlphas, plan.alphaCount, nullptr);
  }
  png_set_gAMA(png, info, 1.0 / gScreenGamma);
  png_write_info(png, info);
  // RGB rows are filled as RGBA; libpng drops the fourth byte.
  if (plan.colorType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < plan.pixels->height; ++y) {
    fillRow(plan, y, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

uint32_t encodePng(const Bitmap& pixels, const Color* palette, uint16_t colorCount, const Bitmap* mask,
                   const Bitmap* alpha, bool premultiplied, ByteSink& sink) {
  if (pixels.bitsPerPixel != 32 || pixels.width == 0 || pixels.height == 0 || !(gScreenGamma > 0) ||
      sink.failed())
    return 0;
  PngPlan plan{};
  plan.pixels = &pixels;
  plan.palette = palette;
  plan.colorCount = colorCount;
  plan.mask = mask;
  plan.alpha = alpha;
  plan.premultiplied = premultiplied;
  makePlan(plan, !sink.writesToFile());

  std::vector<png_byte> row(size_t{pixels.width} * 4);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, reportError, ignoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return 0;
  }
  png_set_write_fn(png, &sink, writeToSink, flushNothing);
  const uint32_t start = sink.size();
  const bool ok = writePngImage(png, info, plan, row.data());
  png_destroy_write_struct(&png, &info);
  return ok && !sink.failed() ? sink.size() - start : 0;
}
