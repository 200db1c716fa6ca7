// Chunk expressions over long texts: every line of a text by its number in order, each line
// through repeat for each, and appending with put after. Each case runs at 10,000 and at
// 100,000 lines in the same run and reports both times and how the time grows (10 is linear).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Script.h"
#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// Nanoseconds of one run of the script's "run" handler after its "setUpRun" handler, with
// every "N" word of the script replaced by the number of lines; 0 when it failed.
double runOnce(const std::string& pattern, int lines) {
  static ErrorList compileErrors;
  static ErrorList runtimeErrors;
  static Variable result{StringRef::fromCString("result")};
  gCompileErrors = &compileErrors;
  gRuntimeErrors = &runtimeErrors;
  gResultVariable = &result;
  compileErrors.clear();
  runtimeErrors.clear();
  std::string source = pattern;
  for (size_t at = source.find("N"); at != std::string::npos; at = source.find("N", at))
    source.replace(at, 1, std::to_string(lines));
  Script compiled;
  Handler* setUp = nullptr;
  Handler* run = nullptr;
  if (!compiled.compile(nullptr, source.c_str()) ||
      compiled.findHandler(kMessageHandler, StringRef::fromCString("setuprun"), setUp) != 1 ||
      compiled.findHandler(kMessageHandler, StringRef::fromCString("run"), run) != 1)
    return 0;
  ScriptValue setUpContext(nullptr, &compiled, setUp);
  if (setUp->run(setUpContext, nullptr) == kExecError) return 0;
  ScriptValue context(nullptr, &compiled, run);
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(run->run(context, nullptr));
  const double elapsed =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  return runtimeErrors.getText().text.length ? 0 : elapsed;
}

void runAtTwoSizes(benchmark::State& state, const std::string& pattern) {
  double small = 0, large = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    const double a = runOnce(pattern, 10000);
    const double b = runOnce(pattern, 100000);
    if (a == 0 || b == 0) {
      state.SkipWithError("the script failed");
      return;
    }
    small += a;
    large += b;
    ++rounds;
  }
  state.counters["ns_10000_lines"] = small / static_cast<double>(rounds);
  state.counters["ns_100000_lines"] = large / static_cast<double>(rounds);
  state.counters["growth"] = small > 0 ? large / small : 0;
}

// The text shared by the cases: N lines, each its own number.
const char* const kSetUp =
    "global gText\non setUpRun\n  put empty into gText\n  repeat with i = 1 to N\n"
    "    put i & return after gText\n  end repeat\nend setUpRun\n";

void BM_EveryLineByNumber(benchmark::State& state) {
  runAtTwoSizes(state, std::string(kSetUp) +
                           "on run\n  global gText\n  repeat with i = 1 to N\n    get line i of gText\n"
                           "  end repeat\nend run\n");
}
BENCHMARK(BM_EveryLineByNumber)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RepeatForEachLine(benchmark::State& state) {
  runAtTwoSizes(state, std::string(kSetUp) +
                           "on run\n  global gText\n  put 0 into n\n  repeat for each line l in gText\n"
                           "    add 1 to n\n  end repeat\nend run\n");
}
BENCHMARK(BM_RepeatForEachLine)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PutAfterInALoop(benchmark::State& state) {
  runAtTwoSizes(
      state, std::string(kSetUp) +
                 "on run\n  put empty into s\n  repeat with i = 1 to N\n    put \"line\" & return after s\n"
                 "  end repeat\nend run\n");
}
BENCHMARK(BM_PutAfterInALoop)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
