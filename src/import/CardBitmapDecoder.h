// The decoder of HyperCard's packed 1-bit card pictures.
#pragma once
#include <cstdint>

struct Bitmap;

// Decodes packed picture bytes into a new cleared 1-bit bitmap of width x height (newBitmap;
// null for a zero size or when memory runs out). Decoding ends when the rows are full, the
// bytes run out or a bad opcode appears; writes past the last row are dropped, rows above the
// first read as white, and every problem is logged once. The bitmap is answered in every case.
Bitmap* decodeCardBitmap(const uint8_t* data, uint32_t size, uint16_t width, uint16_t height);
