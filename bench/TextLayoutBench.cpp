// Paragraph layout side by side with Pango (PangoFT2) in DejaVu Sans 12 px at a width of 400.
//
// Each case lays out the same texts through xk's paragraphs and through Pango layouts, both
// timed in the same iteration: 2,000 prose paragraphs of 200 to 800 bytes with a bold and an
// italic run each, one paragraph of 60,000 bytes, and every prose paragraph measured as one
// line. The reported time is xk's; the counters give both times per iteration, the ratio
// xk / Pango and the line counts of both.
#include <benchmark/benchmark.h>
#include <pango/pangoft2.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "objects/Stack.h"
#include "platform/HeadlessPlatform.h"
#include "shell/Allocator.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"
#include "text/TextRun.h"

namespace {

// In pixels, for both sides: the field's rectangle takes it as it is, while Pango takes it times
// PANGO_SCALE. Changing it for one side alone would make the line counts and times incomparable.
constexpr int kWidth = 400;
constexpr uint16_t kBoldStyle = 0x57;
constexpr uint16_t kItalicStyleWord = 0x155;

// A text to lay out and where its bold and italic runs lie.
struct Sample {
  std::string text;
  // Byte offsets into text, handed unchanged to both sides. They fit 16 bits because makeSample
  // keeps both runs within about the first three quarters of the text: at 60,000 bytes the last
  // possible end is 45,005.
  uint16_t boldStart, boldEnd, italicStart, italicEnd;
};

// Appends random words until the length is reached, then cuts to exactly `bytes`, so the last word
// may be a fragment. The words are plain ASCII without line breaks, so a run may start or end at
// any byte without splitting a character.
std::string prose(std::mt19937& rng, size_t bytes) {
  static const char* words[] = {"the",     "stack",   "card",   "field",   "of",      "a",         "button",
                                "message", "handler", "is",     "sent",    "through", "paragraph", "line",
                                "wraps",   "when",    "text",   "reaches", "width",   "author",    "script",
                                "runs",    "and",     "every",  "object",  "draws",   "itself",    "on",
                                "window",  "with",    "styles", "bold",    "italic",  "measured",  "pixels"};
  std::string out;
  std::uniform_int_distribution<size_t> pick(0, sizeof words / sizeof *words - 1);
  while (out.size() < bytes) {
    if (!out.empty()) out += ' ';
    out += words[pick(rng)];
  }
  out.resize(bytes);
  return out;
}

Sample makeSample(std::mt19937& rng, size_t bytes) {
  Sample s{prose(rng, bytes), 0, 0, 0, 0};
  // `bytes` must be at least 40, or this unsigned upper bound wraps around to a huge value. The
  // shortest sample asked for has 200 bytes.
  std::uniform_int_distribution<size_t> at(0, bytes / 2 - 20);
  s.boldStart = static_cast<uint16_t>(at(rng));
  s.boldEnd = static_cast<uint16_t>(s.boldStart + 15);
  // Bold stays in the first half and italic starts in the second, so the runs never overlap. With
  // 200 bytes, bold starts at 0 to 80 and ends by 95; italic starts at 100 to 140 and ends by 155.
  s.italicStart = static_cast<uint16_t>(bytes / 2 + at(rng) / 2);
  s.italicEnd = static_cast<uint16_t>(s.italicStart + 15);
  return s;
}

const std::vector<Sample>& proseSamples() {
  // Built on the first call and kept until the program ends, so both prose cases measure the same
  // texts and PangoSide may keep a pointer to them.
  static std::vector<Sample> samples = [] {
    std::mt19937 rng(20261226);
    std::uniform_int_distribution<size_t> size(200, 800);
    std::vector<Sample> out;
    for (int i = 0; i < 2000; ++i) out.push_back(makeSample(rng, size(rng)));
    return out;
  }();
  return samples;
}

const std::vector<Sample>& longSample() {
  static std::vector<Sample> samples = [] {
    std::mt19937 rng(7);
    return std::vector<Sample>{makeSample(rng, 60000)};
  }();
  return samples;
}

// xk's side: a windowless layer, a field 400 pixels wide in DejaVu Sans 12 px, its paragraphs.
struct XkSide {
  HeadlessPlatform platform;
  Stack stack;
  Field field;
  PlatformFont* font = nullptr;
  std::vector<std::unique_ptr<Paragraph>> paragraphs;

  explicit XkSide(const std::vector<Sample>& samples) {
    // Set before the font is looked up and the paragraphs are built. The pointer is global and the
    // destructor clears it, so only one XkSide may exist at a time.
    gPlatform = &platform;
    field.owner = &stack;
    field.flags |= kHasOwnFont;
    field.fontIndex = stack.findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
    field.rect.width = kWidth;
    // Without margins the field's width matches the width given to Pango.
    field.leftMargin = field.rightMargin = 0;
    font = field.getEffectiveFont();
    for (const Sample& s : samples) {
      auto p = std::make_unique<Paragraph>();
      p->setField(&field);
      char* buffer = static_cast<char*>(allocateMemory(static_cast<uint32_t>(s.text.size())));
      std::memcpy(buffer, s.text.data(), s.text.size());
      // The length is passed in 16 bits, so a sample may have at most 65,535 bytes.
      p->setText(buffer, static_cast<uint16_t>(s.text.size()));
      p->open();
      p->setStyleInRange(s.boldStart, s.boldEnd, kRunPropertyFontStyle, nullptr, 0, kBoldStyle, nullptr,
                         nullptr, 0, false);
      p->setStyleInRange(s.italicStart, s.italicEnd, kRunPropertyFontStyle, nullptr, 0, kItalicStyleWord,
                         nullptr, nullptr, 0, false);
      paragraphs.push_back(std::move(p));
    }
  }
  ~XkSide() {
    // The paragraphs go while the field they point to and the platform are both still in place;
    // leaving them to the member destructors would destroy them after gPlatform is null.
    paragraphs.clear();
    gPlatform = nullptr;
  }
  int64_t layout(bool wrapped) {
    int64_t lines = 0;
    for (auto& p : paragraphs) {
      if (wrapped) p->layoutWrapped(font);
      else p->layoutSingleLine(font);
      TextLine* line = p->lines;
      // The lines form a ring, so the walk ends on coming back to the first one. A paragraph of
      // one line counts 1.
      do {
        ++lines;
        line = line->nextAs<TextLine>();
      } while (line != p->lines);
    }
    return lines;
  }
};

// Pango's side: one PangoFT2 context, a layout per text with the same runs.
struct PangoSide {
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
  std::vector<PangoLayout*> layouts;

  explicit PangoSide(const std::vector<Sample>& samples) {
    map = pango_ft2_font_map_new();
    context = pango_font_map_create_context(map);
    PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is in device units, so this is 12 pixels whatever the resolution; a plain
    // size would be in points.
    pango_font_description_set_absolute_size(description, 12 * PANGO_SCALE);
    pango_context_set_font_description(context, description);
    pango_font_description_free(description);
    for (const Sample& s : samples) {
      PangoLayout* layout = pango_layout_new(context);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
      PangoAttrList* attributes = pango_attr_list_new();
      PangoAttribute* bold = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
      bold->start_index = s.boldStart;
      bold->end_index = s.boldEnd;
      // The list takes ownership of the attribute, so it is not freed here.
      pango_attr_list_insert(attributes, bold);
      PangoAttribute* italic = pango_attr_style_new(PANGO_STYLE_ITALIC);
      italic->start_index = s.italicStart;
      italic->end_index = s.italicEnd;
      pango_attr_list_insert(attributes, italic);
      pango_layout_set_attributes(layout, attributes);
      // The layout holds its own reference to the list, which therefore outlives this one and
      // stays in force when layout() sets the text again.
      pango_attr_list_unref(attributes);
      layouts.push_back(layout);
    }
    texts = &samples;
  }
  ~PangoSide() {
    for (PangoLayout* layout : layouts) g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
  }
  // Setting the text makes Pango lay the paragraph out again, as xk does each time.
  int64_t layout(bool wrapped) {
    int64_t lines = 0;
    for (size_t i = 0; i < layouts.size(); ++i) {
      PangoLayout* layout = layouts[i];
      // A width of -1 turns wrapping off.
      pango_layout_set_width(layout, wrapped ? kWidth * PANGO_SCALE : -1);
      const std::string& text = (*texts)[i].text;
      pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
      // Pango lays out lazily: asking for the line count forces the work, which would otherwise
      // fall outside the timed span.
      lines += pango_layout_get_line_count(layout);
    }
    return lines;
  }
  // Borrowed from the caller, who must keep the samples alive; texts[i] belongs to layouts[i].
  const std::vector<Sample>* texts = nullptr;
};

void runCase(benchmark::State& state, const std::vector<Sample>& samples, bool wrapped) {
  // Fonts, paragraphs and Pango layouts are set up before the loop, so their cost is in neither
  // time.
  XkSide xk(samples);
  PangoSide pango(samples);
  double xkSeconds = 0, pangoSeconds = 0;
  int64_t xkLines = 0, pangoLines = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    // Overwritten, not summed: the counters show the lines of one pass.
    xkLines = xk.layout(wrapped);
    auto t1 = std::chrono::steady_clock::now();
    pangoLines = pango.layout(wrapped);
    auto t2 = std::chrono::steady_clock::now();
    double a = std::chrono::duration<double>(t1 - t0).count(),
           b = std::chrono::duration<double>(t2 - t1).count();
    xkSeconds += a;
    pangoSeconds += b;
    // Only xk's time is handed over, so it alone decides how many iterations run.
    state.SetIterationTime(a);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["xk_ms"] = xkSeconds / n * 1000;
  state.counters["pango_ms"] = pangoSeconds / n * 1000;
  state.counters["ratio"] = pangoSeconds > 0 ? xkSeconds / pangoSeconds : 0;
  state.counters["xk_lines"] = static_cast<double>(xkLines);
  state.counters["pango_lines"] = static_cast<double>(pangoLines);
}

void BM_TextLayoutProseParagraphs(benchmark::State& state) { runCase(state, proseSamples(), true); }
void BM_TextLayoutLongParagraph(benchmark::State& state) { runCase(state, longSample(), true); }
// Same texts as the wrapped prose case; having no line breaks, they should give Pango 2,000 lines.
void BM_TextLayoutProseAsOneLine(benchmark::State& state) { runCase(state, proseSamples(), false); }

// Manual time makes the library use the value from SetIterationTime; otherwise it would time the
// whole loop body, Pango included.
BENCHMARK(BM_TextLayoutProseParagraphs)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLayoutLongParagraph)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLayoutProseAsOneLine)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
