// Images: the copy for the image cache, the alpha buffers and the listeners.
#include <cstring>

#include "images/Image.h"
#include "platform/Platform.h"
#include "shell/Allocator.h"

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
