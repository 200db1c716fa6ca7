// The layer's drawing context: the software context on a pixmap, with a working copy for
// pixmaps that are not 32 bits per pixel.
#include "platform/NativeDrawContext.h"

#include "platform/Platform.h"

namespace {

SoftwareDrawContext::DefaultColors layerColors(const Platform* platform) {
  if (!platform) return SoftwareDrawContext::blackOnWhite();
  SoftwareDrawContext::DefaultColors colors;
  colors.back = platform->defaultBackColor;
  colors.fore = platform->defaultForeColor;
  colors.disabled = platform->disabledColor;
  colors.fill = platform->defaultFillColor;
  return colors;
}

// The 32-bit form of a narrow pixel: a set mask bit is opaque white, an 8-bit pixel white at
// that alpha, a 5-6-5 pixel its opaque colour.
uint32_t widen(const Bitmap& bits, uint32_t value) {
  switch (bits.bitsPerPixel) {
    case 1: return value ? 0xFFFFFFFFu : 0;
    case 8: return value * 0x01010101u;
    default: {
      uint32_t r = (value >> 11) & 31, g = (value >> 5) & 63, b = value & 31;
      return 0xFF000000u | ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
    }
  }
}

uint32_t narrow(const Bitmap& bits, uint32_t pixel) {
  uint32_t alpha = pixel >> 24;
  switch (bits.bitsPerPixel) {
    case 1: return alpha >= 128 ? 1 : 0;
    case 8: return alpha;
    default: {
      // Colour without premultiplication, as an opaque pixel shows it.
      uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      if (alpha != 0 && alpha != 255) {
        r = r * 255 / alpha;
        g = g * 255 / alpha;
        b = b * 255 / alpha;
      }
      return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    }
  }
}

}  // namespace

NativeDrawTarget::NativeDrawTarget(Pixmap target, bool owns) : pixmap(target), ownsPixmap(owns) {
  if (!pixmap || pixmap->bits.bitsPerPixel == 32 || !pixmap->bits.data) return;
  const Bitmap& bits = pixmap->bits;
  working = newBitmap(32, bits.width, bits.height);
  if (!working) return;
  for (int y = 0; y < bits.height; ++y)
    for (int x = 0; x < bits.width; ++x)
      writeBitmapPixel(*working, x, y, widen(bits, readBitmapPixel(bits, x, y)));
}

NativeDrawContext::NativeDrawContext(Platform* platform, Pixmap target, Bitmap* alphaMask, bool ownsTarget,
                                     bool opaque)
    : NativeDrawTarget(target, ownsTarget),
      SoftwareDrawContext(drawn(), opaque, alphaMask, platform ? &platform->fonts() : nullptr,
                          layerColors(platform)),
      platform_(platform) {}

NativeDrawContext::~NativeDrawContext() {
  endAllLayers();
  flush();
  deleteBitmap(working);
  if (ownsPixmap) deletePixmap(pixmap);
}

void NativeDrawContext::flush() {
  if (!working || !pixmap) return;
  Bitmap& bits = pixmap->bits;
  for (int y = 0; y < bits.height; ++y)
    for (int x = 0; x < bits.width; ++x)
      writeBitmapPixel(bits, x, y, narrow(bits, readBitmapPixel(*working, x, y)));
}

int32_t NativeDrawContext::measureText(PlatformFont* font, const char* text, uint16_t length, bool twoByte) {
  return platform_ ? platform_->measureText(font, reinterpret_cast<const uint8_t*>(text), length, twoByte)
                   : 0;
}

uint16_t NativeDrawContext::getDepth() { return pixmap ? pixmap->bits.depth : 32; }
