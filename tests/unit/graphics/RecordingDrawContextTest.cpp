// The recording context: replay equals direct drawing for what it records, the documented
// differences for what it does not, groups, shared style blocks, the arena and flattening.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/ContextTestSupport.h"
#include "graphics/Gradient.h"
#include "graphics/Path.h"
#include "graphics/RecordingDrawContext.h"
#include "shell/Allocator.h"

namespace {

using namespace contexttest;

Point at(int x, int y) { return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

class RecordingDrawContextTest : public ContextTest {
 protected:
  static constexpr uint16_t kWidth = 220, kHeight = 160;

  // Draws the scene onto a fresh transparent pixmap directly, and through a recording replayed
  // onto another; both pixmaps are returned.
  template <typename Scene>
  void drawBothWays(Scene scene, Pixmap& direct, Pixmap& replayed) {
    direct = canvas(kWidth, kHeight);
    scene(contextOn(direct));
    Rect area{0, 0, kWidth, kHeight};
    RecordingDrawContext recording(&area);
    scene(static_cast<DrawContext*>(&recording));
    replayed = canvas(kWidth, kHeight);
    recording.replay(contextOn(replayed));
  }

  // Every operation the recorder keeps, with state changes between the drawings.
  void keptScene(DrawContext* c) {
    Color white = rgb(255, 255, 255), red = rgb(210, 30, 40), blue = rgb(30, 60, 200),
          green = rgb(20, 150, 60), yellow = rgb(250, 220, 60);
    c->setForeColor(&white);
    Rect all{0, 0, kWidth, kHeight};
    c->fillRect(&all);
    c->setForeColor(&red);
    Rect box{10, 10, 40, 25};
    c->fillRect(&box);
    // Opaque text before any back colour was set paints the default back colour.
    c->setForeColor(&blue);
    c->setFont("DejaVu Sans", 12, kPlainTextStyle, font);
    c->drawText(14, 28, "first", 5, font, true, false);
    c->setForeColor(&red);
    // A line style set, then dashes: the dashed line keeps the width.
    c->setLineStyle(3, kLineSolid, kCapRound, kJoinRound);
    c->drawLine(60, 12, 140, 12);
    const uint8_t dashes[] = {8, 4};
    c->setDashes(2, dashes, 2);
    c->setLineStyle(3, kLineDashed, kCapRound, kJoinRound);
    c->drawLine(60, 22, 140, 22);
    c->setLineStyle(5, kLineSolid, kCapSquare, kJoinMiter);
    const Point zigzag[] = {at(10, 50), at(30, 70), at(50, 50), at(70, 70)};
    c->strokePolyline(zigzag, 4, false);
    // A colour, a fill, then a pattern: the pattern paints in that colour.
    c->setForeColor(&blue);
    Rect round{80, 40, 50, 30};
    c->fillRoundRect(&round, 12);
    c->setFillStyle(kFillPattern, pattern, 0, 0);
    Rect patterned{140, 40, 30, 30};
    c->fillRect(&patterned);
    c->setFillStyle(kFillSolid, nullptr, 0, 0);
    c->setLineStyle(0, kLineSolid, kCapButt, kJoinBevel);
    c->strokeRoundRect(&round, 12);
    Rect oval{10, 80, 40, 30};
    c->fillArc(&oval, 30, 270);
    c->strokeArc(&oval, 0, 360);
    Rect pie{55, 80, 40, 30};
    c->strokeSector(&pie, 45, 180);
    const Point triangle[] = {at(100, 80), at(130, 110), at(100, 110)};
    c->setForeColor(&green);
    c->fillPolygon(triangle, 3);
    const Segment segments[] = {{135, 80, 165, 110}, {135, 110, 165, 80}};
    c->drawSegments(segments, 2);
    const Rect rects[] = {{170, 80, 10, 10}, {185, 95, 10, 10}};
    c->fillRects(rects, 2);
    c->setBackColor(&yellow);
    c->setForeColor(&blue);
    c->drawText(10, 130, "opaque", 6, font, true, false);
    c->drawText(70, 130, "plain", 5, font, false, false);
    // Images: plain, at half opacity, under a blend ink, through a mask.
    c->drawImage(nullptr, nullptr, nullptr, image, 0, 0, 20, 20, 120, 115);
    c->setOpacity(128);
    c->drawImage(nullptr, nullptr, nullptr, image, 0, 0, 20, 20, 145, 115);
    c->setOpacity(255);
    c->setInk(39);
    c->drawPixmap(image, 170, 115, 0, 0, 20, 20);
    c->setInk(kInkCopy);
    c->drawImage(maskBits, nullptr, nullptr, image, 0, 0, 20, 20, 195, 115);
    // A layer at half opacity with a multiplying layer inside it.
    c->setOpacity(128);
    c->beginLayer(0);
    c->setOpacity(255);
    c->setInk(kInkCopy);
    c->setForeColor(&red);
    Rect a{180, 20, 30, 30}, b{195, 35, 20, 20};
    c->fillRect(&a);
    c->setInk(39);
    c->beginLayer(0);
    c->setInk(kInkCopy);
    c->setForeColor(&yellow);
    c->fillRect(&b);
    c->endLayer();
    c->endLayer();
    // A gradient fill, smoothed as replay smooths gradient fills.
    c->setAntialiased(true);
    Rect lens{110, 140, 60, 18};
    c->setGradient(gradient, &lens);
    c->fillArc(&lens, 0, 360);
    c->setGradient(nullptr, nullptr);
    c->setAntialiased(false);
    // Clipped drawing.
    Rect clip{10, 140, 60, 12};
    c->setClip(&clip);
    c->setForeColor(&green);
    Rect wide{0, 135, 100, 25};
    c->fillArc(&wide, 0, 360);
    c->resetClip();
  }

  void SetUp() override {
    ContextTest::SetUp();
    font = dejaVu(12);
    pattern = canvas(4, 4, 1);
    for (int i = 0; i < 4; ++i) writeBitmapPixel(pattern->bits, i, i, 1);
    image = rampImage(20, 20);
    createDefaultGradient(&gradient, Rect{110, 140, 60, 18});
    maskBits = newBitmap(1, 20, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) writeBitmapPixel(*maskBits, x, y, (x / 5 + y / 5) % 2);
  }
  void TearDown() override {
    deleteBitmap(maskBits);
    freeGradient(gradient);
    ContextTest::TearDown();
  }

  PlatformFont* font = nullptr;
  Pixmap pattern = nullptr, image = nullptr;
  Bitmap* maskBits = nullptr;
  Gradient* gradient = nullptr;
};

TEST_F(RecordingDrawContextTest, ReplayDrawsWhatDrawingDirectlyDraws) {
  Pixmap direct, replayed;
  drawBothWays([this](DrawContext* c) { keptScene(c); }, direct, replayed);
  EXPECT_TRUE(samePixels(direct, replayed));
  EXPECT_EQ(pixelAt(direct, 12, 12), 0xFFD21E28u);  // the scene did draw
  EXPECT_EQ(pixelAt(direct, 14, 30), 0xFFFFFFFFu);  // behind the first text
}

// What the recorder leaves out shows as the difference it makes.
TEST_F(RecordingDrawContextTest, OperationsNotRecordedAreMissingFromTheReplay) {
  Color black = rgb(0, 0, 0);
  Pixmap direct, replayed;
  // The origin: the replay draws where the coordinates say.
  drawBothWays(
      [&](DrawContext* c) {
        c->setForeColor(&black);
        c->setOrigin(-50, 0);
        Rect r{0, 0, 10, 10};
        c->fillRect(&r);
      },
      direct, replayed);
  EXPECT_EQ(pixelAt(direct, 55, 5), 0xFF000000u);
  EXPECT_EQ(pixelAt(direct, 5, 5), 0u);
  EXPECT_EQ(pixelAt(replayed, 5, 5), 0xFF000000u);
  EXPECT_EQ(pixelAt(replayed, 55, 5), 0u);

  // Smoothing: the replayed oval has no partly covered edge pixels.
  drawBothWays(
      [&](DrawContext* c) {
        c->setForeColor(&black);
        c->setAntialiased(true);
        Rect oval{10, 10, 61, 41};
        c->fillArc(&oval, 0, 360);
      },
      direct, replayed);
  auto partlyCovered = [](Pixmap p) {
    int count = 0;
    for (int y = 0; y < p->bits.height; ++y)
      for (int x = 0; x < p->bits.width; ++x) {
        uint32_t a = readBitmapPixel(p->bits, x, y) >> 24;
        count += a != 0 && a != 255;
      }
    return count;
  };
  EXPECT_GT(partlyCovered(direct), 20);
  EXPECT_EQ(partlyCovered(replayed), 0);

  // The miter limit: cut at 1 when drawn, the target's own limit on replay.
  drawBothWays(
      [&](DrawContext* c) {
        c->setForeColor(&black);
        c->setLineStyle(9, kLineSolid, kCapButt, kJoinMiter);
        c->setMiterLimit(1);
        const Point vee[] = {at(20, 20), at(40, 60), at(60, 20)};
        c->strokePolyline(vee, 3, false);
      },
      direct, replayed);
  EXPECT_EQ(pixelAt(direct, 40, 66), 0u);
  EXPECT_EQ(pixelAt(replayed, 40, 66), 0xFF000000u);

  // Paths, and the closed flag of a polyline.
  drawBothWays(
      [&](DrawContext* c) {
        c->setForeColor(&black);
        Path* square = makeRectPath(PathRect{100, 10, 20, 20}, false);
        c->fillPath(square, false);
        c->strokePath(square, true);
        releasePath(square);
        const Point open[] = {at(10, 100), at(60, 100), at(60, 140)};
        c->strokePolyline(open, 3, true);
      },
      direct, replayed);
  EXPECT_EQ(pixelAt(direct, 110, 20), 0xFF000000u);
  EXPECT_EQ(pixelAt(replayed, 110, 20), 0u);
  EXPECT_EQ(pixelAt(direct, 35, 120), 0xFF000000u);  // the closing line
  EXPECT_EQ(pixelAt(replayed, 35, 120), 0u);
  EXPECT_EQ(pixelAt(replayed, 60, 120), 0xFF000000u);
}

TEST_F(RecordingDrawContextTest, LayersMakeGroupsOnlyWhenCompositingNeedsThem) {
  Rect area{0, 0, 100, 100};
  RecordingDrawContext recording(&area);
  GroupRecord* root = recording.rootGroup();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(recording.getKind(), kRecordingContextKind);
  for (uint8_t ink : {kInkCopy, kInkSrcOver}) {
    recording.setInk(ink);
    recording.beginLayer(0);
    EXPECT_EQ(recording.countedLayers(), 1u);
    EXPECT_EQ(recording.currentGroup(), root);
    recording.endLayer();
    EXPECT_EQ(recording.countedLayers(), 0u);
  }
  EXPECT_EQ(root->first, nullptr);
  recording.setInk(kInkCopy);
  recording.setOpacity(77);
  recording.beginLayer(0);
  GroupRecord* group = recording.currentGroup();
  ASSERT_NE(group, root);
  EXPECT_EQ(group->opacity, 77);
  EXPECT_EQ(root->first, group);
  recording.endLayer();
  EXPECT_EQ(recording.currentGroup(), root);

  // An image without compositing lands in the current group; with opacity it gets a group of
  // its own, clipped to where it lands.
  recording.setOpacity(255);
  recording.drawImage(nullptr, nullptr, nullptr, image, 0, 0, 20, 20, 5, 5);
  ASSERT_EQ(root->last->type, kRecordImage);
  recording.setOpacity(128);
  recording.drawImage(nullptr, nullptr, nullptr, image, 2, 3, 10, 12, 90, 95);
  ASSERT_EQ(root->last->type, kRecordGroup);
  auto* imageGroup = static_cast<GroupRecord*>(root->last);
  EXPECT_EQ(imageGroup->opacity, 128);
  EXPECT_EQ(imageGroup->clip.x, 90);
  EXPECT_EQ(imageGroup->clip.width, 10);  // 90 + 10 = the area's edge
  EXPECT_EQ(imageGroup->clip.height, 5);
  ASSERT_NE(imageGroup->first, nullptr);
  EXPECT_EQ(imageGroup->first->type, kRecordImage);
  EXPECT_EQ(static_cast<ImageRecord*>(imageGroup->first)->sy, 3);
  EXPECT_EQ(recording.getClip()->width, 100);  // restored
}

TEST_F(RecordingDrawContextTest, StyleBlocksAreSharedUntilChangedAndThenCopied) {
  Rect area{0, 0, 100, 100};
  RecordingDrawContext recording(&area);
  auto kind = static_cast<FillKind>(0);  // no fill kind: the getter must write one
  Pixmap readPattern = pattern;
  int16_t px = 9, py = 9;
  recording.getFillStyle(&kind, &readPattern, &px, &py);
  EXPECT_EQ(kind, kFillSolid);
  EXPECT_EQ(readPattern, nullptr);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);

  Color red = rgb(255, 0, 0), sameRed = red;
  sameRed.pixel = 12345;  // components decide
  Rect r{1, 1, 5, 5};
  recording.setForeColor(&red);
  recording.fillRect(&r);
  recording.setForeColor(&sameRed);
  recording.fillRect(&r);
  DrawRecord* first = recording.rootGroup()->first;
  DrawRecord* second = first->next;
  EXPECT_EQ(first->fill, second->fill);  // a repeated value changes nothing
  EXPECT_EQ(first->lineStyle, nullptr);
  recording.setFillStyle(kFillPattern, pattern, 3, 4);
  recording.strokeRect(&r);
  DrawRecord* third = second->next;
  ASSERT_NE(third->fill, first->fill);
  EXPECT_EQ(third->fill->color.red, 0xFFFF);  // the copy keeps the colour set before
  EXPECT_EQ(third->fill->pattern, pattern);
  EXPECT_EQ(first->fill->pattern, nullptr);  // a referred block never changes
  ASSERT_NE(third->lineStyle, nullptr);
  EXPECT_EQ(third->lineStyle->cap, kCapButt);
  EXPECT_EQ(third->lineStyle->join, kJoinBevel);
  recording.setFillStyle(kFillPattern, nullptr, 3, 4);  // no pattern: kind 1, origin 0
  recording.getFillStyle(&kind, &readPattern, &px, nullptr);
  EXPECT_EQ(kind, kFillSolid);
  EXPECT_EQ(readPattern, nullptr);
  EXPECT_EQ(px, 0);
}

TEST_F(RecordingDrawContextTest, ReducedImagesPicturesAndElementsKeepTheirFields) {
  Rect area{0, 0, 100, 100};
  RecordingDrawContext recording(&area);
  GroupRecord* root = recording.rootGroup();
  Pixmap full = canvas(40, 40);
  // At the root, a reduced image keeps its full-size source and where the whole of it lands.
  recording.drawReducedImage(full, image, 2, 3, 10, 8, 50, 60, 20, 20, 40, 40);
  ASSERT_EQ(root->last->type, kRecordImage);
  auto* reduced = static_cast<ImageRecord*>(root->last);
  EXPECT_EQ(reduced->source, full);
  EXPECT_EQ(reduced->image, image);
  EXPECT_EQ(reduced->placement.width, 40);
  EXPECT_EQ(reduced->frame.x, 48);
  EXPECT_EQ(reduced->frame.width, 20);
  EXPECT_EQ(reduced->clip.x, 50);
  EXPECT_EQ(reduced->clip.width, 10);
  EXPECT_EQ(recording.getClip()->width, 100);
  // Inside a group it is an ordinary image.
  recording.setOpacity(100);
  recording.beginLayer(0);
  recording.setOpacity(255);
  recording.drawReducedImage(full, image, 2, 3, 10, 8, 50, 60, 20, 20, 40, 40);
  auto* inner = static_cast<ImageRecord*>(recording.currentGroup()->last);
  EXPECT_EQ(inner->source, image);
  EXPECT_EQ(inner->frame.x, 50);
  recording.endLayer();
  // A picture is copied only when asked; an element gets a group of its own.
  const char bytes[] = "picture";
  Rect frame{0, 0, 10, 10};
  recording.drawBitmap(bytes, 7, true, &frame, &frame);
  auto* copied = static_cast<PictureRecord*>(root->last);
  EXPECT_EQ(copied->ownsBytes, 1);
  EXPECT_NE(copied->bytes, static_cast<const void*>(bytes));
  EXPECT_EQ(std::memcmp(copied->bytes, bytes, 7), 0);
  recording.drawBitmap(bytes, 7, false, &frame, &frame);
  EXPECT_EQ(static_cast<PictureRecord*>(root->last)->bytes, static_cast<const void*>(bytes));
  ThemeElement element;
  element.rect = Rect{5, 5, 20, 10};
  element.part = 42;
  recording.drawThemeElement(9, &element);
  ASSERT_EQ(root->last->type, kRecordGroup);
  auto* elementRecord = static_cast<ThemeElementRecord*>(static_cast<GroupRecord*>(root->last)->first);
  EXPECT_EQ(elementRecord->kind, 9u);
  EXPECT_EQ(elementRecord->element.part, 42u);
}

TEST_F(RecordingDrawContextTest, ReplayClipLeavesOutWhatItDoesNotMeet) {
  Rect area{0, 0, 50, 50};
  RecordingDrawContext recording(&area);
  Rect r{0, 0, 10, 10};
  recording.fillRect(&r);
  recording.setOpacity(128);
  recording.beginLayer(0);
  recording.setOpacity(255);
  Rect inGroup{30, 30, 10, 10};
  recording.fillRect(&inGroup);
  recording.endLayer();
  Pixmap target = canvas(50, 50);
  DrawContext* context = contextOn(target);
  Rect corner{20, 20, 30, 30};
  RecordingDrawContext::replayRecord(context, recording.rootGroup()->first, &corner);
  EXPECT_EQ(pixelAt(target, 5, 5), 0u);
  Rect other{0, 0, 20, 20};
  RecordingDrawContext::replayRecord(context, recording.rootGroup()->last, &other);
  EXPECT_EQ(pixelAt(target, 35, 35), 0u);  // the group's clip does not meet it: no child drawn
  recording.replay(context);
  EXPECT_EQ(pixelAt(target, 5, 5), 0xFF000000u);
  EXPECT_EQ(pixelAt(target, 35, 35) >> 24, 0x80u);
}

TEST_F(RecordingDrawContextTest, ArenaPagesHoldTheirHeaderAndWholeUnits) {
  Rect area{0, 0, 10, 10};
  RecordingDrawContext recording(&area);
  const uint32_t header = RecordingDrawContext::kPageHeaderSize;
  EXPECT_EQ(header % RecordingDrawContext::kArenaAlignment, 0u);
  EXPECT_EQ(recording.pageCount(), 1u);  // the root group
  EXPECT_NE(recording.allocate(5000), nullptr);
  EXPECT_EQ(recording.newestPageSize(), 8192u);
  EXPECT_NE(recording.allocate(4096 - header), nullptr);
  EXPECT_EQ(recording.newestPageSize(), 4096u);
  EXPECT_NE(recording.allocate(4096 - header + 1), nullptr);  // rounded up: one unit is too small
  EXPECT_EQ(recording.newestPageSize(), 8192u);
  EXPECT_EQ(recording.pageCount(), 4u);
  auto* block = static_cast<uint8_t*>(recording.allocate(3));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % RecordingDrawContext::kArenaAlignment, 0u);
  EXPECT_EQ(recording.pageCount(), 4u);  // room was left in the newest page
}

TEST_F(RecordingDrawContextTest, OutOfMemoryDropsTheRecordOrMakesACountedLayer) {
  Rect area{0, 0, 10, 10};
  RecordingDrawContext recording(&area);
  recording.allocate(8192 - RecordingDrawContext::kPageHeaderSize - 8);  // the page is nearly full
  ::testing::internal::CaptureStderr();
  failNextSystemAllocations(2);
  Rect r{0, 0, 5, 5};
  recording.fillRect(&r);
  failNextSystemAllocations(2);
  recording.setOpacity(10);
  recording.beginLayer(0);
  failNextSystemAllocations(0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(recording.rootGroup()->first, nullptr);
  EXPECT_EQ(recording.currentGroup(), recording.rootGroup());
  EXPECT_EQ(recording.countedLayers(), 1u);
  recording.endLayer();
  recording.fillRect(&r);  // memory is back
  EXPECT_NE(recording.rootGroup()->first, nullptr);
}

// Logs what flattening hands over; its raster contexts are software contexts on new pixmaps.
class FlatteningRecorder : public RecordingDrawContext {
 public:
  explicit FlatteningRecorder(const Rect* area) : RecordingDrawContext(area) {}
  ~FlatteningRecorder() override {
    for (Pixmap pixmap : pixmaps) deletePixmap(pixmap);
  }
  std::vector<std::string> log;
  std::vector<Pixmap> pixmaps;

 protected:
  void emitRecord(const DrawRecord* record) override {
    log.push_back("emit " + std::to_string(record->type));
  }
  DrawContext* beginRaster(const Rect* clip) override {
    log.push_back("raster " + std::to_string(clip->width) + "x" + std::to_string(clip->height));
    pixmaps.push_back(newPixmap(40, 40, 32));
    return gPlatform->createPixmapContext(pixmaps.back(), 0, 1);
  }
  void endRaster(DrawContext* raster, uintptr_t detached) override {
    auto* alone = reinterpret_cast<Pixmap>(detached);
    Pixmap together = pixmaps.back();
    // The group alone holds only its own square; drawn again with what lies below it, the
    // earlier square is there too.
    log.push_back("alone " + std::to_string(readBitmapPixel(alone->bits, 5, 5)) + " " +
                  std::to_string(readBitmapPixel(alone->bits, 25, 25) >> 24));
    log.push_back("together " + std::to_string(readBitmapPixel(together->bits, 5, 5) >> 24));
    deletePixmap(alone);
    gPlatform->releaseContext(raster);
  }
};

TEST_F(RecordingDrawContextTest, FlatteningEmitsRecordsAndRastersGroupsTwice) {
  Rect area{0, 0, 40, 40};
  FlatteningRecorder recording(&area);
  Rect first{0, 0, 10, 10}, second{20, 20, 10, 10};
  recording.fillRect(&first);
  recording.setOpacity(128);
  recording.beginLayer(0);
  recording.setOpacity(255);
  recording.fillRect(&second);
  recording.endLayer();
  recording.drawLine(0, 39, 39, 39);
  recording.flatten();
  const std::vector<std::string> expected = {"emit 4", "raster 40x40", "alone 0 128", "together 255",
                                             "emit 1"};
  EXPECT_EQ(recording.log, expected);
}

}  // namespace
