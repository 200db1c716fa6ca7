// Drawing a field side by side with Pango drawing through cairo, and the cost of a scroll step
// as the text grows.
//
// Draw: a field of 600 by 500 pixels in DejaVu Sans 12 px holding 10,000 prose paragraphs of
// 60 to 300 bytes, each with a bold and an italic run, is laid out once; each iteration draws
// its visible part into a 32-bit picture. Pango's side lays out the same texts with the same
// runs at the same wrap width once, and each iteration draws the layouts that meet the 500
// visible pixels into a cairo image surface of the same size from the same scroll position.
// The counters give both times, their ratio xk / Pango and the lines each side drew.
//
// Scroll: one step of 15 % down and its redraw of the visible part, with 100,000 paragraphs and
// with 10,000, both in each iteration (a step that reaches the end scrolls back halfway); the
// counters give both times and their ratio.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/DrawContext.h"
#include "objects/Card.h"
#include "objects/Stack.h"
#include "platform/HeadlessPlatform.h"
#include "text/Field.h"
#include "text/Paragraph.h"
#include "text/TextLine.h"
#include "text/TextRun.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 500;
constexpr uint16_t kBoldStyle = 0x57;
constexpr uint16_t kItalicStyleWord = 0x155;

struct Sample {
  std::string text;
  uint16_t boldStart, boldEnd, italicStart, italicEnd;
};

std::vector<Sample> makeSamples(int count) {
  static const char* words[] = {"the",     "stack",   "card",  "field",   "of",      "a",         "button",
                                "message", "handler", "is",    "sent",    "through", "paragraph", "line",
                                "wraps",   "when",    "text",  "reaches", "width",   "author",    "script",
                                "runs",    "and",     "every", "object",  "draws",   "itself",    "on"};
  std::mt19937 rng(20261227);
  std::uniform_int_distribution<size_t> size(60, 300), pick(0, sizeof words / sizeof *words - 1);
  std::vector<Sample> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string text;
    const size_t bytes = size(rng);
    while (text.size() < bytes) text += (text.empty() ? "" : " ") + std::string(words[pick(rng)]);
    text.resize(bytes);
    const auto b = static_cast<uint16_t>(bytes / 4), it = static_cast<uint16_t>(bytes / 2);
    out.push_back({text, b, static_cast<uint16_t>(b + 12), it, static_cast<uint16_t>(it + 12)});
  }
  return out;
}

// xk's side: a windowless layer, a stack with one card holding the field.
struct XkSide {
  Platform* previous;
  HeadlessPlatform platform;
  Stack stack;
  Card* card = nullptr;
  Field* field = nullptr;
  Pixmap picture = nullptr;
  DrawContext* context = nullptr;

  explicit XkSide(const std::vector<Sample>& samples) : previous(gPlatform) {
    gPlatform = &platform;
    stack.rect = Rect{0, 0, kWidth, kHeight};
    card = new Card();
    card->owner = &stack;
    card->id = stack.newObjectId();
    card->appendTo(stack.cards);
    stack.currentCard = card;
    card->setSize(kWidth, kHeight);
    field = new Field();
    field->owner = card;
    field->id = stack.newObjectId();
    field->rect = Rect{0, 0, kWidth, kHeight};
    field->flags |= kHasOwnFont;
    field->fontIndex = stack.findOrAddFont("DejaVu Sans", 12, kPlainTextStyle);
    stack.registerObject(field);
    card->addControl(field, false);
    std::string all;
    for (const Sample& s : samples) all += (all.empty() ? "" : "\n") + s.text;
    (void)field->setText(0, StringRef(all.data(), static_cast<uint32_t>(all.size())), false);
    // The runs go straight into the paragraphs: a script setting them one range at a time
    // would lay the whole field out each time.
    Paragraph* p = field->paragraphsOfCard(0);
    for (const Sample& s : samples) {
      p->setStyleInRange(s.boldStart, s.boldEnd, kRunPropertyFontStyle, nullptr, 0, kBoldStyle, nullptr,
                         nullptr, 0, false);
      p->setStyleInRange(s.italicStart, s.italicEnd, kRunPropertyFontStyle, nullptr, 0, kItalicStyleWord,
                         nullptr, nullptr, 0, false);
      p = p->nextAs<Paragraph>();
    }
    card->open();
    picture = platform.createPixmap(kWidth, kHeight, 0, 0);
    context = platform.createPixmapContext(picture, 0, 0);
  }
  ~XkSide() {
    platform.releaseContext(context);
    platform.destroyPixmap(picture);
    card->close();
    gPlatform = previous;
  }
  // Draws the visible part; answers the lines drawn.
  int64_t draw() {
    const Rect clip = field->rect;
    context->setClip(&clip);
    field->draw(context, clip, false);
    int64_t lines = 0;
    const int32_t bottom = field->getTextRect().height;
    Paragraph* p = field->topParagraph;
    int32_t top = field->paragraphTop(p) - 6;
    do {
      for (TextLine* line = p->lines; line;
           line = line->next == p->lines ? nullptr : line->nextAs<TextLine>())
        ++lines;
      top += p->getHeight(field->fixedLineHeight);
      p = p->nextAs<Paragraph>();
    } while (top < bottom && p != field->paragraphs);
    return lines;
  }
  void scrollStep() {
    const int32_t before = field->scrollY;
    field->scrollByStep(37, false);
    if (field->scrollY == before) (void)field->scrollVerticallyBy(-field->scrollY / 2, false);
  }
};

// Pango's side: the same texts and runs laid out once at the field's wrap width, drawn with
// cairo from the field's scroll position.
struct PangoSide {
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
  std::vector<PangoLayout*> layouts;
  std::vector<int> heights;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;

  PangoSide(const std::vector<Sample>& samples, int wrapWidth) {
    map = pango_cairo_font_map_new();
    context = pango_font_map_create_context(map);
    PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(description, 12 * PANGO_SCALE);
    pango_context_set_font_description(context, description);
    pango_font_description_free(description);
    for (const Sample& s : samples) {
      PangoLayout* layout = pango_layout_new(context);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
      pango_layout_set_width(layout, wrapWidth * PANGO_SCALE);
      pango_layout_set_text(layout, s.text.data(), static_cast<int>(s.text.size()));
      PangoAttrList* attributes = pango_attr_list_new();
      PangoAttribute* bold = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
      bold->start_index = s.boldStart;
      bold->end_index = s.boldEnd;
      pango_attr_list_insert(attributes, bold);
      PangoAttribute* italic = pango_attr_style_new(PANGO_STYLE_ITALIC);
      italic->start_index = s.italicStart;
      italic->end_index = s.italicEnd;
      pango_attr_list_insert(attributes, italic);
      pango_layout_set_attributes(layout, attributes);
      pango_attr_list_unref(attributes);
      int w = 0, h = 0;
      pango_layout_get_pixel_size(layout, &w, &h);
      layouts.push_back(layout);
      heights.push_back(h);
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cr = cairo_create(surface);
  }
  ~PangoSide() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    for (PangoLayout* layout : layouts) g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
  }
  // Fills the background and draws the layouts that meet the visible height from the scroll
  // position; answers the lines drawn.
  int64_t draw(int32_t scrollY) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    int64_t lines = 0;
    int32_t top = -scrollY;
    for (size_t i = 0; i < layouts.size() && top < kHeight; ++i) {
      if (top + heights[i] > 0) {
        cairo_move_to(cr, 4, top);
        pango_cairo_show_layout(cr, layouts[i]);
        lines += pango_layout_get_line_count(layouts[i]);
      }
      top += heights[i];
    }
    cairo_surface_flush(surface);
    return lines;
  }
};

void BM_FieldDrawAgainstPangoCairo(benchmark::State& state) {
  const std::vector<Sample> samples = makeSamples(10000);
  XkSide xk(samples);
  PangoSide pango(samples, xk.field->getAvailableTextWidth() - xk.field->getHorizontalMargins());
  // Both start a little way into the text.
  (void)xk.field->scrollVerticallyBy(3000, false);
  double xkSeconds = 0, pangoSeconds = 0;
  int64_t xkLines = 0, pangoLines = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    xkLines = xk.draw();
    const auto t1 = std::chrono::steady_clock::now();
    pangoLines = pango.draw(xk.field->scrollY);
    const auto t2 = std::chrono::steady_clock::now();
    const double a = std::chrono::duration<double>(t1 - t0).count(),
                 b = std::chrono::duration<double>(t2 - t1).count();
    xkSeconds += a;
    pangoSeconds += b;
    state.SetIterationTime(a);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["xk_ms"] = xkSeconds / n * 1000;
  state.counters["pango_ms"] = pangoSeconds / n * 1000;
  state.counters["ratio"] = pangoSeconds > 0 ? xkSeconds / pangoSeconds : 0;
  state.counters["xk_lines"] = static_cast<double>(xkLines);
  state.counters["pango_lines"] = static_cast<double>(pangoLines);
}

// A scroll step with its redraw in a field of 100,000 paragraphs and in one of 10,000, both
// timed in the same iteration.
void BM_FieldScrollStepAsTheTextGrows(benchmark::State& state) {
  XkSide small(makeSamples(10000));
  XkSide large(makeSamples(100000));
  for (XkSide* side : {&small, &large}) (void)side->field->scrollVerticallyBy(3000, false);
  double smallSeconds = 0, largeSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    small.scrollStep();
    (void)small.draw();
    const auto t1 = std::chrono::steady_clock::now();
    large.scrollStep();
    (void)large.draw();
    const auto t2 = std::chrono::steady_clock::now();
    const double a = std::chrono::duration<double>(t1 - t0).count(),
                 b = std::chrono::duration<double>(t2 - t1).count();
    smallSeconds += a;
    largeSeconds += b;
    state.SetIterationTime(b);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["step_10k_ms"] = smallSeconds / n * 1000;
  state.counters["step_100k_ms"] = largeSeconds / n * 1000;
  state.counters["ratio"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
}

BENCHMARK(BM_FieldDrawAgainstPangoCairo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldScrollStepAsTheTextGrows)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
