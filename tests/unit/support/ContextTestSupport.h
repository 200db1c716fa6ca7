// What the drawing-context tests share: a windowless layer installed as gPlatform, canvases,
// colours and a source image.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "platform/HeadlessPlatform.h"
#include "platform/NativeDrawContext.h"

namespace contexttest {

inline Color rgb(uint8_t r, uint8_t g, uint8_t b) {
  Color color;
  color.red = static_cast<uint16_t>(r * 257);
  color.green = static_cast<uint16_t>(g * 257);
  color.blue = static_cast<uint16_t>(b * 257);
  color.pixel = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  return color;
}

inline uint32_t pixelAt(Pixmap pixmap, int x, int y) { return readBitmapPixel(pixmap->bits, x, y); }

// Whether two pixmaps hold the same pixels.
inline ::testing::AssertionResult samePixels(Pixmap a, Pixmap b) {
  if (a->bits.width != b->bits.width || a->bits.height != b->bits.height)
    return ::testing::AssertionFailure() << "sizes differ";
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < a->bits.height; ++y)
    for (int x = 0; x < a->bits.width; ++x)
      if (pixelAt(a, x, y) != pixelAt(b, x, y) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " pixels differ, the first at (" << firstX << ", " << firstY << "): " << std::hex
         << pixelAt(a, firstX, firstY) << " and " << pixelAt(b, firstX, firstY);
}

// A windowless layer as gPlatform for the length of a test, with contexts on fresh pixmaps.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gPlatform;
    gPlatform = &platform;
  }
  void TearDown() override {
    for (DrawContext* context : contexts_) platform.releaseContext(context);
    for (Pixmap pixmap : pixmaps_) deletePixmap(pixmap);
    gPlatform = saved_;
  }

  // A pixmap (freed after the test); depth 32 starts transparent, depth 24 opaque black.
  Pixmap canvas(uint16_t width, uint16_t height, uint8_t depth = 32) {
    Pixmap pixmap = newPixmap(width, height, depth);
    pixmaps_.push_back(pixmap);
    return pixmap;
  }
  // A context on the pixmap (released after the test).
  DrawContext* contextOn(Pixmap pixmap) {
    DrawContext* context = platform.createPixmapContext(pixmap, 0, 1);
    contexts_.push_back(context);
    return context;
  }
  // A white opaque canvas of depth 24 with its context.
  DrawContext* whiteCanvas(uint16_t width, uint16_t height, Pixmap& pixmap) {
    pixmap = canvas(width, height, 24);
    DrawContext* context = contextOn(pixmap);
    Color white = rgb(255, 255, 255);
    context->setForeColor(&white);
    Rect all{0, 0, width, height};
    context->fillRect(&all);
    return context;
  }
  PlatformFont* dejaVu(uint16_t size, uint16_t style = kPlainTextStyle) {
    PlatformFont* font = platform.openFont(StringRef::fromCString("DejaVu Sans"), size, style);
    EXPECT_NE(font, nullptr) << "DejaVu Sans (fonts-dejavu-core) must be installed";
    return font;
  }
  // A 32-bit image with alpha: colour ramps across, opaque at the top fading to clear at the
  // bottom.
  Pixmap rampImage(uint16_t width, uint16_t height) {
    Pixmap image = canvas(width, height, 32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        uint32_t a = 255 - 200 * y / (height - 1);
        uint32_t r = 255 * x / (width - 1), g = 128, b = 255 - r;
        auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
        writeBitmapPixel(image->bits, x, y, a << 24 | pre(r) << 16 | pre(g) << 8 | pre(b));
      }
    return image;
  }

  HeadlessPlatform platform;

 private:
  Platform* saved_ = nullptr;
  std::vector<DrawContext*> contexts_;
  std::vector<Pixmap> pixmaps_;
};

}  // namespace contexttest
