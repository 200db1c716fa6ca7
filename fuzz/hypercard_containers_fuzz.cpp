// Fuzz target: reads arbitrary bytes as the container of a HyperCard stack (plain, MacBinary,
// BinHex 4.0).
#include <cstddef>
#include <cstdint>

#include "import/ImportLog.h"
#include "import/StackContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetImportState();
  StackContainer container;
  (void)recogniseStackContainer(data, static_cast<uint32_t>(size), container);
  return 0;
}
