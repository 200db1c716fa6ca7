// Fuzz target: decodes arbitrary bytes as a packed card picture; the first four bytes give its
// width (in 32-pixel words) and height.
#include <cstddef>
#include <cstdint>

#include "import/CardBitmapDecoder.h"
#include "import/ImportLog.h"
#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  uint16_t width = static_cast<uint16_t>(32 * (1 + (data[0] << 8 | data[1]) % 40));
  uint16_t height = static_cast<uint16_t>(1 + (data[2] << 8 | data[3]) % 1024);
  resetImportState();
  deleteBitmap(decodeCardBitmap(data + 4, static_cast<uint32_t>(size - 4), width, height));
  return 0;
}
