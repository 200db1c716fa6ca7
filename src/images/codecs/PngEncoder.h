// Encoding of image pixels as PNG through libpng.
#pragma once
#include <cstdint>

#include "images/ByteSink.h"
#include "platform/Bitmap.h"
#include "platform/Color.h"

// Writes `pixels` (32-bit words: palette indices when `palette` is given, else 0xAARRGGBB) as an
// 8-bit PNG into `sink` and answers the bytes written; 0 when libpng failed or the sink refused
// a write. A palette image without `alpha` is written with its palette (colour type 3) and its
// pixels whose `mask` bit is clear as one extra, transparent entry (the tRNS chunk never outgrows
// the palette: a full palette of 256 with such pixels is written as RGBA instead); every other
// image as RGBA (6), or RGB (2) when written to a file and fully opaque. A sink in memory is
// always given transparency, so the block keeps the same form whatever its pixels.
// Alpha comes from the pixels themselves when `premultiplied` (their colours are then divided
// by it, rounded), else from `alpha`, else from `mask` (opaque where set, or everywhere without
// one). A gAMA chunk records 1 / gScreenGamma.
uint32_t encodePng(const Bitmap& pixels, const Color* palette, uint16_t colorCount, const Bitmap* mask,
                   const Bitmap* alpha, bool premultiplied, ByteSink& sink);
