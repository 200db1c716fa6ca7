// Scanning and expression parsing of script text, against Tcl's script scanner and Python's
// expression compiler run on the same texts in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "script/Expression.h"
#include "script/Scanner.h"

namespace {

// Sets the number of expressions as well as script lines, so one timed iteration handles 2000 of
// either.
constexpr int kLines = 2000;

// Expressions the parser accepts without handlers: numbers, strings, operators, groups.
std::vector<std::string> makeExpressions() {
  // Entry 9, for example, reads (9 + 2 * 3) ^ 2 - "abc" & "d2" is not "x" and 4 <= 5 or 9 mod 3 =
  // 1. It would make no sense to evaluate, which is harmless because both sides only parse it.
  std::vector<std::string> expressions;
  for (int i = 0; i < kLines; ++i) {
    expressions.push_back("(" + std::to_string(i) + " + 2 * 3) ^ 2 - \"abc\" & \"d" + std::to_string(i % 7) +
                          "\" is not \"x\" and 4 <= 5 or " + std::to_string(i) + " mod 3 = 1");
  }
  return expressions;
}

std::string makeScript() {
  std::string script;
  for (int i = 0; i < kLines; ++i)
    script += "  put \"item " + std::to_string(i) + "\" & field 1 * (x + 0x1F) into line " +
              std::to_string(i % 9) + " of it -- note " + std::to_string(i) + "\n";
  return script;
}

std::string writeTemporary(const std::string& name, const std::string& text) {
  std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/" + name;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before a peer process can open it.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Runs a peer command that prints nanoseconds per operation; 0 when the peer is missing.
double peerNanoseconds(const std::string& command) {
  // The smart pointer calls pclose on every return path, which also waits for the child to end.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return 0;
  double value = 0;
  // popen starts a shell, so it succeeds even when the peer is not installed. The missing peer
  // shows up here instead, as output without a number.
  if (std::fscanf(pipe.get(), "%lf", &value) != 1) return 0;
  return value;
}

// Divides our summed time by the iterations, while the peer's figure already is a mean. With
// 6,000,000 ns over 3 iterations and a peer at 4,000,000 ns the ratio is 0.5, so below 1 we are
// faster; a ratio of 0 means there was no peer figure.
void reportAgainstPeer(benchmark::State& state, double ourTotalNs, double peerNs) {
  const double ours = state.iterations() ? ourTotalNs / static_cast<double>(state.iterations()) : 0;
  state.counters["ours_ns"] = ours;
  state.counters["peer_ns"] = peerNs;
  state.counters["ours_per_peer"] = peerNs > 0 ? ours / peerNs : 0;
}

void BM_ScanScriptAgainstTclScanner(benchmark::State& state) {
  const std::string script = makeScript();
  // The benchmark library may call this function several times while it settles the iteration
  // count; the static runs tclsh just once. Tcl's time command reports microseconds, hence the
  // factor 1000.
  static const double peer =
      peerNanoseconds("echo 'set f [open " + writeTemporary("xk_bench_script.txt", script) +
                      "]; set s [read $f]; close $f; puts [expr {[lindex [time {info complete $s} 200] 0] * "
                      "1000.0}]' | tclsh");
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Scanner scanner(nullptr, nullptr, script.c_str());
    int tokenClass = 0;
    // The loop stops at the first result other than kScanToken, whatever the reason for it.
    int tokens = 0;
    while (scanner.nextTokenSkippingLines(tokenClass) == kScanToken) ++tokens;
    // Using the count keeps the compiler from dropping the scan as dead work.
    benchmark::DoNotOptimize(tokens);
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  reportAgainstPeer(state, total, peer);
}
BENCHMARK(BM_ScanScriptAgainstTclScanner);

void BM_ParseExpressionsAgainstPythonCompile(benchmark::State& state) {
  const std::vector<std::string> expressions = makeExpressions();
  std::string lines;
  // One expression per line, because the Python side recovers the list with splitlines.
  for (const std::string& e : expressions) lines += e + "\n";
  const std::string path = writeTemporary("xk_bench_expressions.txt", lines);
  // Python reads the same texts with its own operator words (^ is **, & is +, <> is !=).
  static const double peer = peerNanoseconds(
      "python3 -c \"import timeit; e=[l.replace('^','**').replace('&','+').replace(' is not ',' != ')"
      ".replace(' mod ',' % ').replace(' = ',' == ') for l in open('" +
      path +
      "').read().splitlines()];"
      "print(timeit.timeit(lambda: [compile(x,'','eval') for x in e], number=5)/5*1e9)\"");
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& text : expressions) {
      Scanner scanner(nullptr, nullptr, text.c_str());
      // Starts null so that the delete below does nothing if the parser stores no tree.
      Expression* root = nullptr;
      benchmark::DoNotOptimize(scanner.parseExpression(kWholeExpression, kCommaEnds, root));
      // The caller owns the tree. Freeing it inside the timed span makes its destruction part of
      // our figure.
      delete root;
    }
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  reportAgainstPeer(state, total, peer);
}
BENCHMARK(BM_ParseExpressionsAgainstPythonCompile);

}  // namespace
