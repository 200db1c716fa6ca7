// Pixel words of the paint tools' 32-bit bitmaps (0xAARRGGBB): alpha folded into the colour
// channels and taken out again.
#pragma once
#include <cstdint>

// The pixel's colour channels multiplied by its alpha byte, rounded.
uint32_t premultipliedPixel(uint32_t pixel);
// An opaque colour from a premultiplied pixel (its channels divided by its alpha, rounded); white
// where the alpha is 0, since nothing shows there.
uint32_t opaqueFromPremultiplied(uint32_t pixel);
