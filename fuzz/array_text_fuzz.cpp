// Fuzz target: reads arbitrary bytes as the flat text of an array, and encodes what it gave again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "stackfile/ArrayRecord.h"
#include "values/ArrayValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ArrayValue array;
  if (decodeArrayText(StringRef(data, static_cast<uint32_t>(size)), array)) {
    std::string again;
    (void)encodeArrayText(array, again);
  }
  return 0;
}
