// Fuzz target: decodes arbitrary bytes as a JPEG block. Seed it with tests/fixtures/images/jpeg/.
#include <cstddef>
#include <cstdint>

#include "images/codecs/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  DecodedBlock out;
  if (decodeJpeg(data, static_cast<uint32_t>(size), out)) deleteBitmap(out.pixels);
  return 0;
}
