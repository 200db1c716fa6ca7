// Fuzz target: binaryDecode of arbitrary data by an arbitrary format (the input cut at its
// first zero byte), into more variables than most formats fill.
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUpFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stack* stack = makeFuzzStack();
  runWithGlobals(stack, {"xkFuzzFormat", "xkFuzzData"}, splitFuzzInput(data, size, 2),
                 "global xkFuzzFormat, xkFuzzData\n"
                 "get binaryDecode(xkFuzzFormat, xkFuzzData, v1, v2, v3, v4, v5, v6, v7, v8)");
  endFuzzRun();
  return 0;
}
