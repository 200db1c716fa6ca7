// Fuzz target: reads arbitrary bytes as a stack file while another stack is open.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzEngine.h"
#include "objects/Stack.h"
#include "shell/Application.h"
#include "stackfile/FileStream.h"

namespace {

// A well-formed stack, opened first so that refused inputs take the foreign-stack road rather
// than being run as a script.
std::string gHomeStackBytes;

void loadBytes(const uint8_t* bytes, size_t size) {
  FileStream* stream = FileStream::openMemory(bytes, static_cast<uint32_t>(size));
  if (!stream) return;
  Stack* stack = nullptr;
  gApplication->loadStackFile("fuzz.xk", "fuzz.xk", stream, stack, false);
  delete stream;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::ifstream in(XK_SOURCE_DIR "/tests/fixtures/stacks/main.xk", std::ios::binary);
  gHomeStackBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  setUpFuzzEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gApplication = new Application();
  loadBytes(reinterpret_cast<const uint8_t*>(gHomeStackBytes.data()), gHomeStackBytes.size());
  loadBytes(data, size);
  endFuzzRun();
  return 0;
}
