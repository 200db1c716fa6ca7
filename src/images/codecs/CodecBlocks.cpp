// The coders of the image blocks stored as GIF, JPEG and PNG bytes: dispatch to each kind's coder.
#include "images/codecs/CodecBlocks.h"

#include <cstring>

#include "images/ImagePixmaps.h"
#include "images/codecs/GifDecoder.h"
#include "images/codecs/GifEncoder.h"
#include "images/codecs/JpegDecoder.h"
#include "images/codecs/JpegEncoder.h"
#include "images/codecs/PngDecoder.h"
#include "images/codecs/PngEncoder.h"

namespace {

// The first composited frame of a GIF block (images decode every frame themselves), its pixels
// copied into a bitmap.
bool decodeFirstGifFrame(const uint8_t* bytes, uint32_t size, DecodedBlock& out) {
  GifPicture picture;
  if (!decodeGif(bytes, size, picture)) return false;
  // Relies on a successful decode leaving at least one frame, since front() needs one.
  GifFrame& first = picture.frames.front();
  const Bitmap& pixels = first.pixels->bits;
  out.pixels = newBitmap(32, pixels.width, pixels.height);
  // Equal row lengths are what allow the single memcpy below to copy all rows at once.
  if (!out.pixels || out.pixels->bytesPerRow != pixels.bytesPerRow) {
    deleteBitmap(out.pixels);
    out.pixels = nullptr;
    return false;
  }
  out.pixels->depth = pixels.depth;
  std::memcpy(out.pixels->data, pixels.data, size_t{pixels.bytesPerRow} * pixels.height);
  out.mask = first.mask;
  // The mask now belongs to the block; clearing the frame's pointer leaves it with one owner.
  first.mask = nullptr;
  return true;
}

}  // namespace

void resetDecodedBlock(DecodedBlock& out) {
  // Saved across the assignment, which would otherwise set the request back to false.
  const bool intoPixmap = out.intoPixmap;
  out = DecodedBlock();
  out.intoPixmap = intoPixmap;
}

Bitmap* makeDecodedPixels(DecodedBlock& out, uint16_t width, uint16_t height) {
  if (!out.intoPixmap) return out.pixels = newBitmap(32, width, height);
  out.image = makeImagePixmap(width, height, kDecodedDepth);
  // A pixmap of another pixel size yields null, but stays in out.image so that freeDecodedBlock
  // can still destroy it.
  out.pixels = out.image && out.image->bits.bitsPerPixel == 32 ? &out.image->bits : nullptr;
  return out.pixels;
}

void freeDecodedBlock(DecodedBlock& out) {
  // With a pixmap, pixels points at its own bits and must not be deleted separately.
  if (out.image) destroyImagePixmap(out.image);
  else deleteBitmap(out.pixels);
  deleteBitmap(out.mask);
  deleteBitmap(out.alpha);
  resetDecodedBlock(out);
}

bool decodeCodecBlock(CodecKind kind, const uint8_t* bytes, uint32_t size, DecodedBlock& out) {
  // This only forgets the old pointers, so a block still holding a picture must go through
  // freeDecodedBlock first.
  resetDecodedBlock(out);
  switch (kind) {
    // GIF ignores intoPixmap: the result is a separate bitmap and image stays null, so receivers
    // must handle both forms.
    case CodecKind::Gif: return decodeFirstGifFrame(bytes, size, out);
    case CodecKind::Png: return decodePng(bytes, size, gScreenGamma, out);
    case CodecKind::Jpeg: return decodeJpeg(bytes, size, out);
  }
  return false;
}

uint32_t encodeCodecBlock(CodecKind kind, const Bitmap& pixels, const Color* palette, uint16_t colorCount,
                          const Bitmap* mask, const Bitmap* alpha, ByteSink& sink, bool noDither,
                          bool premultiplied) {
  // Only PNG receives the alpha and the premultiplied flag; GIF takes the mask alone, and JPEG
  // neither mask nor alpha.
  switch (kind) {
    case CodecKind::Gif: return encodeGif(pixels, palette, colorCount, mask, noDither, sink);
    case CodecKind::Jpeg: return encodeJpeg(pixels, palette, colorCount, gJpegQuality, sink);
    case CodecKind::Png: return encodePng(pixels, palette, colorCount, mask, alpha, premultiplied, sink);
  }
  return 0;
}
