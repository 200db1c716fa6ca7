// The GIF encoder: pixels written as a single-image GIF file through a byte sink.
#pragma once
#include <cstdint>

#include "images/ByteSink.h"
#include "platform/Bitmap.h"
#include "platform/Color.h"

// Writes the 32-bit bitmap as one GIF image into the sink and answers the bytes written, 0 when
// a write failed (the sink then holds a partial file) or the palette has more than 256 colours.
// With a palette the pixel words are indices into it (an index at or past the count is written
// as 0); without one they are 0xAARRGGBB colours, quantised to the window system's 6 x 6 x 6
// cube of a 255-entry palette (the error diffused along each row, odd rows right to left,
// unless noDither). A mask (set = opaque) with fewer than 256 colours adds a transparent index
// one past the palette, which its clear bits take; with 256 colours the mask is left out.
uint32_t encodeGif(const Bitmap& pixels, const Color* palette, uint16_t colorCount, const Bitmap* mask,
                   bool noDither, ByteSink& sink);
