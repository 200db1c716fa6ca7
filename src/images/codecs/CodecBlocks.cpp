// The coders of the image blocks stored as GIF, JPEG and PNG bytes: the least form, waiting.
#include "images/codecs/CodecBlocks.h"

bool decodeCodecBlock(CodecKind, const uint8_t*, uint32_t, DecodedBlock& out) {
  out = DecodedBlock();
  return false;
}

uint32_t encodeCodecBlock(CodecKind, const Bitmap&, const Color*, uint16_t, const Bitmap*, const Bitmap*,
                          ByteSink&) {
  return 0;
}
