// Decoding of PNG blocks from memory into 0xAARRGGBB pixels with their mask and alpha.
#pragma once
#include <cstdint>

#include "images/codecs/CodecBlocks.h"

// The display gamma that PNG pixels are corrected for when their file gives a gamma (the
// screenGamma property, always above 0), and its first value.
inline constexpr double kDefaultScreenGamma = 2.2;
extern double gScreenGamma;

// Decodes a PNG held in `bytes` (read in place, never copied). Every colour type and depth gives
// 0xAARRGGBB words, not premultiplied: palettes and grey are expanded, 16-bit samples cut to
// their high byte, and every tRNS entry (palette alphas, grey and RGB keys) becomes alpha. A file
// with a gAMA chunk is corrected from its gamma to `screenGamma`; one without is left as
// stored. With transparency, `out.mask` is set where alpha is non-zero and `out.alpha` holds the
// alphas when one lies strictly between 0 and 255.
// False, `out` empty, for damaged or truncated data, a screen gamma of 0 or less, or a picture
// larger than isPictureSizeAllowed allows (refused before its buffer is made).
bool decodePng(const uint8_t* bytes, uint32_t size, double screenGamma, DecodedBlock& out);
