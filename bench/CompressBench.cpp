// Compress and decompress of a 10 MB text against gzip -6 and gunzip on the same data in the
// same run. Ours is timed in process (the function nodes on the text), the peers as whole
// processes writing to /dev/null; best of the iterations. The case fails when gunzip does not
// give back the text from our member or we do not from gzip's. Counters: ours_ns, gzip_ns and
// ours_per_gzip for each direction.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "functions/CompressFunctions.h"
#include "script/ErrorList.h"
#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

extern char** environ;

namespace {

constexpr size_t kTextSize = 10 * 1024 * 1024;

// A text of lines of words drawn from a small vocabulary by a fixed generator: it compresses
// about as well as prose.
std::string makeText() {
  static const char* const kWords[] = {"stack", "card", "button", "field", "script", "message", "handler",
                                       "the",   "of",   "and",    "to",    "a",      "in",      "is",
                                       "put",   "into", "repeat", "with",  "end",    "go",      "next",
                                       "line",  "item", "word",   "char",  "number", "text",    "value"};
  std::string text;
  text.reserve(kTextSize + 64);
  uint32_t state = 12345;
  int onLine = 0;
  while (text.size() < kTextSize) {
    state = state * 1103515245u + 12345u;
    text += kWords[(state >> 16) % std::size(kWords)];
    if ((state >> 8) % 97 == 0) text += std::to_string(state % 10000);
    text += ++onLine % 12 == 0 ? '\n' : ' ';
  }
  text.resize(kTextSize);
  return text;
}

// Writes bytes to a new temporary file; its path, or empty on failure.
std::string writeTemporary(const std::string& bytes, const char* suffix) {
  std::string path = std::string("/tmp/xk-bench-XXXXXX") + suffix;
  const int descriptor = mkstemps(path.data(), static_cast<int>(std::char_traits<char>::length(suffix)));
  if (descriptor < 0) return {};
  close(descriptor);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Nanoseconds of one run of a program with its standard output into a file (or /dev/null);
// negative when it could not run or failed.
double timeProgram(const std::vector<std::string>& arguments, const char* output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  const double elapsed =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? elapsed : -1;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An argument node that gives a fixed text (borrowed).
class TextArgument : public Expression {
 public:
  explicit TextArgument(const std::string& text) : bytes(text) {}
  int evaluate(ScriptValue& value) override {
    value.text = StringRef(bytes.data(), static_cast<uint32_t>(bytes.size()));
    value.kind = kValueText;
    return 1;
  }

 private:
  const std::string& bytes;
};

// Runs a function node once on a fresh value: nanoseconds, and the result's text in `out`;
// negative when the function failed.
double timeFunction(Expression& function, std::string& out) {
  ScriptValue value;
  const auto start = std::chrono::steady_clock::now();
  const int ok = function.evaluate(value);
  const double elapsed =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  out.assign(value.text.chars(), value.text.length);
  return ok ? elapsed : -1;
}

void BM_CompressAndDecompressAgainstGzip(benchmark::State& state) {
  static ErrorList compileErrors, runtimeErrors;
  static Variable result{StringRef::fromCString("result")};
  gCompileErrors = &compileErrors;
  gRuntimeErrors = &runtimeErrors;
  gResultVariable = &result;
  const std::string text = makeText();
  const std::string textPath = writeTemporary(text, ".txt");
  std::string ours;
  CompressFunction compress;
  compress.argument = new TextArgument(text);
  if (timeFunction(compress, ours) < 0) {
    state.SkipWithError("compress failed");
    return;
  }
  const std::string oursPath = writeTemporary(ours, ".gz");
  const std::string peerPath = textPath + ".gz";
  const std::string unpackedPath = textPath + ".out";
  double best[4];
  std::fill(best, best + 4, std::numeric_limits<double>::infinity());
  std::string peer, unpacked;
  for (auto _ : state) {
    std::string packed;
    const double a = timeFunction(compress, packed);
    const double b = timeProgram({"gzip", "-6", "-c", textPath}, peerPath.c_str());
    peer = readFile(peerPath);
    DecompressFunction decompress;
    decompress.argument = new TextArgument(peer);
    const double c = timeFunction(decompress, unpacked);
    const double d = timeProgram({"gzip", "-d", "-c", oursPath}, unpackedPath.c_str());
    if (a < 0 || b < 0 || c < 0 || d < 0 || unpacked != text || readFile(unpackedPath) != text) {
      state.SkipWithError("a run failed, or the texts did not come back");
      break;
    }
    best[0] = std::min(best[0], a);
    best[1] = std::min(best[1], b);
    best[2] = std::min(best[2], c);
    best[3] = std::min(best[3], d);
  }
  for (const std::string& path : {textPath, oursPath, peerPath, unpackedPath}) std::remove(path.c_str());
  state.counters["compress_ns"] = best[0];
  state.counters["gzip_ns"] = best[1];
  state.counters["compress_per_gzip"] = best[0] / best[1];
  state.counters["decompress_ns"] = best[2];
  state.counters["gunzip_ns"] = best[3];
  state.counters["decompress_per_gunzip"] = best[2] / best[3];
  state.counters["ours_bytes"] = static_cast<double>(ours.size());
  state.counters["gzip_bytes"] = static_cast<double>(peer.size());
}
BENCHMARK(BM_CompressAndDecompressAgainstGzip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
