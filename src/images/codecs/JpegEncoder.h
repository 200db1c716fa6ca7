// Encoding of image pixels as JPEG through libjpeg.
#pragma once
#include <cstdint>

#include "images/ByteSink.h"
#include "platform/Bitmap.h"
#include "platform/Color.h"

// The quality images are stored and exported at as JPEG, 0 to 100 (the jpegQuality property).
extern uint16_t gJpegQuality;

// Writes `pixels` (32-bit words: palette indices when `palette` is given, else 0xAARRGGBB, whose
// alpha is dropped) as a baseline RGB JPEG of the quality (0 to 100, with baseline tables)
// into `sink`, and answers the bytes written: exactly what the sink received. 0 when libjpeg
// failed or the sink refused a write. An index past the palette is black.
uint32_t encodeJpeg(const Bitmap& pixels, const Color* palette, uint16_t colorCount, int quality,
                    ByteSink& sink);
