// The coders of the image blocks stored as GIF, JPEG and PNG bytes: dispatch to each kind's coder.
#include "images/codecs/CodecBlocks.h"

#include "images/codecs/GifDecoder.h"
#include "images/codecs/GifEncoder.h"
#include "images/codecs/PngDecoder.h"

namespace {

// The first composited frame of a GIF block.
bool decodeFirstGifFrame(const uint8_t* bytes, uint32_t size, DecodedBlock& out) {
  GifPicture picture;
  if (!decodeGif(bytes, size, picture)) return false;
  // Waiting: the image keeps only the first frame until its frames are filled from the others.
  GifFrame& first = picture.frames.front();
  out.pixels = first.pixels;
  out.mask = first.mask;
  first.pixels = first.mask = nullptr;
  return true;
}

}  // namespace

bool decodeCodecBlock(CodecKind kind, const uint8_t* bytes, uint32_t size, DecodedBlock& out) {
  out = DecodedBlock();
  switch (kind) {
    case CodecKind::Gif: return decodeFirstGifFrame(bytes, size, out);
    case CodecKind::Png: return decodePng(bytes, size, gScreenGamma, out);
    case CodecKind::Jpeg: return false;  // Waiting: the JPEG decoder is a later step's.
  }
  return false;
}

uint32_t encodeCodecBlock(CodecKind kind, const Bitmap& pixels, const Color* palette, uint16_t colorCount,
                          const Bitmap* mask, const Bitmap*, ByteSink& sink, bool noDither) {
  switch (kind) {
    case CodecKind::Gif: return encodeGif(pixels, palette, colorCount, mask, noDither, sink);
    // Waiting: the JPEG and PNG encoders are a later step's; they fail, so an edit keeps the old data.
    case CodecKind::Jpeg:
    case CodecKind::Png: return 0;
  }
  return 0;
}
