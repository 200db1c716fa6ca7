// Finding a whole word and sorting lines in a field of 100,000 lines, side by side with Python 3
// on the same text in the same run.
//
// Find: the word "zebra" stands only in line 99,990 of lines of four to nine words; each
// iteration finds it as a whole word (find word, without regard to case) from the start of the
// field. Python's side is re.search(r"\bzebra\b", text, re.IGNORECASE) on the same text.
//
// Sort: each iteration sorts the 100,000 lines of the field (sort lines, by text, without regard
// to case): the keys are made, the lines ordered and the paragraphs linked again. The field is
// not shown, so no layout follows. Python's side is sorted(lines, key=str.lower).
//
// The counters give both times and their ratio xk / Python (targets: 2 for find, 1.5 for sort).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "BenchField.h"
#include "PeerProcess.h"
#include "commands/TextCommands.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "script/VocabularyCodes.h"
#include "text/Field.h"
#include "values/ScriptValue.h"

namespace {

constexpr int kLines = 100000;
constexpr int kWordLine = 99990;

std::string makeText() {
  static const char* words[] = {"the",     "stack",   "card",  "field",   "of",      "a",         "button",
                                "message", "handler", "is",    "sent",    "through", "paragraph", "line",
                                "wraps",   "when",    "text",  "reaches", "width",   "author",    "script",
                                "runs",    "and",     "every", "object",  "draws",   "itself",    "Zebras"};
  std::mt19937 rng(20261227);
  std::uniform_int_distribution<size_t> count(4, 9), pick(0, sizeof words / sizeof *words - 1);
  std::string text;
  for (int i = 0; i < kLines; ++i) {
    if (i) text += '\n';
    const size_t n = count(rng);
    for (size_t w = 0; w < n; ++w) {
      if (w) text += ' ';
      text += words[pick(rng)];
    }
    if (i == kWordLine) text += " zebra.";
  }
  return text;
}

// A field with the text on a card of a stack; the card is not opened.
struct FieldSide : BenchField {
  std::string text;

  explicit FieldSide(const std::string& all) : text(all) { reset(); }
  void reset() { (void)field->setText(0, StringRef(text.data(), static_cast<uint32_t>(text.size())), false); }
};

// Nanoseconds per operation that Python prints for the statement over the text in the file
// (`t`), the best of five repeats; 0 when Python is missing.
double pythonNanoseconds(const std::string& path, const std::string& setup, const std::string& statement,
                         int number) {
  const std::string program = "import re, timeit\nt = open(" + std::string("'") + path +
                              "', encoding='latin-1').read()\n" + setup + "\nn = " + std::to_string(number) +
                              "\nprint(min(timeit.repeat(lambda: " + statement +
                              ", number=n, repeat=5)) / n * 1e9)\n";
  const ProcessRun run = runProgram("python3", {"-c", program});
  return run.ok ? std::atof(run.output.c_str()) : 0;
}

void report(benchmark::State& state, double ourTotalNs, double peerNs) {
  const double ours = state.iterations() ? ourTotalNs / static_cast<double>(state.iterations()) : 0;
  state.counters["ours_ns"] = ours;
  state.counters["peer_ns"] = peerNs;
  state.counters["ours_per_peer"] = peerNs > 0 ? ours / peerNs : 0;
}

void BM_FindWholeWordAgainstPythonRegex(benchmark::State& state) {
  FieldSide side(makeText());
  TemporaryFile file(side.text, ".txt");
  const double peer =
      pythonNanoseconds(file.path(), "p = re.compile(r'\\bzebra\\b', re.IGNORECASE)", "p.search(t)", 20);
  const StringRef pattern = StringRef::fromCString("zebra");
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const bool found = side.field->findText(0, kFindWord, pattern, false, true);
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (!found) state.SkipWithError("the word was not found");
    side.field->clearFoundText();
  }
  report(state, total, peer);
}
BENCHMARK(BM_FindWholeWordAgainstPythonRegex)->Unit(benchmark::kMillisecond);

void BM_SortLinesAgainstPythonSorted(benchmark::State& state) {
  FieldSide side(makeText());
  TemporaryFile file(side.text, ".txt");
  const double peer =
      pythonNanoseconds(file.path(), "lines = t.split('\\n')", "sorted(lines, key=str.lower)", 3);
  double total = 0;
  for (auto _ : state) {
    ScriptValue context;  // the sort command's keys, without regard to case
    ChunkSortKeys keys(context, kSortText, nullptr);
    const auto start = std::chrono::steady_clock::now();
    const int sorted = side.field->sortChunks(0, kChunkLine, kSortAscending, kSortText, keys, ',');
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (!sorted) state.SkipWithError("the lines were not sorted");
    state.PauseTiming();
    side.reset();
    state.ResumeTiming();
  }
  report(state, total, peer);
}
BENCHMARK(BM_SortLinesAgainstPythonSorted)->Unit(benchmark::kMillisecond);

}  // namespace
