// A shown, editable stack whose card holds a 40 x 30 image at (100, 50), painted through the
// Application's pointer entry points with the windowless binding's buttons and modifiers; the
// pixels are read back through the pixel, mask and alpha byte properties.
#pragma once
#include <string>

#include "../objects/PointerWorld.h"
#include "images/Image.h"
#include "images/paint/PaintBuffers.h"
#include "images/paint/PaintState.h"
#include "objects/Tools.h"
#include "values/ScriptValue.h"

class PaintTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    gTemplateImage = new Image();
    image = place<Image>(Rect{100, 50, 40, 30});
    if (!image->openCount) image->open();
    image->ensurePixmaps();
    keptSettings = {gLineWidth, gPolygonSides, gCornerRadius, gArcStart, gArcSweep, gDrawFilled, gRoundEnds};
    keptStamp = gBrushStamp;
    gBrushStamp = StampShape();
  }
  void TearDown() override {
    image->dropSelection();
    gLineWidth = keptSettings.lineWidth, gPolygonSides = keptSettings.sides,
    gCornerRadius = keptSettings.radius;
    gArcStart = keptSettings.arcStart, gArcSweep = keptSettings.arcSweep, gDrawFilled = keptSettings.filled;
    gRoundEnds = keptSettings.roundEnds;
    gDashPatternLength = 0;
    gCentredDrawing = 0;
    gScriptedPointer = 0;
    gCurrentTool = kToolBrowse;
    gToolBeforeSelect = 0;
    freeStamp(gBrushStamp);
    gBrushStamp = keptStamp;
    gBrushPattern = nullptr;
    hold(0, 0);
    delete gTemplateImage;
    gTemplateImage = nullptr;
    gPaintedImage = nullptr;
    if (gPlatform) freeUndoCopies(*gPlatform);
    PointerTest::TearDown();
  }

  // Presses at the first point (image coordinates), moves through the others and releases.
  void drag(std::initializer_list<Point> points, uint16_t button = 1) {
    auto it = points.begin();
    press(int16_t(image->rect.x + it->x), int16_t(image->rect.y + it->y), button);
    for (++it; it != points.end(); ++it) move(int16_t(image->rect.x + it->x), int16_t(image->rect.y + it->y));
    release(button);
  }
  void clickAt(int16_t x, int16_t y, uint16_t button = 1) { drag({Point{x, y}}, button); }

  std::string bytesOf(Image* of, int code) {
    ScriptValue value;
    EXPECT_EQ(of->getProperty(0, code, value, StringRef(), false), 1);
    return std::string(value.getText().view());
  }
  std::string pixels(Image* of = nullptr) { return bytesOf(of ? of : image, kPropertyImageData); }
  std::string mask(Image* of = nullptr) { return bytesOf(of ? of : image, kPropertyMaskData); }
  // Whether the pixel is opaque, and its colour as 0xRRGGBB.
  bool opaque(int x, int y, Image* of = nullptr) {
    of = of ? of : image;
    return mask(of)[size_t(y) * of->pixelWidth + x] != 0;
  }
  uint32_t color(int x, int y, Image* of = nullptr) {
    of = of ? of : image;
    const std::string p = pixels(of);
    const size_t at = (size_t(y) * of->pixelWidth + x) * 4;
    return uint32_t(uint8_t(p[at + 1])) << 16 | uint32_t(uint8_t(p[at + 2])) << 8 | uint8_t(p[at + 3]);
  }
  // The opaque pixels as rows of '#' and '.'.
  std::string maskPicture(int left, int top, int width, int height) {
    std::string out;
    const std::string m = mask();
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) out += m[size_t(y) * image->pixelWidth + x] ? '#' : '.';
      out += '\n';
    }
    return out;
  }
  int opaqueCount() {
    int n = 0;
    for (char c : mask()) n += c != 0;
    return n;
  }

  Image* image = nullptr;
  struct {
    uint16_t lineWidth, sides, radius, arcStart, arcSweep;
    uint8_t filled, roundEnds;
  } keptSettings{};
  StampShape keptStamp;
};
