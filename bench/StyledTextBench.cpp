// Styled text in and out of a field, and RTF import side by side with unrtf in the same run.
//
// Markup: a styled document of about 1 MB and one of about 4 MB (the same paragraphs repeated:
// bold, italic, underline, font elements with faces, sizes and colours, links, anchors,
// subscripts, character references) are read into a field that is not shown
// (Field::setMarkupText) and written back (Field::getMarkupText). Both directions should grow
// with the text alone: the counters give the best time at each size and their ratio, which
// should stay at most 4.5 (4 times the text). Each timed reading goes into an empty field, so that
// it does not include freeing the text read before.
//
// RTF import: a generated 4 MB RTF document (a font and a colour table, then paragraphs of
// styled runs: fonts, sizes, colours, bold and italic groups, hexadecimal escapes of accented
// letters and Unicode escapes of Greek letters) is read into a field's text on a card that is not
// shown, so no layout follows. unrtf's side is `unrtf --text` on the same file, the best of three
// runs, its start-up included. The counters give both times and their ratio ours / unrtf
// (target: at most 1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>
#include <string>

#include "BenchField.h"
#include "PeerProcess.h"
#include "values/ScriptValue.h"

namespace {

constexpr size_t kSmallMarkup = 1u << 20, kLargeMarkup = 4u << 20;
constexpr size_t kRtfBytes = 4u << 20;

// An RTF document of about kRtfBytes: paragraphs of twelve runs in random styles.
std::string makeRtf() {
  static const char* words[] = {"stack",
                                "card",
                                "field",
                                "button",
                                "message",
                                "handler",
                                "paragraph",
                                "caf\\'e9",
                                "na\\'efve",
                                "\\'c4pfel",
                                "\\u946?\\u951?\\u964?\\u945?",
                                "text"};
  std::mt19937 rng(20261227);
  std::uniform_int_distribution<size_t> pick(0, sizeof words / sizeof *words - 1), style(0, 5), count(1, 6);
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 DejaVu Sans;}{\\f1\\froman\\fcharset0 DejaVu "
      "Serif;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\n";
  while (rtf.size() < kRtfBytes) {
    for (int run = 0; run < 12; ++run) {
      switch (style(rng)) {
        case 0: rtf += "{\\b "; break;
        case 1: rtf += "{\\i "; break;
        case 2: rtf += "{\\f1\\fs28 "; break;
        case 3: rtf += "{\\cf1 "; break;
        case 4: rtf += "{\\ul\\cb2 "; break;
        default: rtf += "{"; break;
      }
      for (size_t n = count(rng); n; --n) {
        rtf += words[pick(rng)];
        rtf += ' ';
      }
      rtf += "}";
    }
    rtf += "\\par\n";
  }
  rtf += "}";
  return rtf;
}

// Paragraphs of styled markup, repeated up to about `size` bytes.
std::string makeMarkup(size_t size) {
  static const char* paragraphs[] = {
      "<p>The <b>stack</b> holds cards, and every <i>card</i> shows its <u>fields</u> &amp; buttons.</p>",
      "<p><font face=\"DejaVu Serif\" size=\"18\" color=\"#802020\">A heading in a serif face</font> "
      "followed by plain text that wraps when it reaches the width of the field.</p>",
      "<p>See <a href=\"card &quot;Index&quot;\">the index</a> or the <a name=\"notes\">notes</a>; "
      "H<sub>2</sub>O and E = mc<sup>2</sup> &eacute;t&eacute; &#8364; 12.</p>",
      "<p><b>Bold <i>and italic</i></b> <font bgcolor=\"#ffff80\">marked text</font> <strike>gone</strike> "
      "<box>boxed</box> <condensed>narrow</condensed>.</p>",
  };
  std::string markup;
  for (size_t i = 0; markup.size() < size; ++i) {
    if (!markup.empty()) markup += '\n';
    markup += paragraphs[i % std::size(paragraphs)];
  }
  return markup;
}

// A field on a card of a stack; the card is not opened.
struct FieldSide : BenchField {
  // Empties the field, so that a timed reading does not free the text read before.
  void clear() { (void)field->setText(0, StringRef(), false); }
  bool read(const std::string& markup) {
    return field->setMarkupText(0, StringRef(markup.data(), static_cast<uint32_t>(markup.size()))) != 0;
  }
};

double nanosecondsOf(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void reportScaling(benchmark::State& state, double small, double large) {
  state.counters["ours_1mb_ns"] = small;
  state.counters["ours_4mb_ns"] = large;
  state.counters["4mb_per_1mb"] = small > 0 ? large / small : 0;
}

void BM_MarkupImportScaling(benchmark::State& state) {
  const std::string small = makeMarkup(kSmallMarkup), large = makeMarkup(kLargeMarkup);
  FieldSide smallSide, largeSide;
  double bestSmall = std::numeric_limits<double>::infinity(), bestLarge = bestSmall;
  for (auto _ : state) {
    smallSide.clear();
    auto start = std::chrono::steady_clock::now();
    if (!smallSide.read(small)) state.SkipWithError("the markup was not read");
    bestSmall = std::min(bestSmall, nanosecondsOf(start));
    largeSide.clear();
    start = std::chrono::steady_clock::now();
    if (!largeSide.read(large)) state.SkipWithError("the markup was not read");
    bestLarge = std::min(bestLarge, nanosecondsOf(start));
  }
  reportScaling(state, bestSmall, bestLarge);
}
BENCHMARK(BM_MarkupImportScaling)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MarkupExportScaling(benchmark::State& state) {
  FieldSide small, large;
  if (!small.read(makeMarkup(kSmallMarkup)) || !large.read(makeMarkup(kLargeMarkup))) {
    state.SkipWithError("the markup was not read");
    return;
  }
  double bestSmall = std::numeric_limits<double>::infinity(), bestLarge = bestSmall;
  for (auto _ : state) {
    ScriptValue value;
    auto start = std::chrono::steady_clock::now();
    if (!small.field->getMarkupText(0, value)) state.SkipWithError("the markup was not written");
    bestSmall = std::min(bestSmall, nanosecondsOf(start));
    start = std::chrono::steady_clock::now();
    if (!large.field->getMarkupText(0, value)) state.SkipWithError("the markup was not written");
    bestLarge = std::min(bestLarge, nanosecondsOf(start));
  }
  reportScaling(state, bestSmall, bestLarge);
}
BENCHMARK(BM_MarkupExportScaling)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_RtfImportAgainstUnrtf(benchmark::State& state) {
  const std::string rtf = makeRtf();
  TemporaryFile file(rtf, ".rtf");
  double peer = 0;
  for (int i = 0; i < 3; ++i) {
    const ProcessRun run = runProgram("unrtf", {"--text", file.path()});
    if (run.ok && (peer == 0 || run.nanoseconds < peer)) peer = run.nanoseconds;
  }
  BenchField side;
  double best = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int done = side.field->setRtfText(0, StringRef(rtf.data(), static_cast<uint32_t>(rtf.size())));
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (!done) state.SkipWithError("the RTF was not read");
    if (best == 0 || ns < best) best = ns;
  }
  state.counters["ours_ns"] = best;
  state.counters["peer_ns"] = peer;
  state.counters["ours_per_peer"] = peer > 0 ? best / peer : 0;
}
BENCHMARK(BM_RtfImportAgainstUnrtf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
