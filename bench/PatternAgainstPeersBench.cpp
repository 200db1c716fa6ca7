// Patterns against the programs that do the same work: replaceText and matchText over a 10 MB
// text against pcre2grep on the same pattern and data, and the filter of 1,000,000 lines with
// *a*a*a*b against grep -x with .*a.*a.*a.*b. Ours is timed in process (the function node and
// the filter's line matcher), the peers as whole processes; best of the iterations. Each side's
// count must agree. Counters: ours_ns, peer_ns and ours_per_peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "BestTime.h"
#include "PeerProcess.h"
#include "commands/FilterCommand.h"
#include "functions/PatternFunctions.h"
#include "script/LiteralNodes.h"
#include "script/Parameter.h"
#include "values/ScriptValue.h"

namespace {

// Lines of words from the letters, each followed by digits and a letter now and then.
std::string makeLines(size_t bytes, size_t lines, const char* letters, unsigned seed) {
  std::mt19937 random(seed);
  const size_t letterCount = std::char_traits<char>::length(letters);
  std::string text;
  for (size_t line = 0; (bytes && text.size() < bytes) || (lines && line < lines); ++line) {
    const int words = 1 + static_cast<int>(random() % 8);
    for (int w = 0; w < words; ++w) {
      if (w) text.push_back(' ');
      const int length = 2 + static_cast<int>(random() % 7);
      for (int i = 0; i < length; ++i) text.push_back(letters[random() % letterCount]);
      if (random() % 3 == 0) {
        text += std::to_string(random() % 1000);
        text.push_back(letters[random() % letterCount]);
      }
    }
    text.push_back('\n');
  }
  return text;
}

StringRef view(const std::string& s) { return StringRef(s.data(), static_cast<uint32_t>(s.size())); }

// Runs the peer once per iteration; its best time, and its output in `output` (empty on failure).
double bestPeer(int iterations, const std::string& program, const std::vector<std::string>& arguments,
                std::string& output) {
  double best = std::numeric_limits<double>::infinity();
  output.clear();
  for (int i = 0; i < iterations; ++i) {
    ProcessRun run = runProgram(program, arguments);
    if (!run.ok && run.output.empty() && program != "grep") return best;
    best = std::min(best, run.nanoseconds);
    output = std::move(run.output);
  }
  return best;
}

void report(benchmark::State& state, double ours, double peer, const std::string& oursCount,
            const std::string& peerCount) {
  if (oursCount != peerCount) {
    state.SkipWithError(("the counts differ: ours " + oursCount + ", the peer's " + peerCount).c_str());
    return;
  }
  state.counters["ours_ns"] = ours;
  state.counters["peer_ns"] = peer;
  state.counters["ours_per_peer"] = ours / peer;
}

// The replaceText node over the text, the pattern and the replacement.
struct ReplaceNode {
  ReplaceNode(const std::string& text, const char* pattern, const char* replacement) {
    node.subject = new TextLiteralNode(view(text));
    node.pattern = new TextLiteralNode(StringRef::fromCString(pattern));
    node.replacement = new TextLiteralNode(StringRef::fromCString(replacement));
  }
  PatternReplaceFunction node;
};

constexpr const char* kPattern = "[0-9]+[a-z]";

void BM_ReplaceTextAgainstPcre2grep(benchmark::State& state) {
  setenv("LC_ALL", "C", 1);
  const std::string text = makeLines(10u << 20, 0, "abcdefghijklmnopqrstuvwxyz", 28);
  const TemporaryFile file(text, ".txt");
  ReplaceNode replace(text, kPattern, "");
  uint64_t outLength = 0;
  const double ours = bestOf(state, [&] {
    ScriptValue context;
    replace.node.evaluate(context);
    outLength = context.text.length;
  });
  // pcre2grep -o prints each match on a line: the matched bytes are its output less the line ends.
  std::string output;
  const double peer =
      bestPeer(static_cast<int>(state.iterations()), "pcre2grep", {"-o", kPattern, file.path()}, output);
  const uint64_t matched = output.size() - std::count(output.begin(), output.end(), '\n');
  report(state, ours, peer, std::to_string(text.size() - outLength), std::to_string(matched));
}
BENCHMARK(BM_ReplaceTextAgainstPcre2grep)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MatchTextAgainstPcre2grep(benchmark::State& state) {
  setenv("LC_ALL", "C", 1);
  const std::string text = makeLines(10u << 20, 0, "abcdefghijklmnopqrstuvwxyz", 29) + "end 123QZ\n";
  const TemporaryFile file(text, ".txt");
  // matchChunk of the one place the pattern occurs, near the end of the text.
  PatternMatchFunction match(PatternMatchFunction::kTexts);
  Parameter* subject = new Parameter();
  subject->expression = new TextLiteralNode(view(text));
  subject->next = new Parameter();
  subject->next->expression = new TextLiteralNode(StringRef::fromCString("[0-9]+QZ"));
  match.parameters = subject;
  std::string found;
  const double ours = bestOf(state, [&] {
    ScriptValue context;
    match.evaluate(context);
    found.assign(1, context.text == gTrueText ? '1' : '0');
  });
  std::string output;
  const double peer =
      bestPeer(static_cast<int>(state.iterations()), "pcre2grep", {"-c", "[0-9]+QZ", file.path()}, output);
  report(state, ours, peer, found, output);
}
BENCHMARK(BM_MatchTextAgainstPcre2grep)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FilterAgainstGrep(benchmark::State& state) {
  setenv("LC_ALL", "C", 1);
  const std::string text = makeLines(0, 1000000, "abcd", 30);
  const TemporaryFile file(text, ".txt");
  size_t kept = 0;
  const double ours = bestOf(state, [&] {
    const std::string lines = filterLines(view(text), StringRef::fromCString("*a*a*a*b"), false, false);
    kept = lines.empty() ? 0 : std::count(lines.begin(), lines.end(), '\n') + 1;
  });
  std::string output;
  const double peer = bestPeer(static_cast<int>(state.iterations()), "grep",
                               {"-c", "-x", ".*a.*a.*a.*b", file.path()}, output);
  report(state, ours, peer, std::to_string(kept), output);
}
BENCHMARK(BM_FilterAgainstGrep)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
