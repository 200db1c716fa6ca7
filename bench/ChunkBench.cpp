// Chunk expressions over long texts: every line of a text by its number in order, every line,
// word or item by number going up and going down, each line through repeat for each, and
// appending with put after. Each case runs at 10,000 and at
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

// Runs the script at 10,000 and at 100,000 chunks in each iteration and reports the fewest
// nanoseconds of each size over the iterations (the runs least disturbed by the machine) and
// their ratio.
void runAtTwoSizes(benchmark::State& state, const std::string& pattern) {
  double small = 0, large = 0;
  for (auto _ : state) {
    const double a = runOnce(pattern, 10000);
    const double b = runOnce(pattern, 100000);
    if (a == 0 || b == 0) {
      state.SkipWithError("the script failed");
      return;
    }
    if (small == 0 || a < small) small = a;
    if (large == 0 || b < large) large = b;
  }
  state.counters["ns_10000_chunks"] = small;
  state.counters["ns_100000_chunks"] = large;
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

// Every line, word or item of a text of N, each its own number, read by its number going up or
// going down, summed as it goes.
void everyChunkByNumber(benchmark::State& state, const char* unit, const char* delimiter, bool down) {
  const std::string setUp = std::string("global gText\non setUpRun\n  put empty into gText\n") +
                            "  repeat with i = 1 to N\n    put i & " + delimiter +
                            " after gText\n  end repeat\nend setUpRun\n";
  runAtTwoSizes(state, setUp + "on run\n  global gText\n  put 0 into total\n  repeat with i = " +
                           (down ? "N down to 1" : "1 to N") + "\n    add " + unit +
                           " i of gText to total\n  end repeat\nend run\n");
}
void BM_EveryChunkByNumber(benchmark::State& state) {
  static const char* const kUnits[][2] = {{"line", "return"}, {"word", "space"}, {"item", "comma"}};
  const auto& unit = kUnits[state.range(0)];
  state.SetLabel(std::string(unit[0]) + (state.range(1) ? " going down" : " going up"));
  everyChunkByNumber(state, unit[0], unit[1], state.range(1) != 0);
}
BENCHMARK(BM_EveryChunkByNumber)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
