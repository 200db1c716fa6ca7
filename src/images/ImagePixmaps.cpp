// The pixmaps and bitmaps that images decode into.
#include "images/ImagePixmaps.h"

#include <cstring>

#include "platform/Platform.h"

// Pixmaps come from the platform layer when there is one and from newPixmap otherwise. Freeing
// makes the same choice again, so the layer must not appear or vanish while such a pixmap is
// alive.
Pixmap makeImagePixmap(uint16_t width, uint16_t height, uint8_t depth) {
  return gPlatform ? gPlatform->createPixmap(width, height, depth, 0) : newPixmap(width, height, depth);
}

void destroyImagePixmap(Pixmap& pixmap) {
  if (!pixmap) return;
  if (gPlatform) {
    gPlatform->destroyPixmap(pixmap);
  } else {
    deletePixmap(pixmap);
    pixmap = nullptr;
  }
}

Pixmap makeMaskPixmap(const Bitmap& mask) {
  Pixmap pixmap = makeImagePixmap(mask.width, mask.height, 1);
  if (pixmap && pixmap->bits.bytesPerRow == mask.bytesPerRow)
    std::memcpy(pixmap->bits.data, mask.data, size_t{mask.bytesPerRow} * mask.height);
  return pixmap;
}
