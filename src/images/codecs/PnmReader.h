// The reader of PBM, PGM and PPM pictures (kinds P1 to P6) held in memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Bitmap.h"

// Decodes a PNM picture. Kinds 1 and 4 (bilevel) give a 1-bit bitmap whose set bits are the
// file's 1 pixels; kinds 2, 3, 5 and 6 give a 32-bit bitmap of 0x00RRGGBB words, each sample
// scaled to sample x 255 / maximum (a sample above the maximum counts as the maximum). A maximum
// above 255 has two-byte big-endian samples in the binary kinds. With maskOnly only the bilevel
// kinds are accepted. The header's size meets isPictureSizeAllowed and the data must be long
// enough for that size before the bitmap is made. Null for a wrong kind, a maximum of 0 or above
// 65535, a size not allowed, short or bad data, or no memory; the caller deletes the bitmap.
Bitmap* readPnm(const uint8_t* bytes, size_t size, bool maskOnly);
