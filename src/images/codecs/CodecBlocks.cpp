// The coders of the image blocks stored as GIF, JPEG and PNG bytes.
#include "images/codecs/CodecBlocks.h"

#include "images/codecs/GifDecoder.h"

bool decodeCodecBlock(CodecKind kind, const uint8_t* bytes, uint32_t size, DecodedBlock& out) {
  out = DecodedBlock();
  if (kind != CodecKind::Gif) return false;  // Waiting: the JPEG and PNG decoders are a later step's.
  GifPicture picture;
  if (!decodeGif(bytes, size, picture)) return false;
  // Waiting: the image keeps only the first frame until its frames are filled from the others.
  GifFrame& first = picture.frames.front();
  out.pixels = first.pixels;
  out.mask = first.mask;
  first.pixels = first.mask = nullptr;
  return true;
}

// Waiting: the encoders are a later step's; every encoding fails, so an edit keeps the old data.
uint32_t encodeCodecBlock(CodecKind, const Bitmap&, const Color*, uint16_t, const Bitmap*, const Bitmap*,
                          ByteSink&) {
  return 0;
}
