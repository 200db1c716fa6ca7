// Fuzz target: the format function over an arbitrary template and three arbitrary arguments (the
// input cut at its zero bytes).
#include <cstddef>
#include <cstdint>

#include "FuzzEngine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUpFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stack* stack = makeFuzzStack();
  runWithGlobals(stack, {"xkFuzzTemplate", "xkFuzzA", "xkFuzzB", "xkFuzzC"}, splitFuzzInput(data, size, 4),
                 "global xkFuzzTemplate, xkFuzzA, xkFuzzB, xkFuzzC\n"
                 "get format(xkFuzzTemplate, xkFuzzA, xkFuzzB, xkFuzzC)");
  endFuzzRun();
  return 0;
}
