// The run-length packing of stored images: a byte form and a 32-bit form.
#pragma once
#include <cstdint>

#include "platform/Bitmap.h"

// A packed or unpacked buffer (allocateMemory; freed with freeMemory) and its length.
struct PackedBytes {
  uint8_t* data = nullptr;
  uint32_t length = 0;
};

// Packs bytes: records of a count byte c and, with bit 7 set, one byte repeated c & 0x7F times
// (runs of 2 to 127 equal bytes), else c literal bytes (1 to 127; a literal stops before a pair
// of equal bytes). An empty input gives an empty result. False when memory ran out.
bool packBytes(const uint8_t* bytes, uint32_t length, PackedBytes& out);
// Unpacks into the destination. Stops at the end of either: a record that passes the end of
// the destination is cut there, and a record cut short by the end of the packed data gives the
// bytes it holds. Counts of 0 give nothing. Answers the number of bytes written.
uint32_t unpackBytes(const uint8_t* packed, uint32_t packedLength, uint8_t* destination, uint32_t capacity);

// Packs length / 4 words (host order) in the same way with 4-byte big-endian values; a literal
// never takes the last word of the input, which then goes out as a literal of its own.
bool packPixels32(const uint32_t* words, uint32_t length, PackedBytes& out);
// Unpacks into host-order words with the bounds of unpackBytes; answers the words written.
uint32_t unpackPixels32(const uint8_t* packed, uint32_t packedLength, uint32_t* destination,
                        uint32_t capacity);

// Packs the rows of a bitmap as one byte stream of rows padded to a multiple of 4 bytes.
bool packBitmapRows(const Bitmap& bitmap, PackedBytes& out);
// Unpacks such a stream into the rows of the bitmap (the missing rest stays as it was).
void unpackBitmapRows(const uint8_t* packed, uint32_t length, Bitmap& bitmap);
