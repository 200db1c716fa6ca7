// Fuzz target: reads arbitrary bytes as a HyperCard stack's data fork, walking its blocks into
// records and building a stack from them, and the same bytes as a resource fork.
#include <cstddef>
#include <cstdint>

#include "import/ImportLog.h"
#include "import/ImportedStack.h"
#include "import/ImportedStackBuilder.h"
#include "objects/Stack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  resetImportState();
  ImportedStack stack("fuzz");
  if (stack.parseBytes(data, static_cast<uint32_t>(size)) == 0) delete buildImportedStack(stack);
  ImportedStack resources("fuzz");
  resources.parseResources(ByteView(data, static_cast<uint32_t>(size)));
  return 0;
}
