// Fuzz target: reads arbitrary bytes as a BMP file. Seed it with tests/fixtures/images/bmp/.
#include <cstddef>
#include <cstdint>

#include "images/codecs/BmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BmpHotSpot spot;
  deleteBitmap(readBmp(data, size, spot));
  return 0;
}
