// Images: reading painted pixels back into a palette, the copy for the image cache, the alpha
// buffers and the listeners.
#include <cstring>

#include "images/Image.h"
#include "images/paint/ColorTable.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"

// --- Reading pixels back -----------------------------------------------------------------------

namespace {

// Whether any pixel of the area is clear in the 1-bit mask.
bool hasClearBit(const Bitmap& mask, uint16_t width, uint16_t height) {
  for (uint16_t y = 0; y < height && y < mask.height; ++y)
    for (uint16_t x = 0; x < width && x < mask.width; ++x)
      if (!readBitmapPixel(mask, x, y)) return true;
  return false;
}

}  // namespace

Bitmap* Image::buildColorTable(Bitmap* colorBits, bool makeIndices, uint16_t limit, bool direct) {
  if (!colorBits || !gPlatform) return nullptr;
  if (makeIndices) {
    pixelWidth = colorBits->width;
    pixelHeight = colorBits->height;
    if (!(flags & kImageRectLocked)) {
      rect.width = colorBits->width;
      rect.height = colorBits->height;
    }
  }
  freeColorsOnly();
  ColorScanInput input{colorBits, maskBitmap, pixelWidth, pixelHeight, direct, makeIndices, limit};
  ColorScanResult scan = scanColorTable(*gPlatform, input);
  if (scan.failed) return nullptr;
  if (scan.overflow) {
    flags |= kImageTrueColor;  // the pixels are stored as 32-bit runs
    return scan.bitmap;
  }
  char** names = static_cast<char**>(allocateMemory((scan.count ? scan.count : 1) * sizeof(char*)));
  if (!names) {
    freeMemory(scan.palette);
    gPlatform->destroyBitmap(scan.bitmap);
    return nullptr;
  }
  std::memset(names, 0, (scan.count ? scan.count : 1) * sizeof(char*));
  flags &= ~kImageTrueColor;
  colors = scan.palette;
  colorNames = names;
  colorCount = scan.count;
  slotMask = static_cast<uint16_t>((slotMask & 0xFF00) | colorMaskWord(scan.count));
  return scan.bitmap;
}

void Image::freeColorsOnly() {
  for (uint16_t i = 0; i < colorCount; ++i) freeMemory(colorNames ? colorNames[i] : nullptr);
  freeMemory(colors);
  freeMemory(colorNames);
  colors = nullptr;
  colorNames = nullptr;
  colorCount = 0;
  slotMask &= 0xFF00;
}

Bitmap* Image::readBackPixels(bool wantIndices, bool checkTransparency) {
  if (!gPlatform || !imagePixmap) return nullptr;
  bool transparent = false;
  if (maskPixmap && frameCount == 0) {
    Bitmap* mask = gPlatform->getBitmap(maskPixmap, 0, 0, pixelWidth, pixelHeight, 0);
    if (mask) {
      deleteBitmap(maskBitmap);
      maskBitmap = mask;
      transparent = !checkTransparency || hasClearBit(*mask, pixelWidth, pixelHeight);
    }
  }
  Bitmap* colorBits = gPlatform->getBitmap(imagePixmap, 0, 0, pixelWidth, pixelHeight, 0);
  if (!colorBits) return nullptr;

  // The old palette stays allocated until the new one is.
  Color* oldColors = colors;
  char** oldNames = colorNames;
  const uint16_t oldCount = colorCount;
  colors = nullptr;
  colorNames = nullptr;
  colorCount = 0;
  slotMask &= 0xFF00;

  Bitmap* result = nullptr;
  if (wantIndices || gPlatform->getScreenDepth() < 16) {
    // The layer's pixmaps hold direct colour (0x00RRGGBB in the low 24 bits) at every depth
    // above 8; palette screens hold pixel values.
    const bool direct = gPlatform->getScreenDepth() > 8;
    result = buildColorTable(colorBits, true, transparent && checkTransparency ? 255 : 256, direct);
  }
  if (result != colorBits) gPlatform->destroyBitmap(colorBits);
  for (uint16_t i = 0; i < colorCount; ++i) gPlatform->allocColor(colors[i], 1);
  for (uint16_t i = 0; i < oldCount; ++i) {
    gPlatform->freeColor(oldColors[i]);
    freeMemory(oldNames ? oldNames[i] : nullptr);
  }
  freeMemory(oldColors);
  freeMemory(oldNames);
  return result;
}

// --- The image cache's copy --------------------------------------------------------------------

void Image::renderForCache(Pixmap& pixmap, Color*& colorArray, uint16_t& count) {
  pixmap = nullptr;
  colorArray = nullptr;
  count = 0;
  if (!gPlatform || rect.isEmpty()) return;
  // A closed image is opened for the copy (and closed again, giving up what it decoded here).
  const bool openedHere = openCount == 0 && !imagePixmap;
  if (openedHere) open();
  Pixmap image = nullptr, mask = nullptr;
  const Bitmap *maskBits = nullptr, *alpha = nullptr;
  getDecodedPicture(image, mask, maskBits, alpha);
  pixmap = gPlatform->createPixmap(rect.width, rect.height, 0, 0);
  // A new pixmap is cleared; without pixels it stays so.
  if (pixmap && image)
    (void)gPlatform->copyArea(image, pixmap, false, 0, 0, rect.width, rect.height, 0, 0, kRasterOpCopy);
  if (pixmap && colorCount) {
    colorArray = static_cast<Color*>(allocateMemory(colorCount * sizeof(Color)));
    if (colorArray) {
      std::memcpy(colorArray, colors, colorCount * sizeof(Color));
      count = colorCount;
      for (uint16_t i = 0; i < count; ++i) gPlatform->allocColor(colorArray[i], 1);
    }
  }
  if (openedHere) close();
}

// --- Alpha and listeners -----------------------------------------------------------------------

void Image::releaseAlpha() {
  if (!alphaBitmap) return;
  deleteBitmap(alphaBitmap);
  deleteBitmap(sourceAlpha);
  alphaBitmap = sourceAlpha = nullptr;
}

bool Image::addListener(BaseObject* object) {
  auto* grown = static_cast<BaseObject**>(allocateMemory((listenerCount + 1u) * sizeof(BaseObject*)));
  if (!grown) return false;
  if (listenerCount) std::memcpy(grown, listeners, listenerCount * sizeof(BaseObject*));
  grown[listenerCount++] = object;
  freeMemory(listeners);
  listeners = grown;
  return true;
}

bool Image::removeListener(BaseObject* object) {
  for (uint16_t i = 0; i < listenerCount; ++i) {
    if (listeners[i] != object) continue;
    std::memmove(listeners + i, listeners + i + 1, (listenerCount - i - 1u) * sizeof(BaseObject*));
    --listenerCount;
    return true;
  }
  return false;
}

bool Image::hasNoBlackColor() const {
  for (uint16_t i = 0; i < colorCount; ++i)
    if (colors[i].red == 0 && colors[i].green == 0 && colors[i].blue == 0) return false;
  return true;
}
