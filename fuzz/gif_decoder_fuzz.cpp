// Fuzz target: decodes arbitrary bytes as a GIF file, both with and without the first frame's mask
// shaping later frames (the first byte chooses). Seeds: tests/fixtures/gif_decoder (a link to the
// GIF fixtures of tests/fixtures/images/gif, the gdk-pixbuf suite among them) and
// src/controls/radio-marks/*.gif.
#include <cstddef>
#include <cstdint>

#include "images/codecs/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GifPicture picture;
  (void)decodeGif(data, size, picture, size > 0 && (data[0] & 1));
  return 0;
}
