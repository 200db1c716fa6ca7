// Decoding of JPEG blocks from memory into 0xAARRGGBB pixels.
#pragma once
#include <cstdint>

#include "images/codecs/CodecBlocks.h"

// The most scans a progressive JPEG may have: real files carry about ten, and each scan costs a
// pass over the whole picture, so a file of hundreds is a way of making decoding slow.
inline constexpr int kMaxJpegScans = 100;

// Decodes a JPEG held in `bytes` (read in place, never copied) into opaque 0xFFRRGGBB words in
// `out.pixels`; grey pictures become grey RGB. Data that ends early decodes as far as it goes,
// the rest grey, as the library fills it.
// False, `out` empty, for data the library refuses (not a JPEG, damaged markers, colour spaces
// other than grey and YCbCr or RGB), a picture larger than isPictureSizeAllowed allows (checked
// after the header, before the picture's buffer is made), or more than kMaxJpegScans scans.
bool decodeJpeg(const uint8_t* bytes, uint32_t size, DecodedBlock& out);
