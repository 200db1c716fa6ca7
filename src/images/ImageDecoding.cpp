// Images: decoding the stored forms into pixmaps and bitmaps.
#include "images/Image.h"

#include "platform/Platform.h"

// Waiting: decoding comes with the next step; nothing decodes yet.
bool Image::decode(Pixmap* maskOut, Pixmap* imageOut, Bitmap** maskBitsOut) {
  if (maskOut) *maskOut = nullptr;
  if (imageOut) *imageOut = nullptr;
  if (maskBitsOut) *maskBitsOut = nullptr;
  return false;
}

void Image::releaseDecodedBuffers() {
  if (stateFlags & kImagePixmapBorrowed) return;
  freeFrames();
  deleteBitmap(maskBitmap);
  deleteBitmap(alphaBitmap);
  deleteBitmap(sourceAlpha);
  maskBitmap = alphaBitmap = sourceAlpha = nullptr;
  if (gPlatform) {
    gPlatform->destroyPixmap(sourceMask);
    gPlatform->destroyPixmap(sourceImage);
    if (!(stateFlags & kImageMaskBorrowed)) gPlatform->destroyPixmap(maskPixmap);
    gPlatform->destroyPixmap(imagePixmap);
  }
  maskPixmap = imagePixmap = sourceMask = sourceImage = nullptr;
}
