// Script loops against Tcl doing the same work in the same run: a numeric loop with arithmetic,
// iterating over 100,000 lines, building a text piece by piece, and recursive function calls.
// Each case reports our time, the peer's and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Script.h"
#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// Runs a Tcl script that prints nanoseconds per run of its proc; 0 when tclsh is missing.
double tclNanoseconds(const std::string& script) {
  char path[] = "/tmp/xk-bench-XXXXXX";
  const int descriptor = mkstemp(path);
  if (descriptor < 0) return 0;
  {
    std::ofstream file(path);
    file << script << "\n";
  }
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      popen((std::string("tclsh ") + path + " 2>/dev/null").c_str(), "r"), pclose);
  double value = 0;
  if (!pipe || std::fscanf(pipe.get(), "%lf", &value) != 1) value = 0;
  pipe.reset();
  std::remove(path);
  return value;
}

// Compiles the script, runs its "setUpRun" handler once when it has one, then times its "run"
// handler once per iteration against the Tcl script's figure.
void runAgainstTcl(benchmark::State& state, const std::string& script, const std::string& tcl) {
  static ErrorList compileErrors;
  static ErrorList runtimeErrors;
  static Variable result{StringRef::fromCString("result")};
  gCompileErrors = &compileErrors;
  gRuntimeErrors = &runtimeErrors;
  gResultVariable = &result;
  compileErrors.clear();
  runtimeErrors.clear();
  const double peer = tclNanoseconds(tcl);
  static std::string source;
  source = script;
  Script compiled;
  Handler* handler = nullptr;
  if (!compiled.compile(nullptr, source.c_str()) ||
      compiled.findHandler(kMessageHandler, StringRef::fromCString("run"), handler) != 1) {
    state.SkipWithError("the script does not compile");
    return;
  }
  Handler* setUpRun = nullptr;
  if (compiled.findHandler(kMessageHandler, StringRef::fromCString("setUpRun"), setUpRun) == 1) {
    ScriptValue context(nullptr, &compiled, setUpRun);
    if (setUpRun->run(context, nullptr) == kExecError) {
      state.SkipWithError("the set-up fails");
      return;
    }
  }
  double total = 0;
  for (auto _ : state) {
    ScriptValue context(nullptr, &compiled, handler);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(handler->run(context, nullptr));
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  if (runtimeErrors.getText().text.length)
    state.SkipWithError(("the script failed: " + std::string(runtimeErrors.getText().text.view())).c_str());
  const double ours = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
  state.counters["ours_ns"] = ours;
  state.counters["peer_ns"] = peer;
  state.counters["ours_per_peer"] = peer > 0 ? ours / peer : 0;
}

// The Tcl line that times proc run over a number of rounds, in nanoseconds per round.
std::string timeRun(int rounds) {
  return "puts [expr {[lindex [time {run} " + std::to_string(rounds) + "] 0] * 1000.0}]";
}

void BM_NumericLoopWithArithmeticAgainstTcl(benchmark::State& state) {
  runAgainstTcl(
      state,
      "on run\n  put 0 into total\n  repeat with i = 1 to 100000\n    add i * 2 mod 7 to total\n"
      "  end repeat\nend run\n",
      "proc run {} {set t 0; for {set i 1} {$i <= 100000} {incr i} {set t [expr {$t + ($i * 2) % 7}]}; "
      "return $t}\n" +
          timeRun(5));
}
BENCHMARK(BM_NumericLoopWithArithmeticAgainstTcl)->Unit(benchmark::kMillisecond);

void BM_EachOf100000LinesAgainstTcl(benchmark::State& state) {
  runAgainstTcl(
      state,
      "global gLines\non setUpRun\n  repeat with i = 0 to 99999\n    put i & return after gLines\n"
      "  end repeat\nend setUpRun\n"
      "on run\n  put 0 into total\n  repeat for each line l in gLines\n    add l to total\n"
      "  end repeat\nend run\n",
      "set L {}; for {set i 0} {$i < 100000} {incr i} {lappend L $i}; set ::lines [join $L \"\\n\"]\n"
      "proc run {} {set t 0; foreach l [split $::lines \"\\n\"] {incr t $l}; return $t}\n" +
          timeRun(5));
}
BENCHMARK(BM_EachOf100000LinesAgainstTcl)->Unit(benchmark::kMillisecond);

void BM_TextBuildingAgainstTcl(benchmark::State& state) {
  runAgainstTcl(state,
                "on run\n  put empty into s\n  repeat with i = 1 to 50000\n    put i & \",\" after s\n"
                "  end repeat\nend run\n",
                "proc run {} {set s {}; for {set i 1} {$i <= 50000} {incr i} {append s $i ,}; return $s}\n" +
                    timeRun(5));
}
BENCHMARK(BM_TextBuildingAgainstTcl)->Unit(benchmark::kMillisecond);

// Function calls need the object world that the program gives a script file, so this case runs
// the program itself on a script file and Tcl on the same work, both timed as whole processes
// (start-up included) in the same run.
std::string writeTemporary(const std::string& text, const char* suffix) {
  std::string path = std::string("/tmp/xk-bench-XXXXXX") + suffix;
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  const int descriptor = mkstemps(name.data(), static_cast<int>(std::strlen(suffix)));
  if (descriptor < 0) return std::string();
  close(descriptor);
  std::ofstream(name.data()) << text;
  return name.data();
}

// Wall-clock nanoseconds of one run of the command, or 0 when it failed.
double processNanoseconds(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  const double elapsed =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  return status == 0 ? elapsed : 0;
}

void BM_RecursiveCallsAgainstTcl(benchmark::State& state) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "xk";
  if (!std::filesystem::exists(program)) {
    state.SkipWithError("the program xk is not built next to the benchmarks");
    return;
  }
  const std::string script = writeTemporary(
      "on startup\n  repeat 3 times\n    put fib(20) into r\n  end repeat\n  put r\nend startup\n"
      "function fib n\n  if n < 2 then return n\n  return fib(n - 1) + fib(n - 2)\nend fib\n",
      ".xks");
  const std::string tcl = writeTemporary(
      "proc fib n {if {$n < 2} {return $n}; return [expr {[fib [expr {$n - 1}]] + [fib [expr {$n - 2}]]}]}\n"
      "for {set k 0} {$k < 3} {incr k} {set r [fib 20]}\nputs $r\n",
      ".tcl");
  double ours = 0;
  double peer = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    ours += processNanoseconds(program + " -nw " + script);
    peer += processNanoseconds("tclsh " + tcl);
    ++rounds;
  }
  std::remove(script.c_str());
  std::remove(tcl.c_str());
  if (rounds == 0 || ours == 0) {
    state.SkipWithError("the script failed");
    return;
  }
  ours /= static_cast<double>(rounds);
  peer /= static_cast<double>(rounds);
  state.counters["ours_ns"] = ours;
  state.counters["peer_ns"] = peer;
  state.counters["ours_per_peer"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_RecursiveCallsAgainstTcl)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
