// Fuzz target: reads arbitrary bytes as an XBM file. Seed it with tests/fixtures/images/xbm/.
#include <cstddef>
#include <cstdint>

#include "images/codecs/XbmReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XbmInfo info;
  deleteBitmap(readXbm(data, size, info));
  return 0;
}
