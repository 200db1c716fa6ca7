// Fuzz target: reads arbitrary bytes as a PBM/PGM/PPM file, as a picture and as a mask (the first
// byte chooses). Seed it with tests/fixtures/images/pnm/.
#include <cstddef>
#include <cstdint>

#include "images/codecs/PnmReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  deleteBitmap(readPnm(data, size, size > 0 && (data[size - 1] & 1)));
  return 0;
}
