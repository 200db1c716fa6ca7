// Fuzz target: reads arbitrary bytes as pickles against a stack, and frees what they gave.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzEngine.h"
#include "objects/Card.h"
#include "objects/Pickle.h"
#include "objects/Stack.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUpFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stack* target = makeFuzzStack();
  std::vector<BaseObject*> objects;
  if (readPickles(StringRef(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)), target,
                  objects))
    for (BaseObject* object : objects) deletePickledObject(object);
  endFuzzRun();
  return 0;
}
