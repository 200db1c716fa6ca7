// The scaled context: factor 1 draws as the inner context alone; factor 3 draws what the
// magnified geometry, fonts, patterns, gradients and images draw directly.
#include <gtest/gtest.h>

#include <vector>

#include "../support/ContextTestSupport.h"
#include "graphics/Gradient.h"
#include "graphics/Path.h"
#include "graphics/RecordingDrawContext.h"
#include "graphics/ScaledDrawContext.h"

namespace {

using namespace contexttest;

// Draws one scene twice and compares the pixels: through a scaled context in plain coordinates,
// and directly with the coordinates, sizes and images already multiplied by the factor. Both sides
// run the same scene function, so a difference comes from the scaling and not from the drawing.
// Dash lengths are read from a logging inner context, because their upper limit would be hard to
// see in pixels. The remaining tests cover the values read back through the scaled context and its
// refusal to wrap a recording context.
Point at(int x, int y) { return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

// Keeps the dash lengths that reach it.
class DashLog : public NativeDrawContext {
 public:
  DashLog() : NativeDrawContext(nullptr, nullptr, nullptr, false) {}
  void setDashes(uint16_t offset, const uint8_t* lengths, uint16_t count) override {
    // The lengths are copied, so the log can be read after the call whatever becomes of the
    // caller's array.
    dashes.assign(lengths, lengths + count);
    dashOffset = offset;
    NativeDrawContext::setDashes(offset, lengths, count);
  }
  std::vector<uint8_t> dashes;
  uint16_t dashOffset = 0;
};

class ScaledDrawContextTest : public ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    font = dejaVu(12);
    image = rampImage(12, 10);
    pattern = canvas(3, 3, 1);
    // Two of the nine pixels are set, on the diagonal. Shifting this tile by one or two pixels
    // either way gives a different picture, so a wrongly scaled pattern origin shows.
    writeBitmapPixel(pattern->bits, 0, 0, 1);
    writeBitmapPixel(pattern->bits, 1, 1, 1);
    createDefaultGradient(&gradient, Rect{5, 40, 30, 20});
  }
  void TearDown() override {
    freeGradient(gradient);
    ContextTest::TearDown();
  }

  // A pixmap with every pixel repeated k times each way.
  Pixmap magnified(Pixmap source, int k) {
    // For k = 1 the source itself is returned, not a copy, so the scaled context is handed the
    // fixture's own pixmap.
    if (k == 1) return source;
    Pixmap big = canvas(static_cast<uint16_t>(source->bits.width * k),
                        static_cast<uint16_t>(source->bits.height * k), source->bits.depth);
    // Integer division maps a k by k block to one source pixel: with k = 3, columns 3, 4 and 5 all
    // read source column 1. The depth is kept, so a one-bit pattern still takes its colours from
    // the context.
    for (int y = 0; y < big->bits.height; ++y)
      for (int x = 0; x < big->bits.width; ++x)
        writeBitmapPixel(big->bits, x, y, readBitmapPixel(source->bits, x / k, y / k));
    return big;
  }

  // A scene in coordinates, sizes and pixels magnified by k: drawn with k = 1 through a scaled
  // context it is to draw what k = factor draws directly.
  void scene(DrawContext* c, int k) {
    auto m = [k](int v) { return static_cast<int16_t>(v * k); };
    auto r = [&](int x, int y, int w, int h) {
      return Rect{m(x), m(y), static_cast<uint16_t>(m(w)), static_cast<uint16_t>(m(h))};
    };
    Color red = rgb(200, 40, 40), blue = rgb(40, 40, 200), yellow = rgb(250, 220, 60);
    c->setAntialiased(true);
    c->setForeColor(&red);
    const Point star[] = {at(m(5), m(5)), at(m(25), m(30)), at(m(45), m(5)), at(m(5), m(20)),
                          at(m(45), m(20))};
    c->fillPolygon(star, 5);
    c->setLineStyle(static_cast<uint16_t>(m(2)), kLineDashed, kCapRound, kJoinRound);
    const uint8_t dashes[] = {static_cast<uint8_t>(m(5)), static_cast<uint8_t>(m(3))};
    c->setDashes(static_cast<uint16_t>(m(1)), dashes, 2);
    const Segment cross[] = {{m(50), m(5), m(70), m(25)}, {m(50), m(25), m(70), m(5)}};
    c->drawSegments(cross, 2);
    // The separator is a marker and not a coordinate, so it does not go through m. It splits the
    // list into two lines, at y = 28 and y = 32.
    const Point open[] = {at(m(75), m(28)), at(m(95), m(28)), at(kPolylineSeparator, 0), at(m(75), m(32)),
                          at(m(95), m(32))};
    c->strokePolyline(open, 5, false);
    // Width 0 stays 0 at any k: the outline grows with the factor while its line remains a
    // hairline.
    c->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
    Rect box = r(75, 5, 20, 20);
    c->strokeRoundRect(&box, static_cast<uint16_t>(m(8)));
    Path* path = makeArcPath(PathRect{50, 30, 25, 20}, 0, 360, false);
    Path* scaledPath = k == 1 ? path : scalePath(path, k);
    c->fillPath(scaledPath, false);
    // With k = 1 both names refer to one path, which must be released once; otherwise the scaled
    // path is a second object with its own release.
    if (scaledPath != path) releasePath(scaledPath);
    releasePath(path);
    c->setForeColor(&blue);
    c->setBackColor(&yellow);
    c->setFillStyle(kFillPattern, magnified(pattern, k), m(1), m(1));
    Rect patterned = r(78, 36, 15, 20);
    c->fillRect(&patterned);
    c->setFillStyle(kFillSolid, nullptr, 0, 0);
    // The points are changed on a clone, so the fixture's gradient keeps its coordinates for the
    // next call of the scene. The clone is made for k = 1 too, where it goes unused, and is freed
    // either way.
    Gradient* g = cloneGradient(gradient);
    for (Point* p : {&g->origin, &g->primary, &g->secondary}) *p = at(m(p->x), m(p->y));
    Rect lens = r(5, 40, 30, 20);
    c->setGradient(k == 1 ? gradient : g, &lens);
    c->fillArc(&lens, 0, 360);
    // The gradient is taken off the context before the clone is freed, so later drawing cannot
    // refer to it.
    c->setGradient(nullptr, nullptr);
    freeGradient(g);
    PlatformFont* text = k == 1 ? font : dejaVu(static_cast<uint16_t>(12 * k));
    c->setFont("DejaVu Sans", static_cast<uint16_t>(12 * k), kPlainTextStyle, text);
    c->drawText(m(5), m(75), "Scaled", 6, text, true, false);
    c->setOpacity(160);
    Pixmap picture = magnified(image, k);
    c->drawImage(nullptr, nullptr, nullptr, picture, 0, 0, static_cast<uint16_t>(m(12)),
                 static_cast<uint16_t>(m(10)), m(60), m(62));
    // The destination comes before the source offset here, the reverse of drawImage above.
    c->drawPixmap(picture, m(78), m(62), m(2), m(2), static_cast<uint16_t>(m(10)),
                  static_cast<uint16_t>(m(8)));
    c->setOpacity(255);
  }

  PlatformFont* font = nullptr;
  Pixmap image = nullptr, pattern = nullptr;
  Gradient* gradient = nullptr;
  Rect gradientBox{5, 40, 30, 20};
};

TEST_F(ScaledDrawContextTest, FactorOneDrawsAsTheInnerContextAlone) {
  Pixmap direct = canvas(100, 80), scaled = canvas(100, 80);
  scene(contextOn(direct), 1);
  ScaledDrawContext context(contextOn(scaled), 1);
  scene(&context, 1);
  EXPECT_TRUE(samePixels(direct, scaled));
  // The scene sets a pattern once and a gradient once; the calls that clear them with null add
  // nothing to the counts. The copies are made even at factor 1.
  EXPECT_EQ(context.cachedPatternCount(), 1u);
  EXPECT_EQ(context.cachedGradientCount(), 1u);
}

// Polygons, segments, paths, patterns, gradients, images and text all magnify; at an even
// factor the separators of a point list stay separators.
TEST_F(ScaledDrawContextTest, FactorsTwoAndThreeDrawTheMagnifiedScene) {
  for (int factor : {2, 3}) {
    Pixmap direct = canvas(300, 240), scaled = canvas(300, 240);
    scene(contextOn(direct), factor);
    ScaledDrawContext context(contextOn(scaled), static_cast<uint16_t>(factor));
    scene(&context, 1);
    EXPECT_TRUE(samePixels(direct, scaled)) << factor;
    // A stray line joining (95, 28) to (75, 32) would have its middle at (85, 30), the point
    // tested here. The two real lines are 2 wide and cover rows 27 to 29 and 31 to 33, so they
    // miss it.
    EXPECT_EQ(pixelAt(scaled, factor * 85, factor * 30), 0u) << factor;  // between the two lines
  }
}

TEST_F(ScaledDrawContextTest, DashesAreMagnifiedWithLengthsHeldAt255) {
  DashLog log;
  ScaledDrawContext context(&log, 2);
  const uint8_t lengths[] = {200, 100, 3};
  context.setDashes(7, lengths, 3);
  // Twice 200 is 400, which does not fit a byte and is held at 255; 100 and 3 become 200 and 6.
  // The offset is 16 bits wide and simply doubles from 7 to 14.
  EXPECT_EQ(log.dashes, (std::vector<uint8_t>{255, 200, 6}));
  EXPECT_EQ(log.dashOffset, 14);
}

TEST_F(ScaledDrawContextTest, FillStyleReadsBackUnmagnified) {
  Pixmap target = canvas(10, 10);
  ScaledDrawContext context(contextOn(target), 2);
  context.setFillStyle(kFillPattern, pattern, -3, 5);
  context.setFillStyle(kFillPattern, pattern, -3, 5);
  EXPECT_EQ(context.cachedPatternCount(), 2u);  // a copy per call, both freed with the context
  auto kind = static_cast<FillKind>(0);         // no fill kind: the getter must write one
  Pixmap readBack = nullptr;
  int16_t x = 0, y = 0;
  context.getFillStyle(&kind, &readBack, &x, &y);
  EXPECT_EQ(kind, kFillPattern);
  // The getter answers with the pixmap that was passed in, not with the magnified copy drawn from.
  EXPECT_EQ(readBack, pattern);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 5);
  context.setFillStyle(kFillSolid, nullptr, 0, 0);
  context.getFillStyle(&kind, &readBack, &x, &y);
  EXPECT_EQ(readBack, nullptr);

  // The clip reads back divided, widened to cover the inner one.
  Rect clip{1, 1, 5, 5};
  context.setClip(&clip);
  const Rect* clipBack = context.getClip();
  // The clip from 1 to 6 becomes 2 to 12 on the inner context, which divides back without a
  // remainder.
  EXPECT_EQ(clipBack->x, 1);
  EXPECT_EQ(clipBack->width, 5);
  EXPECT_EQ(ScaledDrawContext::scaleRect(Rect{3, -3, 4, 4}, -2).x, 1);
  // A negative factor divides. The top edge, -3 / 2 = -1.5, goes down to -2; rounding towards zero
  // would give -1 and leave part of the rectangle uncovered.
  EXPECT_EQ(ScaledDrawContext::scaleRect(Rect{3, -3, 4, 4}, -2).y, -2);
  EXPECT_EQ(ScaledDrawContext::scaleRect(Rect{3, -3, 4, 4}, -2).width, 3);  // 1.5 to 3.5 covers 1 to 4
}

TEST_F(ScaledDrawContextTest, ARecordingContextIsRefused) {
  Rect area{0, 0, 20, 20};
  RecordingDrawContext recording(&area);
  ScaledDrawContext context(&recording, 2);
  EXPECT_FALSE(context.isUsable());
  context.drawImage(nullptr, nullptr, nullptr, image, 0, 0, 12, 10, 0, 0);
  context.setFillStyle(kFillPattern, pattern, 0, 0);
  Rect r{0, 0, 5, 5};
  context.fillRect(&r);
  EXPECT_EQ(recording.rootGroup()->first, nullptr);  // nothing that could outlive its pixels
  // The pattern call is dropped before a magnified copy is made.
  EXPECT_EQ(context.cachedPatternCount(), 0u);
  // Recording unmagnified and replaying through a scaled context is the way round.
  recording.fillRect(&r);
  Pixmap target = canvas(40, 40);
  ScaledDrawContext magnifying(contextOn(target), 2);
  ASSERT_TRUE(magnifying.isUsable());
  recording.replay(&magnifying);
  // The 5 by 5 square covers pixels 0 to 9 at factor 2, so 9 is the last one painted and 10 the
  // first left clear. The fore colour was never set, hence the default black.
  EXPECT_EQ(pixelAt(target, 9, 9), 0xFF000000u);
  EXPECT_EQ(pixelAt(target, 10, 10), 0u);
}

}  // namespace
