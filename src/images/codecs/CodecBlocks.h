// The coders of the image blocks stored as GIF, JPEG and PNG bytes.
#pragma once
#include <cstdint>

#include "images/ByteSink.h"
#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Pixmap.h"

// What a decoder gives: 32-bit 0xAARRGGBB pixels, and the 1-bit mask and 8-bit alpha the
// picture has (null for none). Owned by the receiver (freeDecodedBlock). When the receiver sets
// intoPixmap, PNG and JPEG decode straight into `image`, a new image pixmap of kDecodedDepth, and
// `pixels` is its bits (the receiver takes the pixmap; no copy of a large picture is made).
struct DecodedBlock {
  Bitmap* pixels = nullptr;
  Bitmap* mask = nullptr;
  Bitmap* alpha = nullptr;
  Pixmap image = nullptr;
  bool intoPixmap = false;
};

// Empties the block without freeing anything, keeping what the receiver asked for.
void resetDecodedBlock(DecodedBlock& out);
// The pixels a decoder fills: the bits of a new image pixmap when intoPixmap asks, else a bitmap
// of their own; null when memory ran out.
Bitmap* makeDecodedPixels(DecodedBlock& out, uint16_t width, uint16_t height);
// Frees what the block holds and empties it, keeping what the receiver asked for.
void freeDecodedBlock(DecodedBlock& out);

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
