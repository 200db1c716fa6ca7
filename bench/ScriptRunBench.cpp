// Running compiled handlers: recursive function calls and arithmetic, against Tcl procedures
// doing the same work in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "script/ErrorList.h"
#include "script/Handler.h"
#include "script/Script.h"
#include "script/ScriptGlobals.h"
#include "values/ScriptValue.h"
#include "values/Variable.h"

namespace {

// Runs a peer command that prints nanoseconds per operation; 0 when the peer is missing.
double peerNanoseconds(const std::string& command) {
  // Closing through the smart pointer covers the early returns below, and the redirection hides
  // the shell's complaint when tclsh is missing.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return 0;
  double value = 0;
  if (std::fscanf(pipe.get(), "%lf", &value) != 1) return 0;
  return value;
}

// Compiles the script and runs its "run" handler once per iteration.
void runAgainstPeer(benchmark::State& state, const char* script, const std::string& tcl) {
  // The globals below keep pointing at these three objects after the function returns, so they are
  // static rather than local.
  static ErrorList compileErrors;
  static ErrorList runtimeErrors;
  static Variable result{StringRef::fromCString("result")};
  gCompileErrors = &compileErrors;
  gRuntimeErrors = &runtimeErrors;
  gResultVariable = &result;
  // Single quotes stop the shell from expanding Tcl's $ and brackets, so the script itself must
  // not contain a single quote. The peer runs before our timing starts and does not compete with
  // it.
  const double peer = peerNanoseconds("echo '" + tcl + "' | tclsh");
  Script compiled;
  Handler* handler = nullptr;
  if (!compiled.compile(nullptr, script) ||
      compiled.findHandler(kMessageHandler, StringRef::fromCString("run"), handler) != 1) {
    state.SkipWithError("the script does not compile");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    // Every run gets a fresh context, built before the clock starts so that its construction is
    // not counted.
    ScriptValue context(nullptr, &compiled, handler);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(handler->run(context, nullptr));
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  const double ours = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
  state.counters["ours_ns"] = ours;
  state.counters["peer_ns"] = peer;
  state.counters["ours_per_peer"] = peer > 0 ? ours / peer : 0;
}

// One run of fib(16) makes 3193 calls to fib, as each call above the base cases makes two more, so
// call overhead dominates. Tcl averages 20 runs and converts microseconds to nanoseconds.
void BM_RecursiveFunctionAgainstTcl(benchmark::State& state) {
  runAgainstPeer(
      state,
      "on run\n  put fib(16) into r\nend run\n"
      "private function fib n\n  if n < 2 then return n\n  return fib(n - 1) + fib(n - 2)\nend fib\n",
      "proc fib n {if {$n < 2} {return $n}; return [expr {[fib [expr {$n - 1}]] + [fib [expr {$n - 2}]]}]}; "
      "puts [expr {[lindex [time {fib 16} 20] 0] * 1000.0}]");
}
BENCHMARK(BM_RecursiveFunctionAgainstTcl);

void BM_ArithmeticStatementsAgainstTcl(benchmark::State& state) {
  std::string script = "on run\n  put 1 into x\n";
  std::string tcl = "proc run {} {set x 1; ";
  // Each statement depends on the x left by the one before: 1, 3, 10, 32, 99, 301, 908, then 2730
  // mod 1000 = 730. The modulus keeps the numbers small, and both scripts must be extended in step
  // to stay the same work.
  for (int i = 0; i < 200; ++i) {
    script += "  put (x * 3 + " + std::to_string(i) + ") mod 1000 into x\n";
    tcl += "set x [expr {($x * 3 + " + std::to_string(i) + ") % 1000}]; ";
  }
  script += "end run\n";
  tcl += "return $x}; puts [expr {[lindex [time {run} 200] 0] * 1000.0}]";
  // Static storage keeps the pointer passed on valid after this function returns, until the next
  // call replaces the text.
  static std::string kept;
  kept = script;
  runAgainstPeer(state, kept.c_str(), tcl);
}
BENCHMARK(BM_ArithmeticStatementsAgainstTcl);

}  // namespace
