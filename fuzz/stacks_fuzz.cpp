// Fuzz target: reads arbitrary bytes as a stack file while another stack is open.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "objects/ScriptEngine.h"
#include "objects/Stack.h"
#include "script/CompiledScriptEngine.h"
#include "script/ErrorList.h"
#include "script/ScriptGlobals.h"
#include "shell/Application.h"
#include "shell/ShellGlobals.h"
#include "stackfile/FileStream.h"
#include "values/Variable.h"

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
  gScriptEngine = compiledScriptEngine();
  gCompileErrors = new ErrorList();
  gRuntimeErrors = new ErrorList();
  gResultVariable = new Variable(StringRef());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gApplication = new Application();
  loadBytes(reinterpret_cast<const uint8_t*>(gHomeStackBytes.data()), gHomeStackBytes.size());
  loadBytes(data, size);
  delete gApplication;
  gApplication = nullptr;
  gHomeStack = gDefaultStack = nullptr;
  gRuntimeErrors->clear();
  return 0;
}
