// Fuzz target: reads arbitrary bytes as a gzip member.
#include <cstddef>
#include <cstdint>

#include "functions/CompressFunctions.h"
#include "values/ScriptValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ScriptValue value;
  value.setText(data, static_cast<uint32_t>(size));
  (void)decompressValue(value, 1, 1);
  return 0;
}
