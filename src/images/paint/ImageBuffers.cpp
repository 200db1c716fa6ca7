// Images: pixels to paint on, the copy for the image cache, the alpha buffers, snapshots and the
// listeners.
#include <cstring>

#include "graphics/DrawContext.h"
#include "images/Image.h"
#include "images/ImagePixmaps.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"

// --- Pixels to paint on ------------------------------------------------------------------------

void Image::ensurePixmaps() {
  if (!gPlatform) return;
  // Painting changes the pixels as shown: a turned or scaled copy becomes the picture.
  releaseSourceBuffers();
  const bool made = !imagePixmap;
  if (made) {
    Pixmap pixels = makeImagePixmap(rect.width, rect.height, kDecodedDepth);
    if (!pixels) return;
    for (uint16_t y = 0; y < rect.height; ++y)
      for (uint16_t x = 0; x < rect.width; ++x) writeBitmapPixel(pixels->bits, x, y, 0xFFFFFFFFu);
    imagePixmap = pixels;
    pixelWidth = rect.width;
    pixelHeight = rect.height;
  }
  const bool picture = made && (flags & kImagePicture);
  if (!maskPixmap) {
    // A new picture starts transparent, one without a mask opaque; a picture kept as bytes
    // covers its frame. The bitmap says the same as the pixmap.
    Bitmap* bits = gPlatform->createBitmap(1, pixelWidth, pixelHeight, !made || picture, 255);
    Pixmap mask = bits ? makeMaskPixmap(*bits) : nullptr;
    if (!mask) {
      gPlatform->destroyBitmap(bits);
      return;
    }
    deleteBitmap(maskBitmap);
    maskBitmap = bits;
    maskPixmap = mask;
  }
  if (picture) {
    DrawContext* context = gPlatform->createPixmapContext(imagePixmap, 0, 0);
    if (context) {
      drawPixels(context, 0, 0, rect.width, rect.height, 0, 0);
      gPlatform->releaseContext(context);
    }
  }
}

void Image::getVisiblePart(Rect& shown, int16_t& sourceX, int16_t& sourceY) const {
  shown = rect;
  sourceX = sourceY = 0;
  if (rect.width != pixelWidth) {
    if (stateFlags & kResizeLeft) {
      // The left edge is dragged: the picture stays where it is on the card.
      if (pixelWidth < rect.width) shown.x = static_cast<int16_t>(rect.x + rect.width - pixelWidth);
      else sourceX = static_cast<int16_t>(pixelWidth - rect.width);
    }
    shown.width = rect.width < pixelWidth ? rect.width : pixelWidth;
  }
  if (rect.height != pixelHeight) {
    if (stateFlags & kResizeTop) {
      if (pixelHeight < rect.height) shown.y = static_cast<int16_t>(rect.y + rect.height - pixelHeight);
      else sourceY = static_cast<int16_t>(pixelHeight - rect.height);
    }
    shown.height = rect.height < pixelHeight ? rect.height : pixelHeight;
  }
}

void Image::copyCentredInto(Pixmap imageTarget, Pixmap maskTarget, const Rect& target) {
  ensurePixmaps();
  if (!gPlatform) return;
  const int16_t dx = static_cast<int16_t>(target.width / 2 - rect.width / 2);
  const int16_t dy = static_cast<int16_t>(target.height / 2 - rect.height / 2);
  if (imagePixmap && imageTarget)
    (void)gPlatform->copyArea(imagePixmap, imageTarget, false, 0, 0, pixelWidth, pixelHeight, dx, dy,
                              kRasterOpCopy);
  if (maskPixmap && maskTarget)
    (void)gPlatform->copyArea(maskPixmap, maskTarget, false, 0, 0, pixelWidth, pixelHeight, dx, dy,
                              kRasterOpCopy);
}

bool Image::setFromSnapshot(const Rect& area, NativeWindow* window) {
  Bitmap* shot = gPlatform ? gPlatform->snapshotScreen(area, window) : nullptr;
  if (!shot) return false;
  // A snapshot is stored without a mask. An animation's frames go first: the mask may be a frame's.
  freeFrames();
  Bitmap* mask = maskBitmap;
  maskBitmap = nullptr;
  const bool stored = compress(*shot, true, false);
  gPlatform->destroyBitmap(shot);
  if (stored) deleteBitmap(mask);
  else maskBitmap = mask;
  return stored;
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
