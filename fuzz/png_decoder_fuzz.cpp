// Fuzz target: decodes arbitrary bytes as a PNG block, at a 2.2 screen gamma or (when the last
// byte is odd) at 1.0, so that both the corrected and the uncorrected paths run. Seed it with
// tests/fixtures/images/png/ (and its interlaced/).
#include <cstddef>
#include <cstdint>

#include "images/codecs/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  DecodedBlock out;
  const double gamma = size > 0 && (data[size - 1] & 1) ? 1.0 : kDefaultScreenGamma;
  if (decodePng(data, static_cast<uint32_t>(size), gamma, out)) {
    deleteBitmap(out.pixels);
    deleteBitmap(out.mask);
    deleteBitmap(out.alpha);
  }
  return 0;
}
