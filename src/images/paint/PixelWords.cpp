// Pixel words of the paint tools' 32-bit bitmaps: alpha folded into the colour and taken out.
#include "images/paint/PixelWords.h"

#include <algorithm>

uint32_t premultipliedPixel(uint32_t pixel) {
  const uint32_t a = pixel >> 24;
  if (a == 255) return pixel;
  uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t v = ((pixel >> shift) & 0xFF) * a + 128;
    out |= ((v + (v >> 8)) >> 8) << shift;
  }
  return out;
}

uint32_t opaqueFromPremultiplied(uint32_t pixel) {
  const uint32_t a = pixel >> 24;
  if (a == 255) return pixel;
  if (a == 0) return 0xFFFFFFFF;
  uint32_t out = 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8)
    out |= std::min<uint32_t>(255, (((pixel >> shift) & 0xFF) * 255 + a / 2) / a) << shift;
  return out;
}
