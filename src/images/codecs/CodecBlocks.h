// The coders of the image blocks stored as GIF, JPEG and PNG bytes.
#pragma once
#include <cstdint>

#include "images/ByteSink.h"
#include "platform/Bitmap.h"
#include "platform/Color.h"

// What a decoder gives: 32-bit 0xAARRGGBB pixels, and the 1-bit mask and 8-bit alpha the
// picture has (null for none). Owned by the receiver (deleteBitmap).
struct DecodedBlock {
  Bitmap* pixels = nullptr;
  Bitmap* mask = nullptr;
  Bitmap* alpha = nullptr;
};

// The block kinds (the image's storage bits) the coders know.
enum class CodecKind : uint8_t { Gif, Jpeg, Png };

// Decodes a stored block. False, `out` empty, when the bytes do not decode or the picture is
// larger than isPictureSizeAllowed allows (checked before its buffer is made).
// GIF gives its first frame, PNG and JPEG their picture.
bool decodeCodecBlock(CodecKind kind, const uint8_t* bytes, uint32_t size, DecodedBlock& out);

// Encodes pixels (palette indices with a palette, else 0xAARRGGBB words, premultiplied when
// `premultiplied`: PNG only) with the mask and alpha into the sink; answers the byte count, 0 for
// failure. noDither: true colour that a codec reduces to a palette diffuses no error. JPEG is
// written at gJpegQuality.
uint32_t encodeCodecBlock(CodecKind kind, const Bitmap& pixels, const Color* palette, uint16_t colorCount,
                          const Bitmap* mask, const Bitmap* alpha, ByteSink& sink, bool noDither = false,
                          bool premultiplied = false);
