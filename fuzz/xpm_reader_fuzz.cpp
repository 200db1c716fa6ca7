// Fuzz target: reads arbitrary bytes as an XPM file. Seed it with tests/fixtures/images/xpm/.
#include <cstddef>
#include <cstdint>

#include "images/codecs/XpmReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  deleteBitmap(readXpm(data, size));
  return 0;
}
