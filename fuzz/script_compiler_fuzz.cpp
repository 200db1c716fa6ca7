// Fuzz target: compiles arbitrary bytes as an object's script (scanner, expressions, statements
// and the handler tables).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzEngine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setUpFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Stack* stack = makeFuzzStack();
  // Scripts are zero-terminated texts, as objects keep them.
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (Script* script = gScriptEngine->compileScript(stack, StringRef::fromCString(text.c_str())))
    gScriptEngine->deleteScript(script);
  gCompileErrors->clear();
  endFuzzRun();
  return 0;
}
